// Touch input for the page's tests: a gesture is a sequence of frames, each
// the fingers down at that moment, as a browser's remote control takes them.
// touch() gives a gesture to the page opened with openTouchPage as real
// touch input where the browser takes it (Chromium's DevTools protocol,
// Firefox's Marionette: harness/browser/touch_input.h) and otherwise as the
// pointer events of a touch screen that the page replays itself (its
// "?test-touch" address): in Epiphany, whose WebKitWebDriver has no touch
// actions, and for a cancelled touch in Firefox, whose WebDriver actions can
// only lift a finger. touchCanvas() takes the points in pixels of the canvas
// as captures show it, and maps them to the page's viewport in one way for
// every browser.
#pragma once

#include <string>

#include "browser.h"
#include "harness/browser/touch_gesture.h"

// Gestures as the browsers' remote controls take them.
using harness::TouchFrame;
using harness::TouchGesture;
using harness::TouchPoint;

// Whether touch() gives the gesture to a page in this browser as real touch
// input, or as pointer events the page replays.
bool realTouch(harness::BrowserKind browser, const TouchGesture &gesture);
// How the page in this browser gets its gestures, for a test's output.
std::string touchInputs(harness::BrowserKind browser);

// openPage with the browser's control where it has one, and, where some
// gesture has to be replayed, with the page served from a copy in a folder
// of the test's own, where touch() leaves such gestures.
void openTouchPage(Browser &b, const PageSetup &setup, PageOptions options = {});

// Where the canvas is in the page's viewport, in CSS pixels: asked of the
// page where the browser has a control of it; otherwise found in the
// window's picture, from the page's background beside the canvas, at one
// CSS pixel per window pixel. Asked once, then kept in b.canvasPlace. Fails
// the test if neither tells.
harness::ViewportRect canvasInViewport(Browser &b);

// Gives the gesture, its points in CSS pixels of the page's viewport, to the
// page and returns once the browser has taken its last frame (real input)
// or the page has replayed it, with every finger up. Fails the test if that
// does not happen within 30 s.
void touch(Browser &b, const TouchGesture &gesture);
// The same with the points in pixels of the canvas as captures show it
// (b.app's area): each is placed by canvasInViewport, scaled by the canvas's
// CSS width over b.app.areaWidth.
void touchCanvas(Browser &b, TouchGesture gesture);

// The id of the page's element that had the keys when the last gesture
// ended ("none": no element of its own, the page's body).
std::string focusAfterTouch(Browser &b);
