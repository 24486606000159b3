// Firefox through WebDriver BiDi (harness/browser/firefox/bidi.h): one
// Firefox, started by each test in the test program's X display and a
// network of the test's own, showing pages one after another, each in a user
// context of its own that sees nothing the ones before it left.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "harness/browser/browsers.h"
#include "harness/browser/firefox/bidi.h"
#include "harness/browser/page_server.h"
#include "harness/browser/profile.h"
#include "harness/system/clock.h"
#include "harness/system/private_network.h"
#include "harness/x/x_windows.h"

namespace {

using namespace harness;
using nlohmann::json;

// A page whose title is its query, and which keeps the touch pointers'
// events it is given, trusted or not.
const char *const PAGE = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>page</title></head>
<body style="margin: 0; height: 100vh; touch-action: none">
<script>
document.title = location.search.slice(1) || "page";
window.pointers = [];
for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel"])
  addEventListener(type, (e) => pointers.push({type, touch: e.pointerType === "touch",
    trusted: e.isTrusted, x: e.clientX, y: e.clientY}));
</script>
</body></html>
)";

struct FirefoxBidiTest : ::testing::Test {
    std::string folder;
    PrivateNetwork network;
    PageServer server;
    FirefoxBidi firefox;
    double started = 0; // when Firefox was started
    Display *display = nullptr;

    void SetUp() override {
        char name[] = TAVROLIN_TEST_TEMP "/bidi-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr) << TAVROLIN_TEST_TEMP;
        folder = name;
        ASSERT_TRUE(writeFile(folder + "/site/page.html", PAGE));
        if (!startPrivateNetwork(network))
            std::cerr << "note: Firefox runs in the machine's network: " << network.problem << "\n";
        ASSERT_TRUE(
            startPageServer(server, folder + "/site", folder + "/server.log", network.holder));
        BrowserStart start;
        start.address = "about:blank";
        start.profile = folder + "/profile";
        start.log = folder + "/firefox.log";
        start.network = network.holder;
        start.width = 600;
        start.height = 400;
        started = now();
        std::string problem;
        ASSERT_TRUE(startFirefoxBidi(firefox, start, problem)) << problem;
        if (network.holder > 0) {
            ASSERT_EQ(networkInterfaces(firefox.browser.processes.browser),
                      std::vector<std::string>{"lo"})
                << "Firefox is not in the private network";
        }
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        ignoreXErrors();
    }
    void TearDown() override {
        if (display) XCloseDisplay(display);
        stopFirefoxBidi(firefox);
        stopPageServer(server);
        stopPrivateNetwork(network);
        if (!HasFailure())
            std::filesystem::remove_all(folder);
        else
            std::cerr << "Firefox's output: " << folder << "/firefox.log\n";
    }

    // The page's address, titled `title`.
    std::string page(const std::string &title) { return pageAddress(server, "page.html?" + title); }

    // Whether a window of Firefox titled for the page `title` is shown,
    // waiting up to 20 s for it to be `shown` or not.
    bool windowShown(const std::string &title, bool shown) {
        const std::string full = browserWindowTitle(browserNamed("firefox"), title);
        const double deadline = now() + 20;
        for (;;) {
            const bool there = findWindow(display, full) != 0;
            if (there == shown || now() > deadline) return there;
            nap(0.05);
        }
    }
};

json callIn(FirefoxBidi &f, const BidiPage &page, const std::string &body) {
    json value;
    std::string problem;
    EXPECT_TRUE(bidiCallFunction(f, page.context, body, value, problem)) << problem;
    return value;
}

