// Which modifier combination is held, from GLUT's modifier bits. Pure: no GL
// or GLUT calls.
#pragma once

#include <tavrolin/view.h>

namespace tavrolin {

// Classifies GLUT modifier bits (1 Shift, 2 Ctrl, 4 Alt) into a ModifierMode.
int modifierModeFromBits(int bits);

} // namespace tavrolin
