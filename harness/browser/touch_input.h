// Real touch input for a page in a browser started with its control
// (BrowserStart::control), through the backend's remote control: it reaches
// the page as the browser's own trusted touch and pointer events (Chromium's
// DevTools protocol, Firefox's Marionette, or its WebDriver BiDi on a
// browser slot). Epiphany has no such way.
#pragma once

#include <string>

#include "harness/browser/browsers.h"
#include "harness/browser/touch_gesture.h"

namespace harness {

// Whether the browser can be given real touch input here (Chromium,
// Firefox); Epiphany's page gets synthetic pointer events from its tests.
bool browserHasRealTouch(BrowserKind kind);
// Whether it can also cancel touches (TouchGesture::cancel): Chromium only,
// WebDriver's actions can only lift a finger.
bool browserCanCancelTouch(BrowserKind kind);

// Sends the gesture to the page, frame by frame in real time, and returns
// once the browser has taken the last frame. The first call waits for the
// browser's control (up to 60 s for Firefox to start). Every finger is up at
// the end, whatever happened. Returns false and says why in `problem`:
// Epiphany, a browser started without its control, a cancel Firefox cannot
// give, a remote control that fails.
bool sendTouch(RunningBrowser &b, const TouchGesture &gesture, std::string &problem);

} // namespace harness
