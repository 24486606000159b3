// The bare frame: positions worked out in advance, only GL calls per frame.
#include <GL/glut.h>

#include "baseline_frame.h"

BaselineFrame prepareBaselineFrame(const TrackParams &t, int sphereCount) {
    const float R = t.turnRadius, L = t.straightLength;
    BaselineFrame frame;
    frame.sphereRadius = t.sphereRadius;
    frame.outline.reserve(OUTLINE_VERTICES);
    for (int i = 0; i < OUTLINE_VERTICES; ++i)
        frame.outline.push_back(outlineVertex(i, R, L));

    // The spacing and placement of the scene's own sphere drawing.
    const float P = trackLengthOf(R, L);
    const float d = double(P) / sphereCount;
    frame.spheres.reserve(sphereCount);
    for (int i = 0; i < sphereCount; ++i)
        frame.spheres.push_back(trackPointOn(wrapArc(sphereArc(i, d, t.phase), P), R, L));
    return frame;
}

void drawBaselineFrame(const BaselineFrame &frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_LINE_LOOP);
    for (const TrackPoint &p : frame.outline)
        glVertex2f(p.x, p.y);
    glEnd();
    for (const TrackPoint &p : frame.spheres) {
        glPushMatrix();
        glTranslatef(p.x, p.y, 0.0f);
        glutSolidSphere(frame.sphereRadius, 36, 36);
        glPopMatrix();
    }
    glutSwapBuffers();
}
