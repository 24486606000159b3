// The web page's report of its frames: opened with "?frames", the page
// requests frames?count=FRAMES&ms=CLOCK&steps=STEPS from its server twice a
// second (the contract at the top of web/shell.html), and the page server
// logs each request. The tests and the page benchmark read it here, as the
// log grows: each line once, however often they look.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness/browser/page_server.h"

namespace harness {

struct FrameReport {
    long frames = -1; // -1: no report yet
    long steps = -1;
    double ms = 0;   // the page's clock
    long number = 0; // its place among the reports read, 1 for the first
};

// The reports in a server's log, read as it grows.
struct FrameReports {
    LogFollower log;
    FrameReport latest; // frames -1 until the first
};

// Follows the reports of the server's log `log` from byte `from` of it on.
FrameReports followFrameReports(const std::string &log, long from = 0);
// The reports logged since the last look, oldest first.
std::vector<FrameReport> newFrameReports(FrameReports &reports);
// The latest report so far.
FrameReport latestFrameReport(FrameReports &reports);
// The first report that passes `ok`, the latest one read before included,
// or an empty one (frames -1) after `seconds`; asleep while the server logs
// nothing new.
FrameReport waitForFrameReport(FrameReports &reports,
                               const std::function<bool(const FrameReport &)> &ok, double seconds);

} // namespace harness
