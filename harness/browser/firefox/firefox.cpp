// Firefox ESR with a profile of the run's own: the settings of user.js
// beside this file, and the run's own after them. Its control is Marionette
// (marionette.h): WebDriver's ExecuteScript, Navigate and actions with
// pointers of type "touch", which reach the page as the browser's own
// trusted touch and pointer events, but cannot cancel a touch. Its start
// and its touch actions serve WebDriver BiDi's Firefox too (firefox.h). On a
// browser slot (firefox_slot.cpp) its control is WebDriver BiDi, with the
// same commands: script.callFunction, browsingContext.navigate and
// input.performActions with touch pointers, and the accessibility locator.
#include <cmath>

#include "harness/browser/browser.h"
#include "harness/browser/firefox/firefox.h"
#include "harness/browser/firefox/marionette.h"
#include "harness/browser/profile.h"
#include "harness/system/files.h"

namespace harness {

namespace {

using nlohmann::json;

// The narrowest window Firefox makes as it comes, in CSS pixels.
const int FIREFOX_MIN_WIDTH = 500;

struct FirefoxControl : PageControl {
    std::string profile;                    // where Firefox writes Marionette's port
    pid_t network = -1;                     // the network its port is in
    std::unique_ptr<Marionette> marionette; // once a connection is tried
};

// The settings every profile starts from (user.js, found where the build
// says the harness's sources are).
bool commonPrefs(std::string &prefs, std::string &problem) {
    prefs = readFile(TAVROLIN_FIREFOX_USER_JS);
    if (!prefs.empty()) return true;
    problem = "cannot read Firefox's settings from " TAVROLIN_FIREFOX_USER_JS;
    return false;
}

// Anything else to the proxy where nothing listens; 127.0.0.1 directly.
std::string proxyPrefs() {
    std::string prefs = "// Anything else to a proxy where nothing listens; 127.0.0.1 directly.\n"
                        "user_pref(\"network.proxy.type\", 1);\n";
    for (const char *kind : {"http", "ssl", "socks"})
        prefs += "user_pref(\"network.proxy." + std::string(kind) + "\", \"" + PROXY_HOST +
                 "\");\nuser_pref(\"network.proxy." + kind + "_port\", " +
                 std::to_string(PROXY_PORT) + ");\n";
    return prefs + "user_pref(\"network.proxy.socks_remote_dns\", true);\n"
                   "user_pref(\"network.proxy.no_proxies_on\", \"localhost, 127.0.0.1\");\n"
                   "user_pref(\"network.proxy.allow_hijacking_localhost\", false);\n";
}

} // namespace

bool startFirefox(RunningBrowser &b, const BrowserStart &s,
                  const std::vector<std::string> &switches, std::string &problem) {
    Command command = browserCommand(s);
    if (!startSessionBus(b, s, command, problem)) return false;
    const std::string profile = s.profile + "/firefox";
    // The window's place and size, as Firefox keeps them between runs:
    // its size in CSS pixels.
    const int width = scaled(s.width, s.scale), height = scaled(s.height, s.scale);
    const json size = {{"chrome://browser/content/browser.xhtml",
                        {{"main-window",
                          {{"screenX", "0"},
                           {"screenY", "0"},
                           {"width", std::to_string(width)},
                           {"height", std::to_string(height)},
                           {"sizemode", "normal"}}}}}};
    std::string prefs;
    if (!commonPrefs(prefs, problem)) return false;
    prefs += proxyPrefs();
    if (!s.webgl)
        prefs +=
            "// This run shows a browser without WebGL.\nuser_pref(\"webgl.disabled\", true);\n";
    if (s.scale != 1)
        prefs += "// A screen of this many device pixels per CSS pixel.\n"
                 "user_pref(\"layout.css.devPixelsPerPx\", \"" +
                 scaleText(s.scale) + "\");\n";
    if (s.coarsePointer)
        prefs += "// A finger as the only pointer (1: coarse).\n"
                 "user_pref(\"ui.primaryPointerCapabilities\", 1);\n"
                 "user_pref(\"ui.allPointerCapabilities\", 1);\n";
    if (s.reducedMotion) prefs += "// Less motion.\nuser_pref(\"ui.prefersReducedMotion\", 1);\n";
    // Marionette on a port Firefox chooses and writes to the profile.
    if (s.control)
        prefs += std::string("// Marionette, on a port of its choice.\n") + MARIONETTE_ANY_PORT;
    // Firefox keeps its window at least 500 CSS pixels wide (the
    // --window-min-width of its style sheets); a narrower one, as on a
    // phone, with that minimum lifted by a style sheet of the profile's.
    const bool narrow = width < FIREFOX_MIN_WIDTH;
    if (narrow)
        prefs += "// The profile's userChrome.css, for a window narrower than usual.\n"
                 "user_pref(\"toolkit.legacyUserProfileCustomizations.stylesheets\", true);\n";
    if (!writeFile(profile + "/user.js", prefs) ||
        !writeFile(profile + "/xulstore.json", size.dump()) ||
        (narrow && !writeFile(profile + "/chrome/userChrome.css",
                              ":root { --window-min-width: 0px !important; }\n"))) {
        problem = "cannot write Firefox's profile in " + profile;
        return false;
    }
    command.env.push_back("MOZ_ENABLE_WAYLAND=0");
    command.env.push_back("MOZ_CRASHREPORTER_DISABLE=1");
    // Without it, Firefox ignores services.settings.server and asks
    // Mozilla's remote settings server.
    command.env.push_back("MOZ_REMOTE_SETTINGS_DEVTOOLS=1");
    command.argv = {"firefox-esr", "-profile", profile, "-no-remote", "-new-instance"};
    if (s.control) command.argv.push_back("--marionette");
    command.argv.insert(command.argv.end(), switches.begin(), switches.end());
    command.argv.push_back(s.address);
    b.processes.browser = startTied(command);
    if (b.processes.browser <= 0) {
        problem = "cannot start " + command.argv[0];
        return false;
    }
    if (s.control) {
        auto control = std::make_unique<FirefoxControl>();
        control->profile = profile;
        control->network = s.network;
        b.control = std::move(control);
    }
    return true;
}

namespace {

bool start(RunningBrowser &b, const BrowserStart &s, std::string &problem) {
    return startFirefox(b, s, {}, problem);
}

// Marionette's session, started at the first use.
Marionette *connected(PageControl &control, std::string &problem) {
    FirefoxControl &firefox = static_cast<FirefoxControl &>(control);
    if (firefox.marionette && firefox.marionette->session) return firefox.marionette.get();
    firefox.marionette = std::make_unique<Marionette>();
    return connectMarionette(*firefox.marionette, firefox.profile, firefox.network,
                             CONTROL_START_SECONDS, problem)
               ? firefox.marionette.get()
               : nullptr;
}

// The test's page on a browser slot, or nullptr for a Firefox of its own.
FirefoxSlotPage *onSlot(PageControl &control) {
    return dynamic_cast<FirefoxSlotPage *>(&control);
}

bool evaluate(PageControl &control, const std::string &body, json &value, std::string &problem) {
    if (FirefoxSlotPage *slot = onSlot(control))
        return bidiCallFunction(slot->bidi, slot->page.context, body, value, problem);
    Marionette *m = connected(control, problem);
    return m && marionetteCall(*m, "WebDriver:ExecuteScript",
                               {{"script", body}, {"args", json::array()}}, CONTROL_REPLY_SECONDS,
                               value, problem);
}

// WebDriver has no tree: it computes an element's role and label, one
// element at a time.
bool accessibleNodes(PageControl &control, const std::string &elements,
                     std::vector<AccessibleNode> &nodes, std::string &problem) {
    if (FirefoxSlotPage *slot = onSlot(control))
        return bidiAccessibleNodes(slot->bidi, slot->page.context, elements, nodes, problem);
    Marionette *m = connected(control, problem);
    json found;
    if (!m || !marionetteCall(*m, "WebDriver:FindElements",
                              {{"using", "css selector"}, {"value", elements}},
                              CONTROL_REPLY_SECONDS, found, problem))
        return false;
    if (found.is_object() && found.contains("value")) found = found["value"];
    if (!found.is_array()) {
        problem = "WebDriver:FindElements gave " + found.dump();
        return false;
    }
    nodes.clear();
    for (const json &element : found) {
        const std::string id = element.begin().value().get<std::string>();
        json role, label;
        if (!marionetteCall(*m, "WebDriver:GetComputedRole", {{"id", id}}, CONTROL_REPLY_SECONDS,
                            role, problem) ||
            !marionetteCall(*m, "WebDriver:GetComputedLabel", {{"id", id}}, CONTROL_REPLY_SECONDS,
                            label, problem))
            return false;
        if (role.is_object()) role = role["value"];
        if (label.is_object()) label = label["value"];
        AccessibleNode node;
        node.role = role.is_string() ? role.get<std::string>() : role.dump();
        node.name = label.is_string() ? label.get<std::string>() : label.dump();
        // ARIA's img role, which WebDriver may give by ARIA's name; Firefox,
        // as Chromium's tree, names it "image".
        if (node.role == "img") node.role = "image";
        nodes.push_back(node);
    }
    return true;
}

bool navigate(PageControl &control, const std::string &address, std::string &problem) {
    if (FirefoxSlotPage *slot = onSlot(control))
        return bidiNavigate(slot->bidi, slot->page.context, address, problem);
    Marionette *m = connected(control, problem);
    json result;
    // WebDriver's navigation waits for the new page to load.
    return m && marionetteCall(*m, "WebDriver:Navigate", {{"url", address}}, CONTROL_START_SECONDS,
                               result, problem);
}

// Whether finger `id` is somewhere new in `frame`: moved, or about to go
// down (where it goes down).
bool fingerMoves(const TouchFrame &last, const TouchFrame &frame, int id) {
    const TouchPoint *now = finger(frame, id), *before = finger(last, id);
    return now && (!before || now->x != before->x || now->y != before->y);
}

} // namespace

// One pointer source of type "touch" per finger. Each frame is ticks of all
// the sources at once: a tick for each finger that moves (or is about to go
// down, to place it), then a tick for each finger pressed or lifted, the
// others pausing, then a pause of the frame's time. Two fingers moving or
// lifting in the same tick reach the page as one: it gets the pointer event
// of only one of them.
json touchActions(const TouchGesture &gesture) {
    const std::vector<int> ids = fingers(gesture);
    std::vector<json> actions(ids.size(), json::array());
    const TouchFrame none;
    const TouchFrame *last = &none;
    for (const TouchFrame &frame : gesture.frames) {
        for (int moving : ids) {
            if (!fingerMoves(*last, frame, moving)) continue;
            for (size_t i = 0; i < ids.size(); ++i) {
                const TouchPoint *now = finger(frame, ids[i]);
                if (ids[i] == moving)
                    actions[i].push_back({{"type", "pointerMove"},
                                          {"origin", "viewport"},
                                          {"x", now->x},
                                          {"y", now->y},
                                          {"duration", 0}});
                else
                    actions[i].push_back({{"type", "pause"}, {"duration", 0}});
            }
        }
        for (int changing : ids) {
            const bool now = finger(frame, changing), before = finger(*last, changing);
            if (now == before) continue;
            for (size_t i = 0; i < ids.size(); ++i)
                if (ids[i] != changing)
                    actions[i].push_back({{"type", "pause"}, {"duration", 0}});
                else if (now)
                    actions[i].push_back({{"type", "pointerDown"}, {"button", 0}});
                else
                    actions[i].push_back({{"type", "pointerUp"}, {"button", 0}});
        }
        for (json &a : actions)
            a.push_back({{"type", "pause"}, {"duration", std::lround(frame.seconds * 1000)}});
        last = &frame;
    }
    // The fingers still down lift, one by one.
    for (int lifting : ids) {
        if (!finger(*last, lifting)) continue;
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == lifting)
                actions[i].push_back({{"type", "pointerUp"}, {"button", 0}});
            else
                actions[i].push_back({{"type", "pause"}, {"duration", 0}});
    }
    json sources = json::array();
    for (size_t i = 0; i < ids.size(); ++i) {
        sources.push_back({{"type", "pointer"},
                           {"id", "finger" + std::to_string(ids[i])},
                           {"parameters", {{"pointerType", "touch"}}},
                           {"actions", actions[i]}});
    }
    return sources;
}

