// One start of a program, and the frame rate of its window counted from
// outside the program (harness/x/frame_counter.h) once it has warmed up.
#pragma once

#include <string>
#include <vector>

struct _XDisplay;

// Opens the display named by DISPLAY for watching programs' windows come and
// go: X errors about windows that went away with a killed program are
// ignored. On failure says so on standard error after `who` and returns
// null.
_XDisplay *openWatchedDisplay(const char *who);

struct WindowRun {
    double fps = 0;
    double cpuMsPerFrame = 0; // of all the program's threads
    double faultsPerFrame = 0;
};

// Starts `program` with the environment `env` (nothing else) on the display
// `d` shows, waits for its window (the first mapped one titled "Tavrolin..."),
// and 30 frames of warm-up, counts its frames for `span` seconds, then kills
// it and waits until its window is gone. Returns false, saying why on
// standard error after `who`, when there was no window or no frame.
bool measureStart(_XDisplay *d, const char *who, const std::string &program,
                  const std::vector<std::string> &env, double span, WindowRun &run);
// The same with a command line of its own, `argv` (its program found in
// PATH), in place of `program -display $DISPLAY`: Wine in front of a Windows
// program, which takes the display from DISPLAY in `env`.
bool measureCommand(_XDisplay *d, const char *who, const std::vector<std::string> &argv,
                    const std::vector<std::string> &env, double span, WindowRun &run);
