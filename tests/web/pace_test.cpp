// The page's pace: the animation takes one step for each frame the browser
// shows, as the desktop program does with a swap synchronised to the screen,
// not one per timer tick. Opened with "?frames", the page reports the frames
// it has shown and the steps it has taken to the test's web server, whose
// log the test reads.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app.h"
#include "browser.h"

namespace {

const int SPHERES = 40;
const double R = 8, L = 37;

struct Report {
    long frames = -1, steps = -1;
    double ms = 0; // the page's clock
};

// The page's latest report in the server's log.
Report latestReport(const Browser &b) {
    const std::string log = readFile(b.folder + "/server.log");
    const std::regex report("GET /frames\\?count=([0-9]+)&ms=([0-9]+)&steps=([0-9]+)");
    Report last;
    for (std::sregex_iterator i(log.begin(), log.end(), report), end; i != end; ++i)
        last = {std::stol((*i)[1]), std::stol((*i)[3]), std::stod((*i)[2])};
    return last;
}

// The first report after `after` that passes `ok`, or an empty one (frames
// -1) after `seconds`.
template <typename Check> Report nextReport(const Browser &b, Check ok, double seconds = 20) {
    Report r;
    waitUntil([&] { return ok(r = latestReport(b)); }, seconds);
    return ok(r) ? r : Report{};
}

struct WebPace : BrowserTest {};

TEST_F(WebPace, OneStepPerFrameShownAndFramesWithoutStepsWhenPaused) {
    ASSERT_NO_FATAL_FAILURE(openPage(browser, "?frames"));
    const Report first = nextReport(browser, [](const Report &r) { return r.frames >= 20; });
    ASSERT_GE(first.frames, 20) << "the page reported no frames";
    // Three seconds of the page's clock later.
    const Report last =
        nextReport(browser, [&](const Report &r) { return r.ms >= first.ms + 3000; });
    ASSERT_GE(last.frames, 0) << "the page stopped reporting";
    const long frames = last.frames - first.frames, steps = last.steps - first.steps;
    EXPECT_GE(frames, 10) << "the page showed few frames in 3 s";
    EXPECT_EQ(steps, frames) << "steps taken against frames shown over "
                             << (last.ms - first.ms) / 1000 << " s";

    // Paused, no step and no frame; a key that changes the picture gets one
    // frame, and still no step.
    pauseConfirmedByExtraSphere(app, SPHERES);
    // The counts stand still over 1.5 seconds of the page's clock.
    Report paused = latestReport(browser);
    for (const double deadline = now() + 20; now() < deadline;) {
        const Report later =
            nextReport(browser, [&](const Report &r) { return r.ms >= paused.ms + 1500; });
        if (later.frames == paused.frames && later.frames >= 0) break;
        paused = later;
    }
    ASSERT_EQ(latestReport(browser).frames, paused.frames) << "frames still shown while paused";
    key(app, "plus");
    waitUntilSettledPicturePasses(
        app, [](const Picture &p) { return spheresOnTrack(p, SPHERES + 1, R, L); });
    const Report drawn =
        nextReport(browser, [&](const Report &r) { return r.frames > paused.frames; });
    EXPECT_EQ(drawn.frames, paused.frames + 1) << "frames shown for one key while paused";
    EXPECT_EQ(drawn.steps, paused.steps) << "steps taken while paused";
}

} // namespace
