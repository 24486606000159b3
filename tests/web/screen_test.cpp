// The page on any screen, as a user there meets it: the keys' buttons
// pressed with the mouse instead of typing, a screen of two device pixels per
// CSS pixel, the picture filling the screen and back, and a screen narrower
// than the page. Each judged from captures of the canvas as the desktop
// program's window is judged, at the size in device pixels that the canvas
// has there. The page is opened with "?places", so that it tells the server
// where its buttons are, and the test clicks them where they are shown.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "support/app.h"
#include "browser.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"

namespace {

using namespace harness;

const double R = R0, L = L0;

PictureCheck litScene(const WorldMap &map, const Turn &turn, int count, double phase) {
    const LitScene scene = trackScene(map, turn, count, 1, phase);
    return [scene](const Picture &p) { return shadingMismatch(p, scene, 0.2, 1000); };
}

// A box in CSS pixels of the browser's view of the page.
struct CssBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// What the page last said about its layout ("?places", web/shell.html).
struct Places {
    double ratio = 0;                     // device pixels per CSS pixel
    double viewWidth = 0, viewHeight = 0; // the window's view, CSS pixels
    double pageWidth = 0;                 // the page's width: wider than the view means it scrolls
    std::map<std::string, CssBox>
        boxes; // "canvas", "fullscreen", and each key's, e.g. "ctrl+PageUp"
};

std::string urlDecoded(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The page's latest report in the server's log; ratio 0 if there is none.
Places latestPlaces(const Browser &b) {
    std::ifstream in(b.server.log);
    const std::regex report("GET /places\\?([^ ]+)");
    std::string line, query;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, report)) query = m[1];
    Places places;
    std::istringstream fields(query);
    std::string field;
    while (std::getline(fields, field, '&')) {
        const size_t equals = field.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = urlDecoded(field.substr(0, equals));
        std::istringstream values(field.substr(equals + 1));
        std::vector<double> v;
        std::string value;
        while (std::getline(values, value, ','))
            v.push_back(std::atof(value.c_str()));
        if (name == "ratio" && v.size() == 1) places.ratio = v[0];
        if (name == "view" && v.size() == 3) {
            places.viewWidth = v[0];
            places.viewHeight = v[1];
            places.pageWidth = v[2];
        }
        if (v.size() == 4) places.boxes[name] = {v[0], v[1], v[2], v[3]};
    }
    return places;
}

// Waits until the page has reported a layout in which the canvas has
// `width` x `height` device pixels, and returns it.
Places placesWithCanvas(const Browser &b, int width, int height) {
    Places places;
    const bool seen = waitUntil(
        [&] {
            places = latestPlaces(b);
            const CssBox &c = places.boxes["canvas"];
            return std::lround(c.width * places.ratio) == width &&
                   std::lround(c.height * places.ratio) == height;
        },
        20);
    EXPECT_TRUE(seen) << "the page reported no " << width << " x " << height
                      << " canvas; its last ratio is " << places.ratio;
    return places;
}

// Clicks the page's button `name` where the page shows it, in device
// pixels from the canvas's corner (app's area).
void clickButton(const Browser &b, const Places &places, const std::string &name) {
    ASSERT_TRUE(places.boxes.count(name)) << "the page shows no button " << name;
    const CssBox &button = places.boxes.at(name), &canvas = places.boxes.at("canvas");
    ASSERT_TRUE(button.x >= 0 && button.y >= 0 && button.x + button.width <= places.viewWidth &&
                button.y + button.height <= places.viewHeight)
        << "the button " << name << " lies outside the window's view";
    const int x = int(std::lround((button.x + button.width / 2 - canvas.x) * places.ratio));
    const int y = int(std::lround((button.y + button.height / 2 - canvas.y) * places.ratio));
    drive(b.app, x, y, "click 1");
}

PageOptions withPlaces() {
    PageOptions options;
    options.query = "?places";
    return options;
}

struct WebScreen : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebScreen, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

