// Arc length to position, the drawn outline, and the lap remainder.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/track.h"

namespace {

const float R = 8.0f, L = 37.0f;

TEST(TrackGeometry, LengthAtDefaultsIsExactFloat) {
    const float P = trackLengthOf(R, L);
    EXPECT_EQ(P, 124.26544f);
    EXPECT_EQ(P, float(74 + 6.28318 * 8));
    const float d = double(P) / 40;
    EXPECT_NEAR(d, 3.10664, 1e-5);
    EXPECT_GT(d, 2.0f) << "40 spheres of diameter 2 must not touch";
}

// One point in each segment, both sides of each boundary, and the clockwise
// direction: top runs +x, right turn runs down, bottom runs -x, left runs up.
TEST(TrackGeometry, PointsOnEachSegment) {
    const double piR = 3.14159 * R;
    struct Case {
        double s;
        float x, y;
        const char *where;
    } cases[] = {
        {0.0, -18.5f, 8.0f, "start of the top straight"},
        {10.0, -8.5f, 8.0f, "top straight"},
        {37.0, 18.5f, 8.0f, "s = L: right turn at theta 0"},
        {L + piR / 2, 26.5f, 0.0f, "middle of the right turn"},
        {L + piR + 5, 13.5f, -8.0f, "bottom straight"},
        {2 * L + piR + piR / 2, -26.5f, 0.0f, "middle of the left turn"},
    };
    for (const Case &c : cases) {
        const TrackPoint p = trackPointOn(float(c.s), R, L);
        EXPECT_NEAR(p.x, c.x, 2e-4) << c.where;
        EXPECT_NEAR(p.y, c.y, 2e-4) << c.where;
    }
    EXPECT_EQ(trackPointOn(0.0f, R, L).x, -18.5f);
    EXPECT_EQ(trackPointOn(0.0f, R, L).y, 8.0f);
}

TEST(TrackGeometry, BoundaryBelongsToTheFollowingSegment) {
    // s exactly L is placed by the turn row with theta = 0: exactly (L/2, R).
    const TrackPoint p = trackPointOn(37.0f, R, L);
    EXPECT_EQ(p.x, 18.5f);
    EXPECT_EQ(p.y, 8.0f);
    // Just below L the straight still places it, a hair to the left.
    const TrackPoint q = trackPointOn(std::nextafter(37.0f, 0.0f), R, L);
    EXPECT_LT(q.x, 18.5f);
    EXPECT_EQ(q.y, 8.0f);
}

TEST(TrackGeometry, LastRowHasNoUpperBound) {
    // Past the end of the lap the left-turn circle keeps going: theta beyond
    // pi leaves the drawn outline, which is why arc lengths are wrapped first.
    const float P = trackLengthOf(R, L);
    const TrackPoint p = trackPointOn(P + 3.14159f * R / 2, R, L);
    EXPECT_NEAR(p.x, -18.5f + 8.0f, 1e-3);
    EXPECT_NEAR(p.y, 0.0f, 1e-3);
}

TEST(TrackGeometry, OutlineHas120VerticesInTwoTurns) {
    const TrackPoint first = outlineVertex(0, R, L);
    EXPECT_NEAR(first.x, 18.5f, 1e-4);
    EXPECT_EQ(first.y, 8.0f);
    const TrackPoint sixtieth = outlineVertex(60, R, L);
    EXPECT_NEAR(sixtieth.x, -18.5f, 1e-4);
    EXPECT_EQ(sixtieth.y, -8.0f);
    // Every vertex lies on its turn's circle, one step of pi/60 apart; the
    // last of each turn stops one step short of the turn's end.
    for (int i = 0; i < OUTLINE_VERTICES; ++i) {
        const TrackPoint v = outlineVertex(i, R, L);
        const float cx = i < 60 ? 18.5f : -18.5f;
        EXPECT_NEAR(std::hypot(v.x - cx, v.y), 8.0, 1e-5) << i;
        EXPECT_EQ(i<60, v.x> 0) << i;
    }
    const TrackPoint last = outlineVertex(59, R, L);
    EXPECT_NEAR(last.x, 18.5 + 8 * std::sin(3.14159 / 60), 1e-4);
    EXPECT_NEAR(last.y, -8 * std::cos(3.14159 / 60), 1e-4);
}

TEST(TrackGeometry, OutlineFollowsRadiusAndStraight) {
    const TrackPoint v = outlineVertex(30, 4.0f, 10.0f);
    EXPECT_NEAR(v.x, 5.0f + 4.0f, 1e-4);
    EXPECT_NEAR(v.y, 0.0f, 1e-4);
}

TEST(TrackGeometry, WrapIsExactForOneLapAndReducesMany) {
    const float P = trackLengthOf(R, L);
    EXPECT_EQ(wrapArc(10.0f, P), 10.0f);
    EXPECT_EQ(wrapArc(P, P), P) << "exactly P is kept: same point as 0";
    // Within one lap past the end the remainder is exactly one subtraction.
    for (float s : {P + 0.1f, P + 50.0f, 2 * P - 0.5f})
        EXPECT_EQ(wrapArc(s, P), s - P) << s;
    // Several laps past the end still land inside the lap.
    for (float s : {2 * P + 1.0f, 7 * P + 3.25f, 1e6f}) {
        const float w = wrapArc(s, P);
        EXPECT_GE(w, 0.0f);
        EXPECT_LT(w, P);
        EXPECT_NEAR(w, std::fmod(double(s), double(P)), 1e-2) << s;
    }
}

} // namespace
