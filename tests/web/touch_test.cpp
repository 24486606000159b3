// Fingers on the page's picture, in every browser: each gesture judged from
// the picture as the drags are (page_test.cpp), against the view the
// matching mouse drag gives on the desktop: one finger turns as a Shift
// drag, two fingers zoom, pan and roll as Ctrl, Alt and Shift+Ctrl drags, a
// long press opens the menu, a tap gives the picture the keys, and lifting,
// cancelling or a third finger leave no drag behind. The fingers are real
// touch input in Chromium and Firefox and the page's replay of pointer
// events in Epiphany, and in Firefox for the cancelled touch (touch.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/app.h"
#include "browser.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"
#include "touch.h"

namespace {

const double PI = 3.14159265358979323846;

// Gestures in canvas pixels (touchCanvas places them in the viewport):
// fingers go down, move in small steps, hold and lift.
struct Hand {
    TouchGesture gesture;
    std::map<int, std::pair<double, double>> at; // the fingers down, in canvas pixels

    void frame(double seconds = 0.03) {
        TouchFrame f;
        f.seconds = seconds;
        for (const auto &[id, p] : at)
            f.points.push_back({id, p.first, p.second});
        gesture.frames.push_back(f);
    }
    void down(int id, double x, double y) {
        at[id] = {x, y};
        frame();
    }
    void up(int id) {
        at.erase(id);
        frame();
    }
    // Every finger down moves by (dx, dy), in `steps` frames.
    void move(double dx, double dy, int steps = 12) {
        const auto from = at;
        for (int i = 1; i <= steps; ++i) {
            for (auto &[id, p] : at)
                p = {from.at(id).first + dx * i / steps, from.at(id).second + dy * i / steps};
            frame();
        }
    }
    // Fingers 1 and 2 go from where they are to (x1, y1) and (x2, y2), their
    // midpoint, distance and angle changing evenly, in `steps` frames. (The
    // ends are best whole pixels: WebKit gives the page whole CSS pixels.)
    void twoFingers(double x1, double y1, double x2, double y2, int steps = 15) {
        const auto [a1, b1] = at.at(1);
        const auto [a2, b2] = at.at(2);
        const double mx = (a1 + a2) / 2, my = (b1 + b2) / 2, dx = (x1 + x2) / 2 - mx,
                     dy = (y1 + y2) / 2 - my;
        const double half = std::hypot(a2 - a1, b2 - b1) / 2,
                     ratio = std::hypot(x2 - x1, y2 - y1) / 2 / half;
        const double angle = std::atan2(b2 - b1, a2 - a1);
        double turn = std::atan2(y2 - y1, x2 - x1) - angle;
        turn = std::remainder(turn, 2 * PI);
        for (int i = 1; i < steps; ++i) {
            const double t = double(i) / steps;
            const double h = half * std::pow(ratio, t), a = angle + turn * t;
            const double cx = mx + dx * t, cy = my + dy * t;
            at[1] = {cx - h * std::cos(a), cy - h * std::sin(a)};
            at[2] = {cx + h * std::cos(a), cy + h * std::sin(a)};
            frame();
        }
        at[1] = {x1, y1};
        at[2] = {x2, y2};
        frame();
    }
};

// The view a step leaves, as the drags so far would leave it.
struct View {
    Turn turn;
    double zoom = 1;
    double panX = 0, panY = 0; // pixels
};

// The picture of that view, lit.
PictureCheck viewShown(const View &v, double phase) {
    const WorldMap map = worldMap(300, 150);
    return litScene({map.scale * v.zoom, map.cx + v.panX, map.cy + v.panY}, v.turn, SPHERES, phase);
}

struct TouchStep {
    const char *name;
    void (*gesture)(Hand &);
    bool cancel; // the browser cancels the fingers still down at the end
    View view;   // what the steps so far leave
};

struct WebTouch : WebBrowser {
    // Which input the browser's gestures are, in every failure's report.
    std::optional<::testing::ScopedTrace> input;

