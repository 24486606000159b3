// What Firefox's backend (firefox.cpp) shares with the other ways of driving
// Firefox in its folder (bidi.h): its start, and touch gestures written as
// WebDriver's actions, which Marionette and WebDriver BiDi take alike.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/browser/browser.h"
#include "harness/browser/touch_gesture.h"

namespace harness {

// Starts Firefox as the backend does, with its profile and settings, and
// `switches` added to its command line before the address.
bool startFirefox(RunningBrowser &b, const BrowserStart &start,
                  const std::vector<std::string> &switches, std::string &problem);

// The gesture as WebDriver's input sources: one pointer of type "touch" per
// finger, frame by frame in real time.
nlohmann::json touchActions(const TouchGesture &gesture);

} // namespace harness
