// What the view keys do, apart from how the events arrive. Pure: no GL or
// GLUT calls (GLUT's header gives the special-key codes).
#pragma once

namespace tavrolin {

struct ViewState;

// Ordinary keys in the given mode: 0 not consumed, 1 consumed, VIEW_KEY_QUIT
// for Escape, after which the caller ends the process.
enum { VIEW_KEY_QUIT = 2 };
int applyViewKey(ViewState &v, unsigned char key, int mode);

// Navigation keys (arrows, Page Up, Page Down) in the given mode: 1 when
// consumed, else 0.
int applyViewSpecialKey(ViewState &v, int key, int mode);

// freeglut reports presses of the modifier keys themselves as special keys.
bool isModifierKey(int key);

} // namespace tavrolin
