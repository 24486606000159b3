// The slot process (browser_slot.h), run in an X server of its own by
// scripts/lib/xserver:
//   browser_slot serve FOLDER     serves the slot in FOLDER until told to end
//                                 or idle for SLOT_IDLE_SECONDS
//   browser_slot end FOLDER...    tells each slot to end (none running: fine)
// One connection at a time, and a browser of each kind named (kept running
// beside the others); what a browser that no connection holds writes is
// read and dropped, so that it never waits on a full pipe.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "harness/browser/browser_slot.h"
#include "harness/browser/browsers.h"
#include "harness/system/clock.h"
#include "harness/system/descriptors.h"
#include "harness/system/private_network.h"
#include "harness/system/processes.h"

using namespace harness;

namespace {

// The connection ids of a slot's connections are far apart, so that a late
// reply to a command of an earlier test never matches one of the next.
constexpr int IDS_PER_CONNECTION = 1000000;

// One browser of the slot. Each browser named by a `use` has one of its
// own, kept running beside the others, so that the tests of two browsers in
// turn never start one another's browser again.
struct SlotBrowser {
    BrowserKind kind = nullptr;
    RunningBrowser browser;
    int toBrowser = -1, fromBrowser = -1;
    std::string fromPending; // the browser's output after its last NUL
    int starts = 0;          // browsers started, for fresh profiles and logs
};

struct Slot {
    std::string folder;
    int listening = -1;
    PrivateNetwork network;
    std::map<std::string, SlotBrowser> browsers; // by name
    SlotBrowser *held = nullptr;                 // the client's browser
    int client = -1;                             // the connection that holds it
    std::string clientPending;
    int connections = 0;
    double lastSeen = 0;
};

Slot slot;

void log(const std::string &line) {
    std::fprintf(stderr, "%.3f browser_slot: %s\n", now(), line.c_str());
}

void stopBrowserOfSlot(SlotBrowser &b) {
    stopBrowser(b.browser);
    if (b.toBrowser >= 0) close(b.toBrowser);
    if (b.fromBrowser >= 0) close(b.fromBrowser);
    b.toBrowser = b.fromBrowser = -1;
    b.fromPending.clear();
}

bool startBrowserOfSlot(SlotBrowser &b, BrowserKind kind, std::string &problem) {
    stopBrowserOfSlot(b);
    b.kind = kind;
    const std::string name = kind->name;
    const std::string profile = slot.folder + "/profile-" + name;
    std::filesystem::remove_all(profile);
    BrowserStart start;
    start.profile = profile;
    start.log = slot.folder + "/" + name + "-" + std::to_string(++b.starts) + ".log";
    start.network = slot.network.holder;
    start.control = true;
    std::filesystem::create_directories(profile);
    int relay[2] = {-1, -1};
    b.browser.kind = kind;
    if (!kind->startForSlot(b.browser, start, relay, problem)) {
        stopBrowser(b.browser);
        return false;
    }
    b.toBrowser = relay[0];
    b.fromBrowser = relay[1];
    log("started " + name + " " + std::to_string(b.browser.processes.browser));
    return true;
}

// Keys and buttons a test left held are let go, the pointer goes back to
// where a new X server has it and the focus to the pointer's window, as for
// a test with an X server of its own.
void resetInput() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) return;
    char keys[32];
    XQueryKeymap(d, keys);
    std::string held;
    for (int code = 8; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8))) {
            const KeySym sym = XkbKeycodeToKeysym(d, KeyCode(code), 0, 0);
            if (const char *name = sym ? XKeysymToString(sym) : nullptr)
                held += std::string(" ") + name;
        }
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask);
    std::string command = "xdotool";
    if (!held.empty()) command += " keyup" + held;
    for (int button = 1; button <= 5; ++button)
        if (mask & (Button1Mask << (button - 1))) command += " mouseup " + std::to_string(button);
    command += " mousemove " + std::to_string(DisplayWidth(d, 0) / 2) + " " +
               std::to_string(DisplayHeight(d, 0) / 2);
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
    if (!held.empty()) log("letting go of" + held);
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) log("failed: " + command);
}

void stopBrowsersOfSlot() {
    for (auto &named : slot.browsers)
        stopBrowserOfSlot(named.second);
}

void dropClient() {
    if (slot.client >= 0) close(slot.client);
    slot.client = -1;
    slot.held = nullptr;
    slot.clientPending.clear();
    slot.lastSeen = now();
}