bool contains(const std::vector<std::string> &list, const std::string &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool hasContext(FirefoxBidi &f, const std::string &context) {
    std::vector<BidiPage> contexts;
    std::string problem;
    EXPECT_TRUE(bidiTopContexts(f, contexts, problem)) << problem;
    return std::any_of(contexts.begin(), contexts.end(),
                       [&](const BidiPage &c) { return c.context == context; });
}

// Two tests' pages in turn: the second, of the same address, finds none of
// the storage and cookies of the first, whose window has gone with its user
// context; the time from "create context" to the page's first answer, beside
// Firefox's own start.
TEST_F(FirefoxBidiTest, EachUserContextStartsClean) {
    std::string problem;
    ASSERT_TRUE(bidiSubscribe(firefox, {"browsingContext.contextDestroyed"}, problem)) << problem;
    // The default one, and the containers a new profile has.
    std::vector<std::string> before, userContexts;
    ASSERT_TRUE(bidiUserContexts(firefox, before, problem)) << problem;
    EXPECT_TRUE(contains(before, "default"));

    double opened = now();
    BidiPage first;
    ASSERT_TRUE(bidiOpenPage(firefox, first, page("first"), problem)) << problem;
    json title;
    ASSERT_TRUE(bidiEvaluate(firefox, first.context, "document.title", title, problem)) << problem;
    const double firstAnswer = now();
    EXPECT_EQ(title, "first");
    EXPECT_NE(first.userContext, "default");
    EXPECT_EQ(callIn(firefox, first,
                     "localStorage.setItem('left', 'first');"
                     "document.cookie = 'left=first; max-age=3600';"
                     "return [localStorage.getItem('left'), document.cookie];"),
              json::array({"first", "left=first"}));
    EXPECT_TRUE(windowShown("first", true)) << "no window shows the first page";
    ASSERT_TRUE(bidiUserContexts(firefox, userContexts, problem)) << problem;
    EXPECT_FALSE(contains(before, first.userContext)) << "not a new user context";
    EXPECT_TRUE(contains(userContexts, first.userContext));
    EXPECT_EQ(userContexts.size(), before.size() + 1);

    const std::string firstContext = first.context, firstUser = first.userContext;
    ASSERT_TRUE(bidiClosePage(firefox, first, problem)) << problem;
    json destroyed;
    EXPECT_TRUE(bidiWaitForEvent(firefox, "browsingContext.contextDestroyed", firstContext,
                                 CONTROL_REPLY_SECONDS, destroyed, problem))
        << problem;
    EXPECT_FALSE(hasContext(firefox, firstContext));
    ASSERT_TRUE(bidiUserContexts(firefox, userContexts, problem)) << problem;
    EXPECT_EQ(userContexts, before);
    EXPECT_FALSE(windowShown("first", false)) << "the first page's window is still shown";

    const double reopened = now();
    BidiPage second;
    ASSERT_TRUE(bidiOpenPage(firefox, second, page("second"), problem)) << problem;
    ASSERT_TRUE(bidiEvaluate(firefox, second.context, "document.title", title, problem)) << problem;
    const double secondAnswer = now();
    EXPECT_EQ(title, "second");
    EXPECT_NE(second.userContext, firstUser);
    EXPECT_EQ(callIn(firefox, second,
                     "const left = [localStorage.getItem('left'), document.cookie];"
                     "localStorage.setItem('left', 'second');"
                     "document.cookie = 'left=second; max-age=3600';"
                     "return left;"),
              json::array({nullptr, ""}))
        << "the second page finds what the first left";

    // Within one user context the storage is shared, as the check above
    // would see it: a second window of the second page's context finds it,
    // and closing that window leaves the first.
    std::string other;
    ASSERT_TRUE(bidiCreateWindow(firefox, second.userContext, other, problem)) << problem;
    ASSERT_TRUE(bidiNavigate(firefox, other, page("beside"), problem)) << problem;
    EXPECT_EQ(callIn(firefox, {second.userContext, other},
                     "return [localStorage.getItem('left'), document.cookie];"),
              json::array({"second", "left=second"}));
    ASSERT_TRUE(bidiCloseContext(firefox, other, problem)) << problem;
    EXPECT_FALSE(hasContext(firefox, other));
    EXPECT_TRUE(hasContext(firefox, second.context));
    EXPECT_FALSE(windowShown("beside", false)) << "a closed window is still shown";
    ASSERT_TRUE(bidiClosePage(firefox, second, problem)) << problem;

    std::printf("Firefox ESR through WebDriver BiDi, from the start to the first page's first "
                "answer: %.2f s\n",
                firstAnswer - started);
    std::printf("a new user context, from \"create context\" to its page's first answer: "
                "%.2f s (first), %.2f s (second)\n",
                firstAnswer - opened, secondAnswer - reopened);
}

// A script's value as plain JSON, from script.evaluate and from
// script.callFunction alike; an exception is a problem.
TEST_F(FirefoxBidiTest, ScriptValuesComeAsPlainJson) {
    std::string problem;
    BidiPage p;
    ASSERT_TRUE(bidiOpenPage(firefox, p, page("values"), problem)) << problem;
    struct Case {
        const char *expression;
        json value;
    };
    const Case cases[] = {
        {"1 + 2", 3},
        {"0.5", 0.5},
        {"'a' + 'b'", "ab"},
        {"true", true},
        {"null", nullptr},
        {"undefined", nullptr},
        {"NaN", nullptr},
        {"-0", 0},
        {"[1, 'two', [3], null]", json::array({1, "two", json::array({3}), nullptr})},
        {"({a: 1, b: {c: 'd'}, e: []})", {{"a", 1}, {"b", {{"c", "d"}}}, {"e", json::array()}}},
        {"new Map([['k', 2]])", {{"k", 2}}},
        {"new Set([1, 2])", json::array({1, 2})},
        {"Promise.resolve(7)", 7},
        {"document.title", "values"},
        {"location.search", "?values"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        json value;
        EXPECT_TRUE(bidiEvaluate(firefox, p.context, c.expression, value, problem)) << problem;
        EXPECT_EQ(value, c.value);
        EXPECT_TRUE(bidiCallFunction(firefox, p.context,
                                     std::string("return ") + c.expression + ";", value, problem))
            << problem;
        EXPECT_EQ(value, c.value);
    }
    json value;
    EXPECT_FALSE(bidiEvaluate(firefox, p.context, "nothingCalledThis", value, problem));
    EXPECT_NE(problem.find("nothingCalledThis"), std::string::npos) << problem;
    EXPECT_FALSE(
        bidiCallFunction(firefox, p.context, "throw new Error('on purpose');", value, problem));
    EXPECT_NE(problem.find("on purpose"), std::string::npos) << problem;
    EXPECT_FALSE(bidiEvaluate(firefox, "no-such-context", "1", value, problem));
    EXPECT_NE(problem.find("no such frame"), std::string::npos) << problem;
}

// Each element's role and name as Firefox's accessibility gives them, in the
// order of the page: the ARIA role or the tag's, named by aria-label, by
// its own text, by aria-labelledby; an element hidden from assistive
// technology has neither.
TEST_F(FirefoxBidiTest, AccessibleNodesAreFirefoxsRolesAndNames) {
    ASSERT_TRUE(writeFile(folder + "/site/tree.html", R"(<!doctype html>
<html><head><meta charset="utf-8"><title>tree</title></head><body>
<canvas role="img" aria-label="A picture" width="30" height="20"></canvas>
<button aria-label="Zoom in">+</button>
<button>Pan <b>left</b></button>
<span role="button" tabindex="0" aria-labelledby="far">x</span>
<button aria-hidden="true">Hidden</button>
<p id="far">Labelled from afar</p>
</body></html>
)"));
    std::string problem;
    BidiPage p;
    ASSERT_TRUE(bidiOpenPage(firefox, p, pageAddress(server, "tree.html"), problem)) << problem;
    struct Case {
        const char *role, *name;
    };
    const Case cases[] = {{"image", "A picture"},
                          {"button", "Zoom in"},
                          {"button", "Pan left"},
                          {"button", "Labelled from afar"},
                          {"", ""}};
    std::vector<AccessibleNode> nodes;
    ASSERT_TRUE(
        bidiAccessibleNodes(firefox, p.context, "canvas, button, [role=button]", nodes, problem))
        << problem;
    ASSERT_EQ(nodes.size(), std::size(cases));
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(nodes[i].role, cases[i].role);
        EXPECT_EQ(nodes[i].name, cases[i].name);
    }
    EXPECT_FALSE(bidiAccessibleNodes(firefox, p.context, "button[", nodes, problem));
}

// A window placed by the harness: its outer size as asked, at the screen's
// origin, and the page laid out in it.
TEST_F(FirefoxBidiTest, AWindowIsPlacedAtTheOriginAtItsSize) {
    std::string problem;
    BidiPage p;
    ASSERT_TRUE(bidiCreateUserContext(firefox, p.userContext, problem)) << problem;
    ASSERT_TRUE(bidiCreateWindow(firefox, p.userContext, p.context, problem)) << problem;
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{640, 420}, Case{900, 600}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ASSERT_TRUE(bidiPlaceWindow(firefox, p.context, c.width, c.height, problem)) << problem;
        ASSERT_TRUE(bidiNavigate(firefox, p.context, page("placed"), problem)) << problem;
        EXPECT_EQ(callIn(firefox, p, "return [outerWidth, outerHeight, screenX, screenY];"),
                  json::array({c.width, c.height, 0, 0}));
        EXPECT_TRUE(windowShown("placed", true)) << "no window shows the page";
    }
    EXPECT_FALSE(bidiPlaceWindow(firefox, "no-such-context", 640, 420, problem));
    ASSERT_TRUE(bidiClosePage(firefox, p, problem)) << problem;
}

// A finger on the page: trusted pointer events of a touch pointer, where the
// gesture put them, down, moving and up.
TEST_F(FirefoxBidiTest, TouchReachesThePageAsTrustedTouchPointers) {
    std::string problem;
    BidiPage p;
    ASSERT_TRUE(bidiOpenPage(firefox, p, page("touch"), problem)) << problem;
    TouchGesture stroke;
    for (int i = 0; i <= 4; ++i)
        stroke.frames.push_back({{{1, 100.0 + 25 * i, 80.0 + 10 * i}}, 0.02});
    stroke.frames.push_back({});
    ASSERT_TRUE(bidiTouch(firefox, p.context, stroke, problem)) << problem;
    // The page may get the last events after the command's reply.
    json events;
    const double deadline = now() + 20;
    do {
        events = callIn(firefox, p, "return pointers;");
        if (events.is_array() && !events.empty() && events.back()["type"] == "pointerup") break;
        nap(0.05);
    } while (now() < deadline);
    ASSERT_TRUE(events.is_array() && events.size() >= 3) << events.dump();
    for (const json &e : events) {
        EXPECT_TRUE(e["trusted"].get<bool>()) << e.dump();
        EXPECT_TRUE(e["touch"].get<bool>()) << e.dump();
    }
    const json &down = events.front(), &up = events.back();
    EXPECT_EQ(down["type"], "pointerdown") << events.dump();
    EXPECT_EQ(down["x"], 100);
    EXPECT_EQ(down["y"], 80);
    EXPECT_EQ(up["type"], "pointerup") << events.dump();
    EXPECT_EQ(up["x"], 200);
    EXPECT_EQ(up["y"], 120);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const json &e) {
        return e["type"] == "pointermove";
    })) << events.dump();

    stroke.cancel = true;
    EXPECT_FALSE(bidiTouch(firefox, p.context, stroke, problem));
    EXPECT_NE(problem.find("cannot cancel"), std::string::npos) << problem;
}

} // namespace
