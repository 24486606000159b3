#include "harness/touch_input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "harness/clock.h"
#include "harness/devtools_pipe.h"
#include "harness/marionette.h"

namespace harness {

using nlohmann::json;

namespace {

// How long a command of the remote control may take on a busy machine.
const double REPLY_SECONDS = 20;
// How long Firefox may take to start and listen.
const double START_SECONDS = 60;

bool hasFinger(const TouchFrame &frame, int id) {
    return std::any_of(frame.points.begin(), frame.points.end(),
                       [id](const TouchPoint &p) { return p.id == id; });
}

const TouchPoint *finger(const TouchFrame &frame, int id) {
    for (const TouchPoint &p : frame.points)
        if (p.id == id) return &p;
    return nullptr;
}

// The ids of every finger of the gesture, in order of first appearance.
std::vector<int> fingers(const TouchGesture &gesture) {
    std::vector<int> ids;
    for (const TouchFrame &f : gesture.frames)
        for (const TouchPoint &p : f.points)
            if (std::find(ids.begin(), ids.end(), p.id) == ids.end()) ids.push_back(p.id);
    return ids;
}

// Chromium: the page's session, attached at the first use.
bool chromiumSession(BrowserProcesses &b, std::string &session, std::string &problem) {
    if (!b.devtools) {
        problem = "chromium was started without its remote debugging pipe";
        return false;
    }
    if (b.devtools->session.empty())
        b.devtools->session = attachToPage(*b.devtools, START_SECONDS, problem);
    session = b.devtools->session;
    return !session.empty();
}

// Each frame is one Input.dispatchTouchEvent (two when fingers lift while
// others stay): the browser compares its points with the last event's and
// presses and moves fingers accordingly; a touchEnd lifts the fingers it
// lists. An empty frame ends every touch.
//
// The events go out on the gesture's own clock, as a touch screen sends
// them, and the answers are read once the gesture is over: the browser
// answers a dispatch only after the page has handled it, which on a busy
// machine takes long enough to turn a tap that waited for it into a long
// press.
bool chromiumTouch(BrowserProcesses &b, const TouchGesture &gesture, std::string &problem) {
    std::string session;
    if (!chromiumSession(b, session, problem)) return false;
    const char *const method = "Input.dispatchTouchEvent";
    std::vector<int> sent;
    auto dispatch = [&](const char *type, const json &points) {
        const int id = devToolsSend(*b.devtools, method, {{"type", type}, {"touchPoints", points}},
                                    session, problem);
        if (id) sent.push_back(id);
        return id != 0;
    };
    json last = json::array();
    const TouchFrame none;
    const TouchFrame *before = &none;
    bool down = false;
    double due = now();
    for (const TouchFrame &frame : gesture.frames) {
        json points = json::array();
        for (const TouchPoint &p : frame.points)
            points.push_back({{"x", p.x}, {"y", p.y}, {"id", p.id}});
        // A touchMove keeps the fingers it leaves out down: those lifted
        // while others stay need a touchEnd of their own, which lifts only
        // the fingers it lists.
        json lifted = json::array();
        for (const TouchPoint &p : before->points)
            if (!frame.points.empty() && !hasFinger(frame, p.id))
                lifted.push_back({{"x", p.x}, {"y", p.y}, {"id", p.id}});
        if (!lifted.empty()) {
            if (!dispatch("touchEnd", lifted)) return false;
            last = json::array();
            for (const TouchPoint &p : before->points)
                if (hasFinger(frame, p.id)) last.push_back({{"x", p.x}, {"y", p.y}, {"id", p.id}});
        }
        const char *type = frame.points.empty() ? "touchEnd" : down ? "touchMove" : "touchStart";
        // Fingers that stay where they were: nothing to tell.
        if (points != last && !dispatch(type, points)) return false;
        last = points;
        before = &frame;
        down = !frame.points.empty();
        due += frame.seconds;
        nap(std::max(0.0, due - now()));
    }
    if (down && !dispatch(gesture.cancel ? "touchCancel" : "touchEnd", json::array())) return false;
    for (const int id : sent)
        if (devToolsReply(*b.devtools, id, method, REPLY_SECONDS, problem).is_null()) {
            // A refused event may have left fingers down: none is left for
            // the next gesture, if the browser still listens.
            std::string ending;
            devToolsCall(*b.devtools, method,
                         {{"type", "touchCancel"}, {"touchPoints", json::array()}}, session,
                         REPLY_SECONDS, ending);
            return false;
        }
    return true;
}

bool firefoxConnected(BrowserProcesses &b, std::string &problem) {
    if (b.marionettePort == 0) {
        problem = "firefox was started without Marionette";
        return false;
    }
    if (b.marionette && b.marionette->session) return true;
    b.marionette = std::make_shared<Marionette>();
    return connectMarionette(*b.marionette, b.marionettePort, b.network, START_SECONDS, problem);
}

// Whether finger `id` is somewhere new in `frame`: moved, or about to go
// down (where it goes down).
bool fingerMoves(const TouchFrame &last, const TouchFrame &frame, int id) {
    const TouchPoint *now = finger(frame, id), *before = finger(last, id);
    return now && (!before || now->x != before->x || now->y != before->y);
}

// One pointer source of type "touch" per finger. Each frame is ticks of all
// the sources at once: a tick for each finger that moves (or is about to go
// down, to place it), then a tick for each finger pressed or lifted, the
// others pausing, then a pause of the frame's time. Two fingers moving or
// lifting in the same tick reach the page as one: it gets the pointer event
// of only one of them.
json firefoxActions(const TouchGesture &gesture) {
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
            const bool now = hasFinger(frame, changing), before = hasFinger(*last, changing);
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
        if (!hasFinger(*last, lifting)) continue;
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

bool firefoxTouch(BrowserProcesses &b, const TouchGesture &gesture, std::string &problem) {
    if (gesture.cancel) {
        problem = "firefox: WebDriver's actions cannot cancel a touch";
        return false;
    }
    if (!firefoxConnected(b, problem)) return false;
    json result;
    // The reply comes once the whole gesture has been given.
    double seconds = REPLY_SECONDS;
    for (const TouchFrame &frame : gesture.frames)
        seconds += frame.seconds;
    const bool sent =
        marionetteCall(*b.marionette, "WebDriver:PerformActions",
                       {{"actions", firefoxActions(gesture)}}, seconds, result, problem);
    // Whatever happened, no finger stays down for the next gesture.
    std::string releasing;
    const bool released = marionetteCall(*b.marionette, "WebDriver:ReleaseActions", json::object(),
                                         REPLY_SECONDS, result, sent ? problem : releasing);
    return sent && released;
}

} // namespace

bool browserHasRealTouch(BrowserKind kind) {
    return kind == CHROMIUM || kind == FIREFOX;
}

bool browserCanCancelTouch(BrowserKind kind) {
    return kind == CHROMIUM;
}

bool sendTouch(BrowserProcesses &b, const TouchGesture &gesture, std::string &problem) {
    switch (b.kind) {
    case CHROMIUM: return chromiumTouch(b, gesture, problem);
    case FIREFOX: return firefoxTouch(b, gesture, problem);
    case EPIPHANY: break;
    }
    problem = "epiphany: no real touch input (WebKitWebDriver has no touch actions)";
    return false;
}

namespace {

// Runs `body`, a function's body, in the page and gives what it returns.
bool pageScript(BrowserProcesses &b, const std::string &body, json &value, std::string &problem) {
    if (b.kind == CHROMIUM) {
        std::string session;
        if (!chromiumSession(b, session, problem)) return false;
        const json result =
            devToolsCall(*b.devtools, "Runtime.evaluate",
                         {{"expression", "(() => { " + body + " })()"}, {"returnByValue", true}},
                         session, REPLY_SECONDS, problem);
        if (result.is_null()) return false;
        if (result.contains("exceptionDetails")) {
            problem = "Runtime.evaluate: " + result["exceptionDetails"].dump();
            return false;
        }
        value = result["result"].value("value", json());
        return true;
    }
    if (b.kind == FIREFOX)
        return firefoxConnected(b, problem) &&
               marionetteCall(*b.marionette, "WebDriver:ExecuteScript",
                              {{"script", body}, {"args", json::array()}}, REPLY_SECONDS, value,
                              problem);
    problem = "epiphany: no remote control";
    return false;
}

} // namespace

bool elementRect(BrowserProcesses &b, const std::string &selector, ViewportRect &rect,
                 std::string &problem) {
    const std::string script = "const r = document.querySelector(" + json(selector).dump() +
                               ").getBoundingClientRect(); return [r.x, r.y, r.width, r.height];";
    json value;
    if (!pageScript(b, script, value, problem)) return false;
    if (!value.is_array() || value.size() != 4 ||
        !std::all_of(value.begin(), value.end(), [](const json &v) { return v.is_number(); })) {
        problem = "no rectangle for " + selector + ": " + value.dump();
        return false;
    }
    rect = {value[0].get<double>(), value[1].get<double>(), value[2].get<double>(),
            value[3].get<double>()};
    return true;
}

bool focusedElement(BrowserProcesses &b, std::string &id, std::string &problem) {
    json value;
    if (!pageScript(b,
                    "const e = document.activeElement; "
                    "return e && e !== document.body && e.id || 'none';",
                    value, problem))
        return false;
    if (!value.is_string()) {
        problem = "no element id: " + value.dump();
        return false;
    }
    id = value.get<std::string>();
    return true;
}

} // namespace harness
