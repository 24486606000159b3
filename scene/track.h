// The racetrack: its parameters and its arc-length geometry.
#pragma once

struct TrackParams {
    int sphereCount = 40;
    float sphereRadius = 1.0f;
    float turnRadius = 8.0f;      // R, also half the track's width
    float straightLength = 37.0f; // L
    float speed = 0.2f;           // arc length per idle call
    float phase = 0.0f;           // arc length of sphere 0
    int animating = 1;
};

extern TrackParams track;

struct TrackPoint {
    float x, y;
};

// Geometry of a track with turn radius R and straights of length L, in the
// plane z = 0, centred on the origin, straights parallel to x. Arc length s
// runs clockwise from the left end of the top straight.
float trackLengthOf(float R, float L);
TrackPoint trackPointOn(float s, float R, float L);
// Vertex i (0..119) of the drawn outline: the right turn, then the left one.
TrackPoint outlineVertex(int i, float R, float L);
enum { OUTLINE_VERTICES = 120 };
// Arc length of sphere i, d apart from the one at `phase`, before wrapping.
float sphereArc(int i, float d, float phase);
// Brings an arc length past the end of the lap back into [0, P].
float wrapArc(float s, float P);

// The same, for the scene's own track.
float trackLength();
TrackPoint trackPoint(float s);
