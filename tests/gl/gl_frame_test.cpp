// Frames drawn by the scene's display callback with real Mesa, judged pixel
// by pixel: the background, the lit spheres where the track puts them, and
// the view transform's zoom and rotation reaching the picture.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gl_window.h"
#include "scene/startup.h"
#include "scene/track.h"
#include "view/view_state.h"

namespace {

using namespace tavrolin;

// Light 0 and the material at their GL defaults: global ambient 0.2 times
// material ambient 0.2, plus diffuse 0.8 for a surface facing the light.
const int FACING_GREY = int(std::lround((0.2 * 0.2 + 0.8) * 255)); // 214

// World x of the middle of a pixel column.
double worldX(double column) {
    return (column + 0.5) / 5.0 - 30.0;
}

// Pixels nearer than the track's plane z = 0: the spheres' front halves,
// never the outline or the background. Depth runs from 0.5 at z = 0 towards
// 0 at z = 100.
struct Extent {
    int minX = WINDOW_WIDTH, maxX = -1, minY = WINDOW_HEIGHT, maxY = -1;
    float nearest = 1.0f;
};

Extent sphereExtent(const GlReadback &p) {
    Extent e;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const float d = p.depthAt(x, y);
            if (d >= 0.4999f) continue;
            e.minX = std::min(e.minX, x);
            e.maxX = std::max(e.maxX, x);
            e.minY = std::min(e.minY, y);
            e.maxY = std::max(e.maxY, y);
            e.nearest = std::min(e.nearest, d);
        }
    }
    return e;
}

// Middles (world x) of the runs of non-background pixels along a row.
std::vector<double> runMiddles(const GlReadback &p, int row) {
    std::vector<double> middles;
    int start = -1;
    for (int x = 0; x <= p.width; ++x) {
        const bool drawn = x < p.width && !isBackground(p.at(x, row));
        if (drawn && start < 0) start = x;
        if (!drawn && start >= 0) {
            middles.push_back(worldX((start + x - 1) / 2.0));
            start = -1;
        }
    }
    return middles;
}

using GlFrame = GlWindowTest;

TEST_F(GlFrame, DefaultFrameShowsLitSpheresOnTheClearColour) {
    const GlReadback p = drawAndRead();

    const int corners[][2] = {{0, 0}, {299, 0}, {0, 149}, {299, 149}};
    for (const auto &c : corners)
        EXPECT_TRUE(isBackground(p.at(c[0], c[1]))) << "corner " << c[0] << "," << c[1];

    // Inside the track, around the world origin, nothing is drawn: the
    // spheres on the straights reach no lower than y = 7, those in the
    // turns stay outside radius 7 of the turn centres (+-18.5, 0).
    int drawnInside = 0;
    for (int y = pixelRow(-6); y < pixelRow(6); ++y)
        for (int x = pixelColumn(-17); x < pixelColumn(17); ++x)
            drawnInside += !isBackground(p.at(x, y));
    EXPECT_EQ(drawnInside, 0);
    EXPECT_TRUE(isBackground(p.at(pixelColumn(0), pixelRow(0))));

    // Sphere 0 sits at (-18.5, 8) and faces the light there.
    const Rgb sphere0 = p.at(pixelColumn(-18.5), pixelRow(8));
    EXPECT_FALSE(isBackground(sphere0));
    EXPECT_EQ(sphere0.g, sphere0.r);
    EXPECT_EQ(sphere0.b, sphere0.r);
    EXPECT_NEAR(sphere0.r, FACING_GREY, 4);

    // Just above the top straight (clear of its outline at y = 8) the row
    // crosses spheres 0 to 11, spaced by a 40th of the lap, and sphere 12
    // just round the corner at x = 18.8.
    const double lap = 2 * 37.0 + 6.28318 * 8.0;
    std::vector<double> onStraight;
    for (double x : runMiddles(p, pixelRow(8.6)))
        if (x > -19.5 && x < 18.0) onStraight.push_back(x);
    ASSERT_EQ(onStraight.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(onStraight[i], -18.5 + i * lap / 40, 0.3) << "sphere " << i;
}

TEST_F(GlFrame, SwapPutsTheFrameInTheWindow) {
    const GlReadback drawn = drawAndRead();
    const GlReadback shown = readWindowContents();
    ASSERT_EQ(shown.rgb.size(), drawn.rgb.size()) << "the window could not be read";
    long differing = 0;
    for (size_t i = 0; i < drawn.rgb.size(); ++i)
        differing += drawn.rgb[i] != shown.rgb[i];
    EXPECT_EQ(differing, 0);
    // And it is the scene, not an empty window.
    EXPECT_FALSE(isBackground(shown.at(pixelColumn(-18.5), pixelRow(8))));
}

TEST_F(GlFrame, ZoomDoublesTheSphereAndKeepsItsShading) {
    // One sphere of radius 1 at (0, 4), the middle of the top straight of a
    // track with turn radius 4; at zoom 2 it is drawn at (0, 8), radius 2.
    track.sphereCount = 1;
    track.turnRadius = 4.0f;
    track.phase = 18.5f;

    int facing[3] = {};
    for (int zoom = 1; zoom <= 2; ++zoom) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        viewState.zoom = float(zoom);
        const GlReadback p = drawAndRead();
        const Extent e = sphereExtent(p);
        ASSERT_GE(e.maxX, 0) << "no sphere in front of the track's plane";

        const int diameter = 10 * zoom; // pixels
        EXPECT_NEAR(e.maxX - e.minX + 1, diameter, 1);
        EXPECT_NEAR(e.maxY - e.minY + 1, diameter, 1);
        EXPECT_NEAR((e.minX + e.maxX + 1) / 2.0, pixelColumn(0), 1);
        EXPECT_NEAR((e.minY + e.maxY + 1) / 2.0, pixelRow(4.0 * zoom), 1);
        // The zoom is uniform: the front of the sphere comes zoom units
        // towards the viewer.
        EXPECT_NEAR(e.nearest, 0.5 - zoom / 200.0, 5e-4);

        const Rgb centre = p.at(pixelColumn(0), pixelRow(4.0 * zoom));
        EXPECT_EQ(centre.g, centre.r);
        EXPECT_EQ(centre.b, centre.r);
        facing[zoom] = centre.r;
    }
    // Renormalised normals: the scaled sphere is lit exactly as before.
    EXPECT_NEAR(facing[1], FACING_GREY, 4);
    EXPECT_NEAR(facing[2], facing[1], 2);
}

TEST_F(GlFrame, EdgeOnViewCollapsesToABandAroundTheXAxis) {
    // Turned 90 degrees about x, the track's plane is seen edge-on: every
    // sphere projects onto y = 0 with its radius 1, and the outline onto the
    // line y = 0.
    viewState.keyRotX = 90.0f;
    const GlReadback p = drawAndRead();

    const int bandLow = pixelRow(-1.2), bandHigh = pixelRow(1.2);
    int outside = 0, leftmost = p.width, rightmost = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (isBackground(p.at(x, y))) continue;
            if (y < bandLow || y > bandHigh) {
                ++outside;
            } else {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    EXPECT_EQ(outside, 0);
    // The band spans the track's full length: the turns' spheres reach
    // x = +-27.5.
    EXPECT_NEAR(leftmost, pixelColumn(-27.5), 2);
    EXPECT_NEAR(rightmost, pixelColumn(27.5), 2);
}

} // namespace
