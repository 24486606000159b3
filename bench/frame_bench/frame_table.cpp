// Collecting frame times per kind and size, and the closing table.
#include "frame_table.h"

#include <algorithm>
#include <cmath>
#include <map>

struct FrameKey {
    FrameKind kind;
    int spheres;
};

static std::map<std::string, FrameKey> namedRuns;
// Seconds per frame of every finished run, by sphere count and kind: real
// time, and CPU time of the whole process.
static std::map<int, std::vector<double>> samples[2], cpuSamples[2];

void nameFrameRun(const std::string &name, FrameKind kind, int spheres) {
    namedRuns[name] = {kind, spheres};
}

void noteFrameRun(const std::string &name, double realSeconds, double cpuSeconds) {
    const auto it = namedRuns.find(name);
    if (it == namedRuns.end()) return;
    samples[it->second.kind][it->second.spheres].push_back(realSeconds);
    cpuSamples[it->second.kind][it->second.spheres].push_back(cpuSeconds);
}

void FrameTableReporter::ReportRuns(const std::vector<Run> &runs) {
    for (const Run &run : runs)
        if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
            noteFrameRun(run.run_name.function_name,
                         run.real_accumulated_time / double(run.iterations),
                         run.cpu_accumulated_time / double(run.iterations));
    ConsoleReporter::ReportRuns(runs);
}

std::vector<FrameRow> frameRows() {
    std::vector<FrameRow> rows;
    for (const auto &entry : samples[FRAME_PROGRAM]) {
        const auto base = samples[FRAME_BASELINE].find(entry.first);
        if (base == samples[FRAME_BASELINE].end()) continue;
        FrameRow row;
        row.spheres = entry.first;
        row.rounds = int(std::min(entry.second.size(), base->second.size()));
        row.programMs = 1e3 * medianOf(entry.second);
        row.baselineMs = 1e3 * medianOf(base->second);
        row.ratio = row.programMs / row.baselineMs;
        std::vector<double> paired;
        for (size_t i = 0; i < size_t(row.rounds); ++i)
            paired.push_back(entry.second[i] / base->second[i]);
        row.paired = spreadOf(paired);
        row.cpuRatio = medianOf(cpuSamples[FRAME_PROGRAM][entry.first]) /
                       medianOf(cpuSamples[FRAME_BASELINE][entry.first]);
        rows.push_back(row);
    }
    return rows;
}

struct LineFit {
    double fixedMs;     // time of a frame without spheres
    double perSphereUs; // time each sphere adds
    double worstPct;    // largest distance of a measured point from the line
};

// Line through (spheres, ms per frame) fitted to the relative errors, so that
// the smallest size counts as much as the largest.
static LineFit fitLine(const std::vector<FrameRow> &rows, bool program) {
    double s = 0, sn = 0, st = 0, snn = 0, snt = 0;
    for (const FrameRow &r : rows) {
        const double t = program ? r.programMs : r.baselineMs, n = r.spheres;
        const double w = 1.0 / (t * t);
        s += w;
        sn += w * n;
        st += w * t;
        snn += w * n * n;
        snt += w * n * t;
    }
    const double slope = (s * snt - sn * st) / (s * snn - sn * sn);
    LineFit fit{(st - slope * sn) / s, 1e3 * slope, 0.0};
    for (const FrameRow &r : rows) {
        const double t = program ? r.programMs : r.baselineMs;
        const double line = fit.fixedMs + slope * r.spheres;
        fit.worstPct = std::max(fit.worstPct, 100.0 * std::fabs(t - line) / t);
    }
    return fit;
}

static const double GOAL_RATIO = 1.05;

void printFrameTable(std::FILE *out, const std::vector<FrameRow> &rows, const char *renderer) {
    std::fprintf(out, "\nFrame cost, program/baseline (medians of interleaved runs, real time)\n");
    std::fprintf(out, "GL renderer: %s\n", renderer);
    std::fprintf(out, "%8s %7s %12s %12s %8s %8s %8s %15s %15s\n", "spheres", "rounds",
                 "program ms", "baseline ms", "ratio", "paired", "cpu", "program us/sph",
                 "baseline us/sph");
    for (const FrameRow &r : rows)
        std::fprintf(out, "%8d %7d %12.3f %12.3f %8.3f %8.3f %8.3f %15.2f %15.2f\n", r.spheres,
                     r.rounds, r.programMs, r.baselineMs, r.ratio, r.paired.median, r.cpuRatio,
                     1e3 * r.programMs / r.spheres, 1e3 * r.baselineMs / r.spheres);
    std::fprintf(out, "ms: median real time per frame; ratio: of those medians; paired: median of\n"
                      "the ratios within each round; cpu: ratio of the medians of the CPU time of\n"
                      "all threads, which other programs on the machine disturb less\n");

    // Cost each step in sphere count adds, divided by the spheres it adds.
    for (size_t i = 1; i < rows.size(); ++i) {
        const double added = rows[i].spheres - rows[i - 1].spheres;
        std::fprintf(out, "per added sphere, %d -> %d: program %.2f us, baseline %.2f us\n",
                     rows[i - 1].spheres, rows[i].spheres,
                     1e3 * (rows[i].programMs - rows[i - 1].programMs) / added,
                     1e3 * (rows[i].baselineMs - rows[i - 1].baselineMs) / added);
    }
    if (rows.size() >= 2) {
        const LineFit p = fitLine(rows, true), b = fitLine(rows, false);
        std::fprintf(out,
                     "line fit: program %.3f ms + %.2f us/sphere (worst point %.1f %% off), "
                     "baseline %.3f ms + %.2f us/sphere (worst point %.1f %% off)\n",
                     p.fixedMs, p.perSphereUs, p.worstPct, b.fixedMs, b.perSphereUs, b.worstPct);
    }

    // The verdict rests on the ratios within each round, which drift on the
    // machine affects least, and on how much they scatter over the rounds.
    std::fprintf(out, "goal: program within 5 %% of baseline (paired ratio at most %.2f)\n",
                 GOAL_RATIO);
    for (const FrameRow &r : rows) {
        const Verdict v = judgeRatio(r.paired, GOAL_RATIO, true);
        if (r.paired.bounded)
            std::fprintf(out, "  %5d spheres: %s (paired %.3f, 95 %% interval %.3f to %.3f)\n",
                         r.spheres, verdictWords(r.paired, v), r.paired.median, r.paired.low,
                         r.paired.high);
        else
            std::fprintf(out, "  %5d spheres: %s (paired %.3f)\n", r.spheres,
                         verdictWords(r.paired, v), r.paired.median);
    }
}
