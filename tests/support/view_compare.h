// Field-by-field comparison of view states, for "nothing else changed" checks.
// The comparison names every field; the assertions below stop the build when
// the record gains a field that it does not name yet.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

#include "view/view_state.h"

// How many initialisers an aggregate takes, an array member counting one per
// element: the largest N for which T{x1, ..., xN} compiles, with each x
// convertible to anything.
struct AnyField {
    template <class T> operator T() const;
};
template <std::size_t> using AnyFieldAt = AnyField;
template <class T, class Seq, class = void> struct TakesInitialisers : std::false_type {};
template <class T, std::size_t... I>
struct TakesInitialisers<T, std::index_sequence<I...>, std::void_t<decltype(T{AnyFieldAt<I>{}...})>>
    : std::true_type {};
template <class T, std::size_t N = 0> constexpr std::size_t initialiserCount() {
    if constexpr (TakesInitialisers<T, std::make_index_sequence<N + 1>>::value)
        return initialiserCount<T, N + 1>();
    else
        return N;
}

static_assert(initialiserCount<tavrolin::BoundParam>() == 4,
              "BoundParam has a field that sameBound does not compare yet");
// 7 of the mouse part, 3 key rotations, 5 of drag tracking, 16 of the
// projection, the width, 6 of the box, 3 hooks, 2 bound parameters and their hook.
static_assert(initialiserCount<tavrolin::ViewState>() == 44,
              "ViewState has a field that sameView does not compare yet");

inline bool sameBound(const tavrolin::BoundParam &a, const tavrolin::BoundParam &b) {
    return a.target == b.target && a.gain == b.gain && a.min == b.min && a.max == b.max;
}

inline bool sameView(const tavrolin::ViewState &a, const tavrolin::ViewState &b) {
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
