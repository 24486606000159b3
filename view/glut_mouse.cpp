// Left-button drags: rotate, roll, zoom, pan and the bound parameters.
#include "glut_header.h"

#include "drag_steps.h"
#include "view_state.h"

using namespace tavrolin;

// Records the button, mode and reference point that viewMouseMotion works from; returns 1 only for
// a left-button event with a modifier held.
int viewMousePress(int button, int state, int x, int y) {
    ViewState &v = viewState;
    // The pan uses the projection and width of the last button event.
    glGetFloatv(GL_PROJECTION_MATRIX, v.projection);
    v.windowWidth = glutGet(GLUT_WINDOW_WIDTH);

    // Stored before the left-button test, so that after another button's event viewMouseMotion
    // ignores movement.
    v.button = button;
    if (button != GLUT_LEFT_BUTTON) return 0;
    v.mode = viewModifierMode();
    if (v.mode == MODE_NONE) return 0;
    v.lastX = x;
    v.lastY = y;
    if (state == GLUT_DOWN) v.dragging = 1;
    if (state == GLUT_UP) v.dragging = 0;
    return 1;
}

// Applies the movement since the last event, then moves the reference point so that no pixel
// counts twice. The mode is read afresh each time, and viewKey can change it during a drag.
int viewMouseMotion(int x, int y) {
    ViewState &v = viewState;
    if (v.button != GLUT_LEFT_BUTTON || v.dragging != 1) return 0;
    const int dx = x - v.lastX, dy = y - v.lastY;
    switch (v.mode) {
    case MODE_SHIFT:
        // From (100, 50) to (150, 80) adds 50 to rotY and 30 to rotX.
        v.rotY += dx;
        v.rotX += dy;
        v.lastX = x;
        v.lastY = y;
        break;
    case MODE_SHIFT_CTRL:
        v.rotZ += dx;
        v.rotX += dy;
        v.lastX = x;
        v.lastY = y;
        break;
    case MODE_CTRL:
        // Horizontal movement is ignored, so the reference x stays put.
        v.zoom = zoomAfterDrag(v.zoom, dy);
        v.lastY = y;
        break;
    case MODE_ALT: {
        // The width and x scale serve both axes, which holds while a pixel covers the same world
        // distance across and down.
        const float w = float(v.windowWidth), p = v.projection[0];
        v.panX = panAfterDrag(v.panX, v.panGain, dx, w, p);
        v.panY = panAfterDrag(v.panY, v.panGain, -dy, w, p); // window y runs down
        v.lastX = x;
        v.lastY = y;
        break;
    }
    case MODE_CTRL_ALT:
        stepBound(v.boundX, dx);
        stepBound(v.boundY, dy);
        v.lastX = x;
        v.lastY = y;
        // Called after both steps, so the hook finds both parameters updated.
        if (v.boundChangedHook) v.boundChangedHook();
        break;
    default: break;
    }
    return 1;
}

void viewMouseCallback(int button, int state, int x, int y) {
    if (viewMousePress(button, state, x, y)) viewRequestRedisplay();
}

void viewMotionCallback(int x, int y) {
    if (viewMouseMotion(x, y)) viewRequestRedisplay();
}
