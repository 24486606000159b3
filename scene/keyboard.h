// The scene's keyboard: view keys first, then the scene's own commands.
#pragma once

#include "track.h"

// A scene key applied to the parameters. SCENE_KEY_TOGGLE means the space key
// flipped `animating`, and the caller installs or removes the idle callback.
enum { SCENE_KEY_IGNORED = 0, SCENE_KEY_REDRAW = 1, SCENE_KEY_TOGGLE = 2 };
int applySceneKey(TrackParams &t, unsigned char key);

// GLUT keyboard callback.
void sceneKeyboard(unsigned char key, int x, int y);
