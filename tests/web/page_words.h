// What the page says around the canvas, judged from a capture of the
// browser's window: the status line below the canvas, and the page's text,
// where scrolling shows.
#pragma once

#include <string>

#include "support/app.h"

// The status line's look when the program cannot start or go on: white
// words on a red box (web/shell.html).
constexpr uint8_t FAILURE_BOX[3] = {0x8c, 0x2a, 0x2a};

// What is wrong with the failure box in `window`: an empty string when the
// page shows a box of several lines of words right below the canvas's frame.
std::string failureShown(const Picture &window);

// A 400 x 200 part of the page's text, from 100 pixels below the canvas
// (below the frame rate), where the page's scrolling shows.
Picture pageText(const App &app);
// The same once it stands still: the page lays itself out again when the
// program ends or fails, and scrolling may glide. Waits up to 10 seconds.
Picture settledPageText(const App &app);
