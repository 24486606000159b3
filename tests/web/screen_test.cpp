// The page on any screen, as a user there meets it: the keys' buttons
// pressed with the mouse instead of typing, a screen of two device pixels per
// CSS pixel, the picture filling the screen and back, and a screen narrower
// than the page. Each judged from captures of the canvas as the desktop
// program's window is judged, at the size in device pixels that the canvas
// has there. The page is opened with "?places", so that it tells the server
// where its buttons are, and the test clicks them where they are shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/app.h"
#include "browser.h"
#include "full_screen.h"
#include "places.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"

namespace {

using namespace harness;

struct WebScreen : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebScreen, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

// The buttons one after the other, each judged by the picture it leaves, as
// the typed keys are: the Ctrl preset through its button also where the
// browser keeps the typed chord for its tabs, and typing still reaches the
// program after the buttons.
TEST_P(WebScreen, KeyButtonsActAsTheKeys) {
    // With "frames" the page also reports its frames at each of its
    // half-second ticks, which tells when the next ticks have come.
    PageOptions options = withPlaces();
    options.query += "&frames";
    // Tall enough to show every key's button, down to Esc, without scrolling.
    options.height = 1000;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    const Places places = placesWithCanvas(browser, 300, 150);

    // The picture and the buttons stay where the page first showed them once
    // it runs: the frame rate's line, filled in at the first tick, moves
    // nothing (the page reports its layout again as soon as a change of
    // what it shows moves something).
    const harness::FrameReport third = harness::waitForFrameReport(
        frameReports(browser), [](const harness::FrameReport &r) { return r.number >= 3; }, 20);
    ASSERT_GE(third.frames, 0) << "the page reported no frames";
    const std::vector<Places> reports = everyPlacesReport(browser);
    ASSERT_FALSE(reports.empty());
    for (const Places &later : reports)
        for (const auto &[name, box] : reports.front().boxes) {
            ASSERT_TRUE(later.boxes.count(name)) << name << " went from the page";
            const CssBox &now = later.boxes.at(name);
            EXPECT_TRUE(now.x == box.x && now.y == box.y && now.width == box.width &&
                        now.height == box.height)
                << name << " moved from (" << box.x << ", " << box.y << ") to (" << now.x << ", "
                << now.y << ") after the page's first frames";
        }
    const WorldMap map = worldMap(300, 150);

    // Space pauses; `+` and `-` then come and go on the frozen phase.
    clickButton(browser, places, " ");
    clickButton(browser, places, "shift++");
    waitUntilCapturePasses(app,
                           [](const Picture &p) { return spheresOnTrack(p, SPHERES + 1, R0, L0); });
    clickButton(browser, places, "-");
    const Picture paused = waitUntilSettledPicturePasses(
        app, [](const Picture &p) { return spheresOnTrack(p, SPHERES, R0, L0); });
    nap(1.5);
    ASSERT_EQ(capture(app), paused) << "the spheres moved after the space button";
    clickButton(browser, places, "shift++");
    const Picture more = waitUntilSettledPicturePasses(
        app, [](const Picture &p) { return spheresOnTrack(p, SPHERES + 1, R0, L0); });
    const double phase = phaseFromDiscs(more, SPHERES + 1);

    struct Step {
        const char *button;
        int times;
        Turn turn; // the turn so far
    };
    const Step steps[] = {
        {"x", 5, {10, 0, 0}},               // 2 degrees about x each
        {"shift+X", 2, {6, 0, 0}},          // 'X' with Shift: back
        {"ctrl+PageUp", 1, {0, 0, 180}},    // the preset turned half round in the plane
        {"alt+ArrowDown", 2, {20, 0, 180}}, // 10 degrees with Alt
        {"ArrowLeft", 3, {20, -3, 180}},    // 1 degree about y
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.button);
        for (int i = 0; i < step.times; ++i)
            clickButton(browser, places, step.button);
        const Picture seen =
            waitUntilSettledPicturePasses(app, litScene(map, step.turn, SPHERES + 1, phase));
        if (HasFailure()) {
            if (!seen.empty()) seen.save(browser.folder + "/buttons.ppm");
            return;
        }
    }

    // The keyboard is still the program's: typed y turns by 2 degrees, and a
    // typed space resumes (once: not also through a button).
    key(app, "y");
    const Picture typed =
        waitUntilSettledPicturePasses(app, litScene(map, {20, -1, 180}, SPHERES + 1, phase));
    key(app, "space");
    EXPECT_FALSE(waitUntilPictureChanges(app, typed).empty()) << "a typed space did not resume";

