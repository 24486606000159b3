#include "support/app.h"

#include "harness/system/processes.h"
#include "harness/x/x_windows.h"
#include "support/private_display.h"
#include "support/weston.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using harness::nap;
using harness::now;

std::string readFile(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

static Display *xDisplay() {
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

// The display the program's windows are on: under weston (weston.h)
// Xwayland's, else the test's own, which is also the screen the tests see.
static Display *programDisplay() {
    const Weston *w = weston();
    return w ? w->nested : xDisplay();
}

unsigned long findWindow(const std::string &title) {
    Display *d = programDisplay();
    if (!d) return 0;
    harness::ignoreXErrors();
    return harness::findWindow(d, title);
}

std::string windowTitle(const App &app) {
    Display *d = programDisplay();
    return d ? harness::windowName(d, app.window) : "";
}

void startApp(App &app, const std::string &args) {
    startApp(app, args, Launch{});
}

void startApp(App &app, const std::string &args, const Launch &launch) {
    Display *d = programDisplay();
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
    if (const Weston *w = weston()) {
        // A client of the compositor's Xwayland, in the compositor's session.
        given.push_back("DISPLAY=" + w->xDisplay);
        given.push_back("XDG_RUNTIME_DIR=" + w->runtimeDir);
        given.push_back("WAYLAND_DISPLAY=" + w->socket);
    }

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
    // frame has both cleared and drawn pixels. Under weston the screen shows
    // the desktop there until the compositor shows the window, and its
    // corners all show the clear colour only once the picture is read from
    // where the compositor has put it.
    const auto shown = [&](const Picture &p) {
        if (p.empty() || !p.isBackground(0, 0) || drawnPixels(p) == 0) return false;
        return !weston() || (p.isBackground(p.width - 1, 0) && p.isBackground(0, p.height - 1) &&
                             p.isBackground(p.width - 1, p.height - 1));
    };
    for (;;) {
        if (shown(capture(app))) break;
        ASSERT_LT(now(), deadline) << "the window shows no frame";
        nap(0.05);
    }
    if (weston()) {
        // Weston activates a new window, but a user clicks it to be sure; so
        // do the tests, in a corner, without modifiers (the program ignores
        // such a click).
        focus(app);
        const Geometry g = geometry(app);
        xdotool("mousemove " + std::to_string(g.x + 2) + " " + std::to_string(g.y + 2) +
                " click 1");
        focus(app);
    }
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
    if (Display *d = programDisplay()) {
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

std::string newTestFolder(const std::string &name) {
    std::string path = ::testing::TempDir() + "tavrolin-" + name + "-XXXXXX";
    if (!mkdtemp(path.data())) {
        ADD_FAILURE() << "cannot make a folder " << path;
        return "";
    }
    return path;
}

void savePictureOfFailure(const Picture &p, const std::string &name) {
    const std::string folder = newTestFolder(name);
    if (folder.empty()) return;
    p.save(folder + "/" + name + ".ppm");
    std::cerr << "the picture is in " << folder << "/" << name << ".ppm\n";
}

void xdotool(const std::string &args) {
    const std::string problem = privateDisplayProblem();
    ASSERT_EQ(problem, "");
    const std::string cmd = "xdotool " + args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Weston draws the pointer into its output, over whatever window it stands
// on. Between gestures it rests in the output's far corner, off the program's
// window, where the compositor still receives it.
static std::string restingPlace(const Weston &w) {
    return std::to_string(w.x + w.width - 1) + " " + std::to_string(w.y + w.height - 1);
}

void focus(const App &app) {
    Display *d = xDisplay();
    if (const Weston *w = weston()) {
        // The compositor hands keys to the window it has activated, the
        // program's; on the screen they go to the compositor's window. It
        // gets the focus once and keeps it: weston's keyboard loses the
        // activated window when its window loses the focus, and did not
        // always get it back when the focus moved from following the pointer
        // into it to being set on it.
        Window focused = 0;
        int revert;
        XGetInputFocus(d, &focused, &revert);
        if (focused != w->output) {
            XSetInputFocus(d, w->output, RevertToPointerRoot, CurrentTime);
            XSync(d, False);
        }
        xdotool("mousemove " + restingPlace(*w));
        return;
    }
    Geometry g = geometry(app);
    if (app.areaWidth > 0) g = {g.x + app.areaX, g.y + app.areaY, app.areaWidth, app.areaHeight};
    xdotool("mousemove " + std::to_string(g.x + g.width / 2) + " " +
            std::to_string(g.y + g.height / 2));
    XSetInputFocus(d, app.window, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

void key(const App &app, const std::string &keys) {
    focus(app);
    xdotool("key " + keys);
}

void keyRepeated(const App &app, const std::string &keys, int n, int delayMs) {
    std::string all;
    for (int i = 0; i < n; ++i)
        all += (i ? " " : "") + keys;
    key(app, "--delay " + std::to_string(delayMs) + " " + all);
}

void drive(const App &app, int x, int y, const std::string &script) {
    focus(app);
    Geometry g = geometry(app);
    g.x += app.areaX;
    g.y += app.areaY;
    std::ostringstream cmd;
    cmd << "mousemove " << g.x + x << ' ' << g.y + y << " sleep 0.05";
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        if (word[0] != '@') {
            cmd << ' ' << word;
            continue;
        }
        const size_t comma = word.find(',');
        const int dx = std::stoi(word.substr(1, comma - 1)), dy = std::stoi(word.substr(comma + 1));
        const int steps = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 9) / 10);
        for (int i = 1; i <= steps; ++i)
            cmd << " mousemove " << g.x + x + dx * i / steps << ' ' << g.y + y + dy * i / steps
                << " sleep 0.02";
        x += dx;
        y += dy;
    }
    if (const Weston *w = weston()) cmd << " mousemove " << restingPlace(*w);
    xdotool(cmd.str());
}

void drag(const App &app, const std::string &modifiers, int x, int y, int dx, int dy) {
    std::string down, up;
    std::istringstream names(modifiers);
    std::string name;
    while (std::getline(names, name, '+')) {
        down += "keydown " + name + ' ';
        up = " keyup " + name + up;
    }
    drive(app, x, y,
          down + "mousedown 1 @" + std::to_string(dx) + ',' + std::to_string(dy) + " mouseup 1" +
              up);
}

// Xwayland's root window spans weston's desktop, whose origin is the
// output's top-left corner: its coordinates on the screen, from those on
// Xwayland.
static void toScreen(int &x, int &y) {
    if (const Weston *w = weston()) {
        x += w->x;
        y += w->y;
    }
}

Geometry geometry(const App &app) {
    Display *d = programDisplay();
    XWindowAttributes a{};
    XGetWindowAttributes(d, app.window, &a);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, app.window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    toScreen(x, y);
    return {x, y, a.width, a.height};
}

bool isViewable(const App &app) {
    Display *d = programDisplay();
    XWindowAttributes a{};
    return d && XGetWindowAttributes(d, app.window, &a) && a.map_state == IsViewable;
}

std::vector<long> cardinals(const App &app, const char *property) {
    std::vector<long> values;
    Display *d = programDisplay();
    if (!d) return values;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, app.window, XInternAtom(d, property, False), 0, 64, False,
                           XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit items back as longs.
        if (format == 32)
            values.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + n);
        XFree(data);
    }
    return values;
}

std::vector<TopWindow> mappedTopWindows() {
    std::vector<TopWindow> found;
    Display *d = programDisplay();
    if (!d) return found;
    Window root = DefaultRootWindow(d), parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n)) return found;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        toScreen(a.x, a.y);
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
    Display *d = xDisplay();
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
            TopWindow current{0, {0, 0, 0, 0}, false};
            for (const TopWindow &w : mappedTopWindows())
                if (w.overrideRedirect && w.id != app.window) current = w;
            const bool same = current.id != 0 && current.id == seen.id &&
                              current.geometry.x == seen.geometry.x &&
                              current.geometry.y == seen.geometry.y &&
                              current.geometry.width == seen.geometry.width &&
                              current.geometry.height == seen.geometry.height;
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

bool waitUntil(const std::function<bool()> &condition, double seconds) {
    const double deadline = now() + seconds;
    while (!condition()) {
        if (now() > deadline) return false;
        nap(0.03);
    }
    return true;
}

// Under weston, moves the pointer to its resting place if its image could
// cover part of the window `g`, unless a button is held: a gesture is under
// way.
static void clearPointer(const Geometry &g) {
    const Weston *w = weston();
    Display *d = xDisplay();
    if (!w || !d) return;
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned buttons = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &buttons);
    const int reach = 64; // the pointer image's size at most, either way of its hot spot
    if (x > g.x - reach && x < g.x + g.width + reach && y > g.y - reach &&
        y < g.y + g.height + reach &&
        !(buttons & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)))
        xdotool("mousemove " + restingPlace(*w));
}

