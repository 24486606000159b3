// The Windows program (tavrolin.exe, cross-compiled with freeglut linked in)
// under Wine, in the suite's X server, driven and judged like the Linux
// program: its window, the lit spheres, keys, a drag and the two ways out.
//
// Under Wine without a window manager the X window titled "Tavrolin" is the
// client area alone: Wine leaves the frame and title bar to a window
// manager, and there is none. Windows places the outer frame at (50, 50),
// so the client area lies right of and below that point by the frame's
// width and the title bar. Wine hands a window the keyboard only after a
// click into it: each test clicks once before its first key.
//
// Each test runs in an X server of its own; the program's start brings up a
// wineserver and Wine's services on it, which the test ends (and the X
// server's end, if the test is killed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "support/app.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"
// After gtest and the helpers: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

struct Wine : ::testing::Test {
    App app;
    std::string folder; // the test's own: the program's output, a failure's pictures
    void SetUp() override {
        // Processes that Wine starts for the program (its desktop window)
        // inherit its output and may outlive the test: to files, not to
        // ctest's pipes.
        folder = newTestFolder("wine");
        ASSERT_FALSE(folder.empty());
        app.outputPath = folder + "/output.txt";
        app.errorPath = folder + "/errors.txt";
        Launch launch;
        launch.program = "wine";
        launch.startSeconds = 60;
        ASSERT_NO_FATAL_FAILURE(startApp(app, TAVROLIN_WINDOWS_EXE, launch));
    }
    void TearDown() override {
        stopApp(app);
        // -k ends the prefix's server and every Wine process, -w waits for
        // it to go.
        std::system("wineserver -k 2>/dev/null; wineserver -w");
        if (HasFailure())
            std::cerr << "Wine's standard error:\n" << readFile(app.errorPath) << std::endl;
        if (!HasFailure() && !folder.empty()) std::filesystem::remove_all(folder);
    }
    // A click with no modifier held changes nothing in the picture; it
    // gives the window the keyboard.
    void clickInto() {
        const Geometry g = geometry(app);
        xdotool("mousemove " + std::to_string(g.x + g.width / 2) + " " +
                std::to_string(g.y + g.height - 10) + " click 1");
    }
};

// The spheres as the Linux program shows them, each pixel's grey judged
// against the default light: `scene` says what the paused picture must show.
void expectLitSpheres(const Picture &p, const PictureCheck &lit, const std::string &file) {
    const std::string wrong = lit(p);
    EXPECT_EQ(wrong, "") << "the picture is in " << file;
    if (!wrong.empty()) p.save(file);
}

TEST_F(Wine, WindowBelowAFrameAtFiftyFiftyShowsFortyLitSpheres) {
    // startApp found the window by its title, "Tavrolin".
    const Geometry g = geometry(app);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 150);
    // The frame's side is a few pixels wide; above the client area it also
    // holds the title bar.
    const int side = g.x - 50, top = g.y - 50;
    EXPECT_GE(side, 1);
    EXPECT_LE(side, 16);
    EXPECT_GE(top - side, 12) << "no title bar's height above the client area";
    EXPECT_LE(top - side, 48);

    clickInto();
    const Picture p = pauseConfirmedByExtraSphere(app, SPHERES);
    ASSERT_EQ(p.width, 300);
    ASSERT_EQ(p.height, 150);
    EXPECT_EQ(spheresOnTrack(p, SPHERES, R0, L0), "");
    expectLitSpheres(p, litScene(worldMap(300, 150), {}, SPHERES, phaseFromDiscs(p, SPHERES)),
                     folder + "/forty.ppm");
}

// `+` adds a sphere; then a Shift drag turns the track, one degree a pixel:
// right about y, down about x, as the key turns do, so the lit scene is the
// one those turns give.
TEST_F(Wine, PlusAddsASphereAndAShiftDragTurnsTheTrack) {
    clickInto();
    pauseConfirmedByExtraSphere(app, SPHERES);
    key(app, "plus");
    const Picture more = waitUntilSettledPicturePasses(
        app, [](const Picture &q) { return spheresOnTrack(q, SPHERES + 1, R0, L0); });
    const double phase = phaseFromDiscs(more, SPHERES + 1);
    expectLitSpheres(more, litScene(worldMap(300, 150), {}, SPHERES + 1, phase),
                     folder + "/plus.ppm");

    drag(app, "shift", 100, 50, 50, 30);
    const Picture p = waitUntilSettledPicturePasses(
        app, litScene(worldMap(300, 150), {30, 50, 0}, SPHERES + 1, phase));
    if (HasFailure()) p.save(folder + "/shift-drag.ppm");
}

TEST_F(Wine, EscapeEndsWithStatusZero) {
    clickInto();
    key(app, "Escape");
    ASSERT_TRUE(waitForExit(app, 20)) << "still running after Escape";
    EXPECT_EQ(app.exitStatus, 0);
}

// The close button of a window manager's frame asks the program to close
// its window with the WM_DELETE_WINDOW message of X's window protocols;
// Wine turns that into Windows' close message, on which freeglut ends the
// program.
TEST_F(Wine, CloseRequestEndsWithStatusZero) {
    Display *d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = app.window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, app.window, False, NoEventMask, &e);
    XCloseDisplay(d);
    ASSERT_TRUE(waitForExit(app, 20)) << "still running after the close request";
    EXPECT_EQ(app.exitStatus, 0);
}

// freeglut draws its menu in a window of its own, which Wine maps as a plain
// top-level window at the pointer.
TEST_F(Wine, QuitterInTheMenuEndsWithStatusZero) {
    const char *const MENU = "freeglut menu";
    EXPECT_EQ(findWindow(MENU), 0ul) << "a menu is open before the right button";
    const Geometry g = geometry(app);
    const int px = g.x + g.width / 2, py = g.y + g.height / 2;
    xdotool("mousemove " + std::to_string(px) + " " + std::to_string(py) + " click 3");
    App menu;
    ASSERT_TRUE(waitUntil([&] { return (menu.window = findWindow(MENU)) != 0; }, 10))
        << "no menu after the right button";
    const Geometry m = geometry(menu);
    EXPECT_NEAR(m.x, px, 3);
    EXPECT_NEAR(m.y, py, 3);
    EXPECT_GT(m.width, m.height);
    EXPECT_LT(m.height, 60);
    xdotool("mousemove " + std::to_string(m.x + m.width / 2) + " " +
            std::to_string(m.y + m.height / 2) + " click 1");
    ASSERT_TRUE(waitForExit(app, 20)) << "still running after choosing Quitter";
    EXPECT_EQ(app.exitStatus, 0);
}

} // namespace
