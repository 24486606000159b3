// A browser slot (harness/browser/browser_slot.h) hands its browser from
// test to test: what one test leaves behind (its context and window, the
// page's storage, cookie, scroll and focus, a key held on the slot's X
// server) never reaches the next. Two pages one after the other on the same
// slot, at the same origin (one server for both), as two tests in a row.
// What a page is given in its context (a scale, a coarse pointer, less
// motion) its first script sees, and the next page none of it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "browser.h"
#include "harness/x/x_windows.h"

namespace {

bool hasSlot(harness::BrowserKind kind) {
    return kind->startForSlot != nullptr;
}

// The keys held down on the test's X server, by keycode, "" when none.
std::string heldKeys() {
    std::string held;
    if (Display *d = XOpenDisplay(nullptr)) {
        char keys[32];
        XQueryKeymap(d, keys);
        for (int code = 8; code < 256; ++code)
            if (keys[code / 8] & (1 << (code % 8))) held += std::to_string(code) + " ";
        XCloseDisplay(d);
    }
    return held;
}

// How many mapped top-level windows have this title.
int windowsTitled(const std::string &title) {
    int count = 0;
    Display *d = XOpenDisplay(nullptr);
    if (!d) return -1;
    for (const TopWindow &w : mappedTopWindows())
        count += harness::windowName(d, w.id) == title;
    XCloseDisplay(d);
    return count;
}

nlohmann::json script(Browser &b, const std::string &body) {
    nlohmann::json value;
    std::string problem;
    EXPECT_TRUE(harness::pageScript(b.running, body, value, problem)) << problem;
    return value;
}

struct WebSlot : ::testing::TestWithParam<PageSetup> {
    harness::PageServer server;
    Browser first, second;
    std::string serverFolder; // the server's log
    bool firstOpen = false, secondOpen = false;
    void TearDown() override {
        if (secondOpen) closePage(second);
        if (firstOpen) closePage(first);
        harness::stopPageServer(server);
        if (!HasFailure() && !serverFolder.empty()) std::filesystem::remove_all(serverFolder);
    }
};

INSTANTIATE_TEST_SUITE_P(Http, WebSlot, ::testing::ValuesIn(browsersThat(hasSlot)), pageSetupName);

TEST_P(WebSlot, NothingOneTestLeavesReachesTheNext) {
    if (browserSlot().empty())
        GTEST_SKIP() << "no browser slot: ctest in the test tree gives one, as "
                        "the tree's browser_slots.json declares";
    char folder[] = TAVROLIN_WEB_TEMP "/slot-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    serverFolder = folder;
    ASSERT_TRUE(harness::startPageServer(server, TAVROLIN_WEB_DIR, serverFolder + "/server.log",
                                         browserSlotNetwork()))
        << "the web server did not start";
    PageOptions options;
    options.control = true;
    options.server = &server;

    // The first test: a setting stored, a cookie, the page scrolled, a
    // button focused, Shift held down; then it ends as every test does.
    ASSERT_NO_FATAL_FAILURE(openPage(first, GetParam(), options));
    firstOpen = true;
    ASSERT_FALSE(first.slot.empty()) << "the page did not open on the slot";
    script(first, "localStorage.setItem('left-by-the-first', 'yes');"
                  "document.cookie = 'first=yes; max-age=3600'; window.scrollTo(0, 300);"
                  "document.getElementById('zoom-in').focus(); return 0;");
    ASSERT_EQ(script(first, "return [localStorage.getItem('left-by-the-first'), document.cookie,"
                            " window.scrollY > 0, document.activeElement.id];"),
              nlohmann::json::array({"yes", "first=yes", true, "zoom-in"}));
    xdotool("keydown shift");
    ASSERT_NE(heldKeys(), "");
    const std::string title = first.app.title;
    closePage(first);
    firstOpen = false;

    // The next: the slot's browser holds nothing of it when it comes, and
    // its page at the same origin starts as in a browser of its own.
    options.click = false;
    ASSERT_NO_FATAL_FAILURE(openPage(second, GetParam(), options));
    secondOpen = true;
    EXPECT_EQ(second.slotLeft, "") << "the first test left this in the slot's browser";
    EXPECT_EQ(windowsTitled(title), 1) << "windows titled \"" << title << "\"";
    EXPECT_EQ(heldKeys(), "") << "keys held down (keycodes)";
    EXPECT_EQ(script(second, "return [localStorage.getItem('left-by-the-first'), document.cookie,"
                             " window.scrollY, document.activeElement === document.body];"),
              nlohmann::json::array({nullptr, "", 0, true}));
}

// A page whose first script, in its head, keeps what it was given.
const char *const GIVEN_PAGE = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Given</title>
<script>
var given = [window.devicePixelRatio, window.innerWidth,
             matchMedia('(pointer: coarse)').matches,
             matchMedia('(prefers-reduced-motion: reduce)').matches];
</script></head><body><p>Given</p></body></html>
)";

