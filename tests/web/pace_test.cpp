// The page's pace: the animation takes one step for each frame the browser
// shows, as the desktop program does with a swap synchronised to the screen,
// not one per timer tick. Opened with "?frames", the page reports the frames
// it has shown and the steps it has taken to the test's web server, whose
// log the test reads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/app.h"
#include "browser.h"
#include "harness/browser/frame_report.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"

using harness::nap;
using harness::now;

namespace {

using Report = harness::FrameReport;

// The page's latest report in the server's log.
Report latestReport(const Browser &b) {
    return harness::latestFrameReport(frameReports(b));
}

// The first report that passes `ok`, or an empty one (frames -1) after
// `seconds`.
template <typename Check> Report nextReport(const Browser &b, Check ok, double seconds = 20) {
    return harness::waitForFrameReport(frameReports(b), ok, seconds);
}

// The report once the counts stand still over 1.5 seconds of the page's
// clock (paused), or an empty one after 20 seconds.
Report settledReport(const Browser &b) {
    Report last = latestReport(b);
    for (const double deadline = now() + 20; now() < deadline;) {
        const Report later = nextReport(b, [&](const Report &r) { return r.ms >= last.ms + 1500; });
        if (later.frames >= 0 && later.frames == last.frames && later.steps == last.steps)
            return later;
        last = later;
    }
    return Report{};
}

// The difference a - b of two phases, within (-spacing/2, spacing/2].
double phaseDifference(double a, double b, double spacing) {
    double d = std::fmod(a - b, spacing);
    if (d > spacing / 2) d -= spacing;
    if (d <= -spacing / 2) d += spacing;
    return d;
}

struct WebPace : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebPace, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

TEST_P(WebPace, OneStepPerFrameShownAndFramesWithoutStepsWhenPaused) {
    PageOptions options;
    options.query = "?frames";
    ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
    const Report first = nextReport(browser, [](const Report &r) { return r.frames >= 20; });
    ASSERT_GE(first.frames, 20) << "the page reported no frames";
    // Three seconds of the page's clock later, and at least ten frames: the
    // comparison needs frames, whatever the machine's pace (a busy machine
    // shows fewer in three seconds).
    const Report last = nextReport(browser, [&](const Report &r) {
        return r.ms >= first.ms + 3000 && r.frames >= first.frames + 10;
    });
    ASSERT_GE(last.frames, 0)
        << "no report of 3 s and 10 frames after the first within 20 s: the page showed too few "
           "frames or stopped reporting";
    const long frames = last.frames - first.frames, steps = last.steps - first.steps;
    EXPECT_EQ(steps, frames) << "steps taken against frames shown over "
                             << (last.ms - first.ms) / 1000 << " s";

    // The steps counted are the ones the spheres took: between two paused
    // pictures they moved by the steps taken times the speed, up to
    // a whole spacing, which gives the same picture.
    const double spacing = START_LAP / SPHERES;
    const Picture before = pauseConfirmedByExtraSphere(app, SPHERES);
    const Report pausedBefore = settledReport(browser);
    ASSERT_GE(pausedBefore.frames, 0) << "frames still shown while paused";
    key(app, "space");
    ASSERT_FALSE(waitUntilPictureChanges(app, before).empty()) << "the spheres did not move";
    nap(1);
    const Picture after = pauseConfirmedByExtraSphere(app, SPHERES);
    const Report paused = settledReport(browser);
    ASSERT_GE(paused.frames, 0) << "frames still shown while paused";
    const long taken = paused.steps - pausedBefore.steps;
    EXPECT_GT(taken, 0);
    EXPECT_NEAR(
        phaseDifference(phaseFromDiscs(after, SPHERES), phaseFromDiscs(before, SPHERES), spacing),
        phaseDifference(SPEED0 * taken, 0, spacing), 0.1)
        << taken << " steps counted";

    // Paused, a key that changes the picture gets one frame, and no step.
    key(app, "plus");
    waitUntilSettledPicturePasses(
        app, [](const Picture &p) { return spheresOnTrack(p, SPHERES + 1, R0, L0); });
    const Report drawn =
        nextReport(browser, [&](const Report &r) { return r.frames > paused.frames; });
    EXPECT_EQ(drawn.frames, paused.frames + 1) << "frames shown for one key while paused";
    EXPECT_EQ(drawn.steps, paused.steps) << "steps taken while paused";
}

} // namespace
