// Tavrolin: a racetrack with lit spheres running round it.
#include "view/glut_header.h"

#include "heap.h"
#include "scene.h"
#include "track.h"
#include <tavrolin/view.h>

int main(int argc, char **argv) {
    // Before anything allocates: keeps the memory the renderer frees after
    // each frame, so that the next frame need not fault it in again.
    keepFrameMemory();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(300, 150);
    glutInitWindowPosition(50, 50);
    glutCreateWindow("Tavrolin");
    initGraphics();

    viewCreateMenu();
    viewSetBox(-15, 15, -15, 15, -100, 100);
    viewSetPanGain(1.0f);

    glutReshapeFunc(viewReshape);
    glutKeyboardFunc(sceneKeyboard);
    glutSpecialFunc(viewSpecialCallback);
    glutMotionFunc(viewMotionCallback);
    glutMouseFunc(viewMouseCallback);
    glutIdleFunc(advanceScene);
    glutDisplayFunc(displayScene);
    glutMainLoop();
    return 0;
}
