// Keys between the page and the browser. Letters typed with Ctrl reach the
// program as the control characters freeglut gives on the desktop, not as
// the letters; Ctrl with an arrow key is the program's. Once the program has
// ended, the keys are the browser's again: the Page keys scroll the page,
// and F5 and Ctrl+R reload it, which starts the program again.
#include <gtest/gtest.h>

#include <string>

#include "support/app.h"
#include "browser.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"
#include "page_words.h"

using harness::nap;

namespace {

// The canvas as the page starts it.
const WorldMap MAP = worldMap(300, 150);

struct WebKeys : WebPage {};
INSTANTIATE_TEST_SUITE_P(Http, WebKeys, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

TEST_P(WebKeys, CtrlLettersAreControlCharactersAndCtrlArrowsPresetViews) {
    pauseConfirmedByExtraSphere(app, SPHERES);

    // Ctrl+a is 1 and Ctrl+x is 24, which the program ignores: neither
    // enlarges the spheres nor turns the model as a and x do.
    keyRepeated(app, "ctrl+a ctrl+x", 10, 20);
    key(app, "plus");
    const Picture after = waitUntilSettledPicturePasses(
        app, [](const Picture &p) { return spheresOnTrack(p, SPHERES + 1, R0, L0); });
    const double phaseAfter = phaseFromDiscs(after, SPHERES + 1);
    EXPECT_EQ(litScene(MAP, {}, SPHERES + 1, phaseAfter)(after), "")
        << "Ctrl+a or Ctrl+x changed the scene";

    // While the program runs, F5 and Ctrl+R are its keys, not the browser's:
    // a reload would start it again with 40 spheres, running.
    key(app, "F5");
    key(app, "ctrl+r");
    nap(2);
    EXPECT_EQ(waitUntilPictureSettles(app), after) << "F5 or Ctrl+R reloaded the page";

    // The letters themselves do, and then Ctrl+Right gives the preset view
    // turned half round about y, keeping the larger spheres.
    keyRepeated(app, "a x", 10, 20);
    waitUntilSettledPicturePasses(
        app, litScene(MAP, {20, 0, 0}, SPHERES + 1, phaseAfter, afterKeys(1, 10)));
    key(app, "ctrl+Right");
    waitUntilSettledPicturePasses(
        app, litScene(MAP, {0, 180, 0}, SPHERES + 1, phaseAfter, afterKeys(1, 10)));

    // Ctrl+[ is Escape, as X gives it: the program ends.
    key(app, "ctrl+bracketleft");
    const std::string ended = windowTitleFor(browser, "Tavrolin (ended)");
    EXPECT_TRUE(waitUntil([&] { return windowTitle(app) == ended; }, 10))
        << "after Ctrl+[ the title is \"" << windowTitle(app) << "\"";
}

TEST_P(WebKeys, AfterTheEndTheBrowserHasItsKeysBack) {
    const std::string ended = windowTitleFor(browser, "Tavrolin (ended)");
    const std::string running = windowTitleFor(browser, "Tavrolin");
    for (const char *reload : {"F5", "ctrl+r"}) {
        SCOPED_TRACE(reload);
        key(app, "Escape");
        ASSERT_TRUE(waitUntil([&] { return windowTitle(app) == ended; }, 10))
            << "the title is \"" << windowTitle(app) << "\"";
        std::string problem;
        ASSERT_TRUE(
            waitUntil([&] { return (problem = endedShown(captureWindow(app), app)).empty(); }, 10))
            << problem;
        EXPECT_EQ(pageKeysScroll(app), "");

        key(app, reload);
        ASSERT_TRUE(waitUntil([&] { return windowTitle(app) == running; }, 20))
            << "no reload: the title is \"" << windowTitle(app) << "\"";
        const Picture drawn = waitUntilCapturePasses(
            app, [](const Picture &p) { return spheresOnTrack(p, SPHERES, R0, L0); });
        EXPECT_FALSE(waitUntilPictureChanges(app, drawn).empty())
            << "the spheres do not move after the reload";
        // As the page asks, a click on the picture gives it the keys again
        // (Firefox may leave them with its own window after a reload).
        ASSERT_NO_FATAL_FAILURE(clickPicture(browser));
    }
}

} // namespace