// The buttons one after the other, each judged by the picture it leaves, as
// the typed keys are: the Ctrl preset through its button also where the
// browser keeps the typed chord for its tabs, and typing still reaches the
// program after the buttons.
TEST_P(WebScreen, KeyButtonsActAsTheKeys) {
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), withPlaces()));
    const Places places = placesWithCanvas(browser, 300, 150);
    const WorldMap map = worldMap(300, 150);

    // Space pauses; `+` and `-` then come and go on the frozen phase.
    clickButton(browser, places, " ");
    clickButton(browser, places, "shift++");
    waitUntilCapturePasses(app,
                           [](const Picture &p) { return spheresOnTrack(p, SPHERES + 1, R, L); });
    clickButton(browser, places, "-");
    const Picture paused = waitUntilSettledPicturePasses(
        app, [](const Picture &p) { return spheresOnTrack(p, SPHERES, R, L); });
    nap(1.5);
    ASSERT_EQ(capture(app), paused) << "the spheres moved after the space button";
    clickButton(browser, places, "shift++");
    const Picture more = waitUntilSettledPicturePasses(
        app, [](const Picture &p) { return spheresOnTrack(p, SPHERES + 1, R, L); });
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

// The screen's size, in pixels.
void screenSize(int &width, int &height) {
    Display *d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    width = DisplayWidth(d, DefaultScreen(d));
    height = DisplayHeight(d, DefaultScreen(d));
    XCloseDisplay(d);
}

// Waits until the browser's window shows the canvas with `width` x `height`
// pixels, and makes it the area that captures show and drags use.
void waitForCanvas(Browser &b, int width, int height) {
    Picture window;
    const bool found = waitUntil(
        [&] {
            window = captureWindow(b.app);
            int x = 0, y = 0;
            if (window.empty() || !findCanvas(window, x, y, width, height)) return false;
            b.app.areaX = x;
            b.app.areaY = y;
            b.app.areaWidth = width;
            b.app.areaHeight = height;
            return true;
        },
        30);
    if (!found && !window.empty()) window.save(b.folder + "/window.ppm");
    ASSERT_TRUE(found) << "no " << width << " x " << height << " canvas in the window (see "
                       << b.folder << "/window.ppm)";
}

// The control beside the picture makes it fill the screen: the program's
// window is then the screen (a reshape to its size: the picture is the
// desktop program's at that size), and leaving gives back 300 x 150.
// Chromium and Firefox; Epiphany, with no window manager to make its window
// the screen, keeps its window's size, and does not show the page in a
// window the screen's size.
struct WebFullScreen : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebFullScreen,
                         ::testing::Values(PageSetup{CHROMIUM, OVER_HTTP},
                                           PageSetup{FIREFOX, OVER_HTTP}),
                         pageSetupName);

TEST_P(WebFullScreen, FillsTheScreenAndLeavingGivesTheWindowBack) {
    // With no window manager on the test's screen, a browser cannot make its
    // window larger for full screen: the window covers the screen from the
    // start, as a maximised one would.
    int width = 0, height = 0;
    ASSERT_NO_FATAL_FAILURE(screenSize(width, height));
    PageOptions options = withPlaces();
    options.width = width;
    options.height = height;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    const Places places = placesWithCanvas(browser, 300, 150);
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const double phase = phaseFromDiscs(start, SPHERES);

    clickButton(browser, places, "fullscreen");
    // The canvas is then the whole window, which is the screen (Chromium
    // keeps a window given the screen's size one pixel short of it); the
    // picture shows where the spheres then are.
    const Geometry g = geometry(app);
    EXPECT_GE(g.width, width - 1);
    EXPECT_GE(g.height, height - 1);
    const Places inFull = placesWithCanvas(browser, g.width, g.height);
    EXPECT_EQ(inFull.boxes.at("canvas").x, 0);
    EXPECT_EQ(inFull.boxes.at("canvas").y, 0);
    app.areaX = app.areaY = 0;
    app.areaWidth = g.width;
    app.areaHeight = g.height;
    const Picture full = waitUntilSettledPicturePasses(
        app, litScene(worldMap(g.width, g.height), {}, SPHERES, phase));
    if (HasFailure() && !full.empty()) full.save(browser.folder + "/full.ppm");

    // The leaving control is where the page now shows it, over the picture.
    clickButton(browser, inFull, "fullscreen");
    ASSERT_NO_FATAL_FAILURE(waitForCanvas(browser, 300, 150));
    waitUntilSettledPicturePasses(app, litScene(worldMap(300, 150), {}, SPHERES, phase));
    // The program still answers its keys there.
    key(app, "x");
    waitUntilSettledPicturePasses(app, litScene(worldMap(300, 150), {2, 0, 0}, SPHERES, phase));
}

