// Frames per second of the real window as users meet it, counted outside the
// program: tavrolin started with no environment at all (as a desktop entry
// or a bare terminal starts it) and the same program started with glibc's
// two heap variables set; with --wine, also the Windows build (tavrolin.exe)
// under Wine, started with this program's own environment (WINEPREFIX and
// the like), and the same with glibc's two variables added: the Windows build
// cannot keep the memory itself, and under Wine Mesa's allocations go
// through glibc. The runs of each round come in a rotating order, so drift
// on a busy machine hits all of them alike.
//
// Usage: window_rate [--rounds=N] [--seconds=S] [--wine=EXE] PROGRAM
// The Linux program draws on $DISPLAY, which is handed to GLUT as -display;
// Wine takes it from the environment.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ratio_spread.h"
#include "scene/startup.h"
#include "window_run.h"

extern char **environ;

namespace {

enum StartKind { BARE, WITH_VARIABLES, UNDER_WINE, UNDER_WINE_WITH_VARIABLES };

const char *const START_NAMES[] = {"program, started bare", "program, with the variables",
                                   "Windows build under Wine", "the same, with the variables"};

// How one kind of run starts its program.
struct Start {
    StartKind kind;
    std::vector<std::string> argv; // the program found in PATH when not a path
    std::vector<std::string> env;
};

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
    std::string wineExe;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::atoi(argv[i] + 9);
        else if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            span = std::atof(argv[i] + 10);
        else if (std::strncmp(argv[i], "--wine=", 7) == 0)
            wineExe = argv[i] + 7;
        else
            programs.push_back(argv[i]);
    }
    if (programs.size() != 1 || rounds < 1 || !(span > 0)) {
        std::fprintf(stderr,
                     "usage: window_rate [--rounds=N] [--seconds=S] [--wine=EXE] PROGRAM\n");
        return 2;
    }
    Display *d = openWatchedDisplay("window_rate");
    if (!d) return 1;

    const std::vector<std::string> variables = {
        "MALLOC_TRIM_THRESHOLD_=" + std::to_string(KEPT_TRIM_THRESHOLD),
        "MALLOC_MMAP_THRESHOLD_=" + std::to_string(KEPT_MMAP_THRESHOLD)};
    const std::string display = std::getenv("DISPLAY");
    std::vector<Start> starts = {{BARE, {programs[0], "-display", display}, {}},
                                 {WITH_VARIABLES, {programs[0], "-display", display}, variables}};
    if (!wineExe.empty()) {
        std::vector<std::string> env;
        for (char **e = environ; *e; ++e)
            env.push_back(*e);
        starts.push_back({UNDER_WINE, {"wine", wineExe}, env});
        env.insert(env.end(), variables.begin(), variables.end());
        starts.push_back({UNDER_WINE_WITH_VARIABLES, {"wine", wineExe}, env});
    }
    const size_t count = starts.size();
    std::printf("Real window, 300 x 150, 40 spheres: %d rounds of %.1f s per start, after 30 "
                "frames of warm-up\n",
                rounds, span);
    std::vector<std::vector<WindowRun>> runs(count);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < count; ++i) {
            const Start &start = starts[(round + i) % count];
            WindowRun run;
            if (!measureCommand(d, "window_rate", start.argv, start.env, span, run)) return 1;
            runs[start.kind].push_back(run);
            std::printf("round %d  %-28s %6.1f frames/s %7.2f CPU ms/frame %8.2f faults/frame\n",
                        round + 1, START_NAMES[start.kind], run.fps, run.cpuMsPerFrame,
                        run.faultsPerFrame);
            std::fflush(stdout);
        }
    }

    std::printf("\n%-28s %10s %14s %20s\n", "start", "frames/s", "CPU ms/frame",
                "minor faults/frame");
    for (size_t s = 0; s < count; ++s) {
        std::vector<double> fps, cpu, faults;
        for (const WindowRun &r : runs[s]) {
            fps.push_back(r.fps);
            cpu.push_back(r.cpuMsPerFrame);
            faults.push_back(r.faultsPerFrame);
        }
        std::printf("%-28s %10.1f %14.2f %20.2f\n", START_NAMES[s], medianOf(fps), medianOf(cpu),
                    medianOf(faults));
    }
    std::printf("(medians over the rounds; CPU time of all the program's threads%s; the "
                "variables:\n %s %s)\n\n",
                wineExe.empty() ? "" : ", under Wine without the wineserver's",
                variables[0].c_str(), variables[1].c_str());

    // Ratios within each round, where drift on the machine cancels best.
    std::vector<double> fpsOverVariables, cpuOfVariables, fpsOverWine, cpuOfWine,
        wineFpsWithVariables;
    for (int round = 0; round < rounds; ++round) {
        const WindowRun &bare = runs[BARE][round], &variable = runs[WITH_VARIABLES][round];
        fpsOverVariables.push_back(bare.fps / variable.fps);
        cpuOfVariables.push_back(variable.cpuMsPerFrame / bare.cpuMsPerFrame);
        if (count > UNDER_WINE) {
            const WindowRun &wine = runs[UNDER_WINE][round];
            fpsOverWine.push_back(bare.fps / wine.fps);
            cpuOfWine.push_back(wine.cpuMsPerFrame / bare.cpuMsPerFrame);
            wineFpsWithVariables.push_back(runs[UNDER_WINE_WITH_VARIABLES][round].fps / wine.fps);
        }
    }
    std::printf("%-36s %7s   %14s   %s\n", "ratio, per round", "median", "95 % interval", "goal");
    printRatio("frames/s, bare / with the variables", fpsOverVariables, 0.9);
    printRatio("CPU/frame, with the variables / bare", cpuOfVariables, 0);
    if (count > UNDER_WINE) {
        printRatio("frames/s, bare / under Wine", fpsOverWine, 0);
        printRatio("CPU/frame, under Wine / bare", cpuOfWine, 0);
        printRatio("frames/s under Wine, with / without", wineFpsWithVariables, 0);
    }
    XCloseDisplay(d);
    return 0;
}
