// The scene as the program starts it, for the tests that judge its pictures
// on the desktop, in the browsers and under Wine: the track's sizes are the
// program's own defaults (scene/track.h), in the program's float.
#pragma once

#include "scene/track.h"

// The track the program starts with.
constexpr TrackParams START_TRACK{};
constexpr int SPHERES = START_TRACK.sphereCount; // 40
constexpr float R0 = START_TRACK.turnRadius;     // 8, half the track's width
constexpr float L0 = START_TRACK.straightLength; // 37
constexpr float SPEED0 = START_TRACK.speed;      // arc length per step, 0.2
// Pi as the program writes it, which sets the lap's length, 2 L + 2 pi R.
constexpr double PROGRAM_PI = 3.14159;
// The start's lap, along which the spheres are spaced evenly.
constexpr double START_LAP = 2 * L0 + 2 * PROGRAM_PI * R0;
