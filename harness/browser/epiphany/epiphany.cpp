// Epiphany (WebKitGTK) in a private instance with a profile of the run's
// own and its settings in a GSettings key file there. It has no control of
// the page: WebKitWebDriver as Debian builds it has no touch actions, so its
// pages get their touches from the tests some other way.
#include "harness/browser/browser.h"
#include "harness/browser/profile.h"

namespace harness {

namespace {

// Epiphany's settings, in the GSettings key file its profile is given:
// no default-browser question, session restore, ad-block filter downloads,
// safe browsing or search suggestions; the window's place and size; and a
// proxy for what it tries anyway.
std::string settings(int width, int height) {
    const std::string proxy =
        "host='" + std::string(PROXY_HOST) + "'\nport=" + std::to_string(PROXY_PORT) + "\n";
    return "[org/gnome/epiphany]\n"
           "ask-for-default=false\n"
           "restore-session-policy='never'\n"
           "content-filters=@as []\n"
           "use-google-search-suggestions=false\n"
           "[org/gnome/epiphany/web]\n"
           "enable-adblock=false\n"
           "enable-safe-browsing=false\n"
           "enable-itp=false\n"
           "enable-spell-checking=false\n"
           "enable-autosearch=false\n"
           "[org/gnome/epiphany/state]\n"
           "window-position=(0, 0)\n"
           "window-size=(" +
           std::to_string(width) + ", " + std::to_string(height) +
           ")\n"
           "[org/gnome/system/proxy]\n"
           "mode='manual'\n"
           "ignore-hosts=['localhost', '127.0.0.0/8']\n"
           "[org/gnome/system/proxy/http]\n" +
           proxy + "[org/gnome/system/proxy/https]\n" + proxy;
}

bool start(RunningBrowser &b, const BrowserStart &s, std::string &problem) {
    Command command = browserCommand(s);
    if (!startSessionBus(b, s, command, problem)) return false;
    // Epiphany reads its settings from the profile (XDG_CONFIG_HOME).
    const std::string config = s.profile + "/config";
    if (!writeFile(config + "/glib-2.0/settings/keyfile",
                   settings(scaled(s.width, s.scale), scaled(s.height, s.scale)))) {
        problem = "cannot write Epiphany's settings in " + config;
        return false;
    }
    // GTK's setting for less motion, which WebKit gives its pages.
    if (s.reducedMotion &&
        !writeFile(config + "/gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n")) {
        problem = "cannot write GTK's settings in " + config;
        return false;
    }
    command.env.push_back("GSETTINGS_BACKEND=keyfile");
    // WebKit's web processes run in a bubblewrap sandbox, which a container
    // cannot give them.
    command.env.push_back("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1");
    // GTK's window scale, which WebKit takes as the device pixel ratio.
    if (s.scale != 1) command.env.push_back("GDK_SCALE=" + scaleText(s.scale));
    // The web process, drawing WebGL with Mesa's software renderer, may give
    // the top of its heap back to the system after every frame and fault it
    // in again in the next: whether it does depends on how the heap happens
    // to lie when the page creates its context, and turns 58 frames per
    // second into 10 to 13. A higher trim threshold keeps the heap, so that
    // a frame rate measures what the drawing costs.
    if (s.steadyHeap) command.env.push_back("GLIBC_TUNABLES=glibc.malloc.trim_threshold=67108864");
    command.argv = {"epiphany", "--private-instance", "--profile=" + s.profile + "/epiphany",
                    s.address};
    b.processes.browser = startTied(command);
    if (b.processes.browser > 0) return true;
    problem = "cannot start " + command.argv[0];
    return false;
}

constexpr BrowserBackend epiphany() {
    BrowserBackend b;
    b.name = "epiphany";
    b.versionCommand = "echo Epiphany $(epiphany-browser --version | grep -o '[0-9][0-9.]*')";
    // The page's title is its window's.
    b.showsTabs = true;       // the page in a tab
    b.wholeScalesOnly = true; // GTK's window scale, a whole number
    // No setting turns WebGL off, and no remote control gives touch input.
    // WebKitGTK takes a coarse pointer from a touch screen, which the X
    // server has not.
    b.windowExtraWidth = 10;
    // Its window's own stops, the last its view of the page with nothing of
    // the page focused.
    b.windowTabStops = 2;
    // Without a window manager it keeps its window's size.
    b.fullScreenNeedsWindowManager = true;
    b.start = start;
    return b;
}

} // namespace

extern const BrowserBackend EPIPHANY_BACKEND;
const BrowserBackend EPIPHANY_BACKEND = epiphany();

} // namespace harness
