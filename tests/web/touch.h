// Touch input for the page's tests: a gesture is a sequence of frames, each
// the fingers down at that moment in CSS pixels of the page's viewport, as a
// browser's remote control takes them. touch() gives a gesture to the page
// opened with openTouchPage: as pointer events of a touch screen that the
// page replays itself (its "?test-touch" address), the one way open to every
// browser here (WebKitWebDriver, Epiphany's, has no touch actions).
#pragma once

#include <string>
#include <vector>

#include "browser.h"

// A finger on the page, in CSS pixels of the viewport (the page's
// clientX/clientY); `id` tells fingers apart from one frame to the next.
struct TouchPoint {
    int id;
    double x, y;
};

// The fingers down at one moment, held for `seconds` before the next frame.
// A finger in this frame and not the last goes down, one in the last and not
// this one lifts, one in both moves (or stays, when it is where it was). An
// empty frame lifts every finger.
struct TouchFrame {
    std::vector<TouchPoint> points;
    double seconds = 0.02;
};

// A gesture: its frames in order. With `cancel`, the fingers still down after
// the last frame are not lifted: the browser cancels their touches instead
// (pointercancel), as when it takes a touch over itself.
struct TouchGesture {
    std::vector<TouchFrame> frames;
    bool cancel = false;
};

// openPage with the page served from a copy in a folder of the test's own,
// where touch() leaves its gestures for the page.
void openTouchPage(Browser &b, const PageSetup &setup, PageOptions options = {});

// Gives the gesture to the page and returns once it has been replayed, with
// every finger up. Fails the test if the page does not take it within 30 s.
void touch(Browser &b, const TouchGesture &gesture);

// The id of the page's element that had the keys when the last gesture
// ended ("none": no element of its own, the page's body).
std::string focusAfterTouch(const Browser &b);

// Where the page's viewport begins in the browser's window: the corner of
// the page's background, found from the canvas, in window pixels.
bool viewportOrigin(const Picture &window, const App &app, int &x, int &y);
