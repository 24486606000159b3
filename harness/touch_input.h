// Real touch input for a page in a browser started with BrowserStart::touch:
// Chromium's DevTools protocol (Input.dispatchTouchEvent) and Firefox's
// Marionette (WebDriver actions with pointers of type "touch") both reach the
// page as the browser's own trusted touch and pointer events. Epiphany has
// no such way: WebKitWebDriver as Debian builds it has no touch actions.
#pragma once

#include <string>
#include <vector>

#include "harness/browsers.h"

namespace harness {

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
// (pointercancel, touchcancel), as when it takes a touch over itself.
struct TouchGesture {
    std::vector<TouchFrame> frames;
    bool cancel = false;
};

// Whether the browser can be given real touch input here (Chromium,
// Firefox); Epiphany's page gets synthetic pointer events from its tests.
bool browserHasRealTouch(BrowserKind kind);
// Whether it can also cancel touches (TouchGesture::cancel): Chromium only,
// WebDriver's actions can only lift a finger.
bool browserCanCancelTouch(BrowserKind kind);

// Sends the gesture to the page of a browser started with touch, frame by
// frame in real time, and returns once the browser has taken the last frame.
// The first call waits for the browser's remote control (up to 60 s for
// Firefox to start). Every finger is up at the end, whatever happened.
// Returns false and says why in `problem`: Epiphany, a browser started
// without touch, a cancel Firefox cannot give, a remote control that fails.
bool sendTouch(BrowserProcesses &b, const TouchGesture &gesture, std::string &problem);

// A rectangle in CSS pixels of the viewport.
struct ViewportRect {
    double x = 0, y = 0, width = 0, height = 0;
};
// Where the first element matching the CSS `selector` (e.g. "canvas") is in
// the page's viewport now (its getBoundingClientRect). With its place in a
// window capture, this maps capture pixels to viewport CSS pixels (at a
// device pixel ratio of 1, a shift). Returns false with a problem.
bool elementRect(BrowserProcesses &b, const std::string &selector, ViewportRect &rect,
                 std::string &problem);
// The id of the page's element that has the keys now, "none" for none of
// its own (the page's body). Returns false with a problem.
bool focusedElement(BrowserProcesses &b, std::string &id, std::string &problem);

} // namespace harness
