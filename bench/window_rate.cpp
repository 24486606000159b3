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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ratio_spread.h"
#include "scene/startup.h"
#include "window_run.h"

namespace {

enum Start { BARE, WITH_VARIABLES, BASELINE_BARE, STARTS };

const char *const START_NAMES[STARTS] = {"program, started bare", "program, with the variables",
                                         "baseline, started bare"};

// X errors about windows that went away with a killed program are expected.
int ignoreXError(Display *, XErrorEvent *) {
    return 0;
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
    std::printf("Real window, 300 x 150, 40 spheres: %d rounds of %.1f s per start, after 30 "
                "frames of warm-up\n",
                rounds, span);
    std::vector<WindowRun> runs[STARTS];
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < STARTS; ++i) {
            const Start start = Start((round + i) % STARTS);
            WindowRun run;
            if (!measureStart(d, "window_rate", programs[start == BASELINE_BARE],
                              start == WITH_VARIABLES ? variables : std::vector<std::string>{},
                              span, run))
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
        for (const WindowRun &r : runs[s]) {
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
        const WindowRun &bare = runs[BARE][round], &variable = runs[WITH_VARIABLES][round],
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
