// The page under a window manager: openbox, running on the test program's
// own X server, as on a desktop. There a browser asked to show the page full
// screen has the manager make its window the screen, which some cannot do
// without one (BrowserBackend::fullScreenNeedsWindowManager: Epiphany).
#include <gtest/gtest.h>

#include "browser.h"
#include "full_screen.h"

namespace {

bool needsWindowManager(harness::BrowserKind kind) {
    return kind->fullScreenNeedsWindowManager;
}

struct WebUnderWindowManager : WebBrowser {};
INSTANTIATE_TEST_SUITE_P(Http, WebUnderWindowManager,
                         ::testing::ValuesIn(browsersThat(needsWindowManager)), pageSetupName);

// From the window of the other tests, 900 x 600, to the whole screen and
// back, judged as without a window manager.
TEST_P(WebUnderWindowManager, FullScreenFillsTheScreenAndLeavingGivesTheWindowBack) {
    expectFullScreenAndBack(browser, GetParam(), BROWSER_WIDTH, BROWSER_HEIGHT);
}

} // namespace
