/*
 * Answers questions about a gesture from its frames alone, keeping no state between calls.
 */
#include "harness/browser/touch_gesture.h"

#include <algorithm>

namespace harness {

const TouchPoint *finger(const TouchFrame &frame, int id) {
    // The result points into the frame's own vector, so it must not outlive it.
    for (const TouchPoint &p : frame.points)
        if (p.id == id) return &p;
    return nullptr;
}

std::vector<int> fingers(const TouchGesture &gesture) {
    std::vector<int> ids;
    // Frames with ids {2}, {2, 1}, {1} give {2, 1}.
    for (const TouchFrame &f : gesture.frames)
        for (const TouchPoint &p : f.points)
            if (std::find(ids.begin(), ids.end(), p.id) == ids.end()) ids.push_back(p.id);
    return ids;
}

double gestureSeconds(const TouchGesture &gesture) {
    double seconds = 0;
    for (const TouchFrame &frame : gesture.frames)
        seconds += frame.seconds;
    return seconds;
}

} // namespace harness
