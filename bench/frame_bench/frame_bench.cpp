// Cost of one scene frame against the bare GL work the frame issues.
//
// Both are timed in the same real window (a GLUT window on the X display,
// rendered by whatever GL the system has), with glFinish after each frame so
// the time includes the rendering. The runs of the two kinds alternate, round
// after round, so drift on a busy machine hits both alike; the table at the
// end compares their medians.
//
// Mesa's software renderer allocates and frees tens of megabytes of working
// memory every frame; with glibc's default settings the heap top is given
// back to the system after a frame and faulted in again during the next one.
// The benchmark keeps the heap as the program does, with the program's own
// setting (--frame_default_malloc measures the default behaviour).
//
// Own options, besides Google Benchmark's:
//   --frame_rounds=N        alternating runs of each kind and size (default 13)
//   --frame_min_time=S      seconds each run lasts at least (default 0.15)
//   --frame_default_malloc  leave glibc's malloc thresholds as they are
#include <GL/glut.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>

#include "baseline_frame.h"
#include "bench_window.h"
#include "frame_table.h"
#include "scene/draw.h"
#include "scene/startup.h"
#include "scene/track.h"

static const int SPHERE_COUNTS[] = {40, 100, 400, 1000, 4000};

// The first frame of a kind and size is drawn untimed: it compiles the
// renderer's shaders and grows its buffers to what that size needs.
static bool firstUse(FrameKind kind, int spheres) {
    static std::set<std::pair<int, int>> seen;
    return seen.insert({kind, spheres}).second;
}

static void programFrames(benchmark::State &state, int spheres) {
    track.sphereCount = spheres;
    if (firstUse(FRAME_PROGRAM, spheres)) {
        displayScene();
        glFinish();
    }
    for (auto _ : state) {
        displayScene();
        glFinish();
    }
}

static void baselineFrames(benchmark::State &state, int spheres) {
    const BaselineFrame frame = prepareBaselineFrame(track, spheres);
    if (firstUse(FRAME_BASELINE, spheres)) {
        drawBaselineFrame(frame);
        glFinish();
    }
    for (auto _ : state) {
        drawBaselineFrame(frame);
        glFinish();
    }
}

static void registerFrame(FrameKind kind, int spheres, int round, double minTime) {
    const std::string name = std::string(kind == FRAME_PROGRAM ? "program/" : "baseline/") +
                             std::to_string(spheres) + "/round:" + std::to_string(round);
    nameFrameRun(name, kind, spheres);
    benchmark::RegisterBenchmark(name.c_str(),
                                 kind == FRAME_PROGRAM ? programFrames : baselineFrames, spheres)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->MinTime(minTime);
}

// Benchmarks run in the order they are registered: each round measures every
// size both ways, the kind going first swapping from one round to the next.
static void registerFrames(int rounds, double minTime) {
    for (int round = 0; round < rounds; ++round)
        for (int spheres : SPHERE_COUNTS) {
            const FrameKind first = round % 2 ? FRAME_BASELINE : FRAME_PROGRAM;
            registerFrame(first, spheres, round, minTime);
            registerFrame(first == FRAME_PROGRAM ? FRAME_BASELINE : FRAME_PROGRAM, spheres, round,
                          minTime);
        }
}

static std::string cpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line))
        if (line.compare(0, 10, "model name") == 0) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                return line.substr(line.find_first_not_of(" \t", colon + 1));
        }
    return "unknown";
}

static bool startsWith(const char *s, const char *prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Google Benchmark's reading of a boolean value: any but a false-like one.
static bool truthy(const char *value) {
    for (const char *no : {"0", "f", "false", "n", "no", "off", "F", "False", "FALSE", "N", "No",
                           "NO", "Off", "OFF"})
        if (std::strcmp(value, no) == 0) return false;
    return true;
}

// The value of the boolean flag `name` in `arg`: `fallback` when arg is not
// that flag, true when it stands bare.
static bool flagValue(const char *arg, const char *name, bool fallback) {
    const size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0) return fallback;
    if (arg[length] == '\0') return true;
    if (arg[length] != '=') return fallback;
    const char *value = arg + length + 1;
    if (std::strcmp(value, "auto") == 0) return fallback;
    return truthy(value);
}

int main(int argc, char **argv) {
    int rounds = 13;
    double minTime = 0.15;
    bool listing = false, defaultMalloc = false;
    // The table's reporter is ours, so it follows --benchmark_color itself.
    bool color = isatty(STDOUT_FILENO);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (startsWith(argv[i], "--frame_rounds=")) {
            rounds = std::atoi(argv[i] + 15);
        } else if (startsWith(argv[i], "--frame_min_time=")) {
            minTime = std::atof(argv[i] + 17);
        } else if (std::strcmp(argv[i], "--frame_default_malloc") == 0) {
            defaultMalloc = true;
        } else {
            listing = flagValue(argv[i], "--benchmark_list_tests", listing);
            color = flagValue(argv[i], "--benchmark_color", color);
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if (rounds < 1 || !(minTime > 0)) {
        std::fprintf(stderr, "frame_bench: --frame_rounds must be at least 1 and "
                             "--frame_min_time above 0\n");
        return 1;
    }

    registerFrames(rounds, minTime);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (listing) {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }

    const bool heapKept = !defaultMalloc && keepFrameMemory();
    openBenchWindow();
    benchmark::AddCustomContext("malloc", heapKept ? "heap kept (no trimming)" : "glibc defaults");
    benchmark::AddCustomContext("CPU", cpuModel());
    benchmark::AddCustomContext("GL renderer", benchRenderer());
    FrameTableReporter reporter(color ? benchmark::ConsoleReporter::OO_Color
                                      : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::vector<FrameRow> rows = frameRows();
    if (rows.empty()) {
        std::fprintf(stderr, "frame_bench: no sphere count was measured both ways, so no ratio\n");
        return 1;
    }
    printFrameTable(stdout, rows, benchRenderer());
    std::printf("malloc: %s\n", heapKept ? "heap kept (no trimming)" : "glibc defaults");
    return 0;
}
