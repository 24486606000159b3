// Tavrolin: a racetrack with lit spheres running round it.
#include "view/glut_header.h"

#include "animation.h"
#include "draw.h"
#include "keyboard.h"
#include "startup.h"
#include <tavrolin/view.h>

int main(int argc, char **argv) {
    // Before anything allocates: keeps the memory the renderer frees after
    // each frame, so that the next frame need not fault it in again.
    keepFrameMemory();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    glutCreateWindow("Tavrolin");
    initGraphics();

    viewCreateMenu();
    const StartBox &b = START_BOX;
    viewSetBox(b.left, b.right, b.bottom, b.top, b.nearVal, b.farVal);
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
