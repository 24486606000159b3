#include "support/program.h"

#include "harness/system/clock.h"
#include "harness/system/processes.h"
#include "harness/x/x_windows.h"
#include "support/capture.h"
#include "support/display.h"
#include "support/window_queries.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using harness::nap;
using harness::now;

void startApp(App &app, const std::string &args) {
    startApp(app, args, Launch{});
}

void startApp(App &app, const std::string &args, const Launch &launch) {
    const DisplayBackend &display = testDisplay();
    Display *d = display.windows();
    ASSERT_NE(d, nullptr);
    harness::ignoreXErrors();
    ASSERT_EQ(harness::findWindow(d, app.title), Window(0))
        << "a window \"" << app.title << "\" from another run is still open";

    // The sanitizer build reports leaks of the GL driver, which it has
    // unloaded by exit time; the program's own allocations are checked with
    // valgrind instead. Address and undefined-behaviour checks stay on.
    std::vector<std::string> given = launch.env;
    bool asanGiven = false;
    for (const std::string &g : given)
        asanGiven |= harness::environmentName(g) == "ASAN_OPTIONS=";
    if (!asanGiven) given.push_back("ASAN_OPTIONS=detect_leaks=0");
    for (const std::string &e : display.programEnvironment())
        given.push_back(e);

    const std::string program = launch.program.empty() ? TAVROLIN_EXE : launch.program;
    harness::Command command;
    command.argv = {program};
    for (size_t i = 0; i < args.size();) {
        const size_t j = args.find(' ', i);
        const std::string w = args.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (!w.empty()) command.argv.push_back(w);
        if (j == std::string::npos) break;
        i = j + 1;
    }
    command.env = given;
    // Standard output and error go to the files the test names, or where the
    // test's own go.
    command.log = app.errorPath;
    command.out = STDOUT_FILENO;
    if (!app.outputPath.empty()) {
        command.out = open(app.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(command.out, 0) << app.outputPath << ": " << std::strerror(errno);
    }
    app.pid = harness::startTied(command);
    const int error = errno;
    if (command.out != STDOUT_FILENO) close(command.out);
    ASSERT_GT(app.pid, 0) << program << ": " << std::strerror(error);
    const double deadline = now() + launch.startSeconds;
    while (!(app.window = harness::findWindow(d, app.title))) {
        ASSERT_TRUE(isRunning(app)) << program << " ended before showing its window";
        ASSERT_LT(now(), deadline)
            << "no window \"" << app.title << "\" after " << launch.startSeconds << " s";
        nap(0.05);
    }
    // The first frame is drawn once the window is mapped and reshaped. Until
    // then the new window shows black, not the light-grey clear colour: a
    // frame has both cleared and drawn pixels (and whatever more the desktop
    // needs to show it).
    const auto shown = [&](const Picture &p) {
        return !p.empty() && p.isBackground(0, 0) && drawnPixels(p) != 0 && display.frameShown(p);
    };
    for (;;) {
        if (shown(capture(app))) break;
        ASSERT_LT(now(), deadline) << "the window shows no frame";
        nap(0.05);
    }
    display.activate(app);
    // A window manager may still move the window after its first frame:
    // tests read its place on the screen, so wait until it stays put.
    Geometry last = geometry(app);
    for (int same = 0; same < 3;) {
        nap(0.03);
        const Geometry g = geometry(app);
        same = g.x == last.x && g.y == last.y && g.width == last.width && g.height == last.height
                   ? same + 1
                   : 0;
        ASSERT_LT(now(), deadline) << "the window keeps moving: now " << g.width << "x" << g.height
                                   << " at (" << g.x << ", " << g.y << ")";
        last = g;
    }
}

bool isRunning(App &app) {
    if (app.pid <= 0 || app.exitStatus >= 0) return false;
    int status = 0;
    const pid_t r = waitpid(app.pid, &status, WNOHANG);
    if (r == 0) return true;
    if (r == app.pid)
        app.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

bool waitForExit(App &app, double seconds) {
    const double deadline = now() + seconds;
    while (isRunning(app)) {
        if (now() > deadline) return false;
        nap(0.02);
    }
    return app.exitStatus >= 0;
}

void stopApp(App &app) {
    if (isRunning(app)) {
        kill(app.pid, SIGKILL);
        waitForExit(app, 10);
    }
    // Wait until the X server has forgotten the window, so the next test
    // finds its own.
    if (Display *d = testDisplay().windows()) {
        const double deadline = now() + 10;
        while (harness::findWindow(d, app.title) && now() < deadline)
            nap(0.02);
    }
}

void ExampleProgramTest::TearDown() {
    stopApp(app);
    // After a failure, its output and pictures stay for a look.
    if (!HasFailure() && !folder.empty()) std::filesystem::remove_all(folder);
}
