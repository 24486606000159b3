// The view module's pure logic, free of GL and GLUT, so it can be tested
// without a display.
#pragma once

#include <tavrolin/view.h>

// Shared between the module's files only; the namespace keeps these names
// apart from a program's own.
namespace tavrolin {

struct BoundParam;
struct ViewState;

struct OrthoBox {
    double left, right, bottom, top, nearVal, farVal;
};

// Classifies GLUT modifier bits (1 Shift, 2 Ctrl, 4 Alt) into a ModifierMode.
int modifierModeFromBits(int bits);

// Fits the stored view box to a w x h window, widening it along the longer
// side. Returns 0 and leaves *out alone when w or h is not positive.
int fitViewBox(int w, int h, double left, double right, double bottom, double top, double nearVal,
               double farVal, OrthoBox *out);

// Zoom after a vertical drag of dy pixels: 5 pixels per 2 %, down enlarges.
float zoomAfterDrag(float zoom, int dy);

// Pan after a drag of d pixels along one axis, given the window width and
// the x scale p of the projection (2 / (right - left)): 2 / (width * p) is
// the width of one pixel in world units.
float panAfterDrag(float pan, float gain, int d, float width, float p);

// One Ctrl+Alt drag step of a bound parameter; does nothing without a target.
void stepBound(const BoundParam &bound, int d);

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
