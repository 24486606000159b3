// The idle callback: one step of `speed` per call, no clock.
#include "view/glut_header.h"

#include "animation.h"
#include "track.h"

float advancePhase(float phase, float speed, float P) {
    return wrapArc(phase + speed, P);
}

void advanceScene() {
    track.phase = advancePhase(track.phase, track.speed, trackLength());
    glutPostRedisplay();
}
