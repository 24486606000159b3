// The program's window as the screen shows it, read back from the X server.
#pragma once

#include "support/picture.h"
#include "support/program.h"

// The window's content (its area's, if it has one) as it is now.
Picture capture(const App &app);
// The whole window's content, whatever its area.
Picture captureWindow(const App &app);
