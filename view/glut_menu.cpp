// The right-button pop-up menu and its one entry, "Quitter".
#include "glut_header.h"
#include <cstdlib>

#include "view_state.h"

using namespace tavrolin;

enum { MENU_QUIT = 0 };

void viewMenuCallback(int value) {
    if (value == MENU_QUIT) {
        // std::exit does not return, so the hook runs first.
        if (viewState.menuQuitHook) viewState.menuQuitHook();
        std::exit(0);
    }
    glutPostRedisplay();
}

void viewCreateMenu() {
    // glutCreateMenu makes its menu the current one, which the next two calls act on.
    glutCreateMenu(viewMenuCallback);
    glutAddMenuEntry("Quitter", MENU_QUIT);
    glutAttachMenu(GLUT_RIGHT_BUTTON);
}
