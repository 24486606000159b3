// The parts of GLUT's window that the browser version adds to Emscripten's
// GLUT. The build links three calls through here (-Wl,--wrap=...), so that
// the program's own code stays the same on every platform:
//
//  - glutCreateWindow: once the canvas has its GL context, the input of the
//    page is set up as freeglut delivers it on the desktop (library_window.js);
//    without a context (the browser offers no WebGL) the page says so and
//    the program ends, as freeglut ends it without a visual;
//  - glutSwapBuffers: each frame shown is counted, for the page's frame rate;
//  - exit: the program ends with exit(0) from inside a GLUT callback. In a
//    page there is no process to end, and Emscripten's exit only throws while
//    GLUT's timers keep its runtime alive, so the program would run on. Here
//    GLUT's event handling stops, then the runtime ends for certain, which
//    stops the loop, leaves the canvas with its last picture and tells the
//    page (Module.onExit).
//
// What the page and the program share on Module is listed at the top of
// shell.html.
#include <GL/glut.h>
#include <emscripten.h>

extern "C" {

int __real_glutCreateWindow(const char *title);
void __real_glutSwapBuffers();

// library_window.js
void webWindowCreated();
void webNoWebGL();
void webFrameShown();
void webStopInput();

int __wrap_glutCreateWindow(const char *title) {
    const int window = __real_glutCreateWindow(title);
    if (!window) {
        webNoWebGL();
        webStopInput();
        emscripten_force_exit(1);
    }
    webWindowCreated();
    return window;
}

void __wrap_glutSwapBuffers() {
    __real_glutSwapBuffers();
    webFrameShown();
}

[[noreturn]] void __wrap_exit(int status) {
    webStopInput();
    emscripten_force_exit(status);
}

} // extern "C"