// The part of the window at (x, y) of w x h pixels, or all of it when w is 0.
static Picture capturePart(const App &app, int x, int y, int w, int h) {
    Picture p;
    Display *d = programDisplay();
    XWindowAttributes a{};
    if (!d || !XGetWindowAttributes(d, app.window, &a) || a.map_state != IsViewable) return p;
    if (w == 0) {
        w = a.width;
        h = a.height;
    }
    // Under weston the picture is read from the screen, where the compositor
    // shows the window: the output on the test's display.
    Window source = app.window;
    if (weston()) {
        const Geometry g = geometry(app);
        clearPointer(g);
        d = xDisplay();
        source = DefaultRootWindow(d);
        x += g.x;
        y += g.y;
    }
    XImage *img = XGetImage(d, source, x, y, w, h, AllPlanes, ZPixmap);
    if (!img) return p;
    p.width = w;
    p.height = h;
    p.rgb.resize(size_t(p.width) * p.height * 3);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned long px = XGetPixel(img, x, y);
            uint8_t *c = &p.rgb[3 * (size_t(y) * p.width + x)];
            c[0] = (px >> 16) & 0xff;
            c[1] = (px >> 8) & 0xff;
            c[2] = px & 0xff;
        }
    XDestroyImage(img);
    return p;
}

