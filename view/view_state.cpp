// The state record and the module's setters.
#include "view_state.h"

using namespace tavrolin;

// The box starts as all zeros, which glOrtho rejects, so viewSetBox has to run before the first
// viewReshape with a real size.
ViewState tavrolin::viewState;

// Only stores the limits; the projection takes them up at the next viewReshape.
void viewSetBox(float left, float right, float bottom, float top, float nearVal, float farVal) {
    viewState.boxLeft = left;
    viewState.boxRight = right;
    viewState.boxBottom = bottom;
    viewState.boxTop = top;
    viewState.boxNear = nearVal;
    viewState.boxFar = farVal;
}

void viewSetPanGain(float gain) {
    viewState.panGain = gain;
}
void viewSetRedisplayHook(ViewHook hook) {
    viewState.redisplayHook = hook;
}
void viewSetEscapeHook(ViewHook hook) {
    viewState.escapeHook = hook;
}
void viewSetMenuQuitHook(ViewHook hook) {
    viewState.menuQuitHook = hook;
}
void viewSetBoundChangedHook(ViewHook hook) {
    viewState.boundChangedHook = hook;
}

// Keeps the pointer, so the float must outlive the binding. Its value is neither changed nor
// clamped here.
void viewBindX(float *target, float gain, float min, float max) {
    viewState.boundX = {target, gain, min, max};
}

void viewBindY(float *target, float gain, float min, float max) {
    viewState.boundY = {target, gain, min, max};
}
