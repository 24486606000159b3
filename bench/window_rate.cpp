// Frames per second of the real window as users meet it, counted outside the
// programs: tavrolin started with no environment at all (as a desktop entry
// or a bare terminal starts it), the same program started with glibc's two
// heap variables set, and the naive baseline program started bare. The three
// runs of each round come in a rotating order, so drift on a busy machine
// hits all of them alike.
//
// Usage: window_rate [--rounds=N] [--seconds=S] PROGRAM BASELINE
// The programs draw on $DISPLAY, which is handed to GLUT as -display.
#include <X11/Xlib.h>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "ratio_spread.h"
#include "scene/startup.h"
#include "window_frames.h"

namespace {

enum Start { BARE, WITH_VARIABLES, BASELINE_BARE, STARTS };

const char *const START_NAMES[STARTS] = {"program, started bare", "program, with the variables",
                                         "baseline, started bare"};

// Frames the heap needs to reach its working size before counting.
const long WARM_UP_FRAMES = 30;

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Run {
    double fps = 0;
    double cpuMsPerFrame = 0; // of all the program's threads
    double faultsPerFrame = 0;
};

// X errors about windows that went away with a killed program are expected.
int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

// Waits for the next top-level window to be mapped; 0 after `limit` seconds
// or when the process ends first.
Window waitForMappedWindow(Display *d, pid_t pid, double limit) {
    const double deadline = seconds() + limit;
    while (seconds() < deadline) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && e.xmap.event == DefaultRootWindow(d)) return e.xmap.window;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return 0;
        struct timespec pause = {0, 10000000};
        nanosleep(&pause, nullptr);
    }
    return 0;
}

bool measure(Display *d, const std::string &program, const std::vector<std::string> &env,
             double span, Run &run) {
    const char *display = std::getenv("DISPLAY");
    std::vector<std::string> words = {program, "-display", display};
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
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "window_rate: cannot start %s\n", program.c_str());
        return false;
    }
    bool ok = false;
    const Window window = waitForMappedWindow(d, pid, 30);
    FrameCounter counter;
    if (!window) {
        std::fprintf(stderr, "window_rate: %s showed no window\n", program.c_str());
    } else if (!startCounting(counter, window)) {
        std::fprintf(stderr, "window_rate: the display has no DAMAGE extension\n");
    } else if (countFrames(counter, WARM_UP_FRAMES, 30) < WARM_UP_FRAMES) {
        std::fprintf(stderr, "window_rate: %s drew under %ld frames in 30 s\n", program.c_str(),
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
            std::fprintf(stderr, "window_rate: no frame of %s counted\n", program.c_str());
        }
    }
    stopCounting(counter);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return ok;
}

// Prints a ratio's median and interval over the rounds, and with a goal
// (at least `goal`) its verdict.
void printRatio(const char *what, const std::vector<double> &ratios, double goal) {
    const RatioSpread s = spreadOf(ratios);
    std::printf("%-36s %7.2f", what, s.median);
    if (s.bounded)
        std::printf("   %5.2f to %5.2f", s.low, s.high);
    else
        std::printf("   %14s", "none");
    if (goal > 0)
        std::printf("   at least %.1f: %s", goal, verdictWords(s, judgeRatio(s, goal, false)));
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
    int rounds = 9;
    double span = 3;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            span = std::atof(argv[i] + 10);
        else
            programs.push_back(argv[i]);
    }
    if (programs.size() != 2 || rounds < 1 || !(span > 0)) {
        std::fprintf(stderr, "usage: window_rate [--rounds=N] [--seconds=S] PROGRAM BASELINE\n");
        return 2;
    }
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "window_rate: cannot open the display (DISPLAY not set?)\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);

    const std::vector<std::string> variables = {
        "MALLOC_TRIM_THRESHOLD_=" + std::to_string(KEPT_TRIM_THRESHOLD),
        "MALLOC_MMAP_THRESHOLD_=" + std::to_string(KEPT_MMAP_THRESHOLD)};
    std::printf("Real window, 300 x 150, 40 spheres: %d rounds of %.1f s per start, after %ld "
                "frames of warm-up\n",
                rounds, span, WARM_UP_FRAMES);
    std::vector<Run> runs[STARTS];
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < STARTS; ++i) {
            const Start start = Start((round + i) % STARTS);
            Run run;
            if (!measure(d, programs[start == BASELINE_BARE],
                         start == WITH_VARIABLES ? variables : std::vector<std::string>{}, span,
                         run))
                return 1;
            runs[start].push_back(run);
            std::printf("round %d  %-28s %6.1f frames/s %7.2f CPU ms/frame %8.2f faults/frame\n",
                        round + 1, START_NAMES[start], run.fps, run.cpuMsPerFrame,
                        run.faultsPerFrame);
            std::fflush(stdout);
        }
    }

    std::printf("\n%-28s %10s %14s %20s\n", "start", "frames/s", "CPU ms/frame",
                "minor faults/frame");
    for (int s = 0; s < STARTS; ++s) {
        std::vector<double> fps, cpu, faults;
        for (const Run &r : runs[s]) {
            fps.push_back(r.fps);
            cpu.push_back(r.cpuMsPerFrame);
            faults.push_back(r.faultsPerFrame);
        }
        std::printf("%-28s %10.1f %14.2f %20.2f\n", START_NAMES[s], medianOf(fps), medianOf(cpu),
                    medianOf(faults));
    }
    std::printf("(medians over the rounds; CPU time of all the program's threads; the variables:\n"
                " %s %s)\n\n",
                variables[0].c_str(), variables[1].c_str());

    // Ratios within each round, where drift on the machine cancels best.
    std::vector<double> fpsOverVariables, fpsOverBaseline, cpuOfVariables, cpuOfBaseline;
    for (int round = 0; round < rounds; ++round) {
        const Run &bare = runs[BARE][round], &variable = runs[WITH_VARIABLES][round],
                  &baseline = runs[BASELINE_BARE][round];
        fpsOverVariables.push_back(bare.fps / variable.fps);
        fpsOverBaseline.push_back(bare.fps / baseline.fps);
        cpuOfVariables.push_back(variable.cpuMsPerFrame / bare.cpuMsPerFrame);
        cpuOfBaseline.push_back(baseline.cpuMsPerFrame / bare.cpuMsPerFrame);
    }
    std::printf("%-36s %7s   %14s   %s\n", "ratio, per round", "median", "95 % interval", "goal");
    printRatio("frames/s, bare / with the variables", fpsOverVariables, 0.9);
    printRatio("frames/s, bare / baseline bare", fpsOverBaseline, 3.0);
    printRatio("CPU/frame, with the variables / bare", cpuOfVariables, 0);
    printRatio("CPU/frame, baseline bare / bare", cpuOfBaseline, 0);
    XCloseDisplay(d);
    return 0;
}
