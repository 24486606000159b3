#include "touch.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "harness/clock.h"

using harness::nap;
using harness::now;

namespace {

// The page's background, web/shell.html's #1f2d3a.
bool isPageBackground(const Picture &p, int x, int y) {
    const uint8_t *c = p.at(x, y);
    return c[0] == 0x1f && c[1] == 0x2d && c[2] == 0x3a;
}

std::string gestureJson(int n, const TouchGesture &g) {
    std::ostringstream out;
    out << "{\"n\": " << n << ", \"cancel\": " << (g.cancel ? "true" : "false")
        << ", \"frames\": [";
    for (size_t i = 0; i < g.frames.size(); ++i) {
        out << (i ? ", " : "") << "{\"seconds\": " << g.frames[i].seconds << ", \"points\": [";
        for (size_t j = 0; j < g.frames[i].points.size(); ++j) {
            const TouchPoint &p = g.frames[i].points[j];
            out << (j ? ", " : "") << "{\"id\": " << p.id << ", \"x\": " << p.x
                << ", \"y\": " << p.y << "}";
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

// The page's report of gesture n in the server's log, or "" if it has not come.
std::string doneLine(const Browser &b, int n) {
    std::ifstream in(b.server.log);
    std::string line, found;
    const std::string wanted = "GET /touch-done?n=" + std::to_string(n) + "&";
    while (std::getline(in, line))
        if (line.find(wanted) != std::string::npos) found = line;
    return found;
}

} // namespace

bool realTouch(harness::BrowserKind browser, const TouchGesture &gesture) {
    return harness::browserHasRealTouch(browser) &&
           (!gesture.cancel || harness::browserCanCancelTouch(browser));
}

std::string touchInputs(harness::BrowserKind browser) {
    switch (browser) {
    case harness::CHROMIUM: return "real touch input (Chromium's DevTools protocol)";
    case harness::FIREFOX:
        return "real touch input (Firefox's Marionette), synthetic pointer events for a "
               "cancelled touch";
    case harness::EPIPHANY: break;
    }
    return "synthetic pointer events (the page's replay)";
}

void openTouchPage(Browser &b, const PageSetup &setup, PageOptions options) {
    options.touch = harness::browserHasRealTouch(setup.browser);
    // Chromium takes every gesture as real input: the page as it is.
    if (harness::browserCanCancelTouch(setup.browser)) {
        openPage(b, setup, options);
        return;
    }
    ASSERT_EQ(setup.address, OVER_HTTP) << "the page takes its gestures from its server";
    char folder[] = TAVROLIN_WEB_TEMP "/touch-page-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr) << TAVROLIN_WEB_TEMP;
    b.pageCopy = folder;
    const std::string page = b.pageCopy + "/tavrolin.html";
    std::filesystem::copy_file(options.page.empty() ? builtPage() : options.page, page);
    options.page = page;
    options.query += (options.query.empty() ? "?" : "&") + std::string("test-touch");
    openPage(b, setup, options);
}

void touch(Browser &b, const TouchGesture &gesture) {
    const int n = ++b.gesturesSent;
    const bool real = realTouch(b.setup.browser, gesture);
    std::cout << "touch gesture " << n << ": "
              << (real ? "real touch input" : "synthetic pointer events") << std::endl;
    if (real) {
        // The browser has taken the last frame when sendTouch returns; what
        // the page does with it, the tests see in its picture.
        std::string problem;
        ASSERT_TRUE(harness::sendTouch(b.processes, gesture, problem))
            << "touch gesture " << n << ": " << problem;
        return;
    }
    ASSERT_FALSE(b.pageCopy.empty()) << "the page was not opened to replay touch gestures";
    const std::string file = b.pageFolder + "/touch-gesture.json";
    {
        std::ofstream out(file + ".new");
        out << gestureJson(n, gesture);
    }
    std::filesystem::rename(file + ".new", file);
    double seconds = 0;
    for (const TouchFrame &f : gesture.frames)
        seconds += f.seconds;
    const double deadline = now() + 30 + seconds;
    while (doneLine(b, n).empty()) {
        ASSERT_NO_FATAL_FAILURE(expectServerRunning(b));
        ASSERT_LT(now(), deadline) << "the page did not replay touch gesture " << n;
        nap(0.05);
    }
}

std::string focusAfterTouch(Browser &b) {
    if (harness::browserHasRealTouch(b.setup.browser)) {
        // Asked of the page itself: the browser handled the last touch
        // event, and with it the page's focus, before it took this.
        std::string id, problem;
        EXPECT_TRUE(harness::focusedElement(b.processes, id, problem)) << problem;
        return id;
    }
    std::smatch m;
    const std::string line = doneLine(b, b.gesturesSent);
    if (!std::regex_search(line, m, std::regex("&focus=([A-Za-z0-9_-]+)"))) return "";
    return m[1];
}

bool viewportOrigin(const Picture &window, const App &app, int &x, int &y) {
    // Left of the canvas's frame (3 pixels wide), on the page's background,
    // then as far left and up as that goes.
    x = app.areaX - 8;
    y = app.areaY + app.areaHeight / 2;
    if (x < 0 || !isPageBackground(window, x, y)) return false;
    while (x > 0 && isPageBackground(window, x - 1, y))
        --x;
    int top = app.areaY + app.areaHeight / 2;
    while (top > 0 && isPageBackground(window, app.areaX - 8, top - 1))
        --top;
    y = top;
    return true;
}
