// What the input handlers ask of GLUT: the held modifiers, and a redraw.
#include "glut_header.h"

#include "modifier_modes.h"
#include "view_state.h"

using namespace tavrolin;

// GLUT answers the modifier query only inside input callbacks.
int viewModifierMode() {
    return modifierModeFromBits(glutGetModifiers());
}

void viewRequestRedisplay() {
    if (viewState.redisplayHook)
        viewState.redisplayHook();
    else
        glutPostRedisplay();
}
