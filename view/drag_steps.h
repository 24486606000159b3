// What one step of a modifier drag does to the view. Pure: no GL or GLUT
// calls.
#pragma once

namespace tavrolin {

struct BoundParam;

// Zoom after a vertical drag of dy pixels: 5 pixels per 2 %, down enlarges.
float zoomAfterDrag(float zoom, int dy);

// Pan after a drag of d pixels along one axis, given the window width and
// the x scale p of the projection (2 / (right - left)): 2 / (width * p) is
// the width of one pixel in world units.
float panAfterDrag(float pan, float gain, int d, float width, float p);

// One Ctrl+Alt drag step of a bound parameter; does nothing without a target.
void stepBound(const BoundParam &bound, int d);

} // namespace tavrolin
