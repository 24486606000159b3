/*
 * Reads window state from the X server over the connection that testDisplay().windows() gives,
 * which need not be the display the tests see. Positions therefore pass through toScreen() before
 * they are returned, so that they can be compared with the screen and used for the pointer.
 * Nothing is cached: each call asks the server again. The pop-up queries build on one another:
 * mappedPopUps() filters mappedTopWindows(), and waitForMenu() polls it.
 */
#include "support/window_queries.h"

#include "harness/x/x_windows.h"
#include "support/display.h"
#include "support/waits.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xatom.h>

unsigned long findWindow(const std::string &title) {
    Display *d = testDisplay().windows();
    if (!d) return 0;
    harness::ignoreXErrors();
    return harness::findWindow(d, title);
}

std::string windowTitle(const App &app) {
    Display *d = testDisplay().windows();
    return d ? harness::windowName(d, app.window) : "";
}

Geometry geometry(const App &app) {
    Display *d = testDisplay().windows();
    XWindowAttributes a{};
    XGetWindowAttributes(d, app.window, &a);
    // The attributes' x and y are relative to the parent, which under a reparenting window manager
    // is its frame, so the window's own origin is translated to the root instead.
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, app.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    testDisplay().toScreen(x, y);
    return {x, y, a.width, a.height};
}

// A mapped window inside an unmapped parent is IsUnviewable, which counts as false here.
bool isViewable(const App &app) {
    Display *d = testDisplay().windows();
    XWindowAttributes a{};
    return d && XGetWindowAttributes(d, app.window, &a) && a.map_state == IsViewable;
}

std::vector<long> cardinals(const App &app, const char *property) {
    std::vector<long> values;
    Display *d = testDisplay().windows();
    if (!d) return values;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    // The length 64 counts 32-bit units, so at most 64 values come back and the rest of a longer
    // property is dropped. A property of another type yields no items.
    if (XGetWindowProperty(d, app.window, XInternAtom(d, property, False), 0, 64, False,
                           XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit items back as longs.
        if (format == 32)
            values.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + n);
        // Xlib allocated the data, so it is freed whatever its format.
        XFree(data);
    }
    return values;
}

// Lists the root's direct children from the bottom of the stack to the top, as XQueryTree gives
// them.
std::vector<TopWindow> mappedTopWindows() {
    std::vector<TopWindow> found;
    Display *d = testDisplay().windows();
    if (!d) return found;
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return found;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        // The parent is the root here, so x and y need no translation within the display.
        testDisplay().toScreen(a.x, a.y);
        found.push_back({children[i], {a.x, a.y, a.width, a.height}, a.override_redirect != 0});
    }
    if (children) XFree(children);
    return found;
}

std::set<unsigned long> mappedPopUps() {
    std::set<unsigned long> ids;
    for (const TopWindow &w : mappedTopWindows())
        if (w.overrideRedirect) ids.insert(w.id);
    return ids;
}

// The menu is mapped by freeglut where it last was (off screen, at
// -100,-100, the first time) and then moved under the pointer, so a mapped
// menu counts only once it lies wholly on the screen and stays where it is.
TopWindow waitForMenu(const App &app, double seconds) {
    Display *d = screenDisplay();
    const int screenW = d ? DisplayWidth(d, DefaultScreen(d)) : 0;
    const int screenH = d ? DisplayHeight(d, DefaultScreen(d)) : 0;
    const auto onScreen = [&](const Geometry &g) {
        return g.width > 0 && g.height > 0 && g.x >= 0 && g.y >= 0 && g.x + g.width <= screenW &&
               g.y + g.height <= screenH;
    };
    TopWindow menu{0, {0, 0, 0, 0}, false}, seen = menu;
    int steady = 0;
    const bool placed = waitUntil(
        [&] {
            // Starts empty at each look, so a menu that has gone resets the count. Of several
            // pop-ups the last, topmost one wins.
            TopWindow current{0, {0, 0, 0, 0}, false};
            for (const TopWindow &w : mappedTopWindows())
                if (w.overrideRedirect && w.id != app.window) current = w;
            const bool same = current.id != 0 && current.id == seen.id &&
                              current.geometry.x == seen.geometry.x &&
                              current.geometry.y == seen.geometry.y &&
                              current.geometry.width == seen.geometry.width &&
                              current.geometry.height == seen.geometry.height;
            // Three equal looks in a row are needed: the first sight at a place gives 0, the next
            // two 1 and 2. At -100,-100 the count stays 0 however long the menu rests there.
            steady = same && onScreen(current.geometry) ? steady + 1 : 0;
            seen = current;
            return steady >= 2;
        },
        seconds);
    if (placed) return seen;
    if (seen.id == 0)
        ADD_FAILURE() << "no pop-up menu window was mapped within " << seconds << " s";
    else
        ADD_FAILURE() << "the pop-up menu was not placed on the " << screenW << "x" << screenH
                      << " screen within " << seconds << " s; last seen " << seen.geometry.width
                      << "x" << seen.geometry.height << " at (" << seen.geometry.x << ", "
                      << seen.geometry.y << ")";
    return menu;
}
