// The touch drivers themselves (harness/browser/touch_input.h through
// touch.h's touchCanvas), before
// any gesture of the program relies on them: a two-finger gesture sent
// through Chromium's DevTools protocol and Firefox's Marionette reaches a
// test page as the browser's own trusted touch pointer events, each finger
// where it was sent, both down at once, lifted or cancelled as sent. The
// page (touch_page.html) paints only what such events tell it; the test
// judges its canvas from window captures. The program's own gestures
// (touch_test.cpp) go through the same drivers (touch.h's touch()).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser.h"
#include "harness/browser/touch_input.h"
#include "support/app.h"
#include "touch.h"

namespace {

using namespace harness;

struct Colour {
    const char *name;
    int r, g, b;
};
const Colour FIRST_FINGER{"red", 255, 0, 0}, SECOND_FINGER{"blue", 0, 0, 255},
    LIFTED{"green", 0, 160, 0}, CANCELLED{"magenta", 255, 0, 255},
    BOTH_DOWN{"white", 255, 255, 255}, ALONE{"orange", 255, 160, 0};

bool is(const Picture &p, int x, int y, const Colour &c) {
    const uint8_t *v = p.at(x, y);
    return std::abs(v[0] - c.r) <= 8 && std::abs(v[1] - c.g) <= 8 && std::abs(v[2] - c.b) <= 8;
}

// A finger's path in canvas pixels: down at `from`, moved in a straight
// line to `to`.
struct Stroke {
    Point from, to;
};

// What the page should show: each finger's trail in its colour, its end
// marked as lifted or cancelled, and the corner that says both were down.
// With `alone`, the first finger moved on along it after the second lifted:
// that trail in orange, and the first finger's end mark at its end.
std::string strokesShown(const Picture &p, const Stroke (&strokes)[2], const Colour &end,
                         const Stroke *alone = nullptr) {
    const Colour *colours[3] = {&FIRST_FINGER, &SECOND_FINGER, &ALONE};
    for (int f = 0; f < (alone ? 3 : 2); ++f) {
        const Stroke &s = f == 2 ? *alone : strokes[f];
        const Colour &c = *colours[f];
        // Along the trail, up to the mark at its end: the finger's colour
        // within a pixel of the line.
        for (double t = 0; t <= 0.85; t += 0.05) {
            const int x = int(std::lround(s.from.x + (s.to.x - s.from.x) * t));
            const int y = int(std::lround(s.from.y + (s.to.y - s.from.y) * t));
            bool found = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    found |= is(p, x + dx, y + dy, c);
            if (!found)
                return std::string("no ") + c.name + " trail at " + std::to_string(x) + ", " +
                       std::to_string(y);
        }
        // The mark where it ended, and nothing of its colour beyond the
        // trail and the marks.
        const Point at = f == 0 && alone ? alone->to : s.to;
        int marked = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                marked += is(p, int(std::lround(at.x)) + dx, int(std::lround(at.y)) + dy, end);
        if (marked < 30)
            return std::string("no ") + end.name + " mark where the " + c.name + " trail ends";
        const double minX = std::min(s.from.x, s.to.x) - 5, maxX = std::max(s.from.x, s.to.x) + 5;
        const double minY = std::min(s.from.y, s.to.y) - 5, maxY = std::max(s.from.y, s.to.y) + 5;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (is(p, x, y, c) && (x < minX || x > maxX || y < minY || y > maxY))
                    return std::string(c.name) + " at " + std::to_string(x) + ", " +
                           std::to_string(y) + ", away from its trail";
    }
    const Colour &other = &end == &LIFTED ? CANCELLED : LIFTED;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (is(p, x, y, other))
                return std::string(other.name) + " at " + std::to_string(x) + ", " +
                       std::to_string(y);
    if (!is(p, 4, 4, BOTH_DOWN)) return "the two fingers were never down at once";
    return "";
}

// A gesture of two fingers going down together, moving in `frames` steps
// along their strokes and staying there a moment, the second lifted one
// frame before the first.
TouchGesture twoFingers(const Stroke (&strokes)[2], int frames, bool cancel) {
    TouchGesture g;
    for (int i = 0; i <= frames; ++i) {
        const double t = double(i) / frames;
        TouchFrame frame;
        for (int f = 0; f < 2; ++f) {
            const Stroke &s = strokes[f];
            frame.points.push_back(
                {f, s.from.x + (s.to.x - s.from.x) * t, s.from.y + (s.to.y - s.from.y) * t});
        }
        g.frames.push_back(frame);
    }
    g.frames.push_back(g.frames.back());
    g.frames.back().seconds = 0.2;
    if (!cancel) {
        TouchFrame first = g.frames.back();
        first.points.pop_back();
        g.frames.push_back(first);
        g.frames.push_back({});
    }
    g.cancel = cancel;
    return g;
}

// The first finger down, the second a frame later, both moving together
// along their strokes; then the second lifts while the first stays, and the
// first moves on along `alone` by itself before it lifts.
TouchGesture oneByOne(const Stroke (&strokes)[2], const Stroke &alone, int frames) {
    TouchGesture g = twoFingers(strokes, frames, false);
    TouchFrame first = g.frames.front();
    first.points.pop_back();
    g.frames.insert(g.frames.begin(), first);
    g.frames.pop_back(); // the empty frame: the first finger moves on
    for (int i = 1; i <= frames; ++i) {
        const double t = double(i) / frames;
        TouchFrame frame;
        frame.points.push_back({0, alone.from.x + (alone.to.x - alone.from.x) * t,
                                alone.from.y + (alone.to.y - alone.from.y) * t});
        g.frames.push_back(frame);
    }
    g.frames.back().seconds = 0.2;
    g.frames.push_back({});
    return g;
}

struct TouchCase {
    const char *name;
    BrowserKind browser;
    bool cancel;
    bool oneByOne = false;
};

void PrintTo(const TouchCase &c, std::ostream *os) {
    *os << c.name << "_" << browserName(c.browser);
}

struct TouchDriver : BrowserTest, ::testing::WithParamInterface<TouchCase> {};

// The fingers spread apart and one turns down, both away from the canvas's
// edges, then lift (or, where the browser can, are cancelled).
TEST_P(TouchDriver, TwoFingersReachThePageAsTrustedTouchWhereTheyWereSent) {
    const TouchCase &c = GetParam();
    PageOptions options;
    options.page = TAVROLIN_TOUCH_PAGE;
    options.title = "Touch check";
    options.waitForScene = false;
    options.click = false;
    options.control = true;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, {c.browser, OVER_HTTP}, options));
    // The page paints its canvas grey once it listens.
    Picture window;
    ASSERT_TRUE(waitUntil(
        [&] {
            window = captureWindow(app);
            return !window.empty() && findCanvas(window, app.areaX, app.areaY);
        },
        60))
        << "no grey canvas in the window";
    app.areaWidth = 300;
    app.areaHeight = 150;
    const Picture before = capture(app);
    ASSERT_EQ(drawnPixels(before), 0);

    const Stroke strokes[2] = {{{110, 60}, {40, 50}}, {{190, 70}, {250, 120}}};
    const Stroke alone{{40, 50}, {60, 120}};
    ASSERT_NO_FATAL_FAILURE(touchCanvas(browser, c.oneByOne ? oneByOne(strokes, alone, 12)
                                                            : twoFingers(strokes, 12, c.cancel)));
    const Colour &end = c.cancel ? CANCELLED : LIFTED;
    const Picture seen = waitUntilSettledPicturePasses(app, [&](const Picture &p) {
        return strokesShown(p, strokes, end, c.oneByOne ? &alone : nullptr);
    });
    if (HasFailure()) seen.save(browser.folder + "/touch.ppm");
}

// Every browser with real touch input, and the cancel where it can give one.
std::vector<TouchCase> touchCases() {
    std::vector<TouchCase> cases;
    for (BrowserKind kind : allBrowsers())
        if (browserHasRealTouch(kind)) cases.push_back({"Lifted", kind, false});
    for (BrowserKind kind : allBrowsers())
        if (browserCanCancelTouch(kind)) cases.push_back({"Cancelled", kind, true});
    for (BrowserKind kind : allBrowsers())
        if (browserHasRealTouch(kind)) cases.push_back({"LiftedOneByOne", kind, false, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Http, TouchDriver, ::testing::ValuesIn(touchCases()),
                         [](const ::testing::TestParamInfo<TouchCase> &i) {
                             return std::string(i.param.name) + "_" + browserName(i.param.browser) +
                                    "_http";
                         });

} // namespace
