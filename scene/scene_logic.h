// The scene's pure logic: animation step and keyboard commands.
#pragma once

#include "track.h"

// One idle step: phase advanced by speed and brought back into the lap.
float advancePhase(float phase, float speed, float P);

// A scene key applied to the parameters. SCENE_KEY_TOGGLE means the space key
// flipped `animating`, and the caller installs or removes the idle callback.
enum { SCENE_KEY_IGNORED = 0, SCENE_KEY_REDRAW = 1, SCENE_KEY_TOGGLE = 2 };
int applySceneKey(TrackParams &t, unsigned char key);
