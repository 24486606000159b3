// The web page in Chromium, as the benchmark and the browser tests show it:
// a web server serving the built page from 127.0.0.1 only, and Chromium
// showing it as an application window of a fresh profile, drawing WebGL in
// software. Both are started so that they end with the process that started
// them, however it ends.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct PageProcesses {
    pid_t server = -1;   // python3 -m http.server
    pid_t chromium = -1; // the browser's main process, leader of its group
    int port = 0;        // where the server listens, on 127.0.0.1
};

// Starts the server for `directory`, logging requests to `serverLog`.
// Returns false, with nothing left running, if it does not listen within
// 20 seconds.
bool startPageServer(PageProcesses &page, const std::string &directory,
                     const std::string &serverLog);

// Starts Chromium on the served page's `path` (e.g. "tavrolin.html?frames"),
// or on `path` itself when it is a whole address ("file:///..."), in a
// window of `width` x `height` at the screen's origin, with the profile
// folder `profile` (best new and empty), its output in `log`, and
// `extraArgs` after its own arguments (e.g. "--disable-webgl").
void startChromium(PageProcesses &page, const std::string &path, const std::string &profile,
                   int width, int height, const std::string &log,
                   const std::vector<std::string> &extraArgs = {});

// Ends Chromium (with all its processes) and the server.
void stopPage(PageProcesses &page);
