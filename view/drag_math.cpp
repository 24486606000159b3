/*
 * Turns modifier bits into a drag mode, a window size into a projection box, and drag pixels into
 * new zoom, pan and bound values. Nothing is kept between calls: results are returned or written
 * through the caller's pointer.
 */
#include "view_logic.h"

#include <cmath>

#include "view_state.h"

namespace tavrolin {

int modifierModeFromBits(int bits) {
    const bool shift = bits & 1, ctrl = bits & 2, alt = bits & 4;
    // Ctrl with Alt is tested first, so adding Shift makes no difference: bits 6 and 7 both give
    // MODE_CTRL_ALT.
    if (ctrl && alt) return MODE_CTRL_ALT;
    if (shift) return ctrl ? MODE_SHIFT_CTRL : MODE_SHIFT;
    if (ctrl) return MODE_CTRL;
    if (alt) return MODE_ALT;
    return MODE_NONE;
}

int fitViewBox(int w, int h, double left, double right, double bottom, double top, double nearVal,
               double farVal, OrthoBox *out) {
    if (w <= 0 || h <= 0) return 0; // a minimised window: no finite box fits
    // Only the longer side is widened, so a square input box keeps its proportions: at 300 x 150,
    // -1 to 1 becomes -2 to 2 across.
    if (w > h) {
        left = w * left / h;
        right = w * right / h;
    } else {
        bottom = h * bottom / w;
        top = h * top / w;
    }
    *out = {left, right, bottom, top, nearVal, farVal};
    return 1;
}

float zoomAfterDrag(float zoom, int dy) {
    const float base = 1.02f;
    if (dy > 0) {
        const float t = dy / 5.0;
        const float factor = std::pow(double(base), double(t));
        return zoom * factor;
    }
    if (dy < 0) {
        const float t = -dy / 5.0;
        const float factor = std::pow(double(base), double(t));
        return zoom / factor;
    }
    return zoom;
}

float panAfterDrag(float pan, float gain, int d, float width, float p) {
    return pan + double(gain) * (2.0 * d / width / p);
}

void stepBound(const BoundParam &bound, int d) {
    if (!bound.target) return;
    const float v = *bound.target + double(d) * bound.gain;
    *bound.target = v;
    if (bound.min > v) *bound.target = bound.min;
    if (bound.max < *bound.target) *bound.target = bound.max;
}

} // namespace tavrolin
