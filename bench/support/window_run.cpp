#include "window_run.h"

#include <X11/Xlib.h>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

#include "clock.h"
#include "frame_counter.h"
#include "process_counts.h"
#include "x_windows.h"

// Frames the heap needs to reach its working size before counting.
static const long WARM_UP_FRAMES = 30;

// The next window whose title starts with "Tavrolin", as the program's does
// (Wine maps helper windows of its own); 0 after `limit`
// seconds or when the process ends first.
static Window waitForSceneWindow(Display *d, pid_t pid, double limit) {
    const double deadline = now() + limit;
    while (now() < deadline) {
        if (const Window w = findWindow(d, "Tavrolin", TITLE_PREFIX)) return w;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return 0;
        nap(0.01);
    }
    return 0;
}

bool measureStart(Display *d, const char *who, const std::string &program,
                  const std::vector<std::string> &env, double span, WindowRun &run) {
    const char *display = std::getenv("DISPLAY");
    return measureCommand(d, who, {program, "-display", display}, env, span, run);
}

bool measureCommand(Display *d, const char *who, const std::vector<std::string> &command,
                    const std::vector<std::string> &env, double span, WindowRun &run) {
    const std::string &program = command[0];
    std::vector<std::string> words = command;
    std::vector<char *> argv, envp;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    std::vector<std::string> variables = env;
    for (std::string &v : variables)
        envp.push_back(&v[0]);
    envp.push_back(nullptr);

    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", who, program.c_str());
        return false;
    }
    bool ok = false;
    const Window window = waitForSceneWindow(d, pid, 30);
    FrameCounter counter;
    if (!window) {
        std::fprintf(stderr, "%s: %s showed no window\n", who, program.c_str());
    } else if (!startCounting(counter, window)) {
        std::fprintf(stderr, "%s: the display has no DAMAGE extension\n", who);
    } else if (countFrames(counter, WARM_UP_FRAMES, 30) < WARM_UP_FRAMES) {
        std::fprintf(stderr, "%s: %s drew under %ld frames in 30 s\n", who, program.c_str(),
                     WARM_UP_FRAMES);
    } else {
        ProcessCounts before, after;
        const double t0 = now();
        const bool readBefore = readProcessCounts(pid, before);
        const long frames0 = counter.frames;
        countFrames(counter, LONG_MAX, span);
        const double t1 = now();
        const bool readAfter = readProcessCounts(pid, after);
        const long frames = counter.frames - frames0;
        ok = frames > 0 && readBefore && readAfter;
        if (ok) {
            run.fps = frames / (t1 - t0);
            run.cpuMsPerFrame = 1e3 * (after.cpuSeconds - before.cpuSeconds) / frames;
            run.faultsPerFrame = double(after.minorFaults - before.minorFaults) / frames;
        } else {
            std::fprintf(stderr, "%s: no frame of %s counted\n", who, program.c_str());
        }
    }
    stopCounting(counter);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The next start must not find this window: wait until the server has
    // forgotten it.
    const double gone = now() + 10;
    while (findWindow(d, "Tavrolin", TITLE_PREFIX) && now() < gone)
        nap(0.01);
    return ok;
}

Display *openWatchedDisplay(const char *who) {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "%s: cannot open the display (DISPLAY not set?)\n", who);
        return nullptr;
    }
    ignoreXErrors();
    return d;
}
