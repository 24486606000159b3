// The end-to-end tests on a Wayland desktop: weston, nested in the test's X
// display with its X11 backend, runs Xwayland, and the program is an X client
// of that Xwayland as it is on any Wayland desktop. What the user sees is
// weston's output, a window on the test's display; input goes there too, as
// a user's keys and pointer reach the compositor, which hands them to the
// program's window.
//
// The tests run so when TAVROLIN_TEST_COMPOSITOR is "weston": weston starts
// before the first test and ends after the last one, and the Wayland
// display's backend (wayland_display.cpp, display.h) finds, measures and
// captures the program's window through it.
#pragma once

#include <string>

// Xlib's Display, without Xlib's macros, which clash with GoogleTest's names.
struct _XDisplay;

struct Weston {
    std::string xDisplay;        // Xwayland's display name, ":N"
    _XDisplay *nested = nullptr; // a connection to it
    unsigned long output = 0;    // weston's output window on DISPLAY
    int x = 0, y = 0;            // its place in DISPLAY's root window
    int width = 0, height = 0;   // and size
    std::string runtimeDir;      // XDG_RUNTIME_DIR of weston and the program
    std::string socket;          // WAYLAND_DISPLAY
};

// Starts weston with its Xwayland in the test's X display, and ends them;
// failures go to GoogleTest.
void startWeston();
void stopWeston();
// The running compositor, or nullptr when none runs.
const Weston *weston();
