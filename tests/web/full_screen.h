// Full screen and back, as a user does it with the control beside the
// picture: shared by the screen tests without a window manager and those
// under one.
#pragma once

#include "browser.h"
#include "places.h"
#include "support/picture.h"

// Opens the page in `setup`'s browser in a window of `width` x `height`
// screen pixels and presses the full screen control: the program's window is
// then the screen (a reshape to its size: the picture is the desktop
// program's at that size). The zoom and pan buttons over the picture zoom
// and pan it there, and the words say so. The control pressed again gives
// back 300 x 150, where the program still answers its keys.
void expectFullScreenAndBack(Browser &b, const PageSetup &setup, int width, int height);

// A picture that fills the screen or the window, with the controls that lie
// over it there (the zoom and pan buttons on their ground, and the control
// that leaves), where `places` shows them, given the background's colour.
Picture withoutControls(const Places &places, Picture p);
// `check` judged on a picture that fills the screen or the window, with the
// controls that lie over it there (the zoom and pan buttons on their ground,
// and the control that leaves), where `places` shows them, given the
// background's colour.
PictureCheck withoutControlsOver(const Places &places, const PictureCheck &check);
