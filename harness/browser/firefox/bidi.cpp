/*
 * Drives one Firefox over WebDriver BiDi, from starting the process to opening, scripting,
 * touching and closing pages in it. A start learns the WebSocket address from Firefox's log,
 * connects, and makes the session that the later commands rely on. Commands go through bidiCall,
 * which numbers them, sends JSON over the WebSocket or the slot's relay, and reads messages until
 * the reply with its number turns up. Events read on the way go into a bounded queue in
 * FirefoxBidi, from which bidiWaitForEvent takes them before it reads the connection itself.
 * Failures come back as false with a text in `problem`, which bidiCall prefixes with the method's
 * name.
 */
#include "harness/browser/firefox/bidi.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

#include "harness/browser/browsers.h"
#include "harness/browser/firefox/firefox.h"
#include "harness/browser/page_server.h"
#include "harness/system/clock.h"
#include "harness/system/descriptors.h"

namespace harness {

namespace {

using nlohmann::json;

// What Firefox writes once its remote agent listens.
const std::string LISTENING = "WebDriver BiDi listening on ";
// Events kept that nobody has waited for: at most this many, the oldest
// dropped first.
const size_t KEPT_EVENTS = 1000;

// Waits for Firefox's line that says where it listens, reading its log as it
// grows; the session's address.
bool listeningAddress(const std::string &log, double deadline, std::string &address,
                      std::string &problem) {
    // The follower keeps its place in the log between rounds, so a round looks only at lines that
    // are new since the last one.
    LogFollower follower = followLog(log);
    for (;;) {
        for (const std::string &line : newLogLines(follower)) {
            const size_t at = line.find(LISTENING);
            if (at == std::string::npos) continue;
            address = line.substr(at + LISTENING.size());
            // Trailing slashes and spaces go first, so that the path appended below follows the
            // port directly and does not become "//session".
            while (!address.empty() && (address.back() == '/' || address.back() == ' '))
                address.pop_back();
            address += "/session";
            return true;
        }
        // Checked after the new lines, so an address already in the log is accepted even when the
        // deadline has just passed.
        if (now() > deadline) {
            problem = "Firefox has not said where WebDriver BiDi listens (see " + log + ")";
            return false;
        }
        // The wait is at most a second and no longer than the time left: with 0.3 s to go it is
        // 0.3 s, and past the deadline it is 0, not a negative number.
        waitForLogGrowth(follower, std::min(1.0, std::max(0.0, deadline - now())));
    }
}

// Keeps an event for bidiWaitForEvent.
void keepEvent(FirefoxBidi &f, json &message) {
    // Events are added one at a time, so dropping one at exactly the limit is enough to hold the
    // queue at 1000. Without a limit, a subscription whose events nobody waits for would grow it
    // for as long as commands run.
    if (f.events.size() == KEPT_EVENTS) f.events.pop_front();
    // The params are moved, not copied, so the caller's message has lost them afterwards. The
    // {method, params} shape is what bidiWaitForEvent's matching expects.
    f.events.push_back(
        {{"method", message.value("method", "")}, {"params", std::move(message["params"])}});
}

// One message from the slot's connection, ended by its NUL, until `deadline`.
bool receiveRelayed(FirefoxBidi &f, double deadline, std::string &text, std::string &problem) {
    char buffer[65536];
    for (;;) {
        // Looked for before any read, because one read may bring several messages. If "A", NUL,
        // "B", NUL, "C" arrives, this call returns A, the next returns B without touching the
        // descriptor, and C stays in relayPending until its own NUL comes. A timeout likewise
        // leaves a half-received message there for the next call to complete.
        const size_t end = f.relayPending.find('\0');
        if (end != std::string::npos) {
            text = f.relayPending.substr(0, end);
            f.relayPending.erase(0, end + 1);
            return true;
        }
        pollfd p{f.relay, POLLIN, 0};
        // poll takes milliseconds, so 0.25 s left becomes 250. The time is worked out anew from
        // the deadline each round, so neither signals nor partial messages lengthen the total
        // wait. Past the deadline the timeout is 0, which still picks up bytes that have already
        // arrived.
        const int ready = poll(&p, 1, int(std::max(0.0, deadline - now()) * 1000));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            problem = "no answer through the browser slot in time";
            return false;
        }
        const ssize_t n = read(f.relay, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the stream and a negative count a read error; both mean that no
        // further message can come from this relay.
        if (n <= 0) {
            problem = "the browser slot closed the connection: its Firefox has ended";
            return false;
        }
        f.relayPending.append(buffer, size_t(n));
    }
}

// Sends over the relay if there is one, else over the WebSocket. nextMessage makes the same
// choice, so a command and its reply use the same connection.
bool sendMessage(FirefoxBidi &f, const std::string &text, std::string &problem) {
    if (f.relay < 0) return sendWebSocketText(f.socket, text, problem);
    // The terminator is built with an explicit length, since appending the literal "\0" as a C
    // string would add nothing. The JSON text cannot contain a NUL of its own: dump() escapes
    // control characters, so the byte marks the end unambiguously.
    if (writeAll(f.relay, text + std::string(1, '\0'))) return true;
    problem = "the browser slot's connection is closed";
    return false;
}

// Reads one message, as JSON, until `deadline`.
bool nextMessage(FirefoxBidi &f, double deadline, json &message, std::string &problem) {
    std::string text;
    if (f.relay >= 0 ? !receiveRelayed(f, deadline, text, problem)
                     : !receiveWebSocketMessage(f.socket, deadline, text, problem))
        return false;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object.
    // It therefore takes the same error path as valid JSON of another kind, such as an array.
    message = json::parse(text, nullptr, false);
    if (message.is_object()) return true;
    // Only the first 200 bytes are quoted, to keep a large message from flooding the problem text.
    problem = "WebDriver BiDi sent no JSON object: " + text.substr(0, 200);
    return false;
}

// A number as BiDi gives it: NaN, the infinities and -0 come as strings.
json plainNumber(const json &value) {
    if (value.is_number()) return value;
    // JSON has one plain zero for both signs, so "-0" becomes 0. It has no form for NaN or the
    // infinities, so those strings fall through to null.
    if (value == "-0") return 0;
    return nullptr;
}

// A script's value as BiDi serializes it (a RemoteValue: {type, value}) as
// plain JSON.
json plainValue(const json &remote) {
    const std::string type = remote.value("type", "");
    const json none;
    // The null `none` stands in for a missing "value", as in {type: "undefined"}. Indexing a const
    // json object by an absent key is undefined behaviour, hence the contains() test first.
    const json &value = remote.contains("value") ? remote["value"] : none;
    if (type == "undefined" || type == "null") return nullptr;
    if (type == "number") return plainNumber(value);
    // These already arrive in a form JSON can hold. A bigint stays the string BiDi sends, since a
    // JSON number might lose digits.
    if (type == "string" || type == "boolean" || type == "bigint" || type == "date") return value;
    if (type == "array" || type == "set") {
        json list = json::array();
        // Items are RemoteValues themselves, so nested lists and objects are unwrapped by
        // recursion. A list that comes without its items gives an empty array instead of an error.
        for (const json &item : value.is_array() ? value : json::array())
            list.push_back(plainValue(item));
        return list;
    }
    if (type == "object" || type == "map") {
        json object = json::object();
        // Pairs [key, value], the key a string or, in a map, a value.
        for (const json &pair : value.is_array() ? value : json::array()) {
            if (!pair.is_array() || pair.size() != 2) continue;
            // JSON keys must be strings, so another key is unwrapped and then written as JSON
            // text: a map from the number 1 to "a" becomes {"1": "a"}. Keys that end up with the
            // same text share one entry, and the later pair wins.
            const json key = pair[0].is_string() ? pair[0] : plainValue(pair[0]);
            object[key.is_string() ? key.get<std::string>() : key.dump()] = plainValue(pair[1]);
        }
        return object;
    }
    // Nodes, windows, functions, ...: as BiDi gives them.
    return remote;
}

// The outcome of script.evaluate and script.callFunction.
bool scriptResult(const std::string &method, const json &result, json &value,
                  std::string &problem) {
    // A script that throws still gets a successful reply to its command; the exception shows only
    // in the result's own type. That is why callers check this after bidiCall has returned true.
    if (result.value("type", "") == "success") {
        value = plainValue(result["result"]);
        return true;
    }
    const json details = result.value("exceptionDetails", json::object());
    // If the details hold no text, the whole result is dumped, so the problem still says something
    // about the exception.
    problem = method + ": " + details.value("text", result.dump());
    return false;
}

// The role and name that an element's markup gives it, as proposals for
// Firefox's accessibility to confirm: its ARIA role or its tag's, and its
// label (aria-labelledby, aria-label, an image's alt, its own text for the
// roles named by their content, its title). Firefox names ARIA's img
// "image".
const char *const PROPOSED_ROLES_AND_NAMES = R"(function (...elements) {
  const words = (text) => (text || '').replace(/\s+/g, ' ').trim();
  const implicit = {BUTTON: 'button', IMG: 'image', H1: 'heading', H2: 'heading',
                    H3: 'heading', H4: 'heading', H5: 'heading', H6: 'heading'};
  const byContent = ['button', 'link', 'heading', 'checkbox', 'menuitem', 'tab'];
  return elements.map((e) => {
    let role = words(e.getAttribute('role')).split(' ')[0];
    if (role === 'img') role = 'image';
    if (!role) role = e.tagName === 'A' && e.hasAttribute('href') ? 'link' : implicit[e.tagName] || '';
    const labelledBy = words(e.getAttribute('aria-labelledby')).split(' ')
      .map((id) => document.getElementById(id)).filter(Boolean);
    let name = words(labelledBy.map((l) => l.textContent).join(' '));
    if (!name) name = words(e.getAttribute('aria-label'));
    if (!name && e.tagName === 'IMG') name = words(e.getAttribute('alt'));
    if (!name && byContent.includes(role)) name = words(e.textContent);
    if (!name) name = words(e.getAttribute('title'));
    return [role, name];
  });
})";

