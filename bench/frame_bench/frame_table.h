// Frame times of the scene and of the baseline, gathered as the benchmarks
// report them, and the table that compares the two per sphere count.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ratio_spread.h"

enum FrameKind { FRAME_PROGRAM = 0, FRAME_BASELINE = 1 };

// Tells the table which kind of frame, with how many spheres, the benchmark
// registered under `name` measures.
void nameFrameRun(const std::string &name, FrameKind kind, int spheres);

// Keeps the real time and the process's CPU time per frame of a finished run
// of a named benchmark.
void noteFrameRun(const std::string &name, double realSeconds, double cpuSeconds);

struct FrameRow {
    int spheres;
    int rounds;         // runs of each kind behind the medians
    double programMs;   // median real time per frame
    double baselineMs;  // the same for the baseline
    double ratio;       // programMs / baselineMs
    RatioSpread paired; // each round's own ratio, over the rounds
    double cpuRatio;    // the same ratio for the CPU time of all the process's threads
};

// One row per sphere count measured both ways, in increasing count.
std::vector<FrameRow> frameRows();

// The comparison table, the per-sphere costs and, per sphere count, whether
// the goal is met.
void printFrameTable(std::FILE *out, const std::vector<FrameRow> &rows, const char *renderer);

// The console output as usual, with every run also kept for the table.
class FrameTableReporter : public benchmark::ConsoleReporter {
  public:
    explicit FrameTableReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run> &runs) override;
};