bool emulatesOnSlot(harness::BrowserKind kind) {
    return kind->startForSlot != nullptr && kind->contextEmulates;
}

// A page opened on the slot, closed as a test ends however it ends.
struct SlotPage {
    Browser b;
    bool open = false;
    ~SlotPage() {
        if (open) closePage(b);
    }
};

struct WebSlotGiven : ::testing::TestWithParam<PageSetup> {
    harness::PageServer server;
    std::string folder; // the page and the server's log
    void TearDown() override {
        harness::stopPageServer(server);
        if (!HasFailure() && !folder.empty()) std::filesystem::remove_all(folder);
    }
};

INSTANTIATE_TEST_SUITE_P(Http, WebSlotGiven, ::testing::ValuesIn(browsersThat(emulatesOnSlot)),
                         pageSetupName);

// What the first script saw: [ratio, width in CSS pixels, pointer: coarse,
// prefers-reduced-motion: reduce].
nlohmann::json opened(SlotPage &page, const PageSetup &setup, const PageOptions &options) {
    openPage(page.b, setup, options);
    page.open = true;
    if (::testing::Test::HasFatalFailure()) return nullptr;
    EXPECT_FALSE(page.b.slot.empty()) << "the page did not open on the slot";
    return script(page.b, "return given;");
}

TEST_P(WebSlotGiven, TheFirstScriptSeesWhatThePageIsGivenAndTheNextPageNone) {
    if (browserSlot().empty())
        GTEST_SKIP() << "no browser slot: ctest in the test tree gives one, as "
                        "the tree's browser_slots.json declares";
    char made[] = TAVROLIN_WEB_TEMP "/given-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    folder = made;
    {
        std::ofstream out(folder + "/given.html");
        out << GIVEN_PAGE;
    }
    ASSERT_TRUE(
        harness::startPageServer(server, folder, folder + "/server.log", browserSlotNetwork()))
        << "the web server did not start";
    struct Given {
        const char *what;
        double scale;
        bool coarsePointer, reducedMotion;
        int width, height; // the window, screen pixels
        double ratio;      // seen: device pixels per CSS pixel
        int cssWidth;      // seen: the view's width in CSS pixels
    };
    const Given cases[] = {
        {"two device pixels per CSS pixel", 2, false, false, 1200, 900, 2, 600},
        {"a coarse pointer, narrower than a normal window", 1, true, false, 390, 844, 1, 390},
        {"less motion", 1, false, true, 900, 600, 1, 900},
        {"all three at four device pixels per CSS pixel", 4, true, true, 1280, 1000, 4, 320},
    };
    PageOptions plain;
    plain.page = folder + "/given.html";
    plain.title = "Given";
    plain.control = true;
    plain.waitForScene = false;
    plain.server = &server;
    for (const Given &c : cases) {
        SCOPED_TRACE(c.what);
        PageOptions options = plain;
        options.scale = c.scale;
        options.coarsePointer = c.coarsePointer;
        options.reducedMotion = c.reducedMotion;
        options.width = c.width;
        options.height = c.height;
        {
            SlotPage page;
            const nlohmann::json seen = opened(page, GetParam(), options);
            if (HasFatalFailure()) return;
            EXPECT_EQ(seen, nlohmann::json::array(
                                {c.ratio, c.cssWidth, c.coarsePointer, c.reducedMotion}));
        }
        // The next test's page, in a context of its own on the same browser.
        SlotPage next;
        const nlohmann::json seen = opened(next, GetParam(), plain);
        if (HasFatalFailure()) return;
        EXPECT_EQ(next.b.slotLeft, "") << "the page before left this in the slot's browser";
        EXPECT_EQ(seen, nlohmann::json::array({1, plain.width, false, false}));
        if (HasFailure()) return;
    }
}

} // namespace
