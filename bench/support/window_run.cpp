/*
 * Runs a program as a child process and measures its window from outside. measureStart only builds
 * a command line; measureCommand does the work: start, find the window, warm up, count, kill,
 * reap, and wait for the window to vanish. Rates come from the difference between two readings of
 * the frame counter, the clock and the process's counters. Windows are told apart by title alone,
 * so starts on one display must follow one another, never overlap.
 */
#include "window_run.h"

#include <X11/Xlib.h>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/system/clock.h"
#include "harness/x/frame_counter.h"
#include "harness/system/process_counts.h"
#include "harness/system/processes.h"
#include "harness/x/x_windows.h"

using harness::nap;
using harness::now;

// Frames the heap needs to reach its working size before counting.
static const long WARM_UP_FRAMES = 30;

// The next window whose title starts with "Tavrolin", as the program's does
// (Wine maps helper windows of its own); 0 after `limit`
// seconds or when the process ends first.
static Window waitForSceneWindow(Display *d, pid_t pid, double limit) {
    const double deadline = now() + limit;
    while (now() < deadline) {
        if (const Window w = harness::findWindow(d, "Tavrolin", harness::TITLE_PREFIX)) return w;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return 0;
        nap(0.01);
    }
    return 0;
}

bool measureStart(Display *d, const char *who, const std::string &program,
                  const std::vector<std::string> &env, double span, WindowRun &run) {
    const char *display = std::getenv("DISPLAY");
    // The child sees only `env`, which may be empty, so the display has to travel on the command
    // line.
    return measureCommand(d, who, {program, "-display", display}, env, span, run);
}

bool measureCommand(Display *d, const char *who, const std::vector<std::string> &command,
                    const std::vector<std::string> &env, double span, WindowRun &run) {
    const std::string &program = command[0];
    harness::Command start;
    start.argv = command;
    start.env = env;
    start.inheritEnvironment = false;
    // Its output goes where the benchmark's own does.
    start.out = STDOUT_FILENO;
    const pid_t pid = harness::startTied(start);
    if (pid <= 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", who, program.c_str());
        return false;
    }
    // Stays false through each failing branch below; all of them fall through to the same cleanup,
    // so the child is not left running.
    bool ok = false;
    const Window window = waitForSceneWindow(d, pid, 30);
    harness::FrameCounter counter;
    if (!window) {
        std::fprintf(stderr, "%s: %s showed no window\n", who, program.c_str());
    } else if (!harness::startCounting(counter, window)) {
        std::fprintf(stderr, "%s: the display has no DAMAGE extension\n", who);
    } else if (harness::countFrames(counter, WARM_UP_FRAMES, 30) < WARM_UP_FRAMES) {
        std::fprintf(stderr, "%s: %s drew under %ld frames in 30 s\n", who, program.c_str(),
                     WARM_UP_FRAMES);
    } else {
        harness::ProcessCounts before, after;
        const double t0 = now();
        const bool readBefore = harness::readProcessCounts(pid, before);
        // The counter already holds the warm-up frames, so they are subtracted: from 30 to 330
        // makes 300 frames.
        const long frames0 = counter.frames;
        // LONG_MAX puts the frame limit out of reach, so the time span ends the count.
        harness::countFrames(counter, LONG_MAX, span);
        const double t1 = now();
        const bool readAfter = harness::readProcessCounts(pid, after);
        const long frames = counter.frames - frames0;
        // Requiring a frame also keeps the divisions below from dividing by zero.
        ok = frames > 0 && readBefore && readAfter;
        if (ok) {
            // Divides by the measured time, not `span`: 300 frames in 5.0 s give 60. With 1.5 s of
            // processor time, the next line gives 5 ms per frame.
            run.fps = frames / (t1 - t0);
            run.cpuMsPerFrame = 1e3 * (after.cpuSeconds - before.cpuSeconds) / frames;
            // The cast keeps the fraction: 150 faults over 300 frames give 0.5.
            run.faultsPerFrame = double(after.minorFaults - before.minorFaults) / frames;
        } else {
            std::fprintf(stderr, "%s: no frame of %s counted\n", who, program.c_str());
        }
    }
    harness::stopCounting(counter);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The next start must not find this window: wait until the server has
    // forgotten it.
    const double gone = now() + 10;
    // After 10 s the wait ends anyway and the result stands.
    while (harness::findWindow(d, "Tavrolin", harness::TITLE_PREFIX) && now() < gone)
        nap(0.01);
    return ok;
}

Display *openWatchedDisplay(const char *who) {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "%s: cannot open the display (DISPLAY not set?)\n", who);
        return nullptr;
    }
    // Xlib's default error handler exits the process, so one request about a vanished window would
    // end the whole benchmark.
    harness::ignoreXErrors();
    return d;
}
