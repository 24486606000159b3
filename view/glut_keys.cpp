// Key events: the GLUT side of the view keys.
#include "glut_header.h"
#include <cstdlib>

#include "key_actions.h"
#include "view_state.h"

using namespace tavrolin;

int viewKey(unsigned char key, int, int) {
    viewState.mode = viewModifierMode();
    const int result = applyViewKey(viewState, key, viewState.mode);
    if (result == VIEW_KEY_QUIT) {
        if (viewState.escapeHook) viewState.escapeHook();
        std::exit(0);
    }
    return result;
}

int viewSpecialKey(int key, int, int) {
    viewState.mode = viewModifierMode();
    return applyViewSpecialKey(viewState, key, viewState.mode);
}

void viewSpecialCallback(int key, int x, int y) {
    // A press of Shift, Ctrl or Alt alone is not a key of its own; letting it
    // reclassify the mode would change a drag whenever a modifier is pressed
    // during it.
    if (isModifierKey(key)) return;
    if (viewSpecialKey(key, x, y)) viewRequestRedisplay();
}
