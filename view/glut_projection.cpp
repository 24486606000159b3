// Projection that follows the window, and the view transform.
#include "glut_header.h"

#include "view_box.h"
#include "view_state.h"

using namespace tavrolin;

void viewReshape(int width, int height) {
    glViewport(0, 0, width, height);
    OrthoBox box;
    const ViewState &v = viewState;
    // A zero-sized window keeps the last projection rather than a box of
    // infinities; the next real size replaces it.
    if (!fitViewBox(width, height, v.boxLeft, v.boxRight, v.boxBottom, v.boxTop, v.boxNear,
                    v.boxFar, &box))
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(box.left, box.right, box.bottom, box.top, box.nearVal, box.farVal);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void viewApplyMouseTransform() {
    const ViewState &v = viewState;
    glTranslatef(v.panX, v.panY, 0.0f);
    glRotatef(v.rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(v.rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(v.rotZ, 0.0f, 0.0f, 1.0f);
    glScalef(v.zoom, v.zoom, v.zoom);
}

void viewApplyKeyRotation() {
    const ViewState &v = viewState;
    glRotatef(v.keyRotX, 1.0f, 0.0f, 0.0f);
    glRotatef(v.keyRotY, 0.0f, 1.0f, 0.0f);
    glRotatef(v.keyRotZ, 0.0f, 0.0f, 1.0f);
}
