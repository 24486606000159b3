// What a user sees on starting the program: the window, the track and its
// spheres, and the picture after a resize.
#include <gtest/gtest.h>

#include <string>

#include "support/app.h"
#include "support/scene_sizes.h"

using harness::now;

namespace {

struct Startup : AppTest {};

TEST_F(Startup, WindowTitleSizeAndPosition) {
    const Geometry g = geometry(app);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 150);
    EXPECT_EQ(g.x, 50);
    EXPECT_EQ(g.y, 50);
    // startApp found the window by its title, "Tavrolin".
    EXPECT_TRUE(isRunning(app));
}

TEST_F(Startup, FortySpheresOnTheStadium) {
    const Picture p = pauseAndSettle(app);
    EXPECT_TRUE(p.isBackground(150, 75)) << "the middle of the track is empty";
    EXPECT_TRUE(p.isBackground(0, 0));
    const std::vector<Blob> discs = findDiscs(p);
    ASSERT_EQ(discs.size(), 40u);
    EXPECT_EQ(discsOffTrack(discs, worldMap(300, 150), R0, L0), "");
    // Radius 1 at 5 pixels a unit, less the two pixels the erosion takes off.
    for (const Blob &b : discs)
        EXPECT_NEAR(b.maxX - b.minX + 1, 10 - 4, 2);
    // The whole track with its spheres, x within +-27.5 and y within +-9.
    const Box box = drawnBox(p);
    EXPECT_NEAR(box.minX, (30 - 27.5) * 5, 2);
    EXPECT_NEAR(box.maxX, (30 + 27.5) * 5, 2);
    EXPECT_NEAR(box.minY, (15 - 9) * 5, 2);
    EXPECT_NEAR(box.maxY, (15 + 9) * 5, 2);
}

TEST_F(Startup, ResizeKeepsThePictureUndistorted) {
    pauseAndSettle(app);
    xdotool("windowsize " + std::to_string(app.window) + " 300 300");
    const double deadline = now() + 10;
    while (geometry(app).height != 300)
        ASSERT_LT(now(), deadline) << "resize not applied";
    // A square window shows the box itself: 10 pixels a unit, the track
    // running off both sides. Until the program has drawn at the new size
    // the window holds the last frame drawn at the old one, which can stay
    // unchanged for a while on a busy machine: the picture judged is the
    // first settled one with the track across the whole width.
    const Picture p = waitUntilSettledPicturePasses(app, [](const Picture &p) -> std::string {
        if (p.height != 300) return "the picture is " + std::to_string(p.height) + " high";
        const Box b = drawnBox(p);
        if (b.minX != 0 || b.maxX != 299)
            return "the drawing spans x " + std::to_string(b.minX) + " to " +
                   std::to_string(b.maxX) + ", not the whole width";
        return "";
    });
    ASSERT_EQ(p.height, 300);
    const Box box = drawnBox(p);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxX, 299);
    EXPECT_NEAR(box.minY, (15 - 9) * 10, 2);
    EXPECT_NEAR(box.maxY, (15 + 9) * 10, 2);
    const WorldMap map = worldMap(300, 300);
    std::vector<Blob> inside;
    for (const Blob &b : findDiscs(p))
        if (b.x > 11 && b.x < 289) inside.push_back(b); // whole discs, 10 px in radius
    ASSERT_GE(inside.size(), 12u);
    EXPECT_EQ(discsOffTrack(inside, map, R0, L0), "");
    for (const Blob &b : inside) {
        EXPECT_NEAR(b.maxX - b.minX + 1, 20 - 4, 2) << "round, not stretched";
        EXPECT_NEAR(b.maxY - b.minY + 1, 20 - 4, 2);
    }
}

} // namespace