namespace {

bool touch(PageControl &control, const TouchGesture &gesture, std::string &problem) {
    if (gesture.cancel) {
        problem = "firefox: WebDriver's actions cannot cancel a touch";
        return false;
    }
    if (FirefoxSlotPage *slot = onSlot(control))
        return bidiTouch(slot->bidi, slot->page.context, gesture, problem);
    Marionette *m = connected(control, problem);
    if (!m) return false;
    json result;
    // The reply comes once the whole gesture has been given.
    const bool sent =
        marionetteCall(*m, "WebDriver:PerformActions", {{"actions", touchActions(gesture)}},
                       CONTROL_REPLY_SECONDS + gestureSeconds(gesture), result, problem);
    // Whatever happened, no finger stays down for the next gesture.
    std::string releasing;
    const bool released = marionetteCall(*m, "WebDriver:ReleaseActions", json::object(),
                                         CONTROL_REPLY_SECONDS, result, sent ? problem : releasing);
    return sent && released;
}

constexpr BrowserBackend firefox() {
    BrowserBackend b;
    b.name = "firefox";
    b.versionCommand = "firefox-esr --version";
    b.titleSuffix = " \xe2\x80\x94 Mozilla Firefox";
    b.showsTabs = true;   // the page in a tab
    b.webglSwitch = true; // webgl.disabled
    b.touchControl = "Firefox's Marionette";
    // WebDriver's actions can only lift a finger: cancelsTouch stays false.
    b.coarsePointerSetting = true; // ui.primaryPointerCapabilities
    b.screenReaderFocusMode = true;
    b.start = start;
    b.evaluate = evaluate;
    b.navigate = navigate;
    b.accessibleNodes = accessibleNodes;
    b.touch = touch;
    // A context's window is a normal window of Firefox, with tabs, titled
    // as the browser's own.
    b.contextTitleSuffix = b.titleSuffix;
    b.contextShowsTabs = true;
    b.startForSlot = startFirefoxForSlot;
    b.slotControl = firefoxSlotControl;
    b.leftInSlot = firefoxLeftInSlot;
    b.openContext = openFirefoxContext;
    b.closeContext = closeFirefoxContext;
    return b;
}

} // namespace

extern const BrowserBackend FIREFOX_BACKEND;
const BrowserBackend FIREFOX_BACKEND = firefox();

} // namespace harness
