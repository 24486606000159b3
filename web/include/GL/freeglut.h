// The browser's GLUT is Emscripten's, which has no <GL/freeglut.h>. This one
// offers its standard part and the key codes of freeglut's extensions that
// Emscripten's GLUT reports for the modifier keys (Shift, Ctrl and Alt, left
// and right), with the values freeglut gives them.
#pragma once

#include <GL/glut.h>

#define GLUT_KEY_NUM_LOCK 0x006D
#define GLUT_KEY_BEGIN 0x006E
#define GLUT_KEY_DELETE 0x006F
#define GLUT_KEY_SHIFT_L 0x0070
#define GLUT_KEY_SHIFT_R 0x0071
#define GLUT_KEY_CTRL_L 0x0072
#define GLUT_KEY_CTRL_R 0x0073
#define GLUT_KEY_ALT_L 0x0074
#define GLUT_KEY_ALT_R 0x0075
#define GLUT_KEY_SUPER_L 0x0076
#define GLUT_KEY_SUPER_R 0x0077
