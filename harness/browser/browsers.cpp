#include "harness/browser/browsers.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "harness/browser/profile.h"
#include "harness/system/processes.h"

namespace harness {

// The backends, one in each browser's folder. A new browser is a folder of
// its own with its backend, and one more line here.
extern const BrowserBackend CHROMIUM_BACKEND;
extern const BrowserBackend FIREFOX_BACKEND;
extern const BrowserBackend EPIPHANY_BACKEND;

const std::vector<BrowserKind> &allBrowsers() {
    static const std::vector<BrowserKind> all{&CHROMIUM_BACKEND, &FIREFOX_BACKEND,
                                              &EPIPHANY_BACKEND};
    return all;
}

BrowserKind browserNamed(const std::string &name) {
    for (BrowserKind kind : allBrowsers())
        if (name == kind->name) return kind;
    return nullptr;
}

const char *browserName(BrowserKind kind) {
    // A test that fails before it opens its page still names its browser.
    return kind ? kind->name : "(no browser yet)";
}

std::string browserWindowTitle(BrowserKind kind, const std::string &pageTitle) {
    return pageTitle + kind->titleSuffix;
}

bool browserCanScale(BrowserKind kind, double scale) {
    return scale > 0 && (!kind->wholeScalesOnly || scale == std::round(scale));
}

bool browserCanTurnWebGLOff(BrowserKind kind) {
    return kind->webglSwitch;
}

std::string browserVersion(BrowserKind kind) {
    std::string line;
    if (FILE *out = popen((std::string(kind->versionCommand) + " 2>/dev/null").c_str(), "r")) {
        int c;
        while ((c = std::fgetc(out)) != EOF && c != '\n')
            line += char(c);
        pclose(out);
    }
    return line;
}

bool startBrowser(RunningBrowser &b, BrowserKind kind, const BrowserStart &s,
                  std::string &problem) {
    b.kind = kind;
    if (!browserCanScale(kind, s.scale)) {
        problem =
            std::string(kind->name) + " cannot be started at a scale of " + scaleText(s.scale);
        return false;
    }
    if (s.coarsePointer && !kind->coarsePointerSetting) {
        problem = std::string(kind->name) + " cannot be started with a coarse pointer";
        return false;
    }
    if (!s.webgl && !browserCanTurnWebGLOff(kind)) {
        problem = std::string(kind->name) + " cannot be started without WebGL";
        return false;
    }
    std::filesystem::create_directories(s.profile);
    if (kind->start(b, s, problem)) return true;
    stopBrowser(b);
    return false;
}

void stopBrowser(RunningBrowser &b) {
    // Nothing of a browser is kept but its log, which it writes unbuffered:
    // it is ended at once, without the seconds a browser may take to save a
    // profile that is thrown away.
    killGroup(b.processes.browser);
    killGroup(b.processes.bus);
    // Only now, with the browser gone: it never writes to a closed reader.
    b.control.reset();
}

} // namespace harness
