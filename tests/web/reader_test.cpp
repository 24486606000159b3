// The page as a screen reader's user meets it: Orca, with a user's default
// settings, beside the browser on the test's display and bus
// (harness/reader/orca.h), real keys typed as that user types them, and
// what Orca says judged from its record of its speech. What the page says
// and what the program holds come from the page's own reports ("?places",
// places.h): Orca must say the page's words, once, not words written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "browser.h"
#include "harness/reader/orca.h"
#include "harness/system/clock.h"
#include "places.h"
#include "support/app.h"

using harness::nap;
using harness::now;
using harness::Utterance;

namespace {

// The picture's accessible name, as the page gives it.
const std::string PICTURE_NAME = "Tavrolin: spheres on a stadium-shaped track";

// Orca's words when its browse mode takes a key for itself (its quick keys
// find no such element); they never belong to the page.
const char *const QUICK_KEY_WORDS[] = {"No more ", "Wrapping to "};

std::string joined(const std::vector<Utterance> &said) {
    std::string text;
    for (const Utterance &u : said)
        text += (u.keyEcho ? "[key " + u.text + "] " : u.text + "\n");
    return text;
}

size_t count(const std::vector<Utterance> &said, const std::string &text) {
    return size_t(std::count_if(said.begin(), said.end(),
                                [&](const Utterance &u) { return !u.keyEcho && u.text == text; }));
}

struct WebReader : WebBrowser {
    harness::ScreenReader reader;
    size_t entered = 0; // what Orca had said when the picture was last entered

    // Starts Orca, then the browser on the page with the accessibility bus
    // on, as a user has them, and once Orca has taken the page in clicks the
    // picture: until then Orca may still move its reading place, and the
    // browser's focus with it.
    void open(PageOptions options) {
        options.screenReader = true;
        options.click = false;
        options.readerStart = [this](const std::string &bus, std::string &problem) {
            return harness::startOrca(reader, browser.folder + "/orca", bus, browser.network.holder,
                                      problem);
        };
        ASSERT_NO_FATAL_FAILURE(openPage(browser, GetParam(), options));
        hearPart("Finished loading", 0);
        const size_t clicked = harness::orcaLogLines(reader);
        clickPicture(browser);
        waitForFocus(browser, "canvas");
        // The click may also activate the browser's window; Orca handles
        // that late on a busy machine, and a key typed before it has would
        // be said as the window, not the control the key reached.
        ASSERT_TRUE(
            waitUntil([&] { return harness::orcaCaughtUp(reader, PICTURE_NAME, clicked); }, 20))
            << "Orca never took in the picture's focus after the click";
    }

    // Everything said from `from` on.
    std::vector<Utterance> since(size_t from) const {
        std::vector<Utterance> said = harness::spoken(reader);
        said.erase(said.begin(), said.begin() + long(std::min(from, said.size())));
        return said;
    }
    size_t mark() const { return harness::spoken(reader).size(); }

    // Waits until what is said from `from` on satisfies `what`, and returns
    // it; fails the test, naming `expected`, otherwise.
    std::vector<Utterance> hear(const std::function<bool(const std::vector<Utterance> &)> &what,
                                const std::string &expected, size_t from, double seconds = 20) {
        const double deadline = now() + seconds;
        for (;;) {
            std::vector<Utterance> said = since(from);
            if (what(said)) return said;
            if (now() > deadline) {
                ADD_FAILURE() << "Orca did not say " << expected << " within " << seconds
                              << " s; it said:\n"
                              << joined(said);
                return said;
            }
            nap(0.05);
        }
    }
    // Waits until `text` is said, as one utterance, from `from` on.
    std::vector<Utterance> hearText(const std::string &text, size_t from) {
        return hear([&](const std::vector<Utterance> &said) { return count(said, text) > 0; },
                    "\"" + text + "\"", from);
    }
    // Waits until something said from `from` on holds `part`.
    std::vector<Utterance> hearPart(const std::string &part, size_t from) {
        return hear(
            [&](const std::vector<Utterance> &said) {
                return std::any_of(said.begin(), said.end(), [&](const Utterance &u) {
                    return !u.keyEcho && u.text.find(part) != std::string::npos;
                });
            },
            "something with \"" + part + "\"", from);
    }

