// The web page's report of its frames: opened with "?frames", the page
// requests frames?count=FRAMES&ms=CLOCK&steps=STEPS from its server twice a
// second (the contract at the top of web/shell.html), and the page server
// logs each request. The tests and the page benchmark read it here.
#pragma once

#include <string>

namespace harness {

struct FrameReport {
    long frames = -1; // -1: no report yet
    long steps = -1;
    double ms = 0; // the page's clock
};

// The latest report in the server's log `log`, from byte `from` of it on.
FrameReport latestFrameReport(const std::string &log, long from = 0);

} // namespace harness
