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

// The status line's words once the program has ended (web/shell.html).
constexpr uint8_t ENDED_WORDS[3] = {0xff, 0xd4, 0x79};

// What is wrong with the end's words in `window`: an empty string when the
// status line right below the canvas holds them. The window's title changes
// before the page's new text is drawn, the more so on a busy machine.
std::string endedShown(const Picture &window, const App &app);

// A 400 x 200 part of the page's text, from 100 pixels below the canvas, in
// the column right of the picture's (the Keys table), where the page's
// scrolling shows: the picture's own column holds its words, which change
// with every key.
Picture pageText(const App &app);
// Whether two such parts show the page's text at the same place. Where the
// page repaints near them (its words about the picture change with every
// key), WebKit may draw a button's rounded corner again a few levels of grey
// lighter or darker; text that moved by a pixel changes some pixels by far
// more, from the text's colour to the background's.
bool samePageText(const Picture &a, const Picture &b);
// The same once it stands still: the page lays itself out again when the
// program ends or fails, and scrolling may glide. Waits up to 10 seconds.
Picture settledPageText(const App &app);
// Page Down scrolls the page's text away and Page Up brings the same text
// back, each within 10 seconds. The way back is judged against the text
// itself, not against a pause in the scrolling: a busy browser can hold a
// gliding scroll still for longer than a settling check waits. Returns what
// went wrong, or an empty string.
std::string pageKeysScroll(const App &app);