    // Escape's button ends the program, as Escape does.
    clickButton(browser, places, "Escape");
    const std::string ended = windowTitleFor(browser, "Tavrolin (ended)");
    EXPECT_TRUE(waitUntil([&] { return windowTitle(app) == ended; }, 10))
        << "after the Esc button the title is \"" << windowTitle(app) << "\"";
}

// The control beside the picture makes it fill the screen: the program's
// window is then the screen (a reshape to its size: the picture is the
// desktop program's at that size), and leaving gives back 300 x 150.
// In the browsers that make their window the screen alone; one that needs
// a window manager for it (Epiphany) keeps its window's size, and does not
// show the page in a window the screen's size: it goes full screen under
// openbox instead (window_manager_test.cpp).
bool fullScreenAlone(BrowserKind kind) {
    return !kind->fullScreenNeedsWindowManager;
}
struct WebFullScreen : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebFullScreen, ::testing::ValuesIn(browsersThat(fullScreenAlone)),
                         pageSetupName);

TEST_P(WebFullScreen, FillsTheScreenAndLeavingGivesTheWindowBack) {
    // With no window manager on the test's screen, a browser cannot make its
    // window larger for full screen: the window covers the screen from the
    // start, as a maximised one would.
    int width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(screenSize(width, height));
    expectFullScreenAndBack(browser, GetParam(), width, height);
}

// Where a browser cannot show an element full screen (as on the iPhone),
// the control makes the picture fill the window instead, and "?fill" starts
// so. The program's window is then the window's view, with no scroll bar
// beside it, and the picture is the desktop program's at that size. Leaving
// gives back 300 x 150 and the page beside it, whose buttons act again.
struct WebFill : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebFill, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

TEST_P(WebFill, FillsTheWindowFromTheStartAndLeavingGivesThePageBack) {
    PageOptions options = withPlaces();
    options.query += "&fill";
    options.waitForScene = false;
    // A wide window: its view, whatever the browser's bars take of it, shows
    // the whole track, so that the canvas's edges are the background's.
    options.width = 1000;
    options.height = 500;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    Places places;
    CssBox canvas;
    const bool filling = waitForPlaces(
        browser, places,
        [&](const Places &p) {
            if (!p.boxes.count("canvas")) return false;
            canvas = p.boxes.at("canvas");
            return canvas.x == 0 && canvas.y == 0 && canvas.width == p.viewWidth &&
                   canvas.height == p.viewHeight;
        },
        60);
    ASSERT_TRUE(filling) << "the canvas is " << canvas.width << " x " << canvas.height << " at ("
                         << canvas.x << ", " << canvas.y << "), not the " << places.viewWidth
                         << " x " << places.viewHeight << " CSS pixels of the window's view";
    const int width = int(std::lround(canvas.width * places.ratio)),
              height = int(std::lround(canvas.height * places.ratio));
    ASSERT_NO_FATAL_FAILURE(waitForCanvas(browser, width, height));
    // The control that leaves lies over the picture's top corner, and the
    // zoom and pan buttons over its bottom corner, where they would count as
    // more spheres: the spheres are counted between them, and the picture is
    // judged with their boxes given the background.
    const int cut = int(std::lround(48 * places.ratio)),
              bottomCut = int(std::lround(64 * places.ratio));
    app.areaY += cut;
    app.areaHeight -= cut + bottomCut;
    // The picture filling the window shows no frame to tell that the click
    // gave it the keys, so the page is asked; Epiphany may otherwise hand it
    // the keys typed next before the click.
    drive(app, width / 2, height / 2 - cut, "click 1");
    ASSERT_NO_FATAL_FAILURE(waitForFocus(browser, "canvas"));
    ASSERT_FALSE(pauseConfirmedByExtraSphere(app, SPHERES).empty());
    app.areaY -= cut;
    app.areaHeight += cut + bottomCut;
    const Picture p = withoutControls(places, capture(app));
    const double phase = phaseFromDiscs(p, SPHERES);
    EXPECT_EQ(litScene(worldMap(width, height), {}, SPHERES, phase)(p), "");

    clickButton(browser, places, "fullscreen");
    ASSERT_NO_FATAL_FAILURE(waitForCanvas(browser, 300, 150));
    const Places back = placesWithCanvas(browser, 300, 150);
    waitUntilSettledPicturePasses(app, litScene(worldMap(300, 150), {}, SPHERES, phase));
    clickButton(browser, back, "x");
    waitUntilSettledPicturePasses(app, litScene(worldMap(300, 150), {2, 0, 0}, SPHERES, phase));
}

// At two device pixels per CSS pixel, in the browsers that set the page's
// ratio to any number of their own; a browser with only whole scales
// (Epiphany: GTK's, the whole window's) is tried at its own on the narrow
// screen below.
bool anyScale(BrowserKind kind) {
    return !kind->wholeScalesOnly;
}
struct WebDense : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebDense, ::testing::ValuesIn(browsersThat(anyScale)),
                         pageSetupName);

