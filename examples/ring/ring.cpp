// A ring of lit spheres, viewed and resized with the Tavrolin view module.
//
// The view handling is the module's: Shift, Shift+Ctrl, Ctrl and Alt drags
// turn, roll, zoom and pan; the letter and navigation keys turn; Escape and
// the right-button menu's "Quitter" end the program. What this program adds
// is a Ctrl+Alt drag bound to two of its own parameters: moving right widens
// the ring and moving down grows the spheres, each within its limits. After
// every such step the module calls back, and the program fits as many
// spheres on the ring as it holds. The module asks for each redraw through
// the program's hook, which counts them; the Escape and menu hooks print a
// one-line summary before the module ends the process.
#ifdef __APPLE__
#include <GLUT/glut.h> // macOS keeps GLUT in a framework
#else
#include <GL/glut.h>
#endif
#include <cmath>
#include <cstdio>

#include <tavrolin/view.h>

namespace {

struct Ring {
    float radius = 5.0f;     // circle of the sphere centres, world units
    float ballRadius = 1.0f; // radius of each sphere
    int ballCount = 0;       // set by fitBalls
    long redrawsAsked = 0;   // through the redisplay hook
};
Ring ring;

// A Ctrl+Alt drag of one pixel changes the ring's radius by 0.05 (moving
// right widens it) and the spheres' radius by 0.01 (moving down grows them).
const float RING_PER_PIXEL = 0.05f, RING_MIN = 3.0f, RING_MAX = 8.0f;
const float BALL_PER_PIXEL = 0.01f, BALL_MIN = 0.5f, BALL_MAX = 1.5f;

const double TWO_PI = 6.283185307179586;
// Neighbouring centres at least 2.5 sphere radii apart along the circle.
const double SPACING = 2.5;
const int CIRCLE_VERTICES = 90;

// The bound-changed hook: the module has just moved the two radii.
void fitBalls() {
    ring.ballCount = int(TWO_PI * ring.radius / (SPACING * ring.ballRadius));
}

// The redisplay hook, called wherever the module would post a redisplay.
void askRedraw() {
    ++ring.redrawsAsked;
    glutPostRedisplay();
}

// The Escape and menu hooks; the module exits with status 0 afterwards.
void sayGoodbye() {
    std::printf("ring radius %.2f, sphere radius %.2f, %d spheres, %ld redraws asked\n",
                ring.radius, ring.ballRadius, ring.ballCount, ring.redrawsAsked);
}

void display() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    viewApplyMouseTransform();
    viewApplyKeyRotation();

    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < CIRCLE_VERTICES; ++i) {
        const double a = TWO_PI * i / CIRCLE_VERTICES;
        glVertex2f(float(ring.radius * std::cos(a)), float(ring.radius * std::sin(a)));
    }
    glEnd();

    // Sphere 0 at the top, the others clockwise.
    for (int i = 0; i < ring.ballCount; ++i) {
        const double a = TWO_PI * i / ring.ballCount;
        glPushMatrix();
        glTranslatef(float(ring.radius * std::sin(a)), float(ring.radius * std::cos(a)), 0.0f);
        glutSolidSphere(ring.ballRadius, 24, 24);
        glPopMatrix();
    }

    glPopMatrix();
    glutSwapBuffers();
}

// The module's keys first; this program has no keys of its own.
void keyboard(unsigned char key, int x, int y) {
    if (viewKey(key, x, y)) viewRequestRedisplay();
}

} // namespace

int main(int argc, char **argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(300, 300);
    glutInitWindowPosition(50, 50);
    glutCreateWindow("Anneau");
    glClearColor(0.8f, 0.8f, 0.8f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE); // the zoom scales the sphere normals

    viewCreateMenu();
    viewSetBox(-10, 10, -10, 10, -100, 100);
    viewSetRedisplayHook(askRedraw);
    viewSetEscapeHook(sayGoodbye);
    viewSetMenuQuitHook(sayGoodbye);
    viewBindX(&ring.radius, RING_PER_PIXEL, RING_MIN, RING_MAX);
    viewBindY(&ring.ballRadius, BALL_PER_PIXEL, BALL_MIN, BALL_MAX);
    viewSetBoundChangedHook(fitBalls);
    fitBalls();

    glutReshapeFunc(viewReshape);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(viewSpecialCallback);
    glutMouseFunc(viewMouseCallback);
    glutMotionFunc(viewMotionCallback);
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
