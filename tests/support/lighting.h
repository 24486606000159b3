// What the program's lit spheres should look like, worked out from the
// geometry and OpenGL's default lighting rather than from a stored picture.
//
// Nothing in the program sets a light, a material or a colour, so a sphere
// is lit by light 0 as OpenGL sets it up: a directional white light shining
// along the line of sight, from the viewer (direction (0, 0, 1) in eye
// coordinates), onto the default material (ambient 0.2, diffuse 0.8, no
// specular), plus the default scene ambient 0.2. Where the surface normal
// makes the angle a with the line of sight the colour is, in every channel,
// 0.2 * 0.2 + 0.8 * cos(a): 0.84 (grey 214) at a disc's centre, falling to
// 0.04 (grey 10) at its rim. Seen orthographically, a point at distance d
// from the centre of a disc of radius r has cos(a) = sqrt(1 - (d / r)^2),
// whatever way the model is turned, because the light turns with the eye.
#pragma once

#include <string>
#include <vector>

#include "support/picture.h"

// The grey level the default light gives a surface whose normal has the
// component nz (cosine to the line of sight), before rounding.
double litGrey(double nz);

// A point in eye space, in window pixels: x to the right, y down the window
// (as pictures count rows), depth towards the viewer.
struct EyePoint {
    double x, y, depth;
};

// The model's turn as the key rotations give it: about x, then y, then z,
// in degrees, multiplied in that order as the program's modelview does.
struct Turn {
    double x = 0, y = 0, z = 0;
};

// Where the world point (x, y, z) of the model appears in a window of
// `map`, after `turn`.
EyePoint toEye(const WorldMap &map, const Turn &turn, double x, double y, double z);

// A scene to compare with a picture: sphere centres and the outline's
// points in eye space, and the spheres' radius in pixels.
struct LitScene {
    std::vector<EyePoint> spheres;
    std::vector<EyePoint> outline; // dense samples of the line loop
    double radius = 0;
};

// The scene of the default track (R 8, L 37) with `count` spheres of world
// radius `radius`, the first at arc length `phase`, turned by `turn` and
// seen in a window of `map`.
LitScene trackScene(const WorldMap &map, const Turn &turn, int count, double radius, double phase);

// The phase of the paused spheres in the picture of the untouched view with
// `count` spheres on the default track, up to a whole spacing (which gives
// the same spheres): from the discs' centres.
double phaseFromDiscs(const Picture &p, int count);

// Compares every pixel that the scene says shows a sphere clearly with the
// grey that the sphere's visible point must have: the nearest sphere surface
// along the line of sight hides the others, and the outline, a line through
// the spheres' centres, shows only where it lies in front of them. Not
// judged: pixels within `rim` (a fraction of the radius) of a disc's edge,
// within a pixel of where two visible spheres meet, and where the outline
// may show. Each judged pixel may be off by 3 grey levels plus what a shift
// of 0.3 pixels changes there (rasterising, the spheres' facets and rounding
// of the centres). Returns "" when everything judged agrees, else the count
// and the worst pixels with the expected and seen greys; also complains if
// fewer than `minJudged` pixels could be judged.
std::string shadingMismatch(const Picture &p, const LitScene &scene, double rim, int minJudged);

// The paused scene of the start's track judged pixel by pixel: the discs of
// `count` spheres of world radius `radius`, the first at arc length `phase`,
// lit from the front as the view `map` and `turn` show them, a fifth of each
// disc's rim and at least 1000 pixels judged (shadingMismatch).
PictureCheck litScene(const WorldMap &map, const Turn &turn, int count, double phase,
                      double radius = 1);

// Where only the outline is drawn along the track's top straight in the
// untouched view `map`: the columns midway between neighbouring discs whose
// centres lie within `near` pixels of the straight's row,
// map.toPixelY(R0), from left to right.
std::vector<int> outlineColumns(const Picture &p, const WorldMap &map, int near);