// Whether Firefox's accessibility locator finds the node `id` (itself or
// within it: the locator looks at the start node and its descendants) with
// the role and name of `value`.
bool locatedAs(FirefoxBidi &f, const std::string &context, const std::string &id, const json &value,
               bool &found, std::string &problem) {
    json result;
    if (!bidiCall(f, "browsingContext.locateNodes",
                  {{"context", context},
                   {"locator", {{"type", "accessibility"}, {"value", value}}},
                   {"startNodes", json::array({{{"sharedId", id}}})}},
                  CONTROL_REPLY_SECONDS, result, problem))
        return false;
    // Finding some node is not enough, because a descendant may be the one that matches: for a
    // link around an image, asking for the role "image" can return the image. Only a node with the
    // sharedId asked about counts. If the command itself fails, `found` is left as it was.
    found = false;
    for (const json &node : result.value("nodes", json::array()))
        found = found || node.value("sharedId", "") == id;
    return true;
}

} // namespace

// A relay of -1 means there is no descriptor to close. The destructor does not stop Firefox;
// stopFirefoxBidi does that.
FirefoxBidi::~FirefoxBidi() {
    if (relay >= 0) close(relay);
}

bool startFirefoxBidi(FirefoxBidi &f, const BrowserStart &start, std::string &problem) {
    if (start.log.empty()) {
        problem = "Firefox's output must go to a log, where it says its port";
        return false;
    }
    // Taken before Firefox is launched, so the launch itself counts against the time allowed for
    // the listening line.
    const double deadline = now() + CONTROL_START_SECONDS;
    // A copy, because `start` is const and control has to be off. With it off, startFirefox
    // neither writes Marionette's port setting nor passes --marionette, and leaves
    // f.browser.control unset.
    BrowserStart s = start;
    s.control = false;
    f.browser.kind = browserNamed("firefox");
    std::filesystem::create_directories(s.profile);
    // Port 0: Firefox takes a free one, so no two runs reach for the same.
    if (!startFirefox(f.browser, s, {"--remote-debugging-port=0"}, problem) ||
        !listeningAddress(s.log, deadline, f.address, problem) ||
        !openWebSocket(f.socket, f.address, s.network, CONTROL_REPLY_SECONDS, problem)) {
        // The three steps above run in order and stop at the first failure, each needing what the
        // one before produced: a process, then its address, then a socket. Whichever failed, a
        // Firefox that did start must not be left running.
        stopFirefoxBidi(f);
        return false;
    }
    // The session's reply waits for the first window to have loaded, which
    // takes Firefox on a busy machine as long again as listening did.
    json result;
    if (!bidiCall(f, "session.new", {{"capabilities", json::object()}}, CONTROL_START_SECONDS,
                  result, problem)) {
        stopFirefoxBidi(f);
        return false;
    }
    f.session = result.value("sessionId", "");
    return true;
}