    void open(bool click = true) {
        const std::string inputs = touchInputs(GetParam().browser);
        std::cout << "touch input: " << inputs << std::endl;
        RecordProperty("touch_input", inputs);
        input.emplace(__FILE__, __LINE__, "touch input: " + inputs);
        PageOptions options;
        options.click = click;
        ASSERT_NO_FATAL_FAILURE(openTouchPage(browser, GetParam(), options));
        const harness::ViewportRect canvas = canvasInViewport(browser);
        ASSERT_FALSE(HasFailure());
        if (harness::browserHasPageControl(GetParam().browser)) {
            // Where the browser itself has the canvas, one CSS pixel to a
            // pixel of the window.
            ASSERT_EQ(canvas.width, app.areaWidth);
            ASSERT_EQ(canvas.height, app.areaHeight);
        }
    }
    void give(void (*gesture)(Hand &), bool cancel = false) {
        Hand h;
        gesture(h);
        h.gesture.cancel = cancel;
        touchCanvas(browser, h.gesture);
    }
    // Runs the steps on the paused scene, each judged by the view it leaves.
    void runSteps(const std::vector<TouchStep> &steps, double phase) {
        for (const TouchStep &step : steps) {
            SCOPED_TRACE(step.name);
            ASSERT_NO_FATAL_FAILURE(give(step.gesture, step.cancel));
            const Picture seen = waitUntilSettledPicturePasses(app, viewShown(step.view, phase));
            if (HasFailure()) {
                seen.save(browser.folder + "/touch.ppm");
                return;
            }
        }
    }
    // The menu's box in a w x h region at the canvas point (x, y), in window
    // pixels.
    Box menuAt(int x, int y, int w = 200, int h = 100) {
        return menuBox(captureWindow(app), app.areaX + x, app.areaY + y, w, h);
    }
};
INSTANTIATE_TEST_SUITE_P(Http, WebTouch, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

// Each step adds to the ones before. The twist comes first, on the model
// as it starts, so that its roll is in the plane of the screen. The program
// rolls by whole degrees (a Shift+Ctrl drag's pixels): the fingers' turn to
// the nearest one.
const std::vector<TouchStep> GESTURES = {
    {"two fingers twisting 36.87 degrees clockwise roll the picture with them by 37",
     [](Hand &h) {
         h.down(1, 100, 75);
         h.down(2, 200, 75);
         h.twoFingers(110, 45, 190, 105); // (40, 30) from the centre, as (50, 0) was
     },
     false,
     {{0, 0, -37}, 1, 0, 0}},
    {"two fingers spreading to 1.5 times their distance enlarge 1.5 times",
     [](Hand &h) {
         h.down(1, 110, 75);
         h.down(2, 190, 75);
         h.twoFingers(90, 75, 210, 75);
     },
     false,
     {{0, 0, -37}, 1.5, 0, 0}},
    {"two fingers pinching to 2/3 of their distance shrink as much",
     [](Hand &h) {
         h.down(1, 90, 75);
         h.down(2, 210, 75);
         h.twoFingers(110, 75, 190, 75);
     },
     false,
     {{0, 0, -37}, 1, 0, 0}},
    {"two fingers moving together pan by their midpoint's pixels",
     [](Hand &h) {
         h.down(1, 120, 60);
         h.down(2, 180, 90);
         h.move(40, -20);
     },
     false,
     {{0, 0, -37}, 1, 40, -20}},
    // The midpoint from (150, 75) to (130, 85), the distance from 60 to 78,
    // the line turned by atan(30 / 72) = 22.62 degrees clockwise.
    {"moving, spreading and twisting at once do all three",
     [](Hand &h) {
         h.down(1, 120, 75);
         h.down(2, 180, 75);
         h.twoFingers(94, 70, 166, 100);
     },
     false,
     {{0, 0, -60}, 1.3, 20, -10}},
    {"one finger turns the model as a Shift drag, a degree a pixel",
     [](Hand &h) {
         h.down(1, 150, 40);
         h.move(30, 45, 20);
     },
     false,
     {{45, 30, -60}, 1.3, 20, -10}},
};

TEST_P(WebTouch, GesturesTurnZoomPanAndRollAsTheMatchingDrags) {
    ASSERT_NO_FATAL_FAILURE(open());
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const double phase = phaseFromDiscs(start, SPHERES);

    // The roll turns the picture the way the fingers turned, clockwise: the
    // right end of the track goes down and the left end up.
    runSteps({GESTURES[0]}, phase);
    ASSERT_FALSE(HasFailure());
    std::vector<Blob> discs = findDiscs(capture(app));
    ASSERT_GE(discs.size(), 10u);
    std::sort(discs.begin(), discs.end(), [](const Blob &a, const Blob &b) { return a.x < b.x; });
    EXPECT_LT(discs.front().y, 75 - 20) << "the left end did not go up";
    EXPECT_GT(discs.back().y, 75 + 20) << "the right end did not go down";

    ASSERT_NO_FATAL_FAILURE(
        runSteps(std::vector<TouchStep>(GESTURES.begin() + 1, GESTURES.end()), phase));
    // The one finger stayed down longer than a long press, moving: no menu.
    EXPECT_LT(menuAt(0, 0, 300 + 150, 150 + 80).minX, 0) << "a moving finger opened the menu";
}

// Lifting one of two fingers, a third finger and the browser cancelling the
// touch each end what the fingers did, and the next touch starts from where
// its fingers are: nothing jumps, and no drag is left to a mouse that moves.
const std::vector<TouchStep> ENDINGS = {
    {"after a pinch, the finger left turns from where it is",
     [](Hand &h) {
         h.down(1, 100, 75);
         h.down(2, 200, 75);
         h.twoFingers(80, 75, 220, 75);
         h.up(2);
         h.move(0, 30);
     },
     false,
     {{30, 0, 0}, 1.4, 0, 0}},
    {"a third finger stops the pan, which goes on from where the two are when it lifts",
     [](Hand &h) {
         h.down(1, 120, 60);
         h.down(2, 180, 60);
         h.move(20, 0);
         h.down(3, 150, 120);
         h.move(30, 30);
         h.up(3);
         h.move(0, 20);
     },
     false,
     {{30, 0, 0}, 1.4, 20, 20}},
    {"a turn the browser cancels keeps what it did",
     [](Hand &h) {
         h.down(1, 150, 40);
         h.move(0, 30);
     },
     true,
     {{60, 0, 0}, 1.4, 20, 20}},
    {"a new finger elsewhere turns only by its own movement",
     [](Hand &h) {
         // In 4 frames: 10 pixels in 12 frames would leave the finger
         // within 8 pixels of where it came down for 330 ms, which a busy
         // browser can stretch to the 500 ms of a long press.
         h.down(1, 60, 110);
         h.move(0, 10, 4);
     },
     false,
     {{70, 0, 0}, 1.4, 20, 20}},
};

TEST_P(WebTouch, LiftingCancellingOrAThirdFingerLeaveNoDragBehind) {
    ASSERT_NO_FATAL_FAILURE(open());
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const double phase = phaseFromDiscs(start, SPHERES);
    runSteps({ENDINGS.begin(), ENDINGS.begin() + 3}, phase);
    ASSERT_FALSE(HasFailure());

    // The mouse moving over the picture with no button held changes nothing.
    const Picture cancelled = capture(app);
    drive(app, 20, 20, "@260,110 @-200,0");
    EXPECT_EQ(waitUntilPictureSettles(app), cancelled) << "a drag was left after the cancel";

    ASSERT_NO_FATAL_FAILURE(runSteps({ENDINGS[3]}, phase));
    // The mouse's drags work as before.
    drag(app, "shift", 150, 40, 0, 10);
    waitUntilSettledPicturePasses(app, viewShown({{80, 0, 0}, 1.4, 20, 20}, phase));
}

// A finger held still for a long press (moving a pixel or two, as a finger
// does) opens the menu where it is, and nothing else; a tap elsewhere
// closes it; in a menu opened again, a tap on "Quitter" ends the program.
TEST_P(WebTouch, LongPressOpensTheMenuWhoseQuitterEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(open());
    const Picture paused = pauseConfirmedByExtraSphere(app, SPHERES);
    const std::set<unsigned long> popUpsBefore = mappedPopUps();
    const auto longPress = [](Hand &h) {
        h.down(1, 150, 75);
        h.at[1] = {152, 76};
        h.frame(0.3);
        h.at[1] = {151, 74};
        h.frame(0.6);
    };
    Box box;
    const auto menuOpens = [&] {
        return waitUntil(
            [&] {
                box = menuAt(150, 75);
                return box.width() > 30 && box.height() > 15;
            },
            10);
    };
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time ? "again" : "first");
        ASSERT_NO_FATAL_FAILURE(give(longPress));
        ASSERT_TRUE(menuOpens()) << "no menu below and right of the finger";
        EXPECT_LE(box.minX - (app.areaX + 150), 6) << "the menu opens at the finger";
        EXPECT_LE(box.minY - (app.areaY + 75), 6) << "the menu opens at the finger";
        EXPECT_EQ(mappedPopUps(), popUpsBefore) << "the browser's own menu opened";
        if (time == 1) break;
        // A tap on the picture away from the menu closes it and does
        // nothing else: the held finger turned nothing either.
        ASSERT_NO_FATAL_FAILURE(give([](Hand &h) {
            h.down(1, 40, 30);
            h.up(1);
        }));
        EXPECT_TRUE(waitUntil([&] { return menuAt(150, 75).minX < 0; }, 10))
            << "the menu stayed open";
        EXPECT_EQ(waitUntilPictureSettles(app), paused)
            << "the long press or the tap changed the view";
    }
    Hand tap;
    const double x = (box.minX + box.maxX) / 2.0 - app.areaX,
                 y = (box.minY + box.maxY) / 2.0 - app.areaY;
    tap.down(1, x, y);
    tap.up(1);
    touchCanvas(browser, tap.gesture);
    const std::string ended = windowTitleFor(browser, "Tavrolin (ended)");
    EXPECT_TRUE(waitUntil([&] { return windowTitle(app) == ended; }, 10))
        << "after the tap on \"Quitter\" the title is \"" << windowTitle(app) << "\"";
}

// A tap on the picture gives it the keys, as a click does; a tap on the
// page beside it does not.
TEST_P(WebTouch, ATapGivesThePictureTheKeys) {
    ASSERT_NO_FATAL_FAILURE(open(false));
    ASSERT_NO_FATAL_FAILURE(give([](Hand &h) {
        h.down(1, -10, 200); // below the canvas, left of the status line
        h.up(1);
    }));
    EXPECT_EQ(focusAfterTouch(browser), "none");
    ASSERT_NO_FATAL_FAILURE(give([](Hand &h) {
        h.down(1, 150, 75);
        h.up(1);
    }));
    EXPECT_EQ(focusAfterTouch(browser), "canvas");
    // And the keys reach the program: space pauses it.
    pauseConfirmedByExtraSphere(app, SPHERES);
}

} // namespace
