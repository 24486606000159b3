/*
 * Stretches one pair of limits by the window's aspect ratio and leaves the other as stored.
 */
#include "view_box.h"

namespace tavrolin {

int fitViewBox(int w, int h, double left, double right, double bottom, double top, double nearVal,
               double farVal, OrthoBox *out) {
    if (w <= 0 || h <= 0) return 0; // a minimised window: no finite box fits
    if (w > h) {
        // The product is a double, so nothing truncates: 800 x 400 turns -1 into -2.
        left = w * left / h;
        right = w * right / h;
    } else {
        bottom = h * bottom / w;
        top = h * top / w;
    }
    *out = {left, right, bottom, top, nearVal, farVal};
    return 1;
}

} // namespace tavrolin