// Clearing the session and events keeps them from being taken for those of a later start on the
// same object. The relay is left alone here; the destructor closes it.
void stopFirefoxBidi(FirefoxBidi &f) {
    stopBrowser(f.browser);
    closeWebSocket(f.socket, 0);
    f.session.clear();
    f.events.clear();
}

// One command is in flight at a time: the call reads the connection itself until its reply comes,
// so two calls on the same FirefoxBidi must not overlap, or one could read and discard the other's
// reply.
bool bidiCall(FirefoxBidi &f, const std::string &method, const json &params, double seconds,
              json &result, std::string &problem) {
    // A fresh number for each command is what tells replies apart. If command 7 timed out and its
    // reply arrives while command 8 waits, 7 does not equal 8 and the late reply cannot pass for
    // the new one.
    const int id = f.nextId++;
    const json command = {{"id", id}, {"method", method}, {"params", params}};
    if (!sendMessage(f, command.dump(), problem)) {
        problem = method + ": " + problem;
        return false;
    }
    // One deadline covers all the messages read below, so a steady stream of events cannot keep
    // the call waiting beyond `seconds`.
    const double deadline = now() + seconds;
    for (;;) {
        json message;
        if (!nextMessage(f, deadline, message, problem)) {
            problem = method + ": " + problem;
            return false;
        }
        const std::string type = message.value("type", "");
        if (type == "event") {
            keepEvent(f, message);
            continue;
        }
        // A reply to an earlier command that gave up waiting is skipped.
        if (!message.contains("id") || message["id"] != id) continue;
        if (type == "success") {
            // A reply without a result gives an empty object, so callers can read fields from it
            // with defaults.
            result = message.value("result", json::object());
            return true;
        }
        problem = method + ": " + message.value("error", "error") + ": " +
                  message.value("message", message.dump());
        return false;
    }
}