Picture capture(const App &app) {
    return capturePart(app, app.areaX, app.areaY, app.areaWidth, app.areaHeight);
}

Picture captureWindow(const App &app) {
    return capturePart(app, 0, 0, 0, 0);
}

Picture waitUntilPictureSettles(const App &app, double seconds) {
    // Steady means unchanged over half a second, longer than any frame takes.
    const double deadline = now() + seconds;
    Picture last = capture(app);
    double since = now();
    for (;;) {
        nap(0.1);
        Picture next = capture(app);
        if (next.empty() || next != last) {
            since = now();
            last = std::move(next);
        } else if (now() - since >= 0.5) {
            return last;
        }
        if (now() > deadline) {
            ADD_FAILURE() << "the picture did not settle within " << seconds << " s";
            return last;
        }
    }
}

Picture pauseAndSettle(const App &app) {
    key(app, "space");
    return waitUntilPictureSettles(app);
}

Picture pauseConfirmedByExtraSphere(const App &app, size_t spheres) {
    key(app, "space plus");
    const double deadline = now() + 20;
    while (findDiscs(capture(app)).size() != spheres + 1) {
        if (now() > deadline) {
            ADD_FAILURE() << "no picture with " << spheres + 1 << " spheres after space and +";
            return Picture{};
        }
        nap(0.02);
    }
    key(app, "minus");
    return waitUntilSettledPicturePasses(app, [&](const Picture &p) {
        const size_t n = findDiscs(p).size();
        return n == spheres ? "" : std::to_string(n) + " spheres after -";
    });
}

Picture waitUntilPictureChanges(const App &app, const Picture &before, double seconds) {
    const double deadline = now() + seconds;
    while (now() < deadline) {
        Picture p = capture(app);
        if (!p.empty() && p != before) return p;
        nap(0.03);
    }
    return Picture{};
}

Picture waitUntilCapturePasses(const App &app, const PictureCheck &check, double seconds) {
    const double deadline = now() + seconds;
    for (;;) {
        const Picture p = capture(app);
        const std::string wrong = p.empty() ? "the window cannot be captured" : check(p);
        if (wrong.empty()) return p;
        if (now() > deadline) {
            ADD_FAILURE() << "no such picture within " << seconds << " s: " << wrong;
            return p;
        }
        nap(0.05);
    }
}

Picture waitUntilSettledPicturePasses(const App &app, const PictureCheck &check, double seconds) {
    const double deadline = now() + seconds;
    std::string wrong = "the window cannot be captured";
    Picture p;
    for (;;) {
        p = capture(app);
        if (!p.empty() && (wrong = check(p)).empty()) {
            p = waitUntilPictureSettles(app);
            if ((wrong = check(p)).empty()) return p;
        }
        if (now() > deadline) {
            ADD_FAILURE() << "no such picture within " << seconds << " s: " << wrong;
            return p;
        }
        nap(0.02);
    }
}
