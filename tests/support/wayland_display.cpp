// Wayland: weston with Xwayland, nested in the test's X display (weston.h).
// The program is an X client of Xwayland, as on any Wayland desktop; what
// the user sees is weston's output, a window on the test's display, and
// input goes there too, as a user's keys and pointer reach the compositor,
// which hands them to the program's window.
#include "support/display.h"

#include "support/input.h"
#include "support/weston.h"
#include "support/window_queries.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

namespace {

Display *xwayland() {
    const Weston *w = weston();
    if (!w) ADD_FAILURE() << "weston is not running";
    return w ? w->nested : nullptr;
}

// A client of the compositor's Xwayland, in the compositor's session.
std::vector<std::string> compositorSession() {
    const Weston *w = weston();
    if (!w) return {};
    return {"DISPLAY=" + w->xDisplay, "XDG_RUNTIME_DIR=" + w->runtimeDir,
            "WAYLAND_DISPLAY=" + w->socket};
}

// The screen shows the desktop where the window will be until the
// compositor shows the window, and its corners all show the clear colour
// only once the picture is read from where the compositor has put it.
bool wholeFrame(const Picture &p) {
    return p.isBackground(p.width - 1, 0) && p.isBackground(0, p.height - 1) &&
           p.isBackground(p.width - 1, p.height - 1);
}

// Weston draws the pointer into its output, over whatever window it stands
// on. Between gestures it rests in the output's far corner, off the program's
// window, where the compositor still receives it.
std::string restingPlace() {
    const Weston *w = weston();
    if (!w) return "";
    return "mousemove " + std::to_string(w->x + w->width - 1) + " " +
           std::to_string(w->y + w->height - 1);
}

// The compositor hands keys to the window it has activated, the program's;
// on the screen they go to the compositor's window. It gets the focus once
// and keeps it: weston's keyboard loses the activated window when its window
// loses the focus, and did not always get it back when the focus moved from
// following the pointer into it to being set on it.
void focusOutput(const App &) {
    const Weston *w = weston();
    Display *d = screenDisplay();
    if (!w || !d) return;
    Window focused = 0;
    int revert;
    XGetInputFocus(d, &focused, &revert);
    if (focused != w->output) {
        XSetInputFocus(d, w->output, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
    }
    xdotool(restingPlace());
}

// Weston activates a new window, but a user clicks it to be sure; so do the
// tests, in a corner, without modifiers (the program ignores such a click).
void clickCorner(const App &app) {
    focus(app);
    const Geometry g = geometry(app);
    xdotool("mousemove " + std::to_string(g.x + 2) + " " + std::to_string(g.y + 2) + " click 1");
    focus(app);
}

// Xwayland's root window spans weston's desktop, whose origin is the
// output's top-left corner on the screen.
void fromDesktop(int &x, int &y) {
    if (const Weston *w = weston()) {
        x += w->x;
        y += w->y;
    }
}

// Moves the pointer to its resting place if its image could cover part of
// the window `g`, unless a button is held: a gesture is under way.
void clearPointer(const Geometry &g) {
    Display *d = screenDisplay();
    if (!d) return;
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned buttons = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &buttons);
    const int reach = 64; // the pointer image's size at most, either way of its hot spot
    if (x > g.x - reach && x < g.x + g.width + reach && y > g.y - reach &&
        y < g.y + g.height + reach &&
        !(buttons & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)))
        xdotool(restingPlace());
}

// The picture is read from the screen, where the compositor shows the
// window: the output on the test's display.
void fromOutput(const App &app, Display *&display, unsigned long &drawable, int &x, int &y) {
    const Geometry g = geometry(app);
    clearPointer(g);
    display = screenDisplay();
    if (!display) return;
    drawable = DefaultRootWindow(display);
    x += g.x;
    y += g.y;
}

constexpr DisplayBackend westonWithXwayland() {
    DisplayBackend b;
    b.name = "weston";
    b.start = startWeston;
    b.stop = stopWeston;
    b.windows = xwayland;
    b.programEnvironment = compositorSession;
    b.frameShown = wholeFrame;
    b.activate = clickCorner;
    b.focus = focusOutput;
    b.pointerRest = restingPlace;
    b.toScreen = fromDesktop;
    b.captureSource = fromOutput;
    return b;
}

} // namespace

extern const DisplayBackend WAYLAND_DISPLAY;
const DisplayBackend WAYLAND_DISPLAY = westonWithXwayland();
