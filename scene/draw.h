// Drawing the scene: the outline, the spheres and the display callback.
#pragma once

// The track's outline as one line loop, from the scene's track record.
void drawOutline();
// `count` spheres of `radius` spaced evenly on a track with turn radius R and
// straights of length L, sphere 0 at the record's phase.
void drawSpheres(int count, float radius, float R, float L);
// GLUT display callback: clears, applies the view, draws, swaps.
void displayScene();