// Subscribe before the action whose event is wanted. An event that fires earlier is not sent, and
// bidiWaitForEvent would then wait until its deadline.
bool bidiSubscribe(FirefoxBidi &f, const std::vector<std::string> &events, std::string &problem) {
    json result;
    return bidiCall(f, "session.subscribe", {{"events", events}}, CONTROL_REPLY_SECONDS, result,
                    problem);
}

bool bidiWaitForEvent(FirefoxBidi &f, const std::string &method, const std::string &context,
                      double seconds, json &params, std::string &problem) {
    const auto matches = [&](const json &event) {
        return event["method"] == method &&
               (context.empty() || event["params"].value("context", "") == context);
    };
    // Searching uses up the queue. With load of A, load of B and load of C kept, waiting for B
    // drops A, returns B and leaves C; waiting for something absent empties the queue. Wait for
    // events in the order they are expected.
    while (!f.events.empty()) {
        json event = std::move(f.events.front());
        f.events.pop_front();
        if (!matches(event)) continue;
        params = std::move(event["params"]);
        return true;
    }
    const double deadline = now() + seconds;
    for (;;) {
        json message;
        if (!nextMessage(f, deadline, message, problem)) {
            problem = "waiting for " + method + ": " + problem;
            return false;
        }
        // No command is waiting for an answer here, so a reply that turns up belongs to one that
        // gave up earlier and can be dropped.
        if (message.value("type", "") != "event") continue;
        // Rebuilt in the shape of a kept event, so that the same `matches` serves both loops.
        json event = {{"method", message.value("method", "")},
                      {"params", std::move(message["params"])}};
        if (!matches(event)) continue;
        params = std::move(event["params"]);
        return true;
    }
}

