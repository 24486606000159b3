// What Firefox's backend (firefox.cpp) shares with the other ways of driving
// Firefox in its folder (bidi.h, firefox_slot.cpp): its start, touch
// gestures written as WebDriver's actions, which Marionette and WebDriver
// BiDi take alike, and the backend's slot functions.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/browser/browser.h"
#include "harness/browser/firefox/bidi.h"
#include "harness/browser/touch_gesture.h"

namespace harness {

// Starts Firefox as the backend does, with its profile and settings, and
// `switches` added to its command line before the address.
bool startFirefox(RunningBrowser &b, const BrowserStart &start,
                  const std::vector<std::string> &switches, std::string &problem);

// The gesture as WebDriver's input sources: one pointer of type "touch" per
// finger, frame by frame in real time.
nlohmann::json touchActions(const TouchGesture &gesture);

// The page control of a test on a browser slot: WebDriver BiDi over the
// slot's connection (FirefoxBidi::relay), and the test's user context and
// window, where the backend's evaluate, navigate, touch and accessibleNodes
// work.
struct FirefoxSlotPage : PageControl {
    FirefoxBidi bidi;
    BidiPage page;
};

// The backend's slot functions (BrowserBackend, firefox_slot.cpp): Firefox
// started once with WebDriver BiDi on a first window of the slot's own; a
// user context and a window in it for each test; what a test left, any user
// context but the default one and any window but the first.
bool startFirefoxForSlot(RunningBrowser &b, const BrowserStart &start, int relay[2],
                         std::string &problem);
std::unique_ptr<PageControl> firefoxSlotControl(int socket, int firstId);
bool firefoxLeftInSlot(PageControl &control, std::string &left, std::string &problem);
bool openFirefoxContext(PageControl &control, const BrowserStart &start, std::string &problem);
bool closeFirefoxContext(PageControl &control, std::string &problem);

} // namespace harness
