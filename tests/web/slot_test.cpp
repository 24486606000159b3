// A browser slot (harness/browser/browser_slot.h) hands its browser from
// test to test: what one test leaves behind (its context and window, the
// page's storage, cookie, scroll and focus, a key held on the slot's X
// server) never reaches the next. Two pages one after the other on the same
// slot, at the same origin (one server for both), as two tests in a row.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>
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
                        "tests/browser_slots.json declares";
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

} // namespace