// The canvas is 600 x 300 device pixels and its picture is the desktop
// program's in a 600 x 300 window, sharp: the track's outline between the
// spheres is one pixel high, as GL draws a line, not two stretched ones.
// Drags count device pixels, as the desktop counts window pixels.
TEST_P(WebDense, AtRatioTwoThePictureIsTheDesktopsAt600By300) {
    PageOptions options = withPlaces();
    options.scale = 2;
    options.width = 1200;
    options.height = 900;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    ASSERT_EQ(app.areaWidth, 600);
    ASSERT_EQ(app.areaHeight, 300);
    const Places places = placesWithCanvas(browser, 600, 300);
    EXPECT_EQ(places.ratio, 2);

    const Picture p = pauseConfirmedByExtraSphere(app, SPHERES);
    ASSERT_EQ(p.width, 600);
    EXPECT_EQ(spheresOnTrack(p, SPHERES, R0, L0), "");
    const WorldMap map = worldMap(600, 300);
    const double phase = phaseFromDiscs(p, SPHERES);
    EXPECT_EQ(litScene(map, {}, SPHERES, phase)(p), "");

    // The outline along the top straight, midway between neighbouring discs.
    const int row = int(std::lround(map.toPixelY(R0)));
    const std::vector<int> columns = outlineColumns(p, map, 4);
    ASSERT_GE(columns.size(), 9u) << "fewer than 10 discs on the top straight";
    for (const int x : columns) {
        int drawn = 0;
        for (int y = row - 6; y <= row + 6; ++y)
            drawn += !p.isBackground(x, y);
        EXPECT_EQ(drawn, 1) << "the outline at column " << x << " is " << drawn << " pixels high";
    }

    // A Shift drag of 45 device pixels turns by 45 degrees; an Alt drag pans
    // the picture with the pointer, pixel for pixel.
    drag(app, "shift", 300, 80, 0, 46);
    waitUntilSettledPicturePasses(app, litScene(map, {46, 0, 0}, SPHERES, phase));
    drag(app, "alt", 300, 150, 60, -30);
    const WorldMap panned{map.scale, map.cx + 60, map.cy - 30};
    const Picture seen =
        waitUntilSettledPicturePasses(app, litScene(panned, {46, 0, 0}, SPHERES, phase));
    if (HasFailure() && !seen.empty()) seen.save(browser.folder + "/dense.ppm");

    // A pan button's step is 10 CSS pixels: 20 device pixels here, as the
    // Alt drag of 20 it stands for, and the words count CSS pixels (the
    // drag's 60 and 30 device pixels are 30 and 15 of them).
    clickButton(browser, latestPlaces(browser), "pan-right");
    waitForReport(
        browser,
        [](const Places &p) {
            return p.words.find("Moved 40 pixels right and 15 up.") != std::string::npos;
        },
        "words with \"Moved 40 pixels right and 15 up.\"");
    const WorldMap stepped{map.scale, map.cx + 60 + 20, map.cy - 30};
    const Picture step =
        waitUntilSettledPicturePasses(app, litScene(stepped, {46, 0, 0}, SPHERES, phase));
    if (HasFailure() && !step.empty()) step.save(browser.folder + "/dense-step.ppm");
}

// A phone held upright: 320 CSS pixels across, as each browser makes it.
struct NarrowScreen {
    PageSetup setup;
    double scale;      // device pixels per CSS pixel
    int width, height; // the window, in device pixels
};

void PrintTo(const NarrowScreen &screen, std::ostream *os) {
    *os << setupName(screen.setup) << " at " << screen.scale << " device pixels per CSS pixel";
}

std::string narrowScreenName(const ::testing::TestParamInfo<NarrowScreen> &info) {
    return setupName(info.param.setup);
}

// The screen of the test's X server (scripts/lib/xserver) is 1280 pixels
// wide.
constexpr int SCREEN_WIDTH = 1280;
constexpr int NARROW_CSS_WIDTH = 320;

// Each browser at 4 device pixels per CSS pixel where its window then fits
// the screen, otherwise at 2, as on Linux phones: Epiphany's window is 10
// CSS pixels wider than its view (and its scale, GTK's, a whole number).
// Firefox's window is at least 500 CSS pixels wide unless the harness lifts
// that minimum, as it does for a window this narrow.
std::vector<NarrowScreen> narrowScreens() {
    std::vector<NarrowScreen> screens;
    for (const PageSetup &setup : everyBrowser(OVER_HTTP)) {
        const int extra = setup.browser->windowExtraWidth;
        const double scale = (NARROW_CSS_WIDTH + extra) * 4 <= SCREEN_WIDTH ? 4 : 2;
        screens.push_back({setup, scale, int(NARROW_CSS_WIDTH * scale), 1000});
    }
    return screens;
}

