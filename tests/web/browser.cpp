#include "browser.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <signal.h>
#include <unistd.h>
#include <vector>

#include "harness/browser/browser_slot.h"
#include "harness/x/x_windows.h"

using harness::nap;
using harness::now;

namespace {

// The last `lines` lines of a log, for a failure's report. Left out:
// Chromium's messages from its D-Bus client code ("...:ERROR:dbus/bus.cc..."
// and the like), most of its log in a container: it finds no system bus
// there, is given no session bus (only Firefox and Epiphany get one), and
// says so for every service it asks for (UPower, the name owners), which
// would push every other line out of the report. Other lines that mention
// the bus stay.
std::string tail(const std::string &path, size_t lines) {
    std::ifstream in(path);
    std::vector<std::string> kept;
    std::string line;
    while (std::getline(in, line))
        if (line.find(":dbus/") == std::string::npos) kept.push_back(line);
    std::string out;
    for (size_t i = kept.size() > lines ? kept.size() - lines : 0; i < kept.size(); ++i)
        out += "    " + kept[i] + "\n";
    return out;
}

// The titles of the mapped top-level windows, for a failure's report.
std::string mappedTitles() {
    std::string titles;
    Display *d = XOpenDisplay(nullptr);
    if (!d) return titles;
    for (const TopWindow &w : mappedTopWindows())
        titles += "\"" + harness::windowName(d, w.id) + "\" ";
    XCloseDisplay(d);
    return titles;
}

// Whether the page opens in a context of the slot's browser: the test has a
// slot, the browser can have one, and the page needs nothing that only a
// browser started for it gives (WebGL off, the accessibility bus, a file://
// address; a scale, less motion or a coarse pointer unless the backend gives
// them to a context's page). A context's window takes any size.
bool onSlot(const PageSetup &setup, const PageOptions &o) {
    const harness::BrowserBackend &kind = *setup.browser;
    const bool emulated = o.scale != 1 || o.reducedMotion || o.coarsePointer;
    return !browserSlot().empty() && kind.startForSlot && setup.address == OVER_HTTP && o.webgl &&
           !o.screenReader && (!emulated || kind.contextEmulates);
}

// Takes the slot's browser: if a test before left anything in it, the slot
// starts a new one.
void takeSlotBrowser(Browser &b) {
    const harness::BrowserBackend &kind = *b.setup.browser;
    int socket = -1;
    harness::SlotReply reply = harness::askSlot(b.slot, std::string("use ") + kind.name, socket);
    ASSERT_TRUE(reply.ok) << reply.problem;
    b.running.kind = b.setup.browser;
    b.running.control = kind.slotControl(socket, reply.firstId);
    std::string problem;
    ASSERT_TRUE(kind.leftInSlot(*b.running.control, b.slotLeft, problem)) << problem;
    if (!b.slotLeft.empty()) {
        std::cerr << "note: the slot's browser held " << b.slotLeft << "so it starts again\n";
        b.running.control.reset();
        reply = harness::askSlot(b.slot, std::string("restart ") + kind.name, socket);
        ASSERT_TRUE(reply.ok) << reply.problem;
        b.running.control = kind.slotControl(socket, reply.firstId);
    }
    b.slotBrowser = reply.browser;
}

// Disposes of the test's context and gives the slot back; after a failure,
// or when the context would not go, the slot starts a new browser.
void giveSlotBack(Browser &b) {
    const harness::BrowserBackend &kind = *b.setup.browser;
    std::string problem;
    const bool closed = b.running.control && kind.closeContext(*b.running.control, problem);
    if (b.running.control && !closed)
        std::cerr << "note: the test's context did not close: " << problem << "\n";
    b.running.control.reset();
    if (!closed || ::testing::Test::HasFailure()) {
        int socket = -1;
        const harness::SlotReply reply =
            harness::askSlot(b.slot, std::string("restart ") + kind.name, socket);
        if (socket >= 0) close(socket);
        if (!reply.ok) std::cerr << "note: the slot did not restart: " << reply.problem << "\n";
    }
}

} // namespace

std::string setupName(const PageSetup &setup) {
    return std::string(harness::browserName(setup.browser)) +
           (setup.address == OVER_HTTP ? "_http" : "_file");
}

void PrintTo(const PageSetup &setup, std::ostream *os) {
    *os << setupName(setup);
}

std::vector<PageSetup> everyBrowser(PageAddress address) {
    std::vector<PageSetup> setups;
    for (harness::BrowserKind kind : harness::allBrowsers())
        setups.push_back({kind, address});
    return setups;
}

