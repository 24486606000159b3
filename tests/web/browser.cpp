#include "browser.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "harness/x_windows.h"

namespace {

bool isSceneGrey(const Picture &p, int x, int y) {
    const uint8_t *c = p.at(x, y);
    return c[0] == BACKGROUND && c[1] == BACKGROUND && c[2] == BACKGROUND;
}

std::string tail(const std::string &path, size_t lines) {
    std::ifstream in(path);
    std::vector<std::string> kept;
    std::string line;
    while (std::getline(in, line))
        if (line.find("dbus") == std::string::npos) kept.push_back(line);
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
        titles += "\"" + windowName(d, w.id) + "\" ";
    XCloseDisplay(d);
    return titles;
}

} // namespace

bool findCanvas(const Picture &p, int &cx, int &cy, int W, int H) {
    for (int y = 0; y + H <= p.height; ++y)
        for (int x = 0; x + W <= p.width; ++x) {
            if (!isSceneGrey(p, x, y) || (x > 0 && isSceneGrey(p, x - 1, y)) ||
                (y > 0 && isSceneGrey(p, x, y - 1)))
                continue;
            bool edges = true;
            for (int i = 0; i < W && edges; ++i)
                edges = isSceneGrey(p, x + i, y) && isSceneGrey(p, x + i, y + H - 1);
            for (int j = 0; j < H && edges; ++j)
                edges = isSceneGrey(p, x, y + j) && isSceneGrey(p, x + W - 1, y + j);
            const bool wider = x + W < p.width && isSceneGrey(p, x + W, y);
            const bool taller = y + H < p.height && isSceneGrey(p, x, y + H);
            if (edges && !wider && !taller) {
                cx = x;
                cy = y;
                return true;
            }
        }
    return false;
}

std::string setupName(const PageSetup &setup) {
    return std::string(browserName(setup.browser)) +
           (setup.address == OVER_HTTP ? "_http" : "_file");
}

void PrintTo(const PageSetup &setup, std::ostream *os) {
    *os << setupName(setup);
}

std::vector<PageSetup> everyBrowser(PageAddress address) {
    std::vector<PageSetup> setups;
    for (BrowserKind kind : ALL_BROWSERS)
        setups.push_back({kind, address});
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

INSTANTIATE_TEST_SUITE_P(Http, WebPage, ::testing::ValuesIn(everyBrowser(OVER_HTTP)),
                         pageSetupName);

std::string builtPage() {
    return TAVROLIN_WEB_DIR "/tavrolin.html";
}

std::string windowTitleFor(const Browser &b, const std::string &pageTitle) {
    return browserWindowTitle(b.setup.browser, pageTitle);
}

bool browserKeepsTabKeys(const Browser &b) {
    return b.setup.browser != CHROMIUM;
}

void openPage(Browser &b, const PageSetup &setup, const PageOptions &options) {
    b.setup = setup;
    const char *name = browserName(setup.browser);
    char folder[] = TAVROLIN_WEB_TEMP "/web-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr) << TAVROLIN_WEB_TEMP;
    b.folder = folder;
    const std::filesystem::path page =
        std::filesystem::absolute(options.page.empty() ? builtPage() : options.page);
    ASSERT_TRUE(std::filesystem::exists(page))
        << page << " is missing: build the page with scripts/web";
    App &app = b.app;
    // The window's title is the page's until the page changes it.
    app.title = windowTitleFor(b, options.title);
    ASSERT_EQ(findWindow(app.title), 0ul)
        << "a window \"" << app.title << "\" from another run is still open";

    // Where the machine allows it, nothing the server or the browser sends
    // can leave 127.0.0.1.
    if (!startPrivateNetwork(b.network))
        std::cerr << "note: the browser runs in the machine's network: " << b.network.problem
                  << "\n";
    BrowserStart start;
    if (setup.address == OVER_HTTP) {
        ASSERT_TRUE(startPageServer(b.server, page.parent_path().string(), b.folder + "/server.log",
                                    b.network.holder))
            << "the web server did not start";
        start.address = pageAddress(b.server, page.filename().string() + options.query);
    } else {
        start.address = "file://" + page.string() + options.query;
    }
    start.webgl = options.webgl;
    start.profile = b.folder + "/profile";
    start.width = options.width;
    start.height = options.height;
    start.scale = options.scale;
    start.log = b.folder + "/browser.log";
    start.network = b.network.holder;
    std::string problem;
    ASSERT_TRUE(startBrowser(b.processes, setup.browser, start, problem)) << problem;
    app.pid = b.processes.browser;

    const double deadline = now() + 60;
    while (!(app.window = findWindow(app.title))) {
        ASSERT_TRUE(isRunning(app)) << name << " ended before showing the page";
        ASSERT_NO_FATAL_FAILURE(expectServerRunning(b));
        ASSERT_LT(now(), deadline) << "no window \"" << app.title << "\" after 60 s; "
                                   << "the mapped windows are titled: " << mappedTitles();
        nap(0.1);
    }
    if (b.network.holder > 0) {
        ASSERT_EQ(networkInterfaces(app.pid), std::vector<std::string>{"lo"})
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
    // The keyboard goes to the program once the canvas is clicked. A click
    // without a modifier changes nothing in the program.
    if (options.click) drive(app, width / 2, height / 2, "click 1");
}

void expectServerRunning(Browser &b) {
    if (b.setup.address != OVER_HTTP || b.server.port == 0) return; // none started
    ASSERT_TRUE(pageServerRunning(b.server))
        << "the web server has ended; its log (" << b.server.log << "):\n"
        << tail(b.server.log, 20);
}

void closePage(Browser &b) {
    stopBrowser(b.processes);
    stopPageServer(b.server);
    stopPrivateNetwork(b.network);
    b.app.exitStatus = 0; // reaped: stopApp only waits for the window to go
    stopApp(b.app);
    if (!b.folder.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(b.folder);
}

std::string browserLogs(const Browser &b) {
    return "The web server's log (" + b.folder + "/server.log), last lines:\n" +
           tail(b.folder + "/server.log", 10) + browserName(b.setup.browser) + "'s log (" +
           b.folder + "/browser.log), last lines:\n" + tail(b.folder + "/browser.log", 20);
}
