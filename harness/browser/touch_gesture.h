// A touch gesture as the browsers' remote controls take it: frames of the
// fingers down at each moment, in CSS pixels of the page's viewport.
#pragma once

#include <vector>

namespace harness {

// A finger on the page, in CSS pixels of the viewport (the page's
// clientX/clientY); `id` tells fingers apart from one frame to the next.
struct TouchPoint {
    int id;
    double x, y;
};

// The fingers down at one moment, held for `seconds` before the next frame.
// A finger in this frame and not the last goes down, one in the last and not
// this one lifts, one in both moves (or stays, when it is where it was). An
// empty frame lifts every finger.
struct TouchFrame {
    std::vector<TouchPoint> points;
    double seconds = 0.02;
};

// A gesture: its frames in order. With `cancel`, the fingers still down after
// the last frame are not lifted: the browser cancels their touches instead
// (pointercancel, touchcancel), as when it takes a touch over itself.
struct TouchGesture {
    std::vector<TouchFrame> frames;
    bool cancel = false;
};

// Finger `id` in the frame, or nullptr when it is not down there.
const TouchPoint *finger(const TouchFrame &frame, int id);
// The ids of every finger of the gesture, in order of first appearance.
std::vector<int> fingers(const TouchGesture &gesture);
// The gesture's whole time, the sum of its frames'.
double gestureSeconds(const TouchGesture &gesture);

} // namespace harness
