// Plain X: the program is a client of the test's own Xvfb, which is also
// the screen the tests see. The window is read where it is, and takes the
// keys from the X server's input focus.
#include "support/display.h"

#include "support/input.h"
#include "support/private_display.h"
#include "support/window_queries.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <cstdlib>

Display *screenDisplay() {
    static Display *d = nullptr;
    if (!d) {
        const std::string problem = privateDisplayProblem();
        if (!problem.empty()) {
            ADD_FAILURE() << problem;
            return nullptr;
        }
        const char *name = std::getenv("DISPLAY");
        d = XOpenDisplay(name);
        if (!d) ADD_FAILURE() << "cannot open display " << name;
    }
    return d;
}

namespace {

void nothing() {}

std::vector<std::string> noEnvironment() {
    return {};
}

// Any frame: the window shows what the program draws as soon as it draws.
bool anyFrame(const Picture &) {
    return true;
}

void alreadyActive(const App &) {}

// The pointer in the middle of the window's area, and the X server's input
// focus on the window.
void focusWindow(const App &app) {
    Display *d = screenDisplay();
    Geometry g = geometry(app);
    if (app.areaWidth > 0) g = {g.x + app.areaX, g.y + app.areaY, app.areaWidth, app.areaHeight};
    xdotool("mousemove " + std::to_string(g.x + g.width / 2) + " " +
            std::to_string(g.y + g.height / 2));
    XSetInputFocus(d, app.window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

std::string pointerStays() {
    return "";
}

void sameCoordinates(int &, int &) {}

void theWindowItself(const App &, Display *&, unsigned long &, int &, int &) {}

constexpr DisplayBackend plainX() {
    DisplayBackend b;
    b.name = "x";
    b.start = nothing;
    b.stop = nothing;
    b.windows = screenDisplay;
    b.programEnvironment = noEnvironment;
    b.frameShown = anyFrame;
    b.activate = alreadyActive;
    b.focus = focusWindow;
    b.pointerRest = pointerStays;
    b.toScreen = sameCoordinates;
    b.captureSource = theWindowItself;
    return b;
}

} // namespace

extern const DisplayBackend X_DISPLAY;
const DisplayBackend X_DISPLAY = plainX();
