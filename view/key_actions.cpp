// What the view keys do to the view state.
#include "glut_header.h"

#include "key_actions.h"
#include "view_state.h"

namespace tavrolin {

enum { KEY_ENTER = 13, KEY_ESCAPE = 27 };

int applyViewKey(ViewState &v, unsigned char key, int mode) {
    if (mode == MODE_SHIFT && key == KEY_ENTER) return 1;
    if (key < KEY_ESCAPE || key > 'z') return 0;
    switch (key) {
    case KEY_ESCAPE: return VIEW_KEY_QUIT;
    case 'x': v.keyRotX += 2; return 1;
    case 'X': v.keyRotX -= 2; return 1;
    case 'y': v.keyRotY += 2; return 1;
    case 'Y': v.keyRotY -= 2; return 1;
    case 'z': v.keyRotZ += 2; return 1;
    case 'Z': v.keyRotZ -= 2; return 1;
    default: return 0;
    }
}

static bool isNavigationKey(int key) {
    return key >= GLUT_KEY_LEFT && key <= GLUT_KEY_PAGE_DOWN;
}

// Ctrl + navigation key: a preset view with the key rotations given here and
// the mouse rotations cleared; pan and zoom are kept.
static void presetView(ViewState &v, int key) {
    v.keyRotX = key == GLUT_KEY_DOWN ? 180.0f : 0.0f;
    v.keyRotY = key == GLUT_KEY_RIGHT ? 180.0f : 0.0f;
    v.keyRotZ = key == GLUT_KEY_PAGE_UP ? 180.0f : 0.0f;
    v.rotX = v.rotY = v.rotZ = 0.0f;
}

int applyViewSpecialKey(ViewState &v, int key, int mode) {
    if (!isNavigationKey(key)) return 0;
    if (mode == MODE_SHIFT) return 1;
    if (mode == MODE_CTRL) {
        presetView(v, key);
        return 1;
    }
    // Alt steps by 10 degrees; no modifier, Shift+Ctrl and Ctrl+Alt by 1.
    const float step = mode == MODE_ALT ? 10.0f : 1.0f;
    switch (key) {
    case GLUT_KEY_LEFT: v.keyRotY -= step; break;
    case GLUT_KEY_RIGHT: v.keyRotY += step; break;
    case GLUT_KEY_UP: v.keyRotX -= step; break;
    case GLUT_KEY_DOWN: v.keyRotX += step; break;
    case GLUT_KEY_PAGE_UP: v.keyRotZ -= step; break;
    case GLUT_KEY_PAGE_DOWN: v.keyRotZ += step; break;
    }
    return 1;
}

// The modifier keys' own codes, as far as this GLUT has them: freeglut 3.2
// reports presses of Shift, Ctrl and Alt; 3.4 adds Super, and reports Alt as
// Super while Shift is held. Classic GLUT reports no modifier presses.
bool isModifierKey(int key) {
#if defined(GLUT_KEY_SUPER_R)
    return key >= GLUT_KEY_SHIFT_L && key <= GLUT_KEY_SUPER_R;
#elif defined(GLUT_KEY_ALT_R)
    return key >= GLUT_KEY_SHIFT_L && key <= GLUT_KEY_ALT_R;
#else
    (void)key;
    return false;
#endif
}

} // namespace tavrolin
