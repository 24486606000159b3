// Drawing the scene: outline, spheres, and the display callback.
#include "view/glut_header.h"

#include "draw.h"
#include "track.h"
#include <tavrolin/view.h>

// Draws a frame from the shared track record. displayScene clears, puts the view on the matrix
// stack, then draws the outline and the spheres under it before swapping buffers. Positions come
// from the track geometry functions, and pushes and pops balance, so nothing accumulates between
// frames.
void drawOutline() {
    const float R = track.turnRadius, L = track.straightLength;
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < OUTLINE_VERTICES; ++i) {
        const TrackPoint p = outlineVertex(i, R, L);
        glVertex2f(p.x, p.y);
    }
    glEnd();
}

void drawSpheres(int count, float radius, float R, float L) {
    const float P = trackLengthOf(R, L);
    // `count` must not be 0. The default track is about 124.265 long, so 40 spheres lie about
    // 3.107 apart.
    const float d = double(P) / count;
    glPushMatrix();
    for (int i = 0; i < count; ++i) {
        glPushMatrix();
        const float s = wrapArc(sphereArc(i, d, track.phase), P);
        const TrackPoint p = trackPointOn(s, R, L);
        glTranslatef(p.x, p.y, 0.0f);
        glutSolidSphere(radius, 36, 36);
        glPopMatrix();
    }
    glPopMatrix();
}

void displayScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    viewApplyMouseTransform();
    viewApplyKeyRotation();
    drawOutline();
    drawSpheres(track.sphereCount, track.sphereRadius, track.turnRadius, track.straightLength);
    glPopMatrix();
    glFlush();
    glutSwapBuffers();
}