// At two device pixels per CSS pixel.
struct WebDense : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebDense,
                         ::testing::Values(PageSetup{CHROMIUM, OVER_HTTP},
                                           PageSetup{FIREFOX, OVER_HTTP}),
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
    EXPECT_EQ(spheresOnTrack(p, SPHERES, R, L), "");
    const WorldMap map = worldMap(600, 300);
    const double phase = phaseFromDiscs(p, SPHERES);
    EXPECT_EQ(litScene(map, {}, SPHERES, phase)(p), "");

    // The outline along the top straight, midway between neighbouring discs.
    const int row = int(std::lround(map.toPixelY(R)));
    std::vector<Blob> top;
    for (const Blob &b : findDiscs(p))
        if (std::abs(b.y - row) < 4) top.push_back(b);
    ASSERT_GE(top.size(), 10u);
    std::sort(top.begin(), top.end(), [](const Blob &a, const Blob &b) { return a.x < b.x; });
    for (size_t i = 0; i + 1 < top.size(); ++i) {
        const int x = int(std::lround((top[i].x + top[i + 1].x) / 2));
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
}

// A phone held upright: 320 CSS pixels across at 4 device pixels each. Only
// Chromium makes a window that narrow (Firefox keeps its window at least
// 500 CSS pixels wide; Epiphany takes its scale from GTK).
struct WebNarrow : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebNarrow, ::testing::Values(PageSetup{CHROMIUM, OVER_HTTP}),
                         pageSetupName);

// The picture narrows to the page's width, its drawing buffer with it, and
// the page does not scroll sideways: every key's button lies within the
// window's width. The picture is the desktop program's at the canvas's size
// in device pixels, and its keys still act.
TEST_P(WebNarrow, PictureAndButtonsFitWithoutSidewaysScrolling) {
    PageOptions options = withPlaces();
    options.scale = 4;
    options.width = 1280;
    options.height = 1000;
    options.waitForScene = false;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    Places places;
    ASSERT_TRUE(waitUntil(
        [&] {
            places = latestPlaces(browser);
            return places.ratio == 4 && places.boxes.count("canvas");
        },
        60))
        << "the page reported no layout at 4 device pixels per CSS pixel";
    EXPECT_LE(places.viewWidth, 330);
    EXPECT_LE(places.pageWidth, places.viewWidth) << "the page scrolls sideways";
    const CssBox canvas = places.boxes["canvas"];
    EXPECT_LT(canvas.width, 300) << "the picture keeps its full width";
    for (const auto &[name, box] : places.boxes)
        EXPECT_LE(box.x + box.width, places.viewWidth) << name << " lies beyond the window's width";

    const int width = int(std::lround(canvas.width * 4)),
              height = int(std::lround(canvas.height * 4));
    ASSERT_NO_FATAL_FAILURE(waitForCanvas(browser, width, height));
    drive(app, width / 2, height / 2, "click 1");
    const Picture p = pauseConfirmedByExtraSphere(app, SPHERES);
    EXPECT_EQ(spheresOnTrack(p, SPHERES, R, L), "");
    const double phase = phaseFromDiscs(p, SPHERES);
    const WorldMap map = worldMap(width, height);
    EXPECT_EQ(litScene(map, {}, SPHERES, phase)(p), "");
    key(app, "x");
    waitUntilSettledPicturePasses(app, litScene(map, {2, 0, 0}, SPHERES, phase));
}

} // namespace
