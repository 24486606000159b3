// Stands in for <GL/freeglut.h> in the classic GLUT check: GLUT's standard
// interface (GLUT 3.7's names, as freeglut declares them) and none of
// freeglut's extensions.
#pragma once
#include <GL/freeglut_std.h>
