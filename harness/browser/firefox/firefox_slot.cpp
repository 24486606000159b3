// Firefox on a browser slot (browser_slot.h): one Firefox per slot, started
// with WebDriver BiDi (bidi.h) on a first window of its own that stays, and
// each test's page in a user context of its own with a window in it, gone
// with the user context at the test's end.
//
// The slot keeps Firefox's WebSocket and its session: a thread of the slot
// process passes each message whole between the WebSocket and the slot's
// side of a socket pair, ended there by a NUL byte as Chromium's pipe has
// them, and the slot relays them to the test that holds it. Each test's
// connection numbers its commands from its own range (the slot's first-id),
// so a reply to a test before it is never taken for its own, and the
// events of its session reach the test that holds the slot.
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "harness/browser/firefox/firefox.h"
#include "harness/system/clock.h"
#include "harness/system/descriptors.h"

namespace harness {

namespace {

using nlohmann::json;

// The slot's own window, in the default user context; its address tells it
// from any other.
const char *const FIRST_WINDOW = "about:blank#browser-slot";

// In the slot: Firefox's connection and the thread that relays it. Ended
// after Firefox (stopBrowser), so the WebSocket has gone and the thread
// with it.
struct SlotRelay : PageControl {
    std::unique_ptr<FirefoxBidi> bidi = std::make_unique<FirefoxBidi>();
    int end = -1; // the relay's side of the socket pair
    std::thread thread;
    ~SlotRelay() override {
        // Whatever the thread waits for on its side now ends.
        if (end >= 0) shutdown(end, SHUT_RDWR);
        if (thread.joinable()) thread.join();
        if (end >= 0) close(end);
    }
};

// Until Firefox or the slot closes its side: each message from Firefox, and
// each NUL-ended one from the slot, passed on whole.
void relayMessages(WebSocket &ws, int end) {
    std::string fromSlot, message, problem;
    char buffer[65536];
    for (;;) {
        // What has come whole already: poll cannot see what the WebSocket
        // has read and not yet given.
        while (receiveWebSocketMessage(ws, now(), message, problem))
            if (!writeAll(end, message + std::string(1, '\0'))) break;
        if (ws.ended) break;
        pollfd p[2] = {{ws.socket, POLLIN, 0}, {end, POLLIN, 0}};
        const int ready = poll(p, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (!p[1].revents) continue;
        const ssize_t n = read(end, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        fromSlot.append(buffer, size_t(n));
        size_t at;
        bool sent = true;
        while (sent && (at = fromSlot.find('\0')) != std::string::npos) {
            sent = sendWebSocketText(ws, fromSlot.substr(0, at), problem);
            fromSlot.erase(0, at + 1);
        }
        if (!sent) break;
    }
    // The slot reads the end of its side: its Firefox has ended.
    shutdown(end, SHUT_RDWR);
}

} // namespace

bool startFirefoxForSlot(RunningBrowser &b, const BrowserStart &s, int relay[2],
                         std::string &problem) {
    auto r = std::make_unique<SlotRelay>();
    BrowserStart start = s;
    start.address = FIRST_WINDOW;
    if (!startFirefoxBidi(*r->bidi, start, problem)) return false;
    // Firefox's processes are the slot's browser's, which the slot ends.
    b.processes = r->bidi->browser.processes;
    r->bidi->browser.processes = BrowserProcesses{};
    // A new profile's containers go, so that any user context but the
    // default one is a test's.
    std::vector<std::string> userContexts;
    if (!bidiUserContexts(*r->bidi, userContexts, problem)) return false;
    for (const std::string &u : userContexts)
        if (u != "default" && !bidiRemoveUserContext(*r->bidi, u, problem)) return false;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        problem = "no socket pair to relay Firefox's WebDriver BiDi";
        return false;
    }
    relay[0] = pair[0];
    relay[1] = fcntl(pair[0], F_DUPFD_CLOEXEC, 0);
    if (relay[1] < 0) {
        close(pair[0]);
        close(pair[1]);
        relay[0] = -1;
        problem = "no second descriptor of the relay's socket";
        return false;
    }
    r->end = pair[1];
    r->thread = std::thread(relayMessages, std::ref(r->bidi->socket), r->end);
    b.control = std::move(r);
    return true;
}

std::unique_ptr<PageControl> firefoxSlotControl(int socket, int firstId) {
    auto control = std::make_unique<FirefoxSlotPage>();
    control->bidi.relay = socket;
    control->bidi.nextId = firstId;
    return control;
}

bool firefoxLeftInSlot(PageControl &control, std::string &left, std::string &problem) {
    FirefoxBidi &f = static_cast<FirefoxSlotPage &>(control).bidi;
    std::vector<std::string> userContexts;
    std::vector<BidiPage> contexts;
    json tree;
    if (!bidiUserContexts(f, userContexts, problem) ||
        !bidiCall(f, "browsingContext.getTree", {{"maxDepth", 0}}, CONTROL_REPLY_SECONDS, tree,
                  problem))
        return false;
    left.clear();
    for (const std::string &u : userContexts)
        if (u != "default") left += "user context " + u + "; ";
    bool first = false;
    for (const json &c : tree.value("contexts", json::array())) {
        const bool isFirst =
            !first && c.value("userContext", "") == "default" && c.value("url", "") == FIRST_WINDOW;
        first = first || isFirst;
        if (!isFirst)
            left += "window " + c.value("url", "") + " (user context " +
                    c.value("userContext", "") + "); ";
    }
    if (!first) left += "no first window of its own; ";
    return true;
}

bool openFirefoxContext(PageControl &control, const BrowserStart &s, std::string &problem) {
    FirefoxSlotPage &c = static_cast<FirefoxSlotPage &>(control);
    // Sized before the page loads, so that it is laid out at the test's
    // size from the start.
    return bidiCreateUserContext(c.bidi, c.page.userContext, problem) &&
           bidiCreateWindow(c.bidi, c.page.userContext, c.page.context, problem) &&
           bidiPlaceWindow(c.bidi, c.page.context, s.width, s.height, problem) &&
           bidiNavigate(c.bidi, c.page.context, s.address, problem);
}

bool closeFirefoxContext(PageControl &control, std::string &problem) {
    FirefoxSlotPage &c = static_cast<FirefoxSlotPage &>(control);
    return bidiClosePage(c.bidi, c.page, problem);
}

} // namespace harness
