// The web build as a user meets it: the page served from 127.0.0.1 (or
// opened as a file) and shown by each browser, driven with real keys and
// mouse input (xdotool), and judged from captures of its canvas as the
// end-to-end tests judge the program's window: the discs on the stadium and
// each pixel's shading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "support/app.h"
#include "browser.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"
#include "page_words.h"

using harness::nap;

namespace {

// The page's tests (WebPage) in every browser over http.
INSTANTIATE_TEST_SUITE_P(Http, WebPage, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

// The start, in every browser both over http and from a file.
struct WebStart : WebPage {};
INSTANTIATE_TEST_SUITE_P(Browsers, WebStart, ::testing::ValuesIn(everyBrowserAndAddress()),
                         pageSetupName);

// The canvas is found in the window as a rectangle of the scene's grey of
// exactly 300 x 150 pixels (findCanvas), so at one canvas pixel per pixel.
TEST_P(WebStart, RunsPausesAndShowsFortyLitSpheresAtTheCanvasNaturalSize) {
    EXPECT_EQ(windowTitle(app), windowTitleFor(browser, "Tavrolin"));
    const Picture window = captureWindow(app);
    ASSERT_FALSE(window.empty());
    EXPECT_FALSE(window.isBackground(app.areaX / 2, app.areaY / 2))
        << "the page around the canvas has the scene's grey";
    ASSERT_FALSE(waitUntilPictureChanges(app, capture(app)).empty()) << "the spheres do not move";

    const Picture p = pauseConfirmedByExtraSphere(app, SPHERES);
    ASSERT_EQ(p.width, 300);
    nap(1.5);
    EXPECT_EQ(capture(app), p) << "the spheres moved while paused";
    EXPECT_EQ(spheresOnTrack(p, SPHERES, R0, L0), "");
    const WorldMap map = worldMap(300, 150);
    EXPECT_EQ(litScene(map, {}, SPHERES, phaseFromDiscs(p, SPHERES))(p), "");

    // The outline between the spheres of the top straight is lit from the
    // front like the discs' centres (grey 214), as on the desktop: no normal
    // is given for it, and GL's current normal is (0, 0, 1).
    const int row = int(std::lround(map.toPixelY(R0)));
    const std::vector<int> columns = outlineColumns(p, map, 3);
    ASSERT_GE(columns.size(), 9u) << "fewer than 10 discs on the top straight";
    for (const int x : columns) {
        int grey = BACKGROUND;
        for (int y = row - 2; y <= row + 2; ++y)
            if (std::abs(p.at(x, y)[0] - BACKGROUND) > std::abs(grey - BACKGROUND))
                grey = p.at(x, y)[0];
        EXPECT_NEAR(grey, 214, 4) << "the outline at pixel " << x << ", " << row;
    }

    key(app, "space");
    EXPECT_FALSE(waitUntilPictureChanges(app, p).empty()) << "the spheres did not move again";
}

// Keys typed one after the other on the paused scene, each judged by the
// picture it leaves.
struct KeyStep {
    const char *name;
    const char *keys; // in xdotool's names, typed `times` times
    int times;
    int largerPresses; // `a` typed so far: the radius is 1.01 to that power
    Turn turn;         // the key rotations so far
};

// After `+`, each step adds to the last. Ctrl and Alt chords reach the
// program as on the desktop: Ctrl+Page Up is the preset view turned half
// round in the plane, Alt+Down turns by 10 degrees, and a letter typed with
// Alt is the letter. The arrow and Page keys
// turn the model and leave the page where it is, although it is longer than
// the window: the browser's scrolling does not happen.
const std::vector<KeyStep> KEY_STEPS = {
    {"a enlarges", "a", 70, 70, {}},
    {"Ctrl+Page Up", "x y z ctrl+Prior", 1, 70, {0, 0, 180}},
    {"Alt+Down", "alt+Down", 9, 70, {90, 0, 180}},
    {"y", "y", 30, 70, {90, 60, 180}},
    {"Down and Page Down", "Down Next", 10, 70, {100, 60, 190}},
    {"Alt+x", "alt+x", 5, 70, {110, 60, 190}},
};

// The same where the browser shows the page in a tab (Firefox, Epiphany):
// there the browser keeps Ctrl+Page Up for switching tabs, so the view stays
// as x, y and z left it, and Ctrl+Right (turned half round about y) is the
// preset view that the steps after it start from.
const std::vector<KeyStep> KEY_STEPS_IN_A_TAB = {
    {"a enlarges", "a", 70, 70, {}},
    {"Ctrl+Page Up, kept by the browser", "x y z ctrl+Prior", 1, 70, {2, 2, 2}},
    {"Ctrl+Right", "ctrl+Right", 1, 70, {0, 180, 0}},
    {"Alt+Down", "alt+Down", 9, 70, {90, 180, 0}},
    {"y", "y", 30, 70, {90, 240, 0}},
    {"Down and Page Down", "Down Next", 10, 70, {100, 240, 10}},
    {"Alt+x", "alt+x", 5, 70, {110, 240, 10}},
};

TEST_P(WebPage, KeysChangeTheSceneAsOnTheDesktop) {
    const WorldMap map = worldMap(300, 150);
    pauseConfirmedByExtraSphere(app, SPHERES);
    const Picture text = pageText(app);
    // One sphere more: the spacing changes, so the phase is read again from
    // the picture with the new number of discs.
    key(app, "plus");
    const Picture more = waitUntilSettledPicturePasses(
        app, [](const Picture &p) { return spheresOnTrack(p, SPHERES + 1, R0, L0); });
    const double phase = phaseFromDiscs(more, SPHERES + 1);
    EXPECT_EQ(litScene(map, {}, SPHERES + 1, phase)(more), "");

    for (const KeyStep &step : browserKeepsTabKeys(browser) ? KEY_STEPS_IN_A_TAB : KEY_STEPS) {
        SCOPED_TRACE(step.name);
        keyRepeated(app, step.keys, step.times, 4);
        const Picture seen = waitUntilSettledPicturePasses(
            app, litScene(map, step.turn, SPHERES + 1, phase, afterKeys(1, step.largerPresses)));
        if (HasFailure()) {
            seen.save(browser.folder + "/keys.ppm");
            return;
        }
    }
    EXPECT_TRUE(samePageText(pageText(app), text)) << "the page scrolled";

    // The mouse wheel over the page's text scrolls it.
    const Geometry g = geometry(app);
    xdotool("mousemove " + std::to_string(g.x + g.width - 100) + " " +
            std::to_string(g.y + g.height - 100) + " click --repeat 5 --delay 50 5");
    EXPECT_TRUE(waitUntil([&] { return !samePageText(pageText(app), text); }, 10))
        << "the page does not scroll at all, so the keys could not have scrolled it";
}

// Left-button drags with modifiers, one after the other on the paused
// scene, each judged by the view it leaves.
struct DragStep {
    const char *name;
    const char *modifiers;
    int x, y, dx, dy; // canvas pixels
    Turn turn;        // the mouse rotations so far
    double zoom;
    int panX, panY; // pixels
};

// A Shift drag turns the model a degree per pixel (down: about x),
// Shift+Ctrl rolls it (sideways: about z), a Ctrl drag down by 100 pixels
// zooms in by 1.02 to the 20th power about the canvas's centre, with the
// lighting unchanged, and an Alt drag pans the picture with the pointer.
const DragStep DRAG_STEPS[] = {
    {"Shift turns", "shift", 150, 40, 0, 45, {45, 0, 0}, 1, 0, 0},
    {"Shift+Ctrl rolls", "shift+ctrl", 100, 75, 30, 0, {45, 0, 30}, 1, 0, 0},
    {"Ctrl zooms", "ctrl", 150, 20, 0, 100, {45, 0, 30}, std::pow(1.02, 20), 0, 0},
    {"Alt pans", "alt", 150, 75, 40, -20, {45, 0, 30}, std::pow(1.02, 20), 40, -20},
};

TEST_P(WebPage, ModifierDragsChangeTheViewAsOnTheDesktop) {
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const double phase = phaseFromDiscs(start, SPHERES);
    const WorldMap map = worldMap(300, 150);
    for (const DragStep &step : DRAG_STEPS) {
        SCOPED_TRACE(step.name);
        drag(app, step.modifiers, step.x, step.y, step.dx, step.dy);
        const WorldMap view{map.scale * step.zoom, map.cx + step.panX, map.cy + step.panY};
        const Picture seen =
            waitUntilSettledPicturePasses(app, litScene(view, step.turn, SPHERES, phase));
        if (HasFailure()) {
            seen.save(browser.folder + "/drags.ppm");
            return;
        }
    }
}

} // namespace
