/*
 * Polls the program's window by capturing it, judging the picture and napping until a deadline
 * passes. The pausing functions send keys first and then rely on the picture waits, and the
 * settled check builds on waitUntilPictureSettles. Running out of time adds a non-fatal test
 * failure, so the caller goes on with whatever picture is returned; waitUntil and
 * waitUntilPictureChanges only report it through their result.
 */
#include "support/waits.h"

#include "harness/system/clock.h"
#include "support/capture.h"
#include "support/input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using harness::nap;
using harness::now;

bool waitUntil(const std::function<bool()> &condition, double seconds) {
    const double deadline = now() + seconds;
    // The condition is tested before the clock, so it is tried at least once even with zero
    // seconds.
    while (!condition()) {
        if (now() > deadline) return false;
        nap(0.03);
    }
    return true;
}

Picture waitUntilPictureSettles(const App &app, double seconds) {
    // Steady means unchanged over half a second, longer than any frame takes.
    const double deadline = now() + seconds;
    Picture last = capture(app);
    double since = now();
    for (;;) {
        nap(0.1);
        Picture next = capture(app);
        // A failed capture restarts the half second as a change does, so two empty pictures in a
        // row never count as steady.
        if (next.empty() || next != last) {
            since = now();
            last = std::move(next);
        } else if (now() - since >= 0.5) {
            return last;
        }
        if (now() > deadline) {
            ADD_FAILURE() << "the picture did not settle within " << seconds << " s";
            return last;
        }
    }
}

Picture pauseAndSettle(const App &app) {
    key(app, "space");
    return waitUntilPictureSettles(app);
}

Picture pauseConfirmedByExtraSphere(const App &app, size_t spheres) {
    key(app, "space plus");
    const double deadline = now() + 20;
    // With 40 spheres this waits for 41 discs, and the wait after minus for 40 again. On a timeout
    // minus is not sent, so the extra sphere may remain.
    while (findDiscs(capture(app)).size() != spheres + 1) {
        if (now() > deadline) {
            ADD_FAILURE() << "no picture with " << spheres + 1 << " spheres after space and +";
            return Picture{};
        }
        nap(0.02);
    }
    key(app, "minus");
    return waitUntilSettledPicturePasses(app, [&](const Picture &p) {
        const size_t n = findDiscs(p).size();
        return n == spheres ? "" : std::to_string(n) + " spheres after -";
    });
}

Picture waitUntilPictureChanges(const App &app, const Picture &before, double seconds) {
    const double deadline = now() + seconds;
    while (now() < deadline) {
        Picture p = capture(app);
        if (!p.empty() && p != before) return p;
        nap(0.03);
    }
    return Picture{};
}

Picture waitUntilCapturePasses(const App &app, const PictureCheck &check, double seconds) {
    const double deadline = now() + seconds;
    for (;;) {
        const Picture p = capture(app);
        const std::string wrong = p.empty() ? "the window cannot be captured" : check(p);
        if (wrong.empty()) return p;
        if (now() > deadline) {
            ADD_FAILURE() << "no such picture within " << seconds << " s: " << wrong;
            return p;
        }
        nap(0.05);
    }
}

Picture waitUntilSettledPicturePasses(const App &app, const PictureCheck &check, double seconds) {
    const double deadline = now() + seconds;
    std::string wrong = "the window cannot be captured";
    Picture p;
    for (;;) {
        p = capture(app);
        if (!p.empty() && (wrong = check(p)).empty()) {
            p = waitUntilPictureSettles(app);
            // The picture may have moved on while settling, so the settled one is checked again.
            // Settling has its own 10 s limit, so the whole wait can outlast `seconds`.
            if ((wrong = check(p)).empty()) return p;
        }
        if (now() > deadline) {
            ADD_FAILURE() << "no such picture within " << seconds << " s: " << wrong;
            return p;
        }
        nap(0.02);
    }
}
