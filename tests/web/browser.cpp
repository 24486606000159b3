#include "browser.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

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

} // namespace

bool findCanvas(const Picture &p, int &cx, int &cy) {
    const int W = 300, H = 150;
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

std::string builtPage() {
    return TAVROLIN_WEB_DIR "/tavrolin.html";
}

void openPage(Browser &b, const std::string &query) {
    PageOptions options;
    options.query = query;
    openPage(b, options);
}

void openPage(Browser &b, const PageOptions &options) {
    char folder[] = TAVROLIN_WEB_TEMP "/web-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr) << TAVROLIN_WEB_TEMP;
    b.folder = folder;
    const std::filesystem::path page =
        std::filesystem::absolute(options.page.empty() ? builtPage() : options.page);
    ASSERT_TRUE(std::filesystem::exists(page))
        << page << " is missing: build the page with scripts/web";
    ASSERT_EQ(findWindow(b.app.title), 0ul)
        << "a window \"" << b.app.title << "\" from another run is still open";

    ASSERT_TRUE(startPageServer(b.processes, page.parent_path().string(), b.folder + "/server.log"))
        << "the web server did not start";
    const std::string address = options.fromDisk ? "file://" + page.string() + options.query
                                                 : page.filename().string() + options.query;
    startChromium(b.processes, address, b.folder + "/profile", BROWSER_WIDTH, BROWSER_HEIGHT,
                  b.folder + "/chromium.log", options.browserArgs);
    App &app = b.app;
    app.pid = b.processes.chromium;

    // The window's title is the page's until the page changes it.
    const double deadline = now() + 60;
    while (!(app.window = findWindow(app.title))) {
        ASSERT_TRUE(isRunning(app)) << "Chromium ended before showing the page";
        ASSERT_LT(now(), deadline) << "no window \"" << app.title << "\" after 60 s";
        nap(0.1);
    }
    if (!options.waitForScene) return;
    // The page is laid out before the program draws its first frame into
    // the canvas; then the canvas shows the scene's grey with the track.
    for (;;) {
        const Picture window = captureWindow(app);
        int x = 0, y = 0;
        if (!window.empty() && findCanvas(window, x, y)) {
            app.areaX = x;
            app.areaY = y;
            app.areaWidth = 300;
            app.areaHeight = 150;
            if (drawnPixels(capture(app)) > 0) break;
        }
        if (now() > deadline) {
            window.save(b.folder + "/window.ppm");
            FAIL() << "no 300 x 150 canvas showing the scene after 60 s; the window is in "
                   << b.folder << "/window.ppm";
        }
        nap(0.1);
    }
    // The keyboard goes to the program once the canvas is clicked. A click
    // without a modifier changes nothing in the program.
    drive(app, 150, 75, "click 1");
}

void closePage(Browser &b) {
    stopPage(b.processes);
    b.app.exitStatus = 0; // reaped: stopApp only waits for the window to go
    stopApp(b.app);
    if (!b.folder.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(b.folder);
}

std::string browserLogs(const Browser &b) {
    return "The web server's log (" + b.folder + "/server.log), last lines:\n" +
           tail(b.folder + "/server.log", 10) + "Chromium's log (" + b.folder +
           "/chromium.log), last lines:\n" + tail(b.folder + "/chromium.log", 20);
}
