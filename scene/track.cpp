// The scene's track record, arc length to position on the stadium, and the
// outline's vertices.
//
// Stored values are floats; the literal constants are doubles, so each
// expression is worked out in double and rounded once when it is stored.
#include <cmath>

#include "track.h"

TrackParams track;

static const double PI = 3.14159, HALF_PI = 1.570795, TWO_PI = 6.28318;

float trackLengthOf(float R, float L) {
    return 2 * L + TWO_PI * R;
}

TrackPoint trackPointOn(float s, float R, float L) {
    const double piR = PI * R;
    if (s < L) return {float(s - L * 0.5), R};
    if (s < L + piR) { // right turn, running down
        const float theta = (double(s) - L) / R;
        const float sn = std::sin(double(theta)), cs = std::cos(double(theta));
        return {float(L * 0.5 + R * sn), R * cs};
    }
    if (s < 2.0 * L + piR) // bottom straight, running left
        return {float(L * 0.5 - (double(s) - L - piR)), -R};
    // Left turn, running up; takes every s beyond the bottom straight.
    const float theta = (s - 2.0 * L - piR) / R;
    const float sn = std::sin(double(theta)), cs = std::cos(double(theta));
    return {float(-L * 0.5 - R * sn), -R * cs};
}

TrackPoint outlineVertex(int i, float R, float L) {
    // 60 steps of pi/60 per turn, each turn without its end point: the edge
    // to the other turn's first vertex draws the straight.
    const int turn = i / 60, step = i % 60;
    const float theta = (turn == 0 ? HALF_PI : -HALF_PI) - step * PI / 60;
    const float cs = std::cos(double(theta)), sn = std::sin(double(theta));
    const double cx = turn == 0 ? L * 0.5 : -L * 0.5;
    return {float(R * cs + cx), R * sn};
}

float sphereArc(int i, float d, float phase) {
    return double(i) * d + phase;
}

float wrapArc(float s, float P) {
    // A remainder rather than one subtraction: after the track shrinks, or
    // with a speed above P, s can be several laps past the end. For s below
    // 2P the remainder equals s - P exactly.
    if (s > P) return std::fmod(s, P);
    return s;
}

float trackLength() {
    return trackLengthOf(track.turnRadius, track.straightLength);
}

TrackPoint trackPoint(float s) {
    return trackPointOn(s, track.turnRadius, track.straightLength);
}
