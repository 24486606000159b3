#include "full_screen.h"

#include <algorithm>
#include <cmath>

#include "support/lighting.h"
#include "support/scene_sizes.h"

Picture withoutControls(const Places &places, Picture p) {
    if (p.empty()) return p;
    // The boxes, CSS pixels, grown by the ground round the buttons.
    struct Area {
        double left, top, right, bottom;
    };
    std::vector<Area> areas;
    Area moves{1e9, 1e9, -1e9, -1e9};
    for (const char *name : {"zoom-in", "zoom-out", "pan-left", "pan-right", "pan-up", "pan-down"})
        if (places.boxes.count(name)) {
            const CssBox &b = places.boxes.at(name);
            moves = {std::min(moves.left, b.x), std::min(moves.top, b.y),
                     std::max(moves.right, b.x + b.width), std::max(moves.bottom, b.y + b.height)};
        }
    if (moves.left < moves.right)
        areas.push_back({moves.left - 8, moves.top - 8, moves.right + 8, moves.bottom + 8});
    if (places.boxes.count("fullscreen")) {
        const CssBox &b = places.boxes.at("fullscreen");
        areas.push_back({b.x - 2, b.y - 2, b.x + b.width + 2, b.y + b.height + 2});
    }
    const double ratio = places.ratio > 0 ? places.ratio : 1;
    for (const Area &a : areas)
        for (int y = std::max(0, int(a.top * ratio));
             y <= std::min(p.height - 1, int(std::ceil(a.bottom * ratio))); ++y)
            for (int x = std::max(0, int(a.left * ratio));
                 x <= std::min(p.width - 1, int(std::ceil(a.right * ratio))); ++x)
                std::copy(p.at(0, 0), p.at(0, 0) + 3, &p.rgb[3 * (size_t(y) * p.width + x)]);
    return p;
}

PictureCheck withoutControlsOver(const Places &places, const PictureCheck &check) {
    return [places, check](const Picture &seen) { return check(withoutControls(places, seen)); };
}

void expectFullScreenAndBack(Browser &b, const PageSetup &setup, int width, int height) {
    App &app = b.app;
    int screenWidth = 0, screenHeight = 0;
    ASSERT_NO_FATAL_FAILURE(screenSize(screenWidth, screenHeight));
    PageOptions options = withPlaces();
    options.width = width;
    options.height = height;
    ASSERT_NO_FATAL_FAILURE(openPage(b, setup, options));
    const Places places = placesWithCanvas(b, 300, 150);
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const double phase = phaseFromDiscs(start, SPHERES);

    clickButton(b, places, "fullscreen");
    // The canvas is then the whole window, which is the screen (Chromium
    // keeps a window given the screen's size one pixel short of it); the
    // picture shows where the spheres then are.
    Geometry g{};
    const bool covers = waitUntil(
        [&] {
            g = geometry(app);
            return g.x == 0 && g.y == 0 && g.width >= screenWidth - 1 &&
                   g.height >= screenHeight - 1;
        },
        20);
    ASSERT_TRUE(covers) << "the window is " << g.width << " x " << g.height << " at (" << g.x
                        << ", " << g.y << "), not the " << screenWidth << " x " << screenHeight
                        << " screen";
    const Places inFull = placesWithCanvas(b, g.width, g.height);
    EXPECT_EQ(inFull.boxes.at("canvas").x, 0);
    EXPECT_EQ(inFull.boxes.at("canvas").y, 0);
    app.areaX = app.areaY = 0;
    app.areaWidth = g.width;
    app.areaHeight = g.height;
    const WorldMap map = worldMap(g.width, g.height);
    const Picture full = waitUntilSettledPicturePasses(
        app, withoutControlsOver(inFull, litScene(map, {}, SPHERES, phase)));
    if (::testing::Test::HasFailure() && !full.empty()) full.save(b.folder + "/full.ppm");

    // The zoom and pan buttons stay over the picture: a pan step moves it
    // by 10 CSS pixels, and the words say where it is.
    for (const char *name : {"zoom-in", "zoom-out", "pan-left", "pan-right", "pan-up", "pan-down"})
        EXPECT_TRUE(inFull.boxes.count(name)) << "no " << name << " button in full screen";
    clickButton(b, inFull, "pan-right");
    const int step = int(std::lround(10 * inFull.ratio));
    waitUntilSettledPicturePasses(
        app, withoutControlsOver(
                 inFull, litScene(WorldMap{map.scale, map.cx + step, map.cy}, {}, SPHERES, phase)));
    waitForReport(
        b,
        [](const Places &p) { return p.words.find("Moved 10 pixels right.") != std::string::npos; },
        "words of the pan");
    // Back, by the words alone: the picture is judged again once the page
    // has its size back.
    clickButton(b, inFull, "pan-left");
    clickButton(b, inFull, "zoom-in");
    waitForReport(
        b, [](const Places &p) { return p.words.find("Zoom 110 %.") != std::string::npos; },
        "words of the zoom");
    clickButton(b, inFull, "zoom-out");
    waitForReport(
        b,
        [](const Places &p) { return p.words.find("Zoom 100 %. Centred.") != std::string::npos; },
        "the zoom undone");

    // The leaving control is where the page now shows it, over the picture.
    clickButton(b, inFull, "fullscreen");
    ASSERT_NO_FATAL_FAILURE(waitForCanvas(b, 300, 150));
    waitUntilSettledPicturePasses(app, litScene(worldMap(300, 150), {}, SPHERES, phase));
    // The program still answers its keys there.
    key(app, "x");
    waitUntilSettledPicturePasses(app, litScene(worldMap(300, 150), {2, 0, 0}, SPHERES, phase));
}
