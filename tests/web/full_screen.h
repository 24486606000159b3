// Full screen and back, as a user does it with the control beside the
// picture: shared by the screen tests without a window manager and those
// under one.
#pragma once

#include "browser.h"

// Opens the page in `setup`'s browser in a window of `width` x `height`
// screen pixels and presses the full screen control: the program's window is
// then the screen (a reshape to its size: the picture is the desktop
// program's at that size). The control pressed again gives back 300 x 150,
// where the program still answers its keys.
void expectFullScreenAndBack(Browser &b, const PageSetup &setup, int width, int height);
