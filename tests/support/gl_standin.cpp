/*
 * Defines GL and GLUT functions under their real names, so that code linked with it opens no
 * window and draws nothing. Each of them passes its name, its numbers as doubles and at most one
 * pointer to log, which appends a record to the shared list. A test sets the answers the queries
 * should give, runs the code and reads the list back through named, count or sequence. List and
 * answers are globals that last from one test to the next until reset is called.
 */
#include "gl_standin.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cstring>

namespace standin {
std::vector<GlCall> calls;
int modifiers = 0;
int windowWidth = 0;
float projection[16] = {};

// The answers go back to zero along with the list, so a test must set them after this call, not
// before.
void reset() {
    calls.clear();
    modifiers = 0;
    windowWidth = 0;
    std::fill(std::begin(projection), std::end(projection), 0.0f);
}

// The records are copies, so the result outlives a later reset.
std::vector<GlCall> named(const std::string &name) {
    std::vector<GlCall> out;
    for (const GlCall &c : calls)
        if (c.name == name) out.push_back(c);
    return out;
}

int count(const std::string &name) {
    return int(named(name).size());
}

// The separator is put before each name but the first: a push and a pop give "glPushMatrix
// glPopMatrix", and no calls give "".
std::string sequence() {
    std::string out;
    for (const GlCall &c : calls)
        out += (out.empty() ? "" : " ") + c.name;
    return out;
}

// The name is copied into the record, but the pointer is kept as it is: text behind it can be read
// later only while the caller's string still exists.
static void log(const char *name, std::vector<double> args = {}, const void *pointer = nullptr) {
    calls.push_back({name, std::move(args), pointer});
}
} // namespace standin

using standin::log;

// GL
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    log("glClearColor", {r, g, b, a});
}
void glEnable(GLenum cap) {
    // Integer arguments need the explicit cast, since a braced list refuses the narrowing from an
    // integer variable to double.
    log("glEnable", {double(cap)});
}
void glDepthFunc(GLenum f) {
    log("glDepthFunc", {double(f)});
}
void glShadeModel(GLenum m) {
    log("glShadeModel", {double(m)});
}
void glClear(GLbitfield mask) {
    log("glClear", {double(mask)});
}
void glPushMatrix() {
    log("glPushMatrix");
}
void glPopMatrix() {
    log("glPopMatrix");
}
void glBegin(GLenum mode) {
    log("glBegin", {double(mode)});
}
void glEnd() {
    log("glEnd");
}
void glVertex2f(GLfloat x, GLfloat y) {
    log("glVertex2f", {x, y});
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    log("glTranslatef", {x, y, z});
}
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) {
    log("glRotatef", {a, x, y, z});
}
void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    log("glScalef", {x, y, z});
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    log("glViewport", {double(x), double(y), double(w), double(h)});
}
void glMatrixMode(GLenum m) {
    log("glMatrixMode", {double(m)});
}
void glLoadIdentity() {
    log("glLoadIdentity");
}
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    log("glOrtho", {l, r, b, t, n, f});
}
void glFlush() {
    log("glFlush");
}
void glGetFloatv(GLenum pname, GLfloat *out) {
    log("glGetFloatv", {double(pname)});
    // For another pname the call is logged and out keeps what the caller had in it.
    if (pname == GL_PROJECTION_MATRIX)
        std::memcpy(out, standin::projection, sizeof standin::projection);
}

// GLUT
void glutInit(int *argc, char **) {
    log("glutInit", {double(*argc)});
}
void glutInitDisplayMode(unsigned int mode) {
    log("glutInitDisplayMode", {double(mode)});
}
void glutInitWindowSize(int width, int height) {
    log("glutInitWindowSize", {double(width), double(height)});
}
void glutInitWindowPosition(int x, int y) {
    log("glutInitWindowPosition", {double(x), double(y)});
}
int glutCreateWindow(const char *title) {
    log("glutCreateWindow", {}, title);
    return 1;
}
void glutPostRedisplay() {
    log("glutPostRedisplay");
}
void glutSwapBuffers() {
    log("glutSwapBuffers");
}
int glutGetModifiers() {
    log("glutGetModifiers");
    return standin::modifiers;
}
int glutGet(GLenum query) {
    log("glutGet", {double(query)});
    // Queries other than the window width answer 0.
    return query == GLUT_WINDOW_WIDTH ? standin::windowWidth : 0;
}
void glutIdleFunc(void (*f)()) {
    // The callback is recorded but not run; a test that wants it run must cast the pointer back
    // and call it.
    log("glutIdleFunc", {}, reinterpret_cast<const void *>(f));
}
int glutCreateMenu(void (*f)(int)) {
    log("glutCreateMenu", {}, reinterpret_cast<const void *>(f));
    return 1;
}
void glutAddMenuEntry(const char *label, int value) {
    log("glutAddMenuEntry", {double(value)}, label);
}
void glutAttachMenu(int button) {
    log("glutAttachMenu", {double(button)});
}
void glutSolidSphere(double radius, GLint slices, GLint stacks) {
    log("glutSolidSphere", {radius, double(slices), double(stacks)});
}
