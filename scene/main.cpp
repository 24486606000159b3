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
    openSceneWindow(&argc, argv, "Tavrolin", SCENE_WITH_MENU);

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
