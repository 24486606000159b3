// The animation: the idle callback moves the spheres one step along the track.
#pragma once

// One idle step: phase advanced by speed and brought back into the lap of
// length P.
float advancePhase(float phase, float speed, float P);

// GLUT idle callback: one step of the scene's track record, then a redraw.
void advanceScene();
