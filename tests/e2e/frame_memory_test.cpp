// Started the way a desktop entry or a bare terminal starts it, with no
// environment at all, the program keeps the memory its frames need: once
// warmed up, a frame costs next to no minor page faults. Without that, the
// software renderer's working memory is faulted in afresh every frame (some
// thousands of faults each) and the window runs several times slower.
//
// Judged by counts, not by time: frames counted outside the program (one X
// damage report per buffer swap), faults read from /proc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/app.h"
#include "harness/x/frame_counter.h"
#include "harness/system/process_counts.h"

namespace {

// Frames for the heap to reach its working size, then frames measured.
const long WARM_UP_FRAMES = 30;
const long MEASURED_FRAMES = 120;
// Kept memory measures about 0.1 faults a frame here; memory given back and
// faulted in again some 5000.
const double MOST_FAULTS_PER_FRAME = 2.0;

std::string environmentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct FrameMemory : ::testing::Test {
    App app;
    harness::FrameCounter frames;
    void TearDown() override {
        harness::stopCounting(frames);
        stopApp(app);
    }
};

TEST_F(FrameMemory, StartedWithoutEnvironmentFramesTakeFewPageFaults) {
    const char *display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "DISPLAY is not set";
    // The build without sanitizers: AddressSanitizer brings an allocator of
    // its own, on which glibc's settings have no effect. GLUT takes the
    // display from the command line.
    Launch bare;
    bare.program = "env";
    ASSERT_NO_FATAL_FAILURE(
        startApp(app, std::string("-i ") + TAVROLIN_PLAIN_EXE + " -display " + display, bare));
    EXPECT_EQ(environmentOf(app.pid), "") << "the program was started with an environment";

    ASSERT_TRUE(harness::startCounting(frames, app.window)) << "no DAMAGE extension on " << display;
    ASSERT_EQ(harness::countFrames(frames, WARM_UP_FRAMES, 30), WARM_UP_FRAMES)
        << "the spheres do not move: frames seen in 30 s";
    harness::ProcessCounts before, after;
    const bool readBefore = harness::readProcessCounts(app.pid, before);
    const long counted =
        harness::countFrames(frames, WARM_UP_FRAMES + MEASURED_FRAMES, 60) - WARM_UP_FRAMES;
    const bool readAfter = harness::readProcessCounts(app.pid, after);

    ASSERT_TRUE(readBefore && readAfter) << "cannot read the program's page faults";
    ASSERT_EQ(counted, MEASURED_FRAMES) << "frames seen in a minute after the warm-up";
    const long faults = after.minorFaults - before.minorFaults;
    EXPECT_LE(double(faults) / double(counted), MOST_FAULTS_PER_FRAME)
        << faults << " minor page faults in " << counted << " frames";
}

} // namespace
