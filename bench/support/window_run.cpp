#include "window_run.h"

#include <X11/Xlib.h>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>

#include "window_frames.h"

// Frames the heap needs to reach its working size before counting.
static const long WARM_UP_FRAMES = 30;

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Whether the window's title starts with "Tavrolin", as the program's and
// the baseline's do. Wine maps helper windows of its own.
static bool isSceneWindow(Display *d, Window w) {
    char *name = nullptr;
    if (!XFetchName(d, w, &name) || !name) return false;
    const bool scene = std::strncmp(name, "Tavrolin", 8) == 0;
    XFree(name);
    return scene;
}

// Waits for the next top-level window with the scene's title to be mapped;
// 0 after `limit` seconds or when the process ends first. A window mapped
// before its title is set is looked at again.
static Window waitForMappedWindow(Display *d, pid_t pid, double limit) {
    const double deadline = seconds() + limit;
    std::vector<Window> mapped;
    while (seconds() < deadline) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d))
                mapped.push_back(e.xmap.window);
        }
        for (Window w : mapped)
            if (isSceneWindow(d, w)) return w;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return 0;
        struct timespec pause = {0, 10000000};
        nanosleep(&pause, nullptr);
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

    XSync(d, True); // forget the events of earlier runs
    pid_t pid;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", who, program.c_str());
        return false;
    }
    bool ok = false;
    const Window window = waitForMappedWindow(d, pid, 30);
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
        const double t0 = seconds();
        const bool readBefore = readProcessCounts(pid, before);
        const long frames0 = counter.frames;
        countFrames(counter, LONG_MAX, span);
        const double t1 = seconds();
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
    return ok;
}

static int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

Display *openWatchedDisplay(const char *who) {
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "%s: cannot open the display (DISPLAY not set?)\n", who);
        return nullptr;
    }
    XSetErrorHandler(ignoreXError);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    return d;
}
