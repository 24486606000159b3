// Debian's Chromium as an application window (--app): the page with no tabs
// or address bar. Its control is the DevTools protocol over the pipes that
// --remote-debugging-pipe gives it (devtools_pipe.h): Runtime.evaluate,
// Page.navigate and Input.dispatchTouchEvent, which reaches the page as the
// browser's own trusted touch and pointer events.
#include <algorithm>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

#include "harness/browser/browser.h"
#include "harness/browser/chromium/devtools_pipe.h"
#include "harness/browser/profile.h"
#include "harness/system/clock.h"

namespace harness {

namespace {

using nlohmann::json;

struct ChromiumControl : PageControl {
    std::shared_ptr<DevToolsPipe> pipe;
    // On a slot: the test's context and its page.
    std::string context, target;
};

std::vector<std::string> chromiumWords(const BrowserStart &s) {
    std::vector<std::string> words{
        "chromium", "--user-data-dir=" + s.profile,
        // Nothing but the page: no first-run pages, updates, sync or other
        // traffic of the browser's own.
        "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-default-apps",
        "--password-store=basic", "--disable-client-side-phishing-detection",
        "--disable-domain-reliability", "--disable-breakpad", "--no-pings",
        "--disable-features=OptimizationHints,OptimizationGuideModelDownloading,"
        "OptimizationHintsFetching,OptimizationTargetPrediction,MediaRouter,Translate,"
        "AutofillServerCommunication,CertificateTransparencyComponentUpdater,"
        "NetworkTimeServiceQuerying",
        // What it still tries (its account and component update services)
        // goes to the closed port.
        "--proxy-server=" + std::string(PROXY_HOST) + ":" + std::to_string(PROXY_PORT),
        // WebGL drawn in software, as there is no GPU; the page's layers put
        // together by the processor rather than through the same emulated
        // GPU, a fifth less processor time for a page that draws every frame.
        "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--disable-gpu-compositing",
        // Frames and timers at full rate although no window manager says the
        // window is visible.
        "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
        "--disable-background-timer-throttling", "--enable-logging=stderr", "--window-position=0,0",
        "--window-size=" + std::to_string(scaled(s.width, s.scale)) + "," +
            std::to_string(scaled(s.height, s.scale))};
    if (s.scale != 1) words.push_back("--force-device-scale-factor=" + scaleText(s.scale));
    // Chromium's sandbox refuses to run as root; without it the browser shows
    // a warning bar over the page unless told it is under test.
    if (geteuid() == 0) {
        words.push_back("--no-sandbox");
        words.push_back("--test-type");
    }
    if (!s.webgl) words.push_back("--disable-webgl");
    if (s.reducedMotion) words.push_back("--force-prefers-reduced-motion");
    // Blink's pointer types: 2 is coarse.
    if (s.coarsePointer)
        words.push_back("--blink-settings=primaryPointerType=2,availablePointerTypes=2");
    // Its accessibility tree for a screen reader, which it builds only
    // when told to or when its bus says that one is running.
    if (s.screenReader) words.push_back("--force-renderer-accessibility");
    // The DevTools protocol on descriptors 3 and 4.
    if (s.control) words.push_back("--remote-debugging-pipe");
    // An application window: the page with no tabs or address bar. A slot's
    // browser starts with no window; each test's context opens its own.
    words.push_back(s.address.empty() ? "--no-startup-window" : "--app=" + s.address);
    return words;
}

bool start(RunningBrowser &b, const BrowserStart &s, std::string &problem) {
    Command command = browserCommand(s);
    command.argv = chromiumWords(s);
    // A screen reader finds the accessibility bus through a session bus.
    if (s.screenReader && !startSessionBus(b, s, command, problem)) return false;
    int childEnds[2] = {-1, -1};
    std::shared_ptr<DevToolsPipe> pipe;
    if (s.control) {
        if (!(pipe = makeDevToolsPipe(childEnds))) {
            problem = "no pipes for Chromium's DevTools protocol";
            return false;
        }
        command.inherit = {{childEnds[0], 3}, {childEnds[1], 4}};
    }
    b.processes.browser = startTied(command);
    for (int end : childEnds)
        if (end >= 0) close(end);
    if (b.processes.browser <= 0) {
        problem = "cannot start " + command.argv[0];
        return false;
    }
    if (pipe) {
        startReadingDevTools(*pipe);
        auto control = std::make_unique<ChromiumControl>();
        control->pipe = pipe;
        b.control = std::move(control);
    }
    return true;
}

// A slot's browser: the pipe's other ends are the slot's to relay.
bool startForSlot(RunningBrowser &b, const BrowserStart &s, int relay[2], std::string &problem) {
    Command command = browserCommand(s);
    command.argv = chromiumWords(s);
    int commands[2], replies[2];
    if (pipe2(commands, O_CLOEXEC) != 0) {
        problem = "no pipe for Chromium's DevTools protocol";
        return false;
    }
    if (pipe2(replies, O_CLOEXEC) != 0) {
        close(commands[0]);
        close(commands[1]);
        problem = "no pipe for Chromium's DevTools protocol";
        return false;
    }
    command.inherit = {{commands[0], 3}, {replies[1], 4}};
    b.processes.browser = startTied(command);
    close(commands[0]);
    close(replies[1]);
    relay[0] = commands[1];
    relay[1] = replies[0];
    if (b.processes.browser > 0) return true;
    close(relay[0]);
    close(relay[1]);
    relay[0] = relay[1] = -1;
    problem = "cannot start " + command.argv[0];
    return false;
}

std::unique_ptr<PageControl> slotControl(int socket, int firstId) {
    auto pipe = std::make_shared<DevToolsPipe>();
    pipe->toBrowser = socket;
    pipe->fromBrowser = dup(socket);
    pipe->nextId = firstId;
    startReadingDevTools(*pipe);
    auto control = std::make_unique<ChromiumControl>();
    control->pipe = pipe;
    return control;
}

bool leftInSlot(PageControl &control, std::string &left, std::string &problem) {
    DevToolsPipe &pipe = *static_cast<ChromiumControl &>(control).pipe;
    const json contexts = devToolsCall(pipe, "Target.getBrowserContexts", json::object(), "",
                                       CONTROL_REPLY_SECONDS, problem);
    const json targets =
        devToolsCall(pipe, "Target.getTargets", json::object(), "", CONTROL_REPLY_SECONDS, problem);
    if (contexts.is_null() || targets.is_null()) return false;
    left.clear();
    for (const json &c : contexts.value("browserContextIds", json::array()))
        left += "context " + c.get<std::string>() + "; ";
    for (const json &t : targets.value("targetInfos", json::array()))
        if (t.value("type", "") == "page") left += "page " + t.value("url", "") + "; ";
    return true;
}

bool navigate(PageControl &control, const std::string &address, std::string &problem);

// What a browser of its own takes from its command line (a scale, a coarse
// pointer, less motion), given to the context's page alone, before its
// first script, in a window `windowWidth` wide: a normal window, which may
// be wider than the test asked for (Chromium's are at least 500 pixels
// wide), shows a page given the test's width in its left part.
bool emulate(DevToolsPipe &pipe, const BrowserStart &s, int windowWidth, std::string &problem) {
    const std::string &session = pipe.session;
    const bool wider = windowWidth > s.width;
    if (wider && s.scale != 1) {
        problem = "the context's window is " + std::to_string(windowWidth) +
                  " pixels wide, and a narrower page is given its width only at scale 1";
        return false;
    }
    if (s.scale != 1 || wider) {
        // Width and height 0 follow the window's view; with `scale` as
        // large as the device scale the view shows each device pixel as one
        // of the screen's, where without it the page would be drawn at that
        // density and shrunk to CSS pixels. The page is laid out in whole
        // CSS pixels, then scaled: a box of a fractional CSS size (136.5)
        // shows the rows of the next whole one, its picture stretched,
        // where a browser of its own lays it out in device pixels.
        const json metrics = {{"width", wider ? s.width : 0},
                              {"height", 0},
                              {"deviceScaleFactor", s.scale},
                              {"scale", s.scale},
                              {"mobile", false}};
        if (devToolsCall(pipe, "Emulation.setDeviceMetricsOverride", metrics, session,
                         CONTROL_REPLY_SECONDS, problem)
                .is_null())
            return false;
    }
    // pointer: coarse and hover: none, as on a phone; the mouse stays a mouse.
    if (s.coarsePointer && devToolsCall(pipe, "Emulation.setTouchEmulationEnabled",
                                        {{"enabled", true}, {"maxTouchPoints", 1}}, session,
                                        CONTROL_REPLY_SECONDS, problem)
                               .is_null())
        return false;
    const json reduce = {{"name", "prefers-reduced-motion"}, {"value", "reduce"}};
    return !s.reducedMotion ||
           !devToolsCall(pipe, "Emulation.setEmulatedMedia", {{"features", json::array({reduce})}},
                         session, CONTROL_REPLY_SECONDS, problem)
                .is_null();
}

bool openContext(PageControl &control, const BrowserStart &s, std::string &problem) {
    auto &c = static_cast<ChromiumControl &>(control);
    DevToolsPipe &pipe = *c.pipe;
    // Its own storage, cache and permissions; gone once disposed of.
    const json context =
        devToolsCall(pipe, "Target.createBrowserContext", {{"disposeOnDetach", false}}, "",
                     CONTROL_REPLY_SECONDS, problem);
    if (context.is_null()) return false;
    c.context = context.value("browserContextId", "");
    // A blank page first: the test's loads once the page has been given
    // what it needs (emulate).
    const json target = devToolsCall(pipe, "Target.createTarget",
                                     {{"url", "about:blank"},
                                      {"browserContextId", c.context},
                                      {"newWindow", true},
                                      {"left", 0},
                                      {"top", 0},
                                      {"width", s.width},
                                      {"height", s.height}},
                                     "", CONTROL_REPLY_SECONDS, problem);
    if (target.is_null()) return false;
    c.target = target.value("targetId", "");
    // The window's outer size and place, as --window-size and
    // --window-position give them to a browser of its own.
    const json window = devToolsCall(pipe, "Browser.getWindowForTarget", {{"targetId", c.target}},
                                     "", CONTROL_REPLY_SECONDS, problem);
    if (window.is_null()) return false;
    const json windowId = window.value("windowId", 0);
    const json bounds = {{"left", 0}, {"top", 0}, {"width", s.width}, {"height", s.height}};
    if (devToolsCall(pipe, "Browser.setWindowBounds", {{"windowId", windowId}, {"bounds", bounds}},
                     "", CONTROL_REPLY_SECONDS, problem)
            .is_null())
        return false;
    const json given = devToolsCall(pipe, "Browser.getWindowBounds", {{"windowId", windowId}}, "",
                                    CONTROL_REPLY_SECONDS, problem);
    if (given.is_null()) return false;
    const json attached =
        devToolsCall(pipe, "Target.attachToTarget", {{"targetId", c.target}, {"flatten", true}}, "",
                     CONTROL_REPLY_SECONDS, problem);
    if (attached.is_null()) return false;
    pipe.session = attached.value("sessionId", "");
    const int windowWidth = given.value("bounds", json::object()).value("width", s.width);
    return emulate(pipe, s, windowWidth, problem) && navigate(control, s.address, problem);
}

bool closeContext(PageControl &control, std::string &problem) {
    auto &c = static_cast<ChromiumControl &>(control);
    if (c.context.empty()) return true;
    const json done =
        devToolsCall(*c.pipe, "Target.disposeBrowserContext", {{"browserContextId", c.context}}, "",
                     CONTROL_REPLY_SECONDS, problem);
    c.context.clear();
    c.pipe->session.clear();
    return !done.is_null();
}

// The page's session, attached at the first use.
DevToolsPipe *attached(PageControl &control, std::string &problem) {
    DevToolsPipe &pipe = *static_cast<ChromiumControl &>(control).pipe;
    if (pipe.session.empty()) pipe.session = attachToPage(pipe, CONTROL_START_SECONDS, problem);
    return pipe.session.empty() ? nullptr : &pipe;
}

bool evaluate(PageControl &control, const std::string &body, json &value, std::string &problem) {
    DevToolsPipe *pipe = attached(control, problem);
    if (!pipe) return false;
    const json result =
        devToolsCall(*pipe, "Runtime.evaluate",
                     {{"expression", "(() => { " + body + " })()"}, {"returnByValue", true}},
                     pipe->session, CONTROL_REPLY_SECONDS, problem);
    if (result.is_null()) return false;
    if (result.contains("exceptionDetails")) {
        problem = "Runtime.evaluate: " + result["exceptionDetails"].dump();
        return false;
    }
    value = result["result"].value("value", json());
    return true;
}

// A node's field as the Accessibility domain gives it: {"value": ...}.
std::string axField(const json &node, const char *name) {
    if (!node.contains(name) || !node[name].contains("value")) return "";
    const json &v = node[name]["value"];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// The whole tree, from the Accessibility domain: Chromium gives it as a
// list of nodes, each with its role, name, description and properties.
bool accessibleNodes(PageControl &control, const std::string &, std::vector<AccessibleNode> &nodes,
                     std::string &problem) {
    DevToolsPipe *pipe = attached(control, problem);
    if (!pipe) return false;
    const json result = devToolsCall(*pipe, "Accessibility.getFullAXTree", json::object(),
                                     pipe->session, CONTROL_REPLY_SECONDS, problem);
    if (!result.is_object()) return false;
    nodes.clear();
    const json all = result.value("nodes", json::array());
    std::map<std::string, const json *> byId;
    for (const json &n : all)
        byId[n.value("nodeId", "")] = &n;
    for (const json &n : all) {
        if (n.value("ignored", false)) continue;
        AccessibleNode node;
        node.role = axField(n, "role");
        node.name = axField(n, "name");
        node.description = axField(n, "description");
        for (const json &p : n.value("properties", json::array()))
            node.politeLive |= p.value("name", "") == "live" && axField(p, "value") == "polite";
        for (const json &id : n.value("childIds", json::array())) {
            const auto child = byId.find(id.is_string() ? id.get<std::string>() : id.dump());
            if (child != byId.end() && axField(*child->second, "role") == "StaticText")
                node.text += axField(*child->second, "name");
        }
        nodes.push_back(node);
    }
    return true;
}

bool navigate(PageControl &control, const std::string &address, std::string &problem) {
    DevToolsPipe *pipe = attached(control, problem);
    if (!pipe) return false;
    const json result = devToolsCall(*pipe, "Page.navigate", {{"url", address}}, pipe->session,
                                     CONTROL_REPLY_SECONDS, problem);
    if (result.is_null()) return false;
    if (result.contains("errorText")) {
        problem = "Page.navigate: " + result["errorText"].dump();
        return false;
    }
    return true;
}

json pointsOf(const TouchFrame &frame) {
    json points = json::array();
    for (const TouchPoint &p : frame.points)
        points.push_back({{"x", p.x}, {"y", p.y}, {"id", p.id}});
    return points;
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
bool touch(PageControl &control, const TouchGesture &gesture, std::string &problem) {
    DevToolsPipe *pipe = attached(control, problem);
    if (!pipe) return false;
    const std::string session = pipe->session;
    const char *const method = "Input.dispatchTouchEvent";
    std::vector<int> sent;
    auto dispatch = [&](const char *type, const json &points) {
        const int id = devToolsSend(*pipe, method, {{"type", type}, {"touchPoints", points}},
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
        const json points = pointsOf(frame);
        // A touchMove keeps the fingers it leaves out down: those lifted
        // while others stay need a touchEnd of their own, which lifts only
        // the fingers it lists.
        TouchFrame lifted, staying;
        for (const TouchPoint &p : before->points)
            (frame.points.empty() || finger(frame, p.id) ? staying : lifted).points.push_back(p);
        if (!lifted.points.empty()) {
            if (!dispatch("touchEnd", pointsOf(lifted))) return false;
            last = pointsOf(staying);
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
        if (devToolsReply(*pipe, id, method, CONTROL_REPLY_SECONDS, problem).is_null()) {
            // A refused event may have left fingers down: none is left for
            // the next gesture, if the browser still listens.
            std::string ending;
            devToolsCall(*pipe, method, {{"type", "touchCancel"}, {"touchPoints", json::array()}},
                         session, CONTROL_REPLY_SECONDS, ending);
            return false;
        }
    return true;
}

constexpr BrowserBackend chromium() {
    BrowserBackend b;
    b.name = "chromium";
    b.versionCommand = "chromium --version";
    // An application window takes the page's title, and shows no tabs.
    b.webglSwitch = true; // --disable-webgl
    b.touchControl = "Chromium's DevTools protocol";
    b.cancelsTouch = true;
    b.coarsePointerSetting = true; // Blink's pointer type settings
    b.wholeAccessibilityTree = true;
    b.screenReaderFocusMode = true;
    b.start = start;
    b.evaluate = evaluate;
    b.navigate = navigate;
    b.accessibleNodes = accessibleNodes;
    b.touch = touch;
    // A context's window is a normal one, with tabs and a toolbar, titled
    // with the browser's name; it keeps Ctrl+Page Up and Down for its tabs.
    b.contextTitleSuffix = " - Chromium";
    b.contextShowsTabs = true;
    b.startForSlot = startForSlot;
    b.slotControl = slotControl;
    b.leftInSlot = leftInSlot;
    b.openContext = openContext;
    b.closeContext = closeContext;
    // A scale, a coarse pointer and less motion given to each context's
    // page through the Emulation domain.
    b.contextEmulates = true;
    return b;
}

} // namespace

extern const BrowserBackend CHROMIUM_BACKEND;
const BrowserBackend CHROMIUM_BACKEND = chromium();

} // namespace harness
