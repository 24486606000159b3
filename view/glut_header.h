// GLUT's header, wherever the platform keeps it. The program and the view
// module include GLUT through this file only.
#pragma once

#if defined(__APPLE__)
// The GLUT framework that comes with macOS: the classic GLUT 3.7 interface.
#include <GLUT/glut.h>
#elif defined(__has_include)
#if __has_include(<GL/freeglut.h>)
// freeglut's full header also names its extensions, such as the key codes
// of the modifier keys, which the view module uses where they exist.
#include <GL/freeglut.h>
#else
#include <GL/glut.h>
#endif
#else
#include <GL/glut.h>
#endif
