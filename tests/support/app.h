// Driving the real tavrolin program in an X display: start it, find its
// window, send real input through xdotool (XTEST), capture the window and
// wait for it to exit.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "harness/system/clock.h"
#include "support/picture.h"

struct App {
    pid_t pid = -1;
    unsigned long window = 0; // X window id
    int exitStatus = -1;      // set once the process has been reaped
    // Set before startApp for another program: the title of its window, and
    // files for its standard output and error (empty: the test's own).
    std::string title = "Tavrolin";
    std::string outputPath;
    std::string errorPath;
    // The part of the window the program draws in, in window pixels: the
    // whole window while areaWidth is 0; the canvas of a page in a browser.
    // Captures show it, and drags and the pointer are placed in it.
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
};

// Starts the program with the given extra arguments and waits until its
// window is mapped, shows a drawn frame and stays in one place. Fails the
// test otherwise.
void startApp(App &app, const std::string &args = "");
// The same with another command line: `program` (found in PATH; empty means
// tavrolin itself) runs with `args`, e.g. valgrind in front of a program, and
// each "NAME=value" in `env` replaces the inherited variable of that name,
// ASAN_OPTIONS included. The window and its first frame must appear within
// `startSeconds`.
struct Launch {
    std::string program;
    std::vector<std::string> env;
    double startSeconds = 30;
};
void startApp(App &app, const std::string &args, const Launch &launch);
// Kills the program if it still runs; used by fixtures' TearDown.
void stopApp(App &app);
// The mapped window titled `title`, or 0 if there is none.
unsigned long findWindow(const std::string &title);
// The window's title as it is now ("" if it has none).
std::string windowTitle(const App &app);

// Waits up to `seconds` for the process to end; returns true if it did, with
// the status in app.exitStatus (the exit code, or 128 + signal).
bool waitForExit(App &app, double seconds);
bool isRunning(App &app);

// Runs xdotool with the given arguments; fails the test if it fails.
void xdotool(const std::string &args);
// Gives the window the keyboard focus and puts the pointer in it, so that
// keys typed with xdotool reach it.
void focus(const App &app);
// Types one key or chord in xdotool's syntax, e.g. "space", "ctrl+Down".
void key(const App &app, const std::string &keys);
// Types `keys` n times in one xdotool call, `delayMs` apart.
void keyRepeated(const App &app, const std::string &keys, int n, int delayMs);
// Runs one xdotool command line for a drag. The pointer first goes to
// (x, y) in window pixels; "@dx,dy" in `script` moves it by (dx, dy) in
// steps of at most 10 pixels with a short wait after each, so that the
// program sees several motion events (the result must not depend on how
// many); every other word goes to xdotool as it is.
void drive(const App &app, int x, int y, const std::string &script);
// A drag by (dx, dy) from (x, y) with the modifiers ("shift", "ctrl+alt",
// or "" for none) held from before the press until after the release.
void drag(const App &app, const std::string &modifiers, int x, int y, int dx, int dy);

// The window's content (its area's, if it has one) as it is now.
Picture capture(const App &app);
// The whole window's content, whatever its area.
Picture captureWindow(const App &app);
// Waits until two captures taken a short time apart are identical and returns
// that picture; fails the test after `seconds`.
Picture waitUntilPictureSettles(const App &app, double seconds = 10);
// Presses space and waits until the picture stops changing.
Picture pauseAndSettle(const App &app);
// Pauses for certain, also on a machine so busy that the program may stall
// for longer than waitUntilPictureSettles waits: space, then `+` and `-`, which the
// program handles after the space. Once the extra sphere has come and gone
// the phase is frozen. `spheres` is the number of discs findDiscs sees now.
Picture pauseConfirmedByExtraSphere(const App &app, size_t spheres);
// Waits until the window's picture differs from `before`; returns the new
// picture, or an empty one after `seconds`.
Picture waitUntilPictureChanges(const App &app, const Picture &before, double seconds = 10);
// Waits until a capture of the window passes `check` and returns it, whether
// or not the picture is still changing (for a running animation). After
// `seconds` fails the test with what the last capture got wrong.
Picture waitUntilCapturePasses(const App &app, const PictureCheck &check, double seconds = 20);
// For a paused animation: waits until the window shows a picture that passes
// `check` and stays unchanged, so that a passing picture on the way to
// another one does not count, and returns it. After `seconds` fails the test
// with what the last picture got wrong.
Picture waitUntilSettledPicturePasses(const App &app, const PictureCheck &check,
                                      double seconds = 20);

// Window geometry in root coordinates.
struct Geometry {
    int x, y, width, height;
};
Geometry geometry(const App &app);

// Whether the window is mapped and viewable (not iconified or withdrawn).
bool isViewable(const App &app);
// The values of a CARDINAL property of the window, such as the frame sizes
// a window manager puts in _NET_FRAME_EXTENTS; empty if it is not set.
std::vector<long> cardinals(const App &app, const char *property);

// A mapped top-level window: pop-up menus are override-redirect windows of
// their own, placed by the toolkit rather than by a window manager.
struct TopWindow {
    unsigned long id;
    Geometry geometry;
    bool overrideRedirect;
};
std::vector<TopWindow> mappedTopWindows();
// The override-redirect windows mapped now: pop-up menus such as a
// browser's own context menu.
std::set<unsigned long> mappedPopUps();
// Waits for a mapped override-redirect window other than the program's own,
// the pop-up menu, until it lies wholly on the screen and stays there.
// After `seconds` fails the test with what it last saw and returns {0, ...}.
TopWindow waitForMenu(const App &app, double seconds = 10);

// Waits up to `seconds` for `condition`; returns whether it came true.
bool waitUntil(const std::function<bool()> &condition, double seconds);

// What a file holds ("" if it cannot be read), for checks and failure reports.
std::string readFile(const std::string &path);

// A new folder of the calling test's own in the temporary folder
// (::testing::TempDir()), named from `name` and a part no other folder has,
// for the files the test writes: no other test, nor another run of this one,
// writes there. "" with a failure if none can be made.
std::string newTestFolder(const std::string &name);
// Saves a picture for a look after a failure, as NAME.ppm in a new folder
// of the test's own, and says where in the test's output.
void savePictureOfFailure(const Picture &p, const std::string &name);

// A test of another program that uses the view module: started with its
// window title and standard output in a file of the test's own folder
// (removed afterwards); killed if the test leaves it running.
struct ExampleProgramTest : ::testing::Test {
    App app;
    std::string folder; // the test's own, for the output and a failure's pictures
    void start(const std::string &title, const std::string &program, const std::string &output) {
        app.title = title;
        folder = newTestFolder(output);
        ASSERT_FALSE(folder.empty());
        app.outputPath = folder + "/" + output;
        Launch launch;
        launch.program = program;
        ASSERT_NO_FATAL_FAILURE(startApp(app, "", launch));
    }
    void TearDown() override;
};

// A test with the program started as it is by default; it is killed if the
// test leaves it running.
struct AppTest : ::testing::Test {
    App app;
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startApp(app)); }
    void TearDown() override { stopApp(app); }
};