bool bidiCreateUserContext(FirefoxBidi &f, std::string &userContext, std::string &problem) {
    json result;
    if (!bidiCall(f, "browser.createUserContext", json::object(), CONTROL_REPLY_SECONDS, result,
                  problem))
        return false;
    userContext = result.value("userContext", "");
    // An empty id counts as failure, since bidiClosePage takes an empty userContext to mean that
    // there is nothing to remove.
    if (!userContext.empty()) return true;
    problem = "browser.createUserContext gave no user context";
    return false;
}

bool bidiUserContexts(FirefoxBidi &f, std::vector<std::string> &userContexts,
                      std::string &problem) {
    json result;
    if (!bidiCall(f, "browser.getUserContexts", json::object(), CONTROL_REPLY_SECONDS, result,
                  problem))
        return false;
    // Cleared only once the command has succeeded, so a failed call leaves the caller's list
    // untouched.
    userContexts.clear();
    for (const json &c : result.value("userContexts", json::array()))
        userContexts.push_back(c.value("userContext", ""));
    return true;
}

bool bidiRemoveUserContext(FirefoxBidi &f, const std::string &userContext, std::string &problem) {
    json result;
    return bidiCall(f, "browser.removeUserContext", {{"userContext", userContext}},
                    CONTROL_REPLY_SECONDS, result, problem);
}

bool bidiCreateWindow(FirefoxBidi &f, const std::string &userContext, std::string &context,
                      std::string &problem) {
    json result;
    if (!bidiCall(f, "browsingContext.create", {{"type", "window"}, {"userContext", userContext}},
                  CONTROL_REPLY_SECONDS, result, problem))
        return false;
    context = result.value("context", "");
    if (!context.empty()) return true;
    problem = "browsingContext.create gave no context";
    return false;
}

// Closes this one context only; its user context, with the cookies and storage in it, remains
// until bidiRemoveUserContext.
bool bidiCloseContext(FirefoxBidi &f, const std::string &context, std::string &problem) {
    json result;
    return bidiCall(f, "browsingContext.close", {{"context", context}}, CONTROL_REPLY_SECONDS,
                    result, problem);
}

bool bidiTopContexts(FirefoxBidi &f, std::vector<BidiPage> &contexts, std::string &problem) {
    json result;
    // Depth 0 leaves out the frames inside each page, so the reply lists top-level contexts alone.
    if (!bidiCall(f, "browsingContext.getTree", {{"maxDepth", 0}}, CONTROL_REPLY_SECONDS, result,
                  problem))
        return false;
    contexts.clear();
    // The braces fill BidiPage by position, so their order must stay that of its fields:
    // userContext, context, clientWindow.
    for (const json &c : result.value("contexts", json::array()))
        contexts.push_back(
            {c.value("userContext", ""), c.value("context", ""), c.value("clientWindow", "")});
    return true;
}

