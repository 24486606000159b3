#include "browser.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs `words` in a process group of its own that the kernel kills when the
// test process ends, however it ends. Standard output goes to the pipe `out`
// (or with standard error to the file `log` when out is -1).
pid_t spawn(const std::vector<std::string> &words, int out, const std::string &log) {
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127); // the test ended before the prctl
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, STDERR_FILENO);
    dup2(out >= 0 ? out : STDERR_FILENO, STDOUT_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Ends the process group of `pid`: politely, then for certain.
void endGroup(pid_t &pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    const double deadline = now() + 10;
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0 && now() < deadline)
        nap(0.05);
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
}

bool isSceneGrey(const Picture &p, int x, int y) {
    const uint8_t *c = p.at(x, y);
    return c[0] == BACKGROUND && c[1] == BACKGROUND && c[2] == BACKGROUND;
}

// The server prints "Serving HTTP on 127.0.0.1 port N (...)" once it listens.
int readPort(int fd, double seconds) {
    std::string text;
    const double deadline = now() + seconds;
    std::smatch m;
    const std::regex serving("port ([0-9]+)");
    while (!std::regex_search(text, m, serving)) {
        pollfd p{fd, POLLIN, 0};
        if (now() > deadline || poll(&p, 1, 100) < 0) return 0;
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return 0;
        text.append(buffer, size_t(n));
    }
    return std::stoi(m[1]);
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

void openPage(Browser &b, const std::string &query) {
    char folder[] = TAVROLIN_WEB_TEMP "/web-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr) << TAVROLIN_WEB_TEMP;
    b.folder = folder;
    const std::string page = TAVROLIN_WEB_DIR;
    ASSERT_TRUE(std::filesystem::exists(page + "/index.html"))
        << page << "/index.html is missing: build the page with scripts/web";
    ASSERT_EQ(findWindow(b.app.title), 0ul)
        << "a window \"" << b.app.title << "\" from another run is still open";

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    b.server = spawn({"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                      page, "0"},
                     pipeFds[1], b.folder + "/server.log");
    close(pipeFds[1]);
    b.port = readPort(pipeFds[0], 20);
    close(pipeFds[0]);
    ASSERT_GT(b.port, 0) << "the web server did not start";

    std::vector<std::string> chromium{
        "chromium", "--user-data-dir=" + b.folder + "/profile",
        // Nothing but the page: no first-run pages, updates, sync or other
        // traffic of the browser's own.
        "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-default-apps",
        "--password-store=basic",
        // WebGL drawn in software, as there is no GPU.
        "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
        // Frames and timers at full rate although no window manager says the
        // window is visible.
        "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
        "--disable-background-timer-throttling",
        "--window-position=0,0",
        "--window-size=" + std::to_string(BROWSER_WIDTH) + "," + std::to_string(BROWSER_HEIGHT)};
    // Chromium's sandbox refuses to run as root; without it the browser shows
    // a warning bar over the page unless told it is under test.
    if (geteuid() == 0) {
        chromium.push_back("--no-sandbox");
        chromium.push_back("--test-type");
    }
    chromium.push_back("--app=http://127.0.0.1:" + std::to_string(b.port) + "/index.html" + query);
    b.app.pid = spawn(chromium, -1, b.folder + "/chromium.log");

    App &app = b.app;
    const double deadline = now() + 60;
    while (!(app.window = findWindow(app.title))) {
        ASSERT_TRUE(isRunning(app)) << "Chromium ended before showing the page";
        ASSERT_LT(now(), deadline) << "no window \"" << app.title << "\" after 60 s";
        nap(0.1);
    }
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
    endGroup(b.app.pid);
    b.app.exitStatus = 0;
    stopApp(b.app);
    endGroup(b.server);
    if (!b.folder.empty() && !::testing::Test::HasFailure()) std::filesystem::remove_all(b.folder);
}

std::string browserLogs(const Browser &b) {
    return "The web server's log (" + b.folder + "/server.log), last lines:\n" +
           tail(b.folder + "/server.log", 10) + "Chromium's log (" + b.folder +
           "/chromium.log), last lines:\n" + tail(b.folder + "/chromium.log", 20);
}
