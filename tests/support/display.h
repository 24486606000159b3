// The desktop the program's windows are shown on, one backend each, as the
// browsers are (harness/browser/browser.h): plain X, the test's own Xvfb
// (x_display.cpp), or Wayland, weston with Xwayland nested in that Xvfb
// (wayland_display.cpp). The helpers of program.h, input.h, windows.h and
// capture.h ask the backend; nothing else asks which desktop it is.
//
// TAVROLIN_TEST_COMPOSITOR names the backend ("weston"); without it the
// tests run on plain X. The backend starts before the first test and ends
// after the last one.
#pragma once

#include <string>
#include <vector>

// Xlib's Display, without Xlib's macros, which clash with GoogleTest's names.
struct _XDisplay;
struct App;
struct Picture;

// A backend is filled field by field by name, as the browsers' are.
struct DisplayBackend {
    const char *name = ""; // as TAVROLIN_TEST_COMPOSITOR gives it; "x" for plain X
    // Starts the desktop inside the test's X display, and ends it; both fail
    // the test program through GoogleTest's assertions.
    void (*start)() = nullptr;
    void (*stop)() = nullptr;

    // Where the program's windows are: the connection they are found,
    // measured and named on. nullptr, with a failure, when there is none.
    _XDisplay *(*windows)() = nullptr;
    // The program's environment on this desktop, NAME=VALUE each.
    std::vector<std::string> (*programEnvironment)() = nullptr;
    // Whether the screen shows the window's first frame, a picture that has
    // both the clear colour at its top-left corner and drawn pixels: where
    // the desktop shows a window later, more must be seen.
    bool (*frameShown)(const Picture &p) = nullptr;
    // Done once the program's window shows its first frame, as a user does
    // before typing (clicking it to be sure it is active).
    void (*activate)(const App &app) = nullptr;

    // Gives the program's window the keys, so that keys typed with xdotool
    // reach it.
    void (*focus)(const App &app) = nullptr;
    // The xdotool words that end a gesture, moving the pointer where it
    // rests between gestures; "" to leave it where the gesture left it.
    std::string (*pointerRest)() = nullptr;

    // From coordinates on the root window of windows() to those on the
    // test's screen, where input goes and pictures are read.
    void (*toScreen)(int &x, int &y) = nullptr;
    // Where a capture of the part of the window at (x, y) is read: the
    // connection, drawable and place there (the window itself, or the
    // screen where the desktop shows it, with nothing of its own over it).
    void (*captureSource)(const App &app, _XDisplay *&display, unsigned long &drawable, int &x,
                          int &y) = nullptr;
};

// The backend the tests run on.
const DisplayBackend &testDisplay();
// The test's own X display: the screen the tests see and send input to.
// nullptr, with a failure, when it is not a private one (private_display.h).
_XDisplay *screenDisplay();
