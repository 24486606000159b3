#include "support/weston.h"

#include "harness/system/clock.h"
#include "harness/system/processes.h"
#include "support/test_files.h"
#include "support/private_display.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using harness::nap;
using harness::now;

namespace {

// Weston's output: small enough to leave room around it on the test display,
// large enough for the program's window and its frame.
const int OUTPUT_WIDTH = 640, OUTPUT_HEIGHT = 480;

// The last lines of weston's log, for a failure report.
std::string logTail(const std::string &log) {
    size_t from = log.size();
    for (int lines = 0; lines <= 25 && from > 0; ++lines) {
        const size_t newline = log.rfind('\n', from - 1);
        from = newline == std::string::npos ? 0 : newline;
    }
    return log.substr(from);
}

// Whether the process runs: it exists and is not a zombie waiting for
// whoever inherited it to collect its status.
bool alive(pid_t pid) {
    if (pid <= 0) return false;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] != 'Z';
}

class Session {
  public:
    void SetUp();
    void TearDown();
    const Weston *running() const { return pid_ > 0 ? &weston_ : nullptr; }

  private:
    void spawn(const std::string &config);
    std::string log() const { return readFile(weston_.runtimeDir + "/weston.log"); }
    // Ends weston if it runs, waits for its Xwayland to end too, and
    // removes the runtime directory.
    void stop();

    Weston weston_;
    pid_t pid_ = -1, xwayland_ = -1;
};

Session session;

void Session::spawn(const std::string &config) {
    const std::vector<std::string> args{"weston",
                                        "--backend=x11-backend.so",
                                        "--use-pixman",
                                        "--xwayland",
                                        "--socket=" + weston_.socket,
                                        "--config=" + config,
                                        "--log=" + weston_.runtimeDir + "/weston.log",
                                        "--width=" + std::to_string(OUTPUT_WIDTH),
                                        "--height=" + std::to_string(OUTPUT_HEIGHT)};
    // Weston's environment is the test's, DISPLAY included: the sweep of the
    // processes on the test's display when the test ends finds it. Its
    // Wayland socket and its log live in a runtime directory of its own.
    // Weston ends with the test process, however that ends; Xwayland and the
    // shell's clients end with weston.
    harness::Command command;
    command.argv = args;
    command.env = {"XDG_RUNTIME_DIR=" + weston_.runtimeDir, "WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
    // What it writes beside its log.
    command.log = weston_.runtimeDir + "/weston.out";
    pid_ = harness::startTied(command);
    ASSERT_GT(pid_, 0) << "cannot start weston: " << std::strerror(errno);
}

void Session::SetUp() {
    const std::string problem = privateDisplayProblem();
    ASSERT_EQ(problem, "");
    ASSERT_EQ(std::system("command -v weston >/dev/null && command -v Xwayland >/dev/null"), 0)
        << "weston or Xwayland is missing: apt-get install weston xwayland (scripts/test "
           "installs them)";

    char dir[] = "/tmp/tavrolin-weston-XXXXXX"; // mode 0700
    ASSERT_NE(mkdtemp(dir), nullptr) << std::strerror(errno);
    weston_.runtimeDir = dir;
    weston_.socket = "tavrolin-" + std::to_string(getpid());
    ASSERT_NO_FATAL_FAILURE(spawn(TAVROLIN_WESTON_INI));

    // Weston logs the output's X window when it has opened it, and the
    // display it has reserved for Xwayland, which it starts on the first
    // connection.
    const std::regex outputLine("x11 output [0-9]+x[0-9]+, window id ([0-9]+)");
    const std::regex displayLine("xserver listening on display (:[0-9]+)");
    const double deadline = now() + 30;
    std::smatch m;
    for (;;) {
        const std::string text = log();
        if (std::regex_search(text, m, outputLine)) weston_.output = std::stoul(m[1]);
        if (std::regex_search(text, m, displayLine)) weston_.xDisplay = m[1];
        if (weston_.output && !weston_.xDisplay.empty()) break;
        int status;
        ASSERT_EQ(waitpid(pid_, &status, WNOHANG), 0)
            << "weston ended on start:\n"
            << logTail(text) << readFile(weston_.runtimeDir + "/weston.out");
        ASSERT_LT(now(), deadline) << "weston not ready after 30 s:\n" << logTail(text);
        nap(0.02);
    }

    Display *screen = XOpenDisplay(nullptr);
    ASSERT_NE(screen, nullptr);
    for (;;) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(screen, weston_.output, &a) && a.map_state == IsViewable) {
            Window child;
            XTranslateCoordinates(screen, weston_.output, a.root, 0, 0, &weston_.x, &weston_.y,
                                  &child);
            weston_.width = a.width;
            weston_.height = a.height;
            // The keyboard's focus goes to weston's window from the start,
            // as a desktop gives it to the window in front.
            XSetInputFocus(screen, weston_.output, RevertToPointerRoot, CurrentTime);
            XSync(screen, False);
            break;
        }
        if (now() > deadline) {
            XCloseDisplay(screen);
            FAIL() << "weston's output window is not shown after 30 s";
        }
        nap(0.02);
    }
    XCloseDisplay(screen);

    // The first connection starts Xwayland; the compositor's X window
    // manager takes it over before programs come.
    weston_.nested = XOpenDisplay(weston_.xDisplay.c_str());
    ASSERT_NE(weston_.nested, nullptr) << "cannot open Xwayland's display " << weston_.xDisplay;
    const std::regex xwaylandLine("Spawned Xwayland server, pid ([0-9]+)");
    for (;;) {
        const std::string text = log();
        if (std::regex_search(text, m, xwaylandLine)) xwayland_ = std::stoi(m[1]);
        if (xwayland_ > 0 && text.find("created wm") != std::string::npos) break;
        ASSERT_LT(now(), deadline) << "Xwayland not managed after 30 s:\n" << logTail(text);
        nap(0.02);
    }
}

void Session::stop() {
    if (weston_.nested) XCloseDisplay(weston_.nested);
    weston_.nested = nullptr;
    if (pid_ > 0) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGTERM);
            const double deadline = now() + 10;
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                if (now() > deadline) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
                nap(0.02);
            }
        }
        pid_ = -1;
    }
    // Weston ends its Xwayland; make sure it has gone before the next test.
    if (alive(xwayland_)) {
        const double deadline = now() + 10;
        while (alive(xwayland_) && now() < deadline)
            nap(0.02);
        if (alive(xwayland_)) {
            ADD_FAILURE() << "Xwayland (pid " << xwayland_ << ") outlived weston";
            kill(xwayland_, SIGKILL);
        }
    }
    xwayland_ = -1;
    if (!weston_.runtimeDir.empty()) {
        if (DIR *d = opendir(weston_.runtimeDir.c_str())) {
            while (dirent *e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                    unlink((weston_.runtimeDir + "/" + e->d_name).c_str());
            closedir(d);
        }
        rmdir(weston_.runtimeDir.c_str());
    }
    weston_ = Weston{};
}

void Session::TearDown() {
    // Weston must have lasted through the tests.
    int status;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ADD_FAILURE() << "weston ended during the tests:\n" << logTail(log());
    } else if (pid_ > 0 && ::testing::UnitTest::GetInstance()->Failed()) {
        std::cerr << "weston's log ends:\n" << logTail(log());
    }
    stop();
}

} // namespace

void startWeston() {
    session.SetUp();
}

void stopWeston() {
    session.TearDown();
}

const Weston *weston() {
    return session.running();
}
