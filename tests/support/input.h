// Real input to the program's window through xdotool (XTEST), as a user's
// keys and pointer reach it on the test's desktop (display.h).
#pragma once

#include <string>

#include "support/program.h"

// Runs xdotool with the given arguments; fails the test if it fails.
void xdotool(const std::string &args);
// Gives the window the keyboard focus and puts the pointer in it, so that
// keys typed with xdotool reach it.
void focus(const App &app);
// Types one key or chord in xdotool's syntax, e.g. "space", "ctrl+Down".
void key(const App &app, const std::string &keys);
// Types `keys` n times in one xdotool call, `delayMs` apart.
void keyRepeated(const App &app, const std::string &keys, int n, int delayMs);
// Runs one xdotool command line for a drag. The pointer first goes to
// (x, y) in window pixels; "@dx,dy" in `script` moves it by (dx, dy) in
// steps of at most 10 pixels with a short wait after each, so that the
// program sees several motion events (the result must not depend on how
// many); every other word goes to xdotool as it is.
void drive(const App &app, int x, int y, const std::string &script);
// A drag by (dx, dy) from (x, y) with the modifiers ("shift", "ctrl+alt",
// or "" for none) held from before the press until after the release.
void drag(const App &app, const std::string &modifiers, int x, int y, int dx, int dy);