std::vector<PageSetup> browsersThat(bool (*can)(harness::BrowserKind)) {
    std::vector<PageSetup> setups;
    for (const PageSetup &setup : everyBrowser(OVER_HTTP))
        if (can(setup.browser)) setups.push_back(setup);
    return setups;
}

std::vector<PageSetup> everyBrowserAndAddress() {
    std::vector<PageSetup> setups = everyBrowser(OVER_HTTP);
    for (const PageSetup &s : everyBrowser(FROM_FILE))
        setups.push_back(s);
    return setups;
}

std::string pageSetupName(const ::testing::TestParamInfo<PageSetup> &info) {
    return setupName(info.param);
}

std::string builtPage() {
    return TAVROLIN_WEB_DIR "/tavrolin.html";
}

std::string windowTitleFor(const Browser &b, const std::string &pageTitle) {
    if (!b.slot.empty()) return pageTitle + b.setup.browser->contextTitleSuffix;
    return harness::browserWindowTitle(b.setup.browser, pageTitle);
}

bool browserKeepsTabKeys(const Browser &b) {
    return b.slot.empty() ? b.setup.browser->showsTabs : b.setup.browser->contextShowsTabs;
}

std::string browserSlot() {
    const char *folder = std::getenv("TAVROLIN_BROWSER_SLOT");
    return folder ? folder : "";
}

pid_t browserSlotNetwork() {
    const char *holder = std::getenv("TAVROLIN_BROWSER_SLOT_NETWORK");
    return holder ? pid_t(std::atol(holder)) : -1;
}

std::string pageCopyFolder(Browser &b) {
    char folder[] = TAVROLIN_WEB_TEMP "/page-XXXXXX";
    if (!mkdtemp(folder)) {
        ADD_FAILURE() << "no folder for a page in " << TAVROLIN_WEB_TEMP;
        return "";
    }
    return b.pageCopy = folder;
}

void openPage(Browser &b, const PageSetup &setup, const PageOptions &options) {
    const double opening = now();
    b.setup = setup;
    const char *name = harness::browserName(setup.browser);
    char folder[] = TAVROLIN_WEB_TEMP "/web-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr) << TAVROLIN_WEB_TEMP;
    b.folder = folder;
    const std::filesystem::path page =
        std::filesystem::absolute(options.page.empty() ? builtPage() : options.page);
    ASSERT_TRUE(std::filesystem::exists(page))
        << page << " is missing: build the page with scripts/web";
    App &app = b.app;
    if (onSlot(setup, options)) {
        b.slot = browserSlot();
        ASSERT_NO_FATAL_FAILURE(takeSlotBrowser(b));
    }
    // The window's title is the page's until the page changes it.
    app.title = windowTitleFor(b, options.title);
    ASSERT_EQ(findWindow(app.title), 0ul)
        << "a window \"" << app.title << "\" from another run is still open";

    // Where the machine allows it, nothing the server or the browser sends
    // can leave 127.0.0.1: the slot's network, or one of the test's own.
    pid_t network = browserSlotNetwork();
    if (b.slot.empty()) {
        if (!harness::startPrivateNetwork(b.network))
            std::cerr << "note: the browser runs in the machine's network: " << b.network.problem
                      << "\n";
        network = b.network.holder;
    }
    harness::BrowserStart start;
    if (setup.address == OVER_HTTP) {
        harness::PageServer *server = options.server ? options.server : &b.server;
        if (!options.server) {
            ASSERT_TRUE(harness::startPageServer(b.server, page.parent_path().string(),
                                                 b.folder + "/server.log", network))
                << "the web server did not start";
        }
        start.address = harness::pageAddress(*server, page.filename().string() + options.query);
        b.pageFolder = page.parent_path().string();
    } else {
        start.address = "file://" + page.string() + options.query;
    }
    start.webgl = options.webgl;
    start.control = options.control;
    start.reducedMotion = options.reducedMotion;
    start.coarsePointer = options.coarsePointer;
    start.screenReader = options.screenReader;
    start.readerStart = options.readerStart;
    start.profile = b.folder + "/profile";
    start.width = options.width;
    start.height = options.height;
    start.scale = options.scale;
    start.log = b.folder + "/browser.log";
    start.network = network;
    std::string problem;
    if (b.slot.empty()) {
        ASSERT_TRUE(harness::startBrowser(b.running, setup.browser, start, problem)) << problem;
        app.pid = b.running.processes.browser;
    } else {
        ASSERT_TRUE(setup.browser->openContext(*b.running.control, start, problem)) << problem;
    }
    const pid_t browserProcess = b.slot.empty() ? app.pid : b.slotBrowser;

    const double deadline = now() + 60;
    while (!(app.window = findWindow(app.title))) {
        if (b.slot.empty())
            ASSERT_TRUE(isRunning(app)) << name << " ended before showing the page";
        else
            ASSERT_EQ(kill(b.slotBrowser, 0), 0) << "the slot's " << name << " has ended";
        ASSERT_NO_FATAL_FAILURE(expectServerRunning(b));
        ASSERT_LT(now(), deadline) << "no window \"" << app.title << "\" after 60 s; "
                                   << "the mapped windows are titled: " << mappedTitles();
        nap(0.1);
    }
    if (network > 0) {
        ASSERT_EQ(harness::networkInterfaces(browserProcess), std::vector<std::string>{"lo"})
            << name << " is not in the private network";
    }
    if (!options.waitForScene) return;
    // The page is laid out before the program draws its first frame into
    // the canvas; then the canvas shows the scene's grey with the track.
    const int width = int(std::lround(300 * options.scale));
    const int height = int(std::lround(150 * options.scale));
    for (;;) {
        const Picture window = captureWindow(app);
        int x = 0, y = 0;
        if (!window.empty() && findCanvas(window, x, y, width, height)) {
            app.areaX = x;
            app.areaY = y;
            app.areaWidth = width;
            app.areaHeight = height;
            if (drawnPixels(capture(app)) > 0) break;
        }
        ASSERT_NO_FATAL_FAILURE(expectServerRunning(b));
        if (now() > deadline) {
            if (!window.empty()) window.save(b.folder + "/window.ppm");
            FAIL() << "no " << width << " x " << height
                   << " canvas showing the scene after 60 s; the window is in " << b.folder
                   << "/window.ppm";
        }
        nap(0.1);
    }
    // For the figures of how long a page takes to show (docs/figures.md).
    std::cerr << "note: the page's first frame after " << now() - opening << " s"
              << (b.slot.empty() ? "" : " on the browser slot") << "\n";
    if (options.click) clickPicture(b);
}

