// The animation seen from outside: the spheres move until space pauses them,
// a paused program sleeps, and the spheres stay on the drawn track when the
// track shrinks under them or the speed outruns a whole lap.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/app.h"
#include "support/scene_sizes.h"
#include "harness/x/frame_counter.h"
#include "harness/system/process_counts.h"

using harness::now;

namespace {

const WorldMap MAP = worldMap(300, 150);
const double PI = PROGRAM_PI;

struct Animation : AppTest {
    // Types `name` n times in one go.
    void press(const std::string &name, int n = 1) { keyRepeated(app, name, n, 2); }
};

// CPU time (user + system) the process has used so far, in seconds.
double cpuSeconds(pid_t pid) {
    harness::ProcessCounts counts;
    harness::readProcessCounts(pid, counts);
    return counts.cpuSeconds;
}

// CPU seconds the process uses during the next `seconds` of wall time.
double cpuDuring(pid_t pid, double seconds) {
    const double before = cpuSeconds(pid);
    usleep(useconds_t(seconds * 1e6));
    return cpuSeconds(pid) - before;
}

TEST_F(Animation, RunsPausesAndResumes) {
    const Picture running = capture(app);
    EXPECT_FALSE(waitUntilPictureChanges(app, running).empty()) << "the spheres do not move";
    const Picture paused = pauseConfirmedByExtraSphere(app, SPHERES);
    usleep(1000000);
    EXPECT_TRUE(capture(app) == paused) << "the picture changed while paused";
    key(app, "space");
    EXPECT_FALSE(waitUntilPictureChanges(app, paused).empty()) << "a second space does not resume";
}

// Running, the program draws frame after frame by itself, each with a few
// milliseconds of processor time at least; paused, it has no idle callback,
// draws nothing and sleeps until an event comes. Frames are counted outside
// the program (X damage reports), so a busy machine changes only how long
// the running part takes.
TEST_F(Animation, PausedUsesAlmostNoCpu) {
    const long RUNNING_FRAMES = 60;
    harness::FrameCounter frames;
    ASSERT_TRUE(harness::startCounting(frames, app.window)) << "no DAMAGE extension";
    const double start = cpuSeconds(app.pid);
    const long drawn = harness::countFrames(frames, RUNNING_FRAMES, 30);
    const double running = cpuSeconds(app.pid) - start;
    EXPECT_EQ(drawn, RUNNING_FRAMES) << "frames drawn in 30 s with the animation on";
    EXPECT_GT(running, drawn * 0.002) << "processor seconds for " << drawn << " frames";

    // Once the paused picture is steady, the reports of the frames before it
    // have all arrived: take them in, then count what comes while paused.
    pauseConfirmedByExtraSphere(app, SPHERES);
    const long before = harness::countFrames(frames, LONG_MAX, 0.2);
    const double paused = cpuDuring(app.pid, 2);
    const long after = harness::countFrames(frames, LONG_MAX, 0.2);
    harness::stopCounting(frames);
    EXPECT_EQ(after - before, 0) << "frames drawn while paused";
    EXPECT_LT(paused, 0.06) << "processor seconds in 2 s paused: the program should sleep";
}

// The single sphere's arc length on the starting track, or -1 if the picture
// does not show exactly one disc.
double singleSphereArc(const Picture &p) {
    const std::vector<Blob> discs = findDiscs(p);
    if (discs.size() != 1) return -1;
    return stadiumArcLength(MAP.toWorldX(discs[0].x), MAP.toWorldY(discs[0].y), R0, L0);
}

// The phase is brought back into the lap with a remainder, so after the
// track has shrunk far below the phase, and with a speed above the lap
// length, every sphere is still drawn on the outline. The phase is made large
// first: the single sphere (sphere 0, at the phase) is paused on the bottom
// straight right of the middle, at an arc length of at least 62.
TEST_F(Animation, SpheresStayOnAShrunkTrack) {
    const double P0 = 2 * L0 + 2 * PI * R0;
    const double bottomStart = L0 + PI * R0; // right end of the bottom straight
    press("minus", 39);
    double s1 = -1;
    double deadline = now() + 20;
    while ((s1 = singleSphereArc(capture(app))) < 0)
        ASSERT_LT(now(), deadline) << "no single sphere after 39 x minus";

    // Set a known pace, about 25 world units a second whatever the machine's
    // frame rate, so that the sphere can be caught on the straight: measure
    // the speed and press v or V as many times as it takes.
    const double t1 = now();
    usleep(400000);
    const double s2 = singleSphereArc(capture(app));
    const double pace = std::fmod(s2 - s1 + P0, P0) / (now() - t1);
    ASSERT_GT(pace, 0) << "the sphere does not move";
    const int speedPresses = int(std::lround(std::log(25 / pace) / std::log(1.01)));
    if (speedPresses != 0) press(speedPresses > 0 ? "v" : "V", std::abs(speedPresses));
    float speed = afterKeys(SPEED0, speedPresses);

    // Catch the sphere as it enters the bottom straight and pause. The `+`
    // typed after the space shows when the space has been handled; the
    // paused picture then has sphere 0 at the phase and sphere 1 half a lap
    // on. If the pause came too late, go round again.
    double phase = -1;
    deadline = now() + 40;
    while (phase < 0) {
        ASSERT_LT(now(), deadline) << "the sphere was never paused on the bottom straight";
        const double s = singleSphereArc(capture(app));
        if (s < bottomStart + 0.5 || s > bottomStart + 6) {
            usleep(10000);
            continue;
        }
        // The keyboard focus is already on the window: type at once.
        xdotool("key space plus");
        const Picture two = waitUntilSettledPicturePasses(
            app, [&](const Picture &p) { return spheresOnTrack(p, 2, R0, L0); });
        for (const Blob &b : findDiscs(two)) {
            const double a = stadiumArcLength(MAP.toWorldX(b.x), MAP.toWorldY(b.y), R0, L0);
            if (a >= bottomStart + 0.3 && a <= bottomStart + 18.3) phase = a;
        }
        if (phase < 0) xdotool("key minus space");
    }
    ASSERT_GE(phase, 62);

    // Ten spheres on a track about three times smaller: the phase is far
    // beyond its lap, up to two and a half laps for the last sphere.
    press("plus", 8);
    press("R", 111);
    press("D", 111);
    const float R = afterKeys(R0, -111), L = afterKeys(L0, -111);
    const float P = float(2 * L + 6.28318 * R);
    ASSERT_GT(phase + 9 * P / 10, 2 * P);
    waitUntilSettledPicturePasses(app,
                                  [&](const Picture &p) { return spheresOnTrack(p, 10, R, L); });

    // Running again, with a speed above the lap length: each step goes more
    // than a whole lap, and every frame still shows the spheres on the track.
    key(app, "space");
    int faster = 0;
    while (speed <= P) {
        speed *= 1.01f;
        ++faster;
    }
    press("v", faster + 2);
    Picture frame = capture(app);
    for (int frames = 0; frames < 5; ++frames) {
        frame = waitUntilPictureChanges(app, frame);
        ASSERT_FALSE(frame.empty()) << "the spheres stopped moving";
        const std::string wrong = spheresOnTrack(frame, 10, R, L);
        ASSERT_EQ(wrong, "") << "while running";
    }
    const Picture paused = pauseConfirmedByExtraSphere(app, 10);
    EXPECT_EQ(spheresOnTrack(paused, 10, R, L), "") << "paused";
}

} // namespace
