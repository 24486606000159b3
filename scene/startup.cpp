// Start-up settings: the allocator policy, the window and the fixed GL state.
#include "view/glut_header.h"

#include "startup.h"
#include <tavrolin/view.h>

#include <cstdlib> // tells which C library this is (__GLIBC__)
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Mesa's software renderer frees 20 to 30 MiB of working memory after every
// frame; with glibc's defaults the heap top goes back to the system and is
// faulted in again, page by page, during the next frame, which costs more than
// the drawing. So: trim only above 512 MiB, and serve blocks under 16 MiB from
// the heap (older glibc rejects mmap thresholds above 32 MiB).
bool keepFrameMemory() {
#ifdef __GLIBC__
    const bool mapped = mallopt(M_MMAP_THRESHOLD, KEPT_MMAP_THRESHOLD) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, KEPT_TRIM_THRESHOLD) == 1;
    return mapped && trimmed;
#else
    return false;
#endif
}

// No colour, material or light parameter is set anywhere: light 0 and the
// default material do the work.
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

void openSceneWindow(int *argc, char **argv, const char *title, SceneMenu menu) {
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(WINDOW_WIDTH, WINDOW_HEIGHT);
    glutInitWindowPosition(WINDOW_X, WINDOW_Y);
    glutCreateWindow(title);
    initGraphics();

    if (menu == SCENE_WITH_MENU) viewCreateMenu();
    const StartBox &b = START_BOX;
    viewSetBox(b.left, b.right, b.bottom, b.top, b.nearVal, b.farVal);
    viewSetPanGain(1.0f);
}
