// Firefox ESR driven through WebDriver BiDi, so that one Firefox can show
// the pages of many tests, each page in a user context of its own (its own
// cookies, storage and cache, as a new profile has them) and a window of
// that context. Firefox is started as the backend starts it (firefox.h),
// with --remote-debugging-port=0: it takes a free port and says which in its
// output ("WebDriver BiDi listening on ws://127.0.0.1:PORT"), where the
// harness reads it, then a BiDi session is made over ws://.../session
// (system/websocket.h). Commands are JSON {id, method, params}; the reply
// with the same id says "success" with a result or "error"; events that come
// meanwhile (only those asked for with bidiSubscribe) are kept for
// bidiWaitForEvent. Each call waits CONTROL_REPLY_SECONDS for its reply
// (a navigation CONTROL_START_SECONDS; the start that long for Firefox to
// listen, then as long again for the session) and says why it failed in
// `problem`, as the backends' controls do.
#pragma once

#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/browser/browser.h"
#include "harness/browser/touch_gesture.h"
#include "harness/system/websocket.h"

namespace harness {

struct FirefoxBidi {
    RunningBrowser browser; // Firefox's processes (no Marionette control)
    WebSocket socket;
    std::string address;               // ws://127.0.0.1:PORT/session
    std::string session;               // the session's id, once made
    int nextId = 1;                    // of the next command
    std::deque<nlohmann::json> events; // {method, params} each, oldest first
    // A browser slot's connection in place of the WebSocket, when not -1:
    // the slot holds Firefox's WebSocket and session, and relays each
    // message whole, ended by a NUL byte (firefox/firefox_slot.cpp).
    int relay = -1;
    std::string relayPending; // read from it after its last NUL
    FirefoxBidi() = default;
    // It owns the relay's descriptor, which a copy would close twice.
    FirefoxBidi(const FirefoxBidi &) = delete;
    FirefoxBidi &operator=(const FirefoxBidi &) = delete;
    ~FirefoxBidi();
};

// A page of a test's own: a user context and a window (a top-level browsing
// context) in it, and the window on the screen (its client window).
struct BidiPage {
    std::string userContext;
    std::string context;
    std::string clientWindow = "";
};

// Starts Firefox as `start` says (its log, which must be a file, is where
// the port is read; `start.control` is ignored: no Marionette), connects and
// makes the session. Its first window shows start.address, in the default
// user context, and stays: Firefox keeps running while pages come and go.
bool startFirefoxBidi(FirefoxBidi &f, const BrowserStart &start, std::string &problem);
// Ends Firefox at once, with its processes, then the connection.
void stopFirefoxBidi(FirefoxBidi &f);

// Sends the command and waits up to `seconds` for its reply; its result.
bool bidiCall(FirefoxBidi &f, const std::string &method, const nlohmann::json &params,
              double seconds, nlohmann::json &result, std::string &problem);
// Asks for the events named (e.g. "browsingContext.load") from every context.
bool bidiSubscribe(FirefoxBidi &f, const std::vector<std::string> &events, std::string &problem);
// Waits up to `seconds` for the event `method` about `context` (its params'
// "context"; any when empty), taking it from those kept if it has come
// already; its params. The events that came before it, of any name, are
// dropped.
bool bidiWaitForEvent(FirefoxBidi &f, const std::string &method, const std::string &context,
                      double seconds, nlohmann::json &params, std::string &problem);

// The user contexts: browser.createUserContext, browser.getUserContexts
// (the default one, "default", among them) and browser.removeUserContext,
// which closes its windows.
bool bidiCreateUserContext(FirefoxBidi &f, std::string &userContext, std::string &problem);
bool bidiUserContexts(FirefoxBidi &f, std::vector<std::string> &userContexts, std::string &problem);
bool bidiRemoveUserContext(FirefoxBidi &f, const std::string &userContext, std::string &problem);

// A new window in the user context (browsingContext.create), its context.
bool bidiCreateWindow(FirefoxBidi &f, const std::string &userContext, std::string &context,
                      std::string &problem);
bool bidiCloseContext(FirefoxBidi &f, const std::string &context, std::string &problem);
// Every top-level browsing context (browsingContext.getTree), each with its
// user context and client window.
bool bidiTopContexts(FirefoxBidi &f, std::vector<BidiPage> &contexts, std::string &problem);
// The context's window (its client window, browser.setClientWindowState) of
// `width` x `height` screen pixels at the screen's origin, its outer size
// as a new Firefox's window has it.
bool bidiPlaceWindow(FirefoxBidi &f, const std::string &context, int width, int height,
                     std::string &problem);
// Opens `address` in the context and waits until it has loaded ("complete").
bool bidiNavigate(FirefoxBidi &f, const std::string &context, const std::string &address,
                  std::string &problem);

// Script in the context's page, its value as plain JSON (undefined, NaN and
// the infinities as null, objects and maps as objects, arrays and sets as
// arrays, a date as its string); a promise is awaited, an exception is a
// problem. bidiEvaluate takes an expression (script.evaluate),
// bidiCallFunction a function's body, as the backends' evaluate does
// (script.callFunction).
bool bidiEvaluate(FirefoxBidi &f, const std::string &context, const std::string &expression,
                  nlohmann::json &value, std::string &problem);
bool bidiCallFunction(FirefoxBidi &f, const std::string &context, const std::string &body,
                      nlohmann::json &value, std::string &problem);

// Real touch input in the context's page (input.performActions with one
// pointer of type "touch" a finger), frame by frame in real time; every
// finger is up at the end, whatever happened. WebDriver's actions cannot
// cancel a touch: a gesture with `cancel` is a problem.
bool bidiTouch(FirefoxBidi &f, const std::string &context, const TouchGesture &gesture,
               std::string &problem);

// The role and name that Firefox's accessibility gives each element that
// matches the CSS selector `elements` (browsingContext.locateNodes), as
// WebDriver's computed role and label give them. Firefox's locator only
// answers whether an element has a role and a name asked for, so the page's
// markup proposes them (its ARIA role or the tag's, its label) and the
// locator says whether Firefox gives the element that role and that name: a
// role or a name it does not confirm comes as "".
bool bidiAccessibleNodes(FirefoxBidi &f, const std::string &context, const std::string &elements,
                         std::vector<AccessibleNode> &nodes, std::string &problem);

// A test's page: a new user context, a window in it and `address` loaded
// there. bidiClosePage removes the user context, the window with it (also
// after an open that failed half way).
bool bidiOpenPage(FirefoxBidi &f, BidiPage &page, const std::string &address, std::string &problem);
bool bidiClosePage(FirefoxBidi &f, BidiPage &page, std::string &problem);

} // namespace harness
