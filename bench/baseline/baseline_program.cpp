// The baseline frame in a program of its own, built and started the naive
// way: the program's start-up, window and animation, each frame drawn with
// only the GL work of the scene's frame, and glibc's allocator left at its
// defaults. scripts/bench compares its frame rate with the program's.
#include <GL/glut.h>

#include "baseline_frame.h"
#include "bench_window.h"
#include "scene/animation.h"
#include "scene/track.h"
#include <tavrolin/view.h>

static void displayBaseline() {
    drawBaselineFrame(prepareBaselineFrame(track, track.sphereCount));
}

int main(int argc, char **argv) {
    openSceneWindow(&argc, argv, "Tavrolin baseline");
    glutReshapeFunc(viewReshape);
    glutIdleFunc(advanceScene);
    glutDisplayFunc(displayBaseline);
    glutMainLoop();
    return 0;
}
