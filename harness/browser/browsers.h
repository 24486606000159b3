// The browsers the web page is shown in, as the benchmark and the browser
// tests start them: Debian's Chromium, Firefox ESR and Epiphany (WebKitGTK),
// each with a new profile of its own, WebGL drawn in software, none of the
// browser's own network traffic (no updates, telemetry, safe browsing,
// first-run pages, ...; what it tries anyway goes to a proxy on a closed
// port of 127.0.0.1), and everything it starts ending with the process that
// started it, however that ends. Each is a backend of its own (browser.h).
#pragma once

#include <string>
#include <vector>

#include "harness/browser/browser.h"

namespace harness {

// Every browser the harness knows, in a fixed order.
const std::vector<BrowserKind> &allBrowsers();
// The browser of that name ("chromium", "firefox", "epiphany"), or nullptr.
BrowserKind browserNamed(const std::string &name);

// "chromium", "firefox" or "epiphany".
const char *browserName(BrowserKind kind);
// The title of the browser's window while it shows a page titled
// `pageTitle`: Chromium's application window and Epiphany take the page's
// title; Firefox adds its name.
std::string browserWindowTitle(BrowserKind kind, const std::string &pageTitle);
// Whether the browser can be started with `scale` device pixels per CSS
// pixel: Chromium and Firefox with any; Epiphany (GTK's window scale) with
// whole numbers.
bool browserCanScale(BrowserKind kind, double scale);
// Whether the browser can be started with WebGL turned off: Chromium by a
// switch, Firefox by a setting; Epiphany has neither.
bool browserCanTurnWebGLOff(BrowserKind kind);

// The browser's name and version as it gives them (its backend's
// versionCommand), "" if it cannot say.
std::string browserVersion(BrowserKind kind);

// Starts the browser on the address. Returns false, with nothing left
// running, and says why in `problem` when a part could not be started.
bool startBrowser(RunningBrowser &b, BrowserKind kind, const BrowserStart &start,
                  std::string &problem);
// Ends the browser with all its processes, and then its control.
void stopBrowser(RunningBrowser &b);

} // namespace harness