// The window command takes a client window's id, not a context's, so the id is looked up in the
// tree first. `context` must be top-level: a frame's id is not in that list and ends as a problem.
bool bidiPlaceWindow(FirefoxBidi &f, const std::string &context, int width, int height,
                     std::string &problem) {
    std::vector<BidiPage> contexts;
    if (!bidiTopContexts(f, contexts, problem)) return false;
    const auto found = std::find_if(contexts.begin(), contexts.end(),
                                    [&](const BidiPage &c) { return c.context == context; });
    if (found == contexts.end() || found->clientWindow.empty()) {
        problem = "browsingContext.getTree gives no window of " + context;
        return false;
    }
    json result;
    // Position and size belong to the state "normal"; a maximized or minimized window takes none.
    return bidiCall(f, "browser.setClientWindowState",
                    {{"clientWindow", found->clientWindow},
                     {"state", "normal"},
                     {"x", 0},
                     {"y", 0},
                     {"width", width},
                     {"height", height}},
                    CONTROL_REPLY_SECONDS, result, problem);
}

bool bidiNavigate(FirefoxBidi &f, const std::string &context, const std::string &address,
                  std::string &problem) {
    json result;
    // With "complete" the reply is held back until the page has loaded, which is why this waits
    // the longer CONTROL_START_SECONDS.
    return bidiCall(f, "browsingContext.navigate",
                    {{"context", context}, {"url", address}, {"wait", "complete"}},
                    CONTROL_START_SECONDS, result, problem);
}

bool bidiEvaluate(FirefoxBidi &f, const std::string &context, const std::string &expression,
                  json &value, std::string &problem) {
    json result;
    // Two kinds of failure end here: the command fails or times out in bidiCall, or the script
    // throws, which scriptResult reports. Ownership "none" asks for no handles, so evaluated
    // objects are not kept alive in the page for the harness.
    return bidiCall(f, "script.evaluate",
                    {{"expression", expression},
                     {"target", {{"context", context}}},
                     {"awaitPromise", true},
                     {"resultOwnership", "none"}},
                    CONTROL_REPLY_SECONDS, result, problem) &&
           scriptResult("script.evaluate", result, value, problem);
}

bool bidiCallFunction(FirefoxBidi &f, const std::string &context, const std::string &body,
                      json &value, std::string &problem) {
    json result;
    // The body needs its own `return` to give a value: "return 1 + 1" gives 2, while "1 + 1" gives
    // null. The newlines around it keep a body that ends in a // comment from swallowing the
    // closing brace.
    return bidiCall(f, "script.callFunction",
                    {{"functionDeclaration", "function () {\n" + body + "\n}"},
                     {"target", {{"context", context}}},
                     {"arguments", json::array()},
                     {"awaitPromise", true},
                     {"resultOwnership", "none"}},
                    CONTROL_REPLY_SECONDS, result, problem) &&
           scriptResult("script.callFunction", result, value, problem);
}

bool bidiTouch(FirefoxBidi &f, const std::string &context, const TouchGesture &gesture,
               std::string &problem) {
    // Refused before anything is sent, so the page sees no part of such a gesture.
    if (gesture.cancel) {
        problem = "firefox: WebDriver's actions cannot cancel a touch";
        return false;
    }
    json result;
    // The reply comes once the whole gesture has been given.
    const bool sent = bidiCall(f, "input.performActions",
                               {{"context", context}, {"actions", touchActions(gesture)}},
                               CONTROL_REPLY_SECONDS + gestureSeconds(gesture), result, problem);
    // Whatever happened, no finger stays down for the next gesture.
    std::string releasing;
    // Runs even when the gesture failed. Its own error goes to `problem` only if the gesture was
    // sent; otherwise it lands in `releasing` and the first, more telling problem is kept.
    const bool released = bidiCall(f, "input.releaseActions", {{"context", context}},
                                   CONTROL_REPLY_SECONDS, result, sent ? problem : releasing);
    return sent && released;
}

