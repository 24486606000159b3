// The browsers the web page is shown in, as the benchmark and the browser
// tests start them: Debian's Chromium, Firefox ESR and Epiphany (WebKitGTK),
// each with a new profile of its own, WebGL drawn in software, none of the
// browser's own network traffic (no updates, telemetry, safe browsing,
// first-run pages, ...; what it tries anyway goes to a proxy on a closed
// port of 127.0.0.1), and everything it starts ending with the process that
// started it, however that ends.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

enum BrowserKind { CHROMIUM, FIREFOX, EPIPHANY };
const BrowserKind ALL_BROWSERS[] = {CHROMIUM, FIREFOX, EPIPHANY};

// "chromium", "firefox" or "epiphany".
const char *browserName(BrowserKind kind);
// The title of the browser's window while it shows a page titled
// `pageTitle`: Chromium's application window and Epiphany take the page's
// title; Firefox adds its name.
std::string browserWindowTitle(BrowserKind kind, const std::string &pageTitle);

struct DevToolsPipe;
struct Marionette;

struct BrowserProcesses {
    BrowserKind kind = CHROMIUM;
    pid_t browser = -1; // the browser's main process, leader of its group
    pid_t bus = -1;     // the session bus of its own (Firefox, Epiphany)
    // The remote controls that real touch input goes through (touch_input.h),
    // when started with BrowserStart::touch: Chromium's DevTools pipe, and
    // the port of Firefox's Marionette, connected at its first use from the
    // browser's network.
    std::shared_ptr<DevToolsPipe> devtools;
    int marionettePort = 0;
    pid_t network = -1;
    std::shared_ptr<Marionette> marionette;
};

struct BrowserStart {
    std::string address;           // http://127.0.0.1:... or file://...
    std::string profile;           // a folder of its own, best new and empty
    int width = 900, height = 600; // the window's size in screen pixels, at the origin
    std::string log;               // the browser's output
    pid_t network = -1;            // its network namespace (private_network.h)
    bool webgl = true;             // false: WebGL turned off (not in Epiphany, see below)
    bool touch = false;            // with the remote control for touch_input.h (not Epiphany)
    // Device pixels per CSS pixel, as on a screen of that density: 1 as the
    // screen gives it. Epiphany takes whole numbers only (browserCanScale).
    double scale = 1;
    // The system's setting for less motion, as a user sets it: Chromium's
    // switch, Firefox's setting, GTK's "no animations" for Epiphany. Pages
    // see it as prefers-reduced-motion: reduce.
    bool reducedMotion = false;
    // A finger as the only pointer, as on a phone: pages see pointer: coarse
    // (Chromium's and Firefox's settings; not Epiphany, browserCanBeCoarse).
    bool coarsePointer = false;
    // More of the browser's environment, NAME=VALUE each.
    std::vector<std::string> environment;
};

// Whether the browser can be started with `scale` device pixels per CSS
// pixel: Chromium and Firefox with any; Epiphany (GTK's window scale) with
// whole numbers.
bool browserCanScale(BrowserKind kind, double scale);

// Whether the browser can be started with WebGL turned off: Chromium by a
// switch, Firefox by a setting; Epiphany has neither.
bool browserCanTurnWebGLOff(BrowserKind kind);

// Whether the browser can be started with a coarse pointer alone: Chromium
// and Firefox by a setting; WebKitGTK takes it from a touch screen, which
// the test's X server has not.
bool browserCanBeCoarse(BrowserKind kind);

// Starts the browser on the address. Returns false, with nothing left
// running, and says why in `problem` when a part could not be started.
bool startBrowser(BrowserProcesses &b, BrowserKind kind, const BrowserStart &start,
                  std::string &problem);
// Ends the browser with all its processes, and its bus.
void stopBrowser(BrowserProcesses &b);

} // namespace harness
