// What the X server says about the program's windows, on the display they
// are on (display.h), in the test screen's coordinates: finding one by its
// title, its title, place and size, its state and properties, and the
// pop-up windows mapped beside it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/program.h"

// The mapped window titled `title`, or 0 if there is none.
unsigned long findWindow(const std::string &title);
// The window's title as it is now ("" if it has none).
std::string windowTitle(const App &app);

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
