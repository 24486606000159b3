/* A teapot viewed with the Tavrolin view module, in C.
 *
 * Left-button drags with Shift, Shift+Ctrl, Ctrl and Alt turn, roll, zoom
 * and pan it; x, y, z and the arrow and Page keys turn it. Escape and the
 * right-button menu's "Quitter" end the program, which says how many frames
 * it drew before the module exits with status 0. */
#include <GL/glut.h>
#include <stdio.h>

#include <tavrolin/view.h>

static long framesDrawn = 0;

static void display(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    viewApplyMouseTransform();
    viewApplyKeyRotation();
    glutSolidTeapot(5.0);
    glPopMatrix();
    glutSwapBuffers();
    ++framesDrawn;
}

/* The module's keys first; this program has none of its own. */
static void keyboard(unsigned char key, int x, int y) {
    if (viewKey(key, x, y)) viewRequestRedisplay();
}

/* The Escape and menu hooks: the module ends the process afterwards. */
static void sayGoodbye(void) {
    printf("%ld frames drawn\n", framesDrawn);
}

int main(int argc, char **argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(300, 300);
    glutInitWindowPosition(50, 50);
    glutCreateWindow("Teapot");
    glClearColor(0.8f, 0.8f, 0.8f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE); /* the zoom scales the normals */

    viewSetBox(-10, 10, -10, 10, -100, 100);
    viewCreateMenu();
    viewSetEscapeHook(sayGoodbye);
    viewSetMenuQuitHook(sayGoodbye);
    glutReshapeFunc(viewReshape);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(viewSpecialCallback);
    glutMouseFunc(viewMouseCallback);
    glutMotionFunc(viewMotionCallback);
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}
