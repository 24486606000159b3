/*
 * Turns the page server's log lines into numbered frame reports. The log follower keeps the place
 * in the file, and each look parses only the lines that are new to it, updating the latest report
 * on the way. Waiting alternates between such a look and sleeping until the log grows.
 */
#include "harness/browser/frame_report.h"

#include <regex>

#include "harness/system/clock.h"

namespace harness {

FrameReports followFrameReports(const std::string &log, long from) {
    FrameReports reports;
    reports.log = followLog(log);
    reports.log.offset = from;
    return reports;
}

std::vector<FrameReport> newFrameReports(FrameReports &reports) {
    static const std::regex REPORT("GET /frames\\?count=([0-9]+)&ms=([0-9]+)&steps=([0-9]+)");
    std::vector<FrameReport> found;
    std::smatch m;
    for (const std::string &line : newLogLines(reports.log))
        if (std::regex_search(line, m, REPORT)) {
            // The address has the clock before the steps, the struct after them, hence groups 1,
            // 3, 2: count=120&ms=2000&steps=240 becomes 120 frames, 240 steps, 2000 ms.
            reports.latest = {std::stol(m[1]), std::stol(m[3]), std::stod(m[2]),
                              reports.latest.number + 1};
            found.push_back(reports.latest);
        }
    return found;
}

FrameReport latestFrameReport(FrameReports &reports) {
    newFrameReports(reports);
    return reports.latest;
}

FrameReport waitForFrameReport(FrameReports &reports,
                               const std::function<bool(const FrameReport &)> &ok, double seconds) {
    const double deadline = now() + seconds;
    std::vector<FrameReport> candidates;
    // Only the first round tests the report read earlier; later rounds see new ones alone, so `ok`
    // is asked once about each.
    if (reports.latest.frames >= 0) candidates.push_back(reports.latest);
    for (;;) {
        for (const FrameReport &r : newFrameReports(reports))
            candidates.push_back(r);
        for (const FrameReport &r : candidates)
            if (ok(r)) return r;
        candidates.clear();
        const double left = deadline - now();
        if (left <= 0) return FrameReport{};
        waitForLogGrowth(reports.log, left);
    }
}

} // namespace harness
