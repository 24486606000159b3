#include "touch.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>

#include "harness/browser/touch_input.h"
#include "harness/system/clock.h"

using harness::nap;
using harness::now;

namespace {

// The page's background, web/shell.html's #1f2d3a.
bool isPageBackground(const Picture &p, int x, int y) {
    const uint8_t *c = p.at(x, y);
    return c[0] == 0x1f && c[1] == 0x2d && c[2] == 0x3a;
}

// Where the page's viewport begins in the browser's window: the corner of
// the page's background, found from the canvas, in window pixels.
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

// Gesture n as the page's replay reads it.
std::string gestureJson(int n, const TouchGesture &g) {
    using nlohmann::json;
    json frames = json::array();
    for (const TouchFrame &f : g.frames) {
        json points = json::array();
        for (const TouchPoint &p : f.points)
            points.push_back({{"id", p.id}, {"x", p.x}, {"y", p.y}});
        frames.push_back({{"seconds", f.seconds}, {"points", points}});
    }
    return json{{"n", n}, {"cancel", g.cancel}, {"frames", frames}}.dump();
}

// The page's report of gesture n in the server's log, or "" if it has not come.
// The server's log is read as it grows: only the lines since the last look.
std::string doneLine(const Browser &b, int n) {
    if (b.touchLog.path != b.server.log) {
        b.touchLog = harness::followLog(b.server.log);
        b.touchDone.clear();
    }
    for (const std::string &line : harness::newLogLines(b.touchLog))
        if (line.find("GET /touch-done?n=") != std::string::npos) b.touchDone.push_back(line);
    const std::string wanted = "GET /touch-done?n=" + std::to_string(n) + "&";
    std::string found;
    for (const std::string &line : b.touchDone)
        if (line.find(wanted) != std::string::npos) found = line;
    return found;
}

} // namespace

bool realTouch(harness::BrowserKind browser, const TouchGesture &gesture) {
    return harness::browserHasRealTouch(browser) &&
           (!gesture.cancel || harness::browserCanCancelTouch(browser));
}

std::string touchInputs(harness::BrowserKind browser) {
    if (!harness::browserHasRealTouch(browser))
        return "synthetic pointer events (the page's replay)";
    const std::string real = "real touch input (" + std::string(browser->touchControl) + ")";
    return harness::browserCanCancelTouch(browser)
               ? real
               : real + ", synthetic pointer events for a cancelled touch";
}

void openTouchPage(Browser &b, const PageSetup &setup, PageOptions options) {
    options.control = harness::browserHasRealTouch(setup.browser);
    // A browser that takes every gesture as real input: the page as it is.
    if (harness::browserCanCancelTouch(setup.browser)) {
        openPage(b, setup, options);
        return;
    }
    ASSERT_EQ(setup.address, OVER_HTTP) << "the page takes its gestures from its server";
    const std::string folder = pageCopyFolder(b);
    ASSERT_FALSE(folder.empty());
    const std::string page = folder + "/tavrolin.html";
    std::filesystem::copy_file(options.page.empty() ? builtPage() : options.page, page);
    options.page = page;
    options.query += (options.query.empty() ? "?" : "&") + std::string("test-touch");
    openPage(b, setup, options);
}

harness::ViewportRect canvasInViewport(Browser &b) {
    if (b.canvasPlace.width > 0) return b.canvasPlace;
    harness::ViewportRect place;
    if (harness::browserHasPageControl(b.setup.browser)) {
        std::string problem;
        EXPECT_TRUE(harness::elementRect(b.running, "canvas", place, problem)) << problem;
    } else {
        int x = 0, y = 0;
        EXPECT_TRUE(viewportOrigin(captureWindow(b.app), b.app, x, y))
            << "no page background left of the canvas";
        place = {double(b.app.areaX - x), double(b.app.areaY - y), double(b.app.areaWidth),
                 double(b.app.areaHeight)};
    }
    if (!::testing::Test::HasFailure()) b.canvasPlace = place;
    return place;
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
        ASSERT_TRUE(harness::sendTouch(b.running, gesture, problem))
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
    const double deadline = now() + 30 + harness::gestureSeconds(gesture);
    while (doneLine(b, n).empty()) {
        ASSERT_NO_FATAL_FAILURE(expectServerRunning(b));
        ASSERT_LT(now(), deadline) << "the page did not replay touch gesture " << n;
        harness::waitForLogGrowth(b.touchLog, 0.5);
    }
}

void touchCanvas(Browser &b, TouchGesture gesture) {
    const harness::ViewportRect canvas = canvasInViewport(b);
    ASSERT_GT(canvas.width, 0) << "the canvas's place in the viewport is not known";
    // CSS pixels per pixel of the captures: the canvas's width in the page
    // over its width in captures (1 unless the page is zoomed or dense).
    const double scale = b.app.areaWidth > 0 ? canvas.width / b.app.areaWidth : 1;
    for (TouchFrame &frame : gesture.frames)
        for (TouchPoint &p : frame.points) {
            p.x = canvas.x + p.x * scale;
            p.y = canvas.y + p.y * scale;
        }
    touch(b, gesture);
}

std::string focusAfterTouch(Browser &b) {
    if (harness::browserHasPageControl(b.setup.browser)) {
        // Asked of the page itself: the browser handled the last touch
        // event, and with it the page's focus, before it took this.
        std::string id, problem;
        EXPECT_TRUE(harness::focusedElement(b.running, id, problem)) << problem;
        return id;
    }
    std::smatch m;
    const std::string line = doneLine(b, b.gesturesSent);
    if (!std::regex_search(line, m, std::regex("&focus=([A-Za-z0-9_-]+)"))) return "";
    return m[1];
}
