// The view module's single state record.
#pragma once

#include <tavrolin/view.h>

namespace tavrolin {

// A float that a Ctrl+Alt drag drives, clamped to [min, max].
struct BoundParam {
    float *target = nullptr;
    float gain = 0.0f; // change per pixel
    float min = 0.0f;
    float max = 0.0f;
};

struct ViewState {
    // Mouse part of the view: rotations in degrees, pan in world units.
    float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;
    float panX = 0.0f, panY = 0.0f;
    float zoom = 1.0f;
    float panGain = 1.0f;

    // Rotations from the keys, applied inside the mouse part.
    float keyRotX = 0.0f, keyRotY = 0.0f, keyRotZ = 0.0f;

    // Drag tracking.
    int button = 0; // last button reported, 0 = left
    int mode = MODE_NONE;
    int dragging = 0;
    int lastX = 0, lastY = 0;
    float projection[16] = {}; // column-major, captured at each button event
    int windowWidth = 0;       // captured at each button event

    // The view box that reshape fits to the window.
    double boxLeft = 0.0, boxRight = 0.0;
    double boxBottom = 0.0, boxTop = 0.0;
    double boxNear = 0.0, boxFar = 0.0;

    ViewHook redisplayHook = nullptr;
    ViewHook escapeHook = nullptr;
    ViewHook menuQuitHook = nullptr;

    BoundParam boundX, boundY;
    ViewHook boundChangedHook = nullptr;
};

extern ViewState viewState;

} // namespace tavrolin