// Works in three steps: locate the elements, have one script propose a role and name for all of
// them, then ask the locator about each. An element costs up to three locator calls, each with its
// own reply time, so a broad selector can take long.
bool bidiAccessibleNodes(FirefoxBidi &f, const std::string &context, const std::string &elements,
                         std::vector<AccessibleNode> &nodes, std::string &problem) {
    json found;
    if (!bidiCall(f, "browsingContext.locateNodes",
                  {{"context", context}, {"locator", {{"type", "css"}, {"value", elements}}}},
                  CONTROL_REPLY_SECONDS, found, problem))
        return false;
    // ids, references and the script's answers share one order, so index i means the same element
    // in all three. A sharedId passed as an argument reaches the function as the DOM node itself.
    std::vector<std::string> ids;
    json references = json::array();
    for (const json &node : found.value("nodes", json::array())) {
        ids.push_back(node.value("sharedId", ""));
        references.push_back({{"sharedId", ids.back()}});
    }
    json result, proposed;
    if (!bidiCall(f, "script.callFunction",
                  {{"functionDeclaration", PROPOSED_ROLES_AND_NAMES},
                   {"target", {{"context", context}}},
                   {"arguments", references},
                   {"awaitPromise", false},
                   {"resultOwnership", "none"}},
                  CONTROL_REPLY_SECONDS, result, problem) ||
        !scriptResult("script.callFunction", result, proposed, problem))
        return false;
    // The loop below indexes `proposed` by the position in `ids`, so the lengths must agree. A
    // selector that matches nothing passes with both at 0 and gives an empty list.
    if (!proposed.is_array() || proposed.size() != ids.size()) {
        problem = "no role and name proposed for each of " + elements + ": " + proposed.dump();
        return false;
    }
    // All pairs are checked before `nodes` is touched, so the string conversions below cannot
    // throw.
    for (const json &pair : proposed)
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            problem = "a role and name proposed as other than two strings: " + pair.dump();
            return false;
        }
    nodes.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        AccessibleNode node;
        node.role = proposed[i][0].get<std::string>();
        node.name = proposed[i][1].get<std::string>();
        // Only what was proposed is asked for: an element with a role but no name is checked by
        // role alone, and one with neither is not checked at all.
        json both = json::object();
        if (!node.role.empty()) both["role"] = node.role;
        if (!node.name.empty()) both["name"] = node.name;
        bool confirmed = false;
        // For a proposed "button" named "Save", one call settles it if Firefox agrees. If Firefox
        // names the button otherwise, this finds nothing, the two calls below confirm the role but
        // not the name, and the node becomes "button" with "".
        if (!both.empty() && !locatedAs(f, context, ids[i], both, confirmed, problem)) return false;
        // Not both as proposed: each on its own, the other given up.
        if (!confirmed && both.size() == 2) {
            bool role = false, name = false;
            if (!locatedAs(f, context, ids[i], {{"role", node.role}}, role, problem) ||
                !locatedAs(f, context, ids[i], {{"name", node.name}}, name, problem))
                return false;
            if (!role) node.role.clear();
            if (!name) node.name.clear();
        } else if (!confirmed) {
            // Reached when a lone role or name was not confirmed, or none was proposed. The blank
            // node is still added, so `nodes` keeps one entry for each element, in the order
            // located.
            node = AccessibleNode{};
        }
        nodes.push_back(node);
    }
    return true;
}

bool bidiOpenPage(FirefoxBidi &f, BidiPage &page, const std::string &address,
                  std::string &problem) {
    // Each step writes its id into `page` as it succeeds and the next step uses it. After a failed
    // window or navigation, page.userContext is therefore set, and bidiClosePage can clean up from
    // it.
    return bidiCreateUserContext(f, page.userContext, problem) &&
           bidiCreateWindow(f, page.userContext, page.context, problem) &&
           bidiNavigate(f, page.context, address, problem);
}

bool bidiClosePage(FirefoxBidi &f, BidiPage &page, std::string &problem) {
    // Nothing was opened, or the page was closed before, so closing twice does no harm.
    if (page.userContext.empty()) return true;
    const bool removed = bidiRemoveUserContext(f, page.userContext, problem);
    // Reset even if the removal failed: the ids are gone afterwards, and a second bidiClosePage
    // returns true without trying again.
    page = BidiPage{};
    return removed;
}

} // namespace harness
