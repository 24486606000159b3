// The GL work of one scene frame and nothing else: the yardstick the scene's
// own frame is measured against.
#pragma once

#include <vector>

#include "scene/track.h"

struct BaselineFrame {
    float sphereRadius;
    std::vector<TrackPoint> outline; // the 120 vertices of the line loop
    std::vector<TrackPoint> spheres; // where each sphere is drawn
};

// Works out, once, every vertex and sphere position the scene would use for
// the track t with `sphereCount` spheres.
BaselineFrame prepareBaselineFrame(const TrackParams &t, int sphereCount);

// Clears, draws the outline and the spheres and swaps buffers, with the same
// GL and GLUT calls as the scene's frame.
void drawBaselineFrame(const BaselineFrame &frame);