// "" if the picture in `window` has its frame: `width` pixels of the page's
// grey all round the canvas (app's area), the page's background beyond it,
// and none of it over the picture. Otherwise where it is not so.
std::string frameRoundPicture(const Picture &window, const App &app, int width) {
    struct Rgb {
        int r, g, b;
    };
    const Rgb frame{0x5b, 0x71, 0x86}, background{0x1f, 0x2d, 0x3a};
    const auto is = [](const uint8_t *p, Rgb c) {
        return std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3;
    };
    struct Side {
        const char *name;
        int x, y;   // the side's first pixel on the picture's edge
        int dx, dy; // along the side
        int ox, oy; // outwards
        int length;
    };
    const int left = app.areaX, top = app.areaY, right = left + app.areaWidth - 1,
              bottom = top + app.areaHeight - 1;
    const Side sides[] = {{"left", left, top, 0, 1, -1, 0, app.areaHeight},
                          {"right", right, top, 0, 1, 1, 0, app.areaHeight},
                          {"top", left, top, 1, 0, 0, -1, app.areaWidth},
                          {"bottom", left, bottom, 1, 0, 0, 1, app.areaWidth}};
    for (const Side &side : sides)
        for (int t = 0; t < side.length; ++t)
            for (int d = 0; d <= width + 3; ++d) {
                const int x = side.x + t * side.dx + d * side.ox,
                          y = side.y + t * side.dy + d * side.oy;
                const uint8_t *p = window.at(x, y);
                const bool wrong = d == 0 ? is(p, frame) : !is(p, d <= width ? frame : background);
                if (wrong)
                    return "at (" + std::to_string(x) + ", " + std::to_string(y) + "), " +
                           std::to_string(d) + " pixels out from the picture's " + side.name +
                           " side: rgb(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) +
                           ", " + std::to_string(p[2]) + ")";
            }
    return "";
}

struct WebNarrow : BrowserTest, ::testing::WithParamInterface<NarrowScreen> {};
INSTANTIATE_TEST_SUITE_P(Http, WebNarrow, ::testing::ValuesIn(narrowScreens()), narrowScreenName);

// The picture narrows to the page's width, its drawing buffer with it, and
// the page does not scroll sideways: every key's button lies within the
// window's width. The picture is the desktop program's at the canvas's size
// in device pixels, framed by 3 CSS pixels, and its keys still act.
TEST_P(WebNarrow, PictureAndButtonsFitWithoutSidewaysScrolling) {
    const NarrowScreen &screen = GetParam();
    PageOptions options = withPlaces();
    options.scale = screen.scale;
    options.width = screen.width;
    options.height = screen.height;
    options.waitForScene = false;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, screen.setup, options));
    Places places;
    ASSERT_TRUE(waitForPlaces(
        browser, places,
        [&](const Places &p) { return p.ratio == screen.scale && p.boxes.count("canvas"); }, 60))
        << "the page reported no layout at " << screen.scale << " device pixels per CSS pixel";
    EXPECT_EQ(places.viewWidth, 320);
    EXPECT_LE(places.pageWidth, places.viewWidth) << "the page scrolls sideways";
    const CssBox canvas = places.boxes["canvas"];
    EXPECT_LT(canvas.width, 300) << "the picture keeps its full width";
    for (const auto &[name, box] : places.boxes)
        EXPECT_LE(box.x + box.width, places.viewWidth) << name << " lies beyond the window's width";

    const int width = int(std::lround(canvas.width * screen.scale)),
              height = int(std::lround(canvas.height * screen.scale));
    ASSERT_NO_FATAL_FAILURE(waitForCanvas(browser, width, height));
    // The frame, before anything has the keys.
    EXPECT_EQ(frameRoundPicture(captureWindow(app), app, int(std::lround(3 * screen.scale))), "");
    ASSERT_NO_FATAL_FAILURE(clickPicture(browser));
    const Picture p = pauseConfirmedByExtraSphere(app, SPHERES);
    EXPECT_EQ(spheresOnTrack(p, SPHERES, R0, L0), "");
    const double phase = phaseFromDiscs(p, SPHERES);
    const WorldMap map = worldMap(width, height);
    EXPECT_EQ(litScene(map, {}, SPHERES, phase)(p), "");
    key(app, "x");
    waitUntilSettledPicturePasses(app, litScene(map, {2, 0, 0}, SPHERES, phase));
}

} // namespace
