// Looking at other programs' windows in an X display: their titles, and the
// mapped window with a given title.
#pragma once

#include <string>

struct _XDisplay;

namespace harness {

// Keeps X errors from ending the process: a program's window may go away
// between two requests about it, when the program ends or is killed.
void ignoreXErrors();

// A window's title: its _NET_WM_NAME in UTF-8 where it has one (as the
// browsers set it), else its WM_NAME as it is (Latin-1, as freeglut sets
// it); "" when it has none.
std::string windowName(_XDisplay *d, unsigned long window);

enum TitleMatch {
    TITLE_EXACT,  // the title is `title`
    TITLE_PREFIX, // the title starts with `title`
};

// The mapped, viewable window with this title: a child of the root window,
// or, under a window manager, inside the frame the manager adds (at most
// three deep). 0 when there is none.
unsigned long findWindow(_XDisplay *d, const std::string &title, TitleMatch match = TITLE_EXACT);

} // namespace harness