harness::FrameReports &frameReports(const Browser &b) {
    if (b.frames.log.path != b.server.log) b.frames = harness::followFrameReports(b.server.log);
    return b.frames;
}

void clickPicture(Browser &b) {
    App &app = b.app;
    const auto frameIs = [&](const uint8_t(&rgb)[3]) {
        const Picture window = captureWindow(app);
        if (window.empty() || app.areaX < 2) return false;
        const uint8_t *c = window.at(app.areaX - 2, app.areaY + app.areaHeight / 2);
        return c[0] == rgb[0] && c[1] == rgb[1] && c[2] == rgb[2];
    };
    const uint8_t plain[3] = {0x5b, 0x71, 0x86}, keys[3] = {0x9c, 0xc3, 0xe6};
    const bool framed = frameIs(plain);
    drive(app, app.areaWidth / 2, app.areaHeight / 2, "click 1");
    if (framed) {
        ASSERT_TRUE(waitUntil([&] { return frameIs(keys); }, 10))
            << "the picture's frame does not show that the click gave it the keys";
    }
}

void expectServerRunning(Browser &b) {
    if (b.setup.address != OVER_HTTP || b.server.port == 0) return; // none started
    ASSERT_TRUE(harness::pageServerRunning(b.server))
        << "the web server has ended; its log (" << b.server.log << "):\n"
        << tail(b.server.log, 20);
}

void closePage(Browser &b) {
    if (!b.slot.empty()) giveSlotBack(b);
    harness::stopBrowser(b.running);
    harness::stopPageServer(b.server);
    harness::stopPrivateNetwork(b.network);
    b.app.exitStatus = 0; // reaped: stopApp only waits for the window to go
    stopApp(b.app);
    if (!::testing::Test::HasFailure()) {
        if (!b.folder.empty()) std::filesystem::remove_all(b.folder);
        if (!b.pageCopy.empty()) std::filesystem::remove_all(b.pageCopy);
    }
}

std::string browserLogs(const Browser &b) {
    return "The web server's log (" + b.folder + "/server.log), last lines:\n" +
           tail(b.folder + "/server.log", 10) +
           (b.slot.empty()
                ? harness::browserName(b.setup.browser) + std::string("'s log (") + b.folder +
                      "/browser.log), last lines:\n" + tail(b.folder + "/browser.log", 20)
                : "On the browser slot " + b.slot + "; its log, last lines:\n" +
                      tail(b.slot + "/slot.log", 20));
}
