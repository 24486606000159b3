// What the browsers' backends share in starting a browser: the proxy where
// nothing listens, a home of the profile's own, a session bus, the files of
// a profile and the scale as they write it.
#pragma once

#include <string>
#include <vector>

#include "harness/browser/browser.h"
#include "harness/system/processes.h"

namespace harness {

// Where a browser's own traffic goes if it tries any: the discard port of
// 127.0.0.1, where nothing listens. The page's server, on 127.0.0.1 too, is
// never reached through a proxy.
extern const char *const PROXY_HOST;
extern const int PROXY_PORT;

// The command every browser starts from: its output to the start's log, in
// the start's network, with the proxy in its environment for the libraries
// that read it from there, the profile's folders as its home and the start's
// own environment. The backend adds the program and its words.
Command browserCommand(const BrowserStart &start);

// Starts a message bus of the browser's own for `start` (Epiphany's web
// processes need a session bus, and Firefox would otherwise start one for
// the X display) into b.processes.bus, and adds its address, and the
// settings that keep anything else from starting on it, to the command's
// environment; for a screen reader, turns the accessibility bus on there
// and starts the reader (BrowserStart::readerStart). Returns false and says why in `problem`.
bool startSessionBus(RunningBrowser &b, const BrowserStart &start, Command &command,
                     std::string &problem);

// Writes `text` to `path`, making its folder. False if it cannot.
bool writeFile(const std::string &path, const std::string &text);

// The scale as the browsers' options and settings write it: "2", "1.5".
std::string scaleText(double scale);
// The window's size in the browser's own units, which grow with the scale.
int scaled(int pixels, double scale);

} // namespace harness