// Answers one connection's line; a `use` keeps it as the client.
void answer(int connection) {
    std::string line;
    char c;
    const double deadline = now() + 10;
    while (now() < deadline) {
        pollfd p{connection, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        if (read(connection, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    std::string reply;
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string name = space == std::string::npos ? "" : line.substr(space + 1);
    bool keep = false, end = false;
    if (verb == "hello") {
        reply = "ok display=" + std::string(std::getenv("DISPLAY")) +
                " network=" + std::to_string(slot.network.holder);
    } else if (verb == "end") {
        reply = "ok";
        end = true;
    } else if (verb == "use" || verb == "restart") {
        const BrowserKind kind = browserNamed(name);
        std::string problem;
        if (!kind || !kind->startForSlot) {
            reply = "error no slot for a browser named \"" + name + "\"";
        } else {
            SlotBrowser &b = slot.browsers[name];
            if ((verb == "restart" || b.toBrowser < 0) && !startBrowserOfSlot(b, kind, problem)) {
                reply = "error " + problem;
            } else {
                resetInput();
                reply = "ok browser=" + std::to_string(b.browser.processes.browser) +
                        " first-id=" + std::to_string(++slot.connections * IDS_PER_CONNECTION);
                slot.held = &b;
                keep = true;
            }
        }
    } else {
        reply = "error unknown line \"" + line + "\"";
    }
    reply += "\n";
    writeAll(connection, reply.data(), reply.size());
    if (verb != "hello") log(line + ": " + reply.substr(0, reply.size() - 1));
    if (keep) {
        slot.client = connection;
        slot.clientPending.clear();
    } else {
        close(connection);
    }
    if (end) {
        close(slot.listening);
        std::filesystem::remove(slotSocket(slot.folder));
        stopBrowsersOfSlot();
        std::exit(0);
    }
}

// Whole messages only, each with its NUL, from `pending` to `fd`.
bool passWholeMessages(std::string &pending, int fd) {
    const size_t end = pending.rfind('\0');
    if (end == std::string::npos) return true;
    const bool written = fd < 0 || writeAll(fd, pending.data(), end + 1);
    pending.erase(0, end + 1);
    return written;
}

int serve(const std::string &folder) {
    slot.folder = folder;
    signal(SIGPIPE, SIG_IGN);
    if (!startPrivateNetwork(slot.network)) log("no private network: " + slot.network.problem);
    const std::string path = slotSocket(folder);
    std::filesystem::remove(path);
    slot.listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (slot.listening < 0 ||
        bind(slot.listening, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(slot.listening, 8) != 0) {
        log("cannot listen on " + path + ": " + std::strerror(errno));
        return 1;
    }
    log("serving on display " + std::string(std::getenv("DISPLAY")));
    slot.lastSeen = now();
    char buffer[65536];
    for (;;) {
        // The listening socket while no one holds the slot, the client, and
        // every browser, whose output is read always: what the held one
        // writes goes to the client, what the others write is dropped.
        std::vector<pollfd> p = {{slot.client < 0 ? slot.listening : -1, POLLIN, 0},
                                 {slot.client, POLLIN, 0}};
        std::vector<SlotBrowser *> polled;
        for (auto &named : slot.browsers)
            if (named.second.fromBrowser >= 0) {
                p.push_back({named.second.fromBrowser, POLLIN, 0});
                polled.push_back(&named.second);
            }
        const int ready = poll(p.data(), nfds_t(p.size()), 1000);
        if (ready < 0 && errno != EINTR) return 1;
        if (slot.client < 0 && now() - slot.lastSeen > SLOT_IDLE_SECONDS) {
            // No one can connect any more before the browsers go: a test
            // coming now starts a new slot rather than waiting for this one.
            log("idle: ending");
            close(slot.listening);
            std::filesystem::remove(path);
            break;
        }
        if (ready <= 0) continue;
        for (size_t i = 0; i < polled.size(); ++i) {
            SlotBrowser &b = *polled[i];
            if (!p[2 + i].revents) continue;
            const ssize_t n = read(b.fromBrowser, buffer, sizeof buffer);
            const bool held = slot.held == &b;
            if (n <= 0) {
                log(std::string(b.kind->name) + " closed its control: it has ended");
                stopBrowserOfSlot(b);
                if (held) dropClient();
                continue;
            }
            b.fromPending.append(buffer, size_t(n));
            if (!passWholeMessages(b.fromPending, held ? slot.client : -1)) dropClient();
        }
        if (slot.client >= 0 && p[1].revents) {
            const ssize_t n = read(slot.client, buffer, sizeof buffer);
            if (n <= 0) {
                // What it had begun and not ended never reaches the browser.
                dropClient();
            } else {
                slot.clientPending.append(buffer, size_t(n));
                if (!passWholeMessages(slot.clientPending, slot.held->toBrowser)) {
                    log(std::string(slot.held->kind->name) + " took no command: it has ended");
                    stopBrowserOfSlot(*slot.held);
                    dropClient();
                }
            }
        }
        if (slot.client < 0 && p[0].revents) {
            const int connection = accept4(slot.listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                slot.lastSeen = now();
                answer(connection);
            }
        }
    }
    stopBrowsersOfSlot();
    std::filesystem::remove(path);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "serve" && argc == 3) return serve(argv[2]);
    if (verb == "end") {
        for (int i = 2; i < argc; ++i) {
            int none;
            const SlotReply reply = askSlot(argv[i], "end", none);
            std::printf("%s: %s\n", argv[i], reply.ok ? "ended" : reply.problem.c_str());
        }
        return 0;
    }
    std::fprintf(stderr, "usage: browser_slot serve FOLDER | end FOLDER...\n");
    return 2;
}
