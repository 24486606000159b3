// The fixed GL state every frame relies on. No colour, material or light
// parameter is set anywhere: light 0 and the default material do the work.
#include "view/glut_header.h"

#include "scene.h"

void initGraphics() {
    glClearColor(0.8f, 0.8f, 0.8f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDepthFunc(GL_LESS);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_NORMALIZE); // keeps sphere normals unit length under zoom
}
