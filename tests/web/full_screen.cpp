#include "full_screen.h"

#include "places.h"
#include "support/scene_sizes.h"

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
    const Picture full = waitUntilSettledPicturePasses(
        app, litScene(worldMap(g.width, g.height), {}, SPHERES, phase));
    if (::testing::Test::HasFailure() && !full.empty()) full.save(b.folder + "/full.ppm");

    // The leaving control is where the page now shows it, over the picture.
    clickButton(b, inFull, "fullscreen");
    ASSERT_NO_FATAL_FAILURE(waitForCanvas(b, 300, 150));
    waitUntilSettledPicturePasses(app, litScene(worldMap(300, 150), {}, SPHERES, phase));
    // The program still answers its keys there.
    key(app, "x");
    waitUntilSettledPicturePasses(app, litScene(worldMap(300, 150), {2, 0, 0}, SPHERES, phase));
}
