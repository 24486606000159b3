// How the spheres look in the program's own window: every disc lit from the
// front by the default light, brightest at its centre and darker towards its
// rim, and where spheres overlap on the screen the nearer one hides the
// farther. The expected grey of each pixel comes from the geometry and the
// light's direction (lighting.h), not from a stored picture.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "support/app.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"

namespace {

// A view of the paused scene: keys typed after the pause, and the turn and
// sphere radius they give.
struct ShadingCase {
    const char *name;
    int largerPresses;   // times `a` is typed first
    const char *turnKey; // then this key
    int turnPresses;     // so many times
    const char *keys;    // then these, once each ("" for none)
    Turn turn;
    int zoomDrag; // last, a Ctrl drag down by so many pixels, zooming in
};

void PrintTo(const ShadingCase &c, std::ostream *os) {
    *os << c.name;
}

struct ShadingViews : AppTest, ::testing::WithParamInterface<ShadingCase> {};

// The spheres are paused, their places read from the untouched picture, then
// the keys change the view. Seventy `a` make the radius about 2: neighbours
// on the track (3.1 apart) overlap, so each pixel they share shows the
// sphere whose surface is nearer there. Turned edge-on, the spheres of the
// top straight pass in front of those of the bottom one; turned 60 degrees
// about y, each sphere on a straight hides part of its neighbour to the
// right. The Ctrl presets turn the model half round: the light stays with the
// viewer, so the discs look as before. Zoomed in, every length grows by the
// zoom, and the normals, scaled with it, must be brought back to unit length
// for the shading to stay the same.
TEST_P(ShadingViews, DiscsAreLitFromTheFrontAndNearerSpheresHideFartherOnes) {
    const ShadingCase &c = GetParam();
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    ASSERT_EQ(start.width, 300);
    ASSERT_EQ(start.height, 150);
    const WorldMap map = worldMap(300, 150);
    const double phase = phaseFromDiscs(start, SPHERES);
    if (c.largerPresses > 0) keyRepeated(app, "a", c.largerPresses, 4);
    if (c.turnPresses > 0) keyRepeated(app, c.turnKey, c.turnPresses, 4);
    if (*c.keys) key(app, c.keys);
    if (c.zoomDrag > 0) drag(app, "ctrl", 150, 20, 0, c.zoomDrag);
    // The zoom scales the model about the window's centre, as a larger map
    // scale would: 1.02 to the power of a fifth of the drag.
    const double zoom = std::pow(1.02, c.zoomDrag / 5.0);
    const WorldMap zoomed{map.scale * zoom, map.cx, map.cy};
    const Picture seen = waitUntilSettledPicturePasses(
        app, litScene(zoomed, c.turn, SPHERES, phase, afterKeys(1, c.largerPresses)));
    if (HasFailure()) savePictureOfFailure(seen, std::string("shading_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ShadingViews,
    ::testing::Values(ShadingCase{"Default", 0, "", 0, "", {}, 0},
                      ShadingCase{"Enlarged", 70, "", 0, "", {}, 0},
                      ShadingCase{"EnlargedEdgeOn", 70, "x", 45, "", {90, 0, 0}, 0},
                      ShadingCase{"EnlargedTurnedAboutY", 70, "y", 30, "", {0, 60, 0}, 0},
                      ShadingCase{"FlippedAboutX", 70, "", 0, "x y z ctrl+Down", {180, 0, 0}, 0},
                      ShadingCase{"TurnedAboutY", 70, "", 0, "x y z ctrl+Right", {0, 180, 0}, 0},
                      ShadingCase{"TurnedInPlane", 70, "", 0, "x y z ctrl+Prior", {0, 0, 180}, 0},
                      ShadingCase{"ZoomedIn", 0, "", 0, "", {}, 100}),
    [](const ::testing::TestParamInfo<ShadingCase> &i) { return std::string(i.param.name); });

} // namespace
