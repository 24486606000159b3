// Field-by-field comparison of view states, for "nothing else changed" checks.
#pragma once

#include <algorithm>
#include <iterator>

#include "view/view_state.h"

inline bool sameBound(const BoundParam &a, const BoundParam &b) {
    return a.target == b.target && a.gain == b.gain && a.min == b.min && a.max == b.max;
}

inline bool sameView(const ViewState &a, const ViewState &b) {
    return a.rotX == b.rotX && a.rotY == b.rotY && a.rotZ == b.rotZ && a.panX == b.panX &&
           a.panY == b.panY && a.zoom == b.zoom && a.panGain == b.panGain &&
           a.keyRotX == b.keyRotX && a.keyRotY == b.keyRotY && a.keyRotZ == b.keyRotZ &&
           a.button == b.button && a.mode == b.mode && a.dragging == b.dragging &&
           a.lastX == b.lastX && a.lastY == b.lastY &&
           std::equal(std::begin(a.projection), std::end(a.projection), b.projection) &&
           a.windowWidth == b.windowWidth && a.boxLeft == b.boxLeft && a.boxRight == b.boxRight &&
           a.boxBottom == b.boxBottom && a.boxTop == b.boxTop && a.boxNear == b.boxNear &&
           a.boxFar == b.boxFar && a.redisplayHook == b.redisplayHook &&
           a.escapeHook == b.escapeHook && a.menuQuitHook == b.menuQuitHook &&
           sameBound(a.boundX, b.boundX) && sameBound(a.boundY, b.boundY) &&
           a.boundChangedHook == b.boundChangedHook;
}