    // Tab from the picture to the control after it, whose name Orca says
    // (it has caught up with the keys), and Shift+Tab back into the picture;
    // what Orca says then.
    std::vector<Utterance> tabIntoThePicture() {
        size_t from = mark();
        key(app, "Tab");
        waitForReport(
            browser, [](const Places &p) { return p.focus != "canvas"; }, "the focus moved on");
        hearPart("button", from);
        entered = mark();
        key(app, "shift+Tab");
        waitForFocus(browser, "canvas");
        return hearPart(PICTURE_NAME, entered);
    }

    void TearDown() override {
        harness::stopOrca(reader);
        if (HasFailure()) std::cerr << "Orca said:\n" << joined(harness::spoken(reader));
        WebBrowser::TearDown();
    }
};

// After `said` was heard, Orca is given a moment to say it again, as it
// would if a change were announced twice: long enough for the page's
// second announcement (its words wait half a second after the last key).
void listenOnce() {
    nap(1.5);
}

bool readerGivesKeys(harness::BrowserKind kind) {
    return kind->screenReaderFocusMode;
}

// Chromium and Firefox. In Epiphany, Orca 43 reads the picture through
// WebKitGTK's own bridge, but its script for WebKitGTK has no focus mode
// (Orca+A says nothing) and says no "Finished loading": the keys could not
// be given to the picture (docs/accessibility.md).
INSTANTIATE_TEST_SUITE_P(Http, WebReader, ::testing::ValuesIn(browsersThat(readerGivesKeys)),
                         pageSetupName);

// Tab into the picture: its name, what it is, the picture in words (its
// description) and how to give it keys under a screen reader.
TEST_P(WebReader, TabIntoThePictureSaysWhatItIsItsWordsAndHowToUseItsKeys) {
    ASSERT_NO_FATAL_FAILURE(open(withPlaces()));
    ASSERT_NO_FATAL_FAILURE(tabIntoThePicture());
    // The words are said after the name, the sentence last.
    const std::string text = joined(hear(
        [](const std::vector<Utterance> &said) {
            return joined(said).find("Insert+Space") != std::string::npos;
        },
        "how to give the picture keys", entered));
    const std::string words = latestPlaces(browser).words;
    EXPECT_FALSE(words.empty());
    const size_t name = text.find(PICTURE_NAME), said = text.find(words),
                 how = text.find("With a screen reader, give the picture its keys with Orca+A");
    EXPECT_NE(name, std::string::npos) << text;
    EXPECT_NE(text.find(PICTURE_NAME + " image"), std::string::npos) << "not said what it is:\n"
                                                                     << text;
    EXPECT_NE(said, std::string::npos) << "the picture's words \"" << words << "\" not said:\n"
                                       << text;
    EXPECT_NE(how, std::string::npos) << text;
    EXPECT_LT(name, said) << text;
    EXPECT_LT(said, how) << text;
    EXPECT_NE(text.find("every key is also a button below"), std::string::npos) << text;
}

// The keys of the Keys table typed on the picture reach the program with
// Orca in its browse mode, as a user has it, once the page's sentence has
// been followed (Orca+A), and each effect is said once when it settles;
// none of Orca's quick keys answers. Tab still leaves the picture, and
// Orca is back in browse mode on the buttons.
TEST_P(WebReader, KeysOnThePictureReachTheProgramAndEachEffectIsHeardOnce) {
    ASSERT_NO_FATAL_FAILURE(open(withPlaces()));
    ASSERT_NO_FATAL_FAILURE(tabIntoThePicture());
    size_t from = mark();
    key(app, "Insert+a");
    hearText("Focus mode", from);

    // In an order where no two keys in a row are said alike ("Turned.").
    const char *const keys[] = {"x", "a", "Right", "d", "Prior", "r", "v", "plus", "space"};
    for (const char *k : keys) {
        SCOPED_TRACE(k);
        const Places before = latestPlaces(browser);
        from = mark();
        key(app, k);
        // The program's answer: the page's words after the key.
        const Places after = waitForReport(
            browser, [&](const Places &p) { return !p.heard.empty() && p.heard != before.heard; },
            "an effect of the key");
        if (after.heard.empty()) continue;
        hearText(after.heard, from);
        listenOnce();
        // Heard once: no other utterance holds it (as the picture's whole
        // description read again would).
        const std::vector<Utterance> said = since(from);
        EXPECT_EQ(count(said, after.heard), 1u) << joined(said);
        for (const Utterance &u : said) {
            if (!u.keyEcho && u.text != after.heard) {
                EXPECT_EQ(u.text.find(after.heard), std::string::npos)
                    << "said again in: " << u.text;
            }
        }
        for (const Utterance &u : said)
            for (const char *quick : QUICK_KEY_WORDS)
                EXPECT_EQ(u.text.find(quick), std::string::npos) << joined(said);
        EXPECT_EQ(latestPlaces(browser).focus, "canvas");
    }

    from = mark();
    key(app, "Tab");
    waitForFocus(browser, "zoom-in");
    hearPart("Zoom in 10 %", from);
    hearText("Browse mode", from);
    key(app, "shift+Tab");
    waitForFocus(browser, "canvas");
}

// A button is said by its name, then, pressed, its effect once; nothing is
// said while the spheres simply run.
TEST_P(WebReader, AButtonIsHeardByNameThenItsEffectAndNothingWhileTheSpheresRun) {
    ASSERT_NO_FATAL_FAILURE(open(withPlaces()));
    ASSERT_NO_FATAL_FAILURE(tabIntoThePicture());
    size_t from = mark();
    key(app, "Tab");
    waitForFocus(browser, "zoom-in");
    const std::vector<Utterance> named = hearPart("Zoom in 10 %", from);
    EXPECT_NE(joined(named).find("button"), std::string::npos) << joined(named);

    const Places before = latestPlaces(browser);
    from = mark();
    key(app, "space");
    const Places after = waitForReport(
        browser, [&](const Places &p) { return !p.heard.empty() && p.heard != before.heard; },
        "the zoom's effect");
    hearText(after.heard, from);
    listenOnce();
    EXPECT_EQ(count(since(from), after.heard), 1u) << joined(since(from));

    // The spheres run on: the page draws, and Orca says nothing.
    from = mark();
    Picture p = capture(app);
    for (int i = 0; i < 3; ++i) {
        p = waitUntilPictureChanges(app, p);
        ASSERT_FALSE(p.empty()) << "the spheres do not move";
    }
    nap(2);
    const std::vector<Utterance> quiet = since(from);
    EXPECT_TRUE(quiet.empty()) << "said while the spheres ran:\n" << joined(quiet);
}

// With less motion asked for, the page's button starts the spheres, and
// Orca says that they run.
TEST_P(WebReader, TheLessMotionStartIsHeard) {
    PageOptions options = withPlaces();
    options.reducedMotion = true;
    ASSERT_NO_FATAL_FAILURE(open(options));
    waitForReport(
        browser, [](const Places &p) { return p.boxes.count("play") > 0; }, "the Start button");
    ASSERT_NO_FATAL_FAILURE(tabIntoThePicture());
    size_t from = mark();
    key(app, "Tab");
    waitForFocus(browser, "play");
    hearPart("Start the spheres", from);
    from = mark();
    key(app, "space");
    const Places running = waitForReport(
        browser, [](const Places &p) { return p.words.find("running") != std::string::npos; },
        "the spheres running");
    hearPart("spheres running", from);
    listenOnce();
    size_t times = 0;
    for (const Utterance &u : since(from))
        if (!u.keyEcho && u.text.find("spheres running") != std::string::npos) ++times;
    EXPECT_EQ(times, 1u) << joined(since(from)) << "\n(the page's words: " << running.words << ")";
}

} // namespace
