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
#include "harness/touch_input.h"

// Gestures as the browsers' remote controls take them (harness/touch_input.h).
using harness::TouchFrame;
using harness::TouchGesture;
using harness::TouchPoint;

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
