/*
 * Computes what one mouse movement makes of a value from its old value and the pixels moved,
 * clamping bound parameters in place.
 */
#include "drag_steps.h"

#include <cmath>

#include "view_state.h"

namespace tavrolin {

float zoomAfterDrag(float zoom, int dy) {
    const float base = 1.02f;
    if (dy > 0) {
        const float t = dy / 5.0;
        const float factor = std::pow(double(base), double(t));
        return zoom * factor;
    }
    // Dividing by the same factor lets an upward drag undo an equal downward one, but for
    // rounding: -10 gives zoom / 1.0404.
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
    // Tests the stored value again, so the maximum wins if the limits cross.
    if (bound.max < *bound.target) *bound.target = bound.max;
}

} // namespace tavrolin
