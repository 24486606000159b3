// Fitting the view box to the window. Pure: no GL or GLUT calls.
#pragma once

namespace tavrolin {

struct OrthoBox {
    double left, right, bottom, top, nearVal, farVal;
};

// Fits the stored view box to a w x h window, widening it along the longer
// side. Returns 0 and leaves *out alone when w or h is not positive.
int fitViewBox(int w, int h, double left, double right, double bottom, double top, double nearVal,
               double farVal, OrthoBox *out);

} // namespace tavrolin
