// The idle step: one `speed` per call, wrapped into the lap.
#include <gtest/gtest.h>

#include "scene/animation.h"
#include "scene/keyboard.h"
#include "scene/track.h"
#include "support/gl_standin.h"

namespace {

struct Animation : ::testing::Test {
    void SetUp() override {
        track = TrackParams{};
        standin::reset();
    }
};

TEST_F(Animation, EachCallAdvancesBySpeedAndRedisplays) {
    advanceScene();
    EXPECT_EQ(track.phase, 0.2f);
    advanceScene();
    EXPECT_EQ(track.phase, 0.2f + 0.2f);
    EXPECT_EQ(standin::sequence(), "glutPostRedisplay glutPostRedisplay");
}

TEST_F(Animation, FirstWrapAtThe622ndCall) {
    const float P = trackLength();
    int call = 0;
    float before = 0.0f;
    do {
        before = track.phase;
        advanceScene();
        ++call;
    } while (track.phase > before);
    EXPECT_EQ(call, 622);
    EXPECT_EQ(track.phase, (before + 0.2f) - P);
    EXPECT_LT(track.phase, 0.2f);
}

TEST_F(Animation, LaterWrapsEvery621Or622Calls) {
    int call = 0, lastWrap = 0, wraps = 0;
    while (wraps < 6) {
        const float before = track.phase;
        advanceScene();
        ++call;
        if (track.phase < before) {
            if (wraps > 0) {
                EXPECT_TRUE(call - lastWrap == 621 || call - lastWrap == 622) << call - lastWrap;
            }
            lastWrap = call;
            ++wraps;
        }
    }
}

TEST_F(Animation, PhaseExactlyAtTheEndIsKept) {
    const float P = trackLength();
    EXPECT_EQ(advancePhase(P - 0.25f, 0.25f, P), P);
}

// Shrinking the track far into a lap, or a speed beyond a whole lap, used to
// leave positions past the end of the lap, off the drawn outline.
TEST_F(Animation, PhaseReturnsIntoTheLapAfterTheTrackShrinks) {
    track.phase = 120.0f;
    for (int i = 0; i < 150; ++i)
        applySceneKey(track, 'D'); // L from 37 to ~8.3
    for (int i = 0; i < 150; ++i)
        applySceneKey(track, 'R');
    const float P = trackLength();
    ASSERT_GT(track.phase, 2 * P) << "fixture: phase must be over two laps past the end";
    advanceScene();
    EXPECT_GE(track.phase, 0.0f);
    EXPECT_LE(track.phase, P);
}

TEST_F(Animation, SpeedAboveALapStillStaysInTheLap) {
    const float P = trackLength();
    track.speed = 3.5f * P;
    for (int i = 0; i < 50; ++i) {
        advanceScene();
        EXPECT_GE(track.phase, 0.0f);
        EXPECT_LE(track.phase, P);
    }
}

} // namespace
