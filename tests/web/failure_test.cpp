// When the program cannot start or cannot go on, the page says so in words
// in the status line below the canvas, and what to do, and its title says it
// in short: a browser without WebGL, a page whose WebAssembly does not
// compile, and the GL context taken away by the browser (and given back).
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/app.h"
#include "support/scene_sizes.h"
#include "browser.h"
#include "page_words.h"

namespace {

struct Failure {
    const char *name;
    bool webgl;        // false: the browser has WebGL turned off
    bool corrupt;      // a copy of the page with its WebAssembly spoilt
    const char *query; // the page's test hook, if any
    bool scene;        // the program starts and draws before it fails
    const char *title; // the page's title once it has failed
    const char *later; // the title it changes to after that, if any
};

const Failure FAILURES[] = {
    {"NoWebGL", false, false, "", false, "Tavrolin (no WebGL)", ""},
    {"WebAssemblyDoesNotCompile", true, true, "", false, "Tavrolin (could not start)", ""},
    // The first click on the canvas takes the context away (the page's test
    // hook), and the browser gives it back 2 seconds later.
    {"ContextLostAndRestored", true, false, "?test-lose-context", true, "Tavrolin (graphics lost)",
     "Tavrolin (reload to start again)"},
};

// Each failure in each browser over http, but for WebGL turned off in
// Epiphany, which has no setting for it.
struct FailureCase {
    PageSetup setup;
    Failure failure;
};

std::vector<FailureCase> failureCases() {
    std::vector<FailureCase> cases;
    for (const PageSetup &setup : everyBrowser(OVER_HTTP))
        for (const Failure &f : FAILURES)
            if (f.webgl || harness::browserCanTurnWebGLOff(setup.browser))
                cases.push_back({setup, f});
    return cases;
}

void PrintTo(const FailureCase &c, std::ostream *os) {
    *os << c.failure.name << "_" << setupName(c.setup);
}

// A copy of the page, in a folder of the test's own that goes with it, whose
// WebAssembly starts with a wrong magic number: the browser refuses to
// compile it. "" with a failure if there is none.
std::string corruptCopy(Browser &b) {
    std::string text = readFile(builtPage());
    const std::string magic = "base64,AGFzbQ";
    const size_t at = text.find(magic);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no WebAssembly found in the page";
        return "";
    }
    text[at + magic.size() - 1] = 'A'; // "\0asm" becomes "\0as@"
    const std::string folder = pageCopyFolder(b);
    if (folder.empty()) return "";
    const std::string copy = folder + "/tavrolin.html";
    std::ofstream(copy) << text;
    return copy;
}

struct WebFailure : BrowserTest, ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebFailure, ThePageSaysWhyInWordsBelowTheCanvas) {
    const Failure &f = GetParam().failure;
    PageOptions options;
    options.webgl = f.webgl;
    options.query = f.query;
    options.waitForScene = f.scene;
    if (f.corrupt) {
        options.page = corruptCopy(browser);
        ASSERT_FALSE(options.page.empty());
    }
    // Without a scene, the window is looked for by the title that says why.
    if (!f.scene) options.title = f.title;
    options.click = false; // the page's test hook acts on the first click
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam().setup, options));
    const std::string title = windowTitleFor(browser, f.title);
    if (f.scene) {
        EXPECT_EQ(spheresOnTrack(capture(app), SPHERES, R0, L0), "");
        drive(app, 150, 75, "click 1");
        EXPECT_TRUE(waitUntil([&] { return windowTitle(app) == title; }, 20))
            << "the title is \"" << windowTitle(app) << "\"";
    }
    std::string problem;
    EXPECT_TRUE(waitUntil([&] { return (problem = failureShown(captureWindow(app))).empty(); }, 10))
        << problem;
    if (*f.later) {
        const std::string later = windowTitleFor(browser, f.later);
        EXPECT_TRUE(waitUntil([&] { return windowTitle(app) == later; }, 20))
            << "the title is \"" << windowTitle(app) << "\"";
        EXPECT_EQ(failureShown(captureWindow(app)), "");
        // The browser has its keys back: Page Down scrolls the page.
        EXPECT_EQ(pageKeysScroll(app), "");
        // As the page says: a reload starts the program again.
        key(app, "F5");
        const std::string running = windowTitleFor(browser, "Tavrolin");
        EXPECT_TRUE(waitUntil([&] { return windowTitle(app) == running; }, 20))
            << "after F5 the title is \"" << windowTitle(app) << "\"";
        waitUntilCapturePasses(app,
                               [](const Picture &p) { return spheresOnTrack(p, SPHERES, R0, L0); });
    }
    if (HasFailure()) captureWindow(app).save(browser.folder + "/window.ppm");
}

INSTANTIATE_TEST_SUITE_P(Http, WebFailure, ::testing::ValuesIn(failureCases()),
                         [](const ::testing::TestParamInfo<FailureCase> &i) {
                             return std::string(i.param.failure.name) + "_" +
                                    setupName(i.param.setup);
                         });

} // namespace
