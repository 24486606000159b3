/*
 * Predicts how the spheres on the track look and compares a picture with that prediction.
 * trackScene places the spheres and the outline along the track and sends each point through
 * toEye, which turns it and converts it to pixels. shadingMismatch then works out, pixel by pixel,
 * which sphere is in front and what grey it must have, and reports the differences as text.
 * phaseFromDiscs goes the other way, from a picture to the spheres' position, which can then be
 * given to litScene.
 */
#include "support/lighting.h"
#include "support/scene_sizes.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

const double DEGREE = 3.14159265358979 / 180;

} // namespace

double litGrey(double nz) {
    // A normal turned away from the viewer is clamped to 0 and keeps the ambient part, 255 * 0.04
    // = 10.2.
    return 255 * (0.2 * 0.2 + 0.8 * std::max(nz, 0.0));
}

EyePoint toEye(const WorldMap &map, const Turn &turn, double x, double y, double z) {
    // The vertex meets the z rotation first, then y, then x.
    double c = std::cos(turn.z * DEGREE), s = std::sin(turn.z * DEGREE);
    // A turn of 90 degrees about z takes (1, 0, 0) to (0, 1, 0).
    double x1 = x * c - y * s, y1 = x * s + y * c, z1 = z;
    c = std::cos(turn.y * DEGREE), s = std::sin(turn.y * DEGREE);
    const double x2 = x1 * c + z1 * s, z2 = -x1 * s + z1 * c;
    c = std::cos(turn.x * DEGREE), s = std::sin(turn.x * DEGREE);
    const double y3 = y1 * c - z2 * s, z3 = y1 * s + z2 * c;
    // Depth is scaled like x and y, so it can be added to and compared with radii in pixels.
    return {map.toPixelX(x2), map.toPixelY(y3), z3 * map.scale};
}

LitScene trackScene(const WorldMap &map, const Turn &turn, int count, double radius, double phase) {
    LitScene scene;
    scene.radius = radius * map.scale;
    const double lap = START_LAP, spacing = lap / count;
    for (int i = 0; i < count; ++i) {
        // stadiumPoint does not wrap by itself, so fmod brings positions past the end of the lap
        // back to its start: with a lap of 100, 115 becomes 15.
        const Point c = stadiumPoint(std::fmod(phase + i * spacing, lap), R0, L0);
        scene.spheres.push_back(toEye(map, turn, c.x, c.y, 0));
    }
    // A sample every twentieth of a unit: under a third of a pixel apart.
    for (double s = 0; s < lap; s += 0.05) {
        const Point o = stadiumPoint(s, R0, L0);
        scene.outline.push_back(toEye(map, turn, o.x, o.y, 0));
    }
    return scene;
}

double phaseFromDiscs(const Picture &p, int count) {
    const WorldMap map = worldMap(p.width, p.height);
    const double lap = START_LAP, spacing = lap / count;
    // Each disc's arc length modulo the spacing, averaged as an angle so that
    // values either side of a whole spacing do not cancel.
    double sx = 0, sy = 0;
    for (const Blob &b : findDiscs(p)) {
        const double s = stadiumArcLength(map.toWorldX(b.x), map.toWorldY(b.y), R0, L0);
        // With a spacing of 10, the remainders 9.8 and 0.2 become angles just below and just above
        // a full turn, whose mean is 0 and not 5.
        const double a = 2 * 3.14159265358979 * std::fmod(s, spacing) / spacing;
        sx += std::cos(a);
        sy += std::sin(a);
    }
    double phase = std::atan2(sy, sx) / (2 * 3.14159265358979) * spacing;
    // atan2 also gives negative angles; adding a spacing moves those into the range from 0 to one
    // spacing. Without discs both sums are 0 and so is the phase.
    return phase < 0 ? phase + spacing : phase;
}

std::string shadingMismatch(const Picture &p, const LitScene &scene, double rim, int minJudged) {
    if (p.empty()) return "no picture";
    const int w = p.width, h = p.height;
    const double r = scene.radius;

    // The nearest outline point within a pixel and a half of each pixel.
    std::vector<double> lineDepth(size_t(w) * h, -1e9);
    // A pixel without a sample nearby keeps -1e9, which lies behind every sphere; where several
    // samples reach a pixel, the one nearest the viewer counts.
    for (const EyePoint &o : scene.outline)
        for (int y = int(o.y - 2); y <= int(o.y + 2); ++y)
            for (int x = int(o.x - 2); x <= int(o.x + 2); ++x)
                if (x >= 0 && y >= 0 && x < w && y < h &&
                    std::hypot(x + 0.5 - o.x, y + 0.5 - o.y) <= 1.5) {
                    double &d = lineDepth[size_t(y) * w + x];
                    d = std::max(d, o.depth);
                }

    struct Bad {
        int x, y;
        double expected, tolerance;
        const uint8_t *seen;
        double excess;
    };
    std::vector<Bad> bad;
    int judged = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // The visible sphere: the one whose surface is nearest the viewer.
            int front = -1;
            double frontDepth = -1e9, frontDist = 0;
            for (size_t i = 0; i < scene.spheres.size(); ++i) {
                const EyePoint &c = scene.spheres[i];
                const double d = std::hypot(px - c.x, py - c.y);
                if (d >= r) continue;
                // The sphere's front surface lies sqrt(r * r - d * d) in front of its centre at
                // distance d from the disc's middle.
                const double depth = c.depth + std::sqrt(r * r - d * d);
                if (depth > frontDepth) front = int(i), frontDepth = depth, frontDist = d;
            }
            // Besides leaving out the blurred rim, a positive rim keeps nz above 0, which the
            // division for the slope below needs.
            if (front < 0 || frontDist > (1 - rim) * r) continue;
            // Another sphere that a pixel's shift could bring in front.
            bool unclear = false;
            for (size_t i = 0; i < scene.spheres.size() && !unclear; ++i) {
                if (int(i) == front) continue;
                const EyePoint &c = scene.spheres[i];
                // Taking a pixel off the distance and a pixel off the front depth makes the test
                // strict: a sphere that nearly covers this spot also rules it out.
                const double d = std::max(std::hypot(px - c.x, py - c.y) - 1, 0.0);
                unclear = d < r && c.depth + std::sqrt(r * r - d * d) > frontDepth - 1;
            }
            if (unclear || lineDepth[size_t(y) * w + x] > frontDepth - 1) continue;

            const double q = frontDist / r, nz = std::sqrt(1 - q * q);
            const double expected = litGrey(nz);
            // The derivative of the diffuse part 255 * 0.8 * sqrt(1 - (d / r)^2) by d. With r = 20
            // and q = 0.8, nz is 0.6, the expected grey 132.6, the slope 13.6 and the tolerance 3
            // + 4.08, about 7.
            const double slope = 255 * 0.8 * q / nz / r; // grey levels a pixel
            const double tolerance = 3 + 0.3 * slope;
            ++judged;
            const uint8_t *c = p.at(x, y);
            double excess = 0;
            // The worst channel decides, so a tinted pixel fails even if its other channels agree.
            for (int k = 0; k < 3; ++k)
                excess = std::max(excess, std::fabs(c[k] - expected) - tolerance);
            if (excess > 0) bad.push_back({x, y, expected, tolerance, c, excess});
        }

    std::ostringstream out;
    // Without this a scene whose spheres lie outside the window would judge nothing and count as
    // agreeing.
    if (judged < minJudged)
        out << "only " << judged << " pixels clearly on a sphere, expected at least " << minJudged
            << "; ";
    if (!bad.empty()) {
        std::sort(bad.begin(), bad.end(),
                  [](const Bad &a, const Bad &b) { return a.excess > b.excess; });
        out << bad.size() << " of " << judged << " sphere pixels have the wrong grey, e.g.";
        for (size_t i = 0; i < bad.size() && i < 6; ++i)
            out << " (" << bad[i].x << ", " << bad[i].y << ") " << int(bad[i].seen[0]) << ','
                << int(bad[i].seen[1]) << ',' << int(bad[i].seen[2]) << " for "
                << std::lround(bad[i].expected) << "+-" << std::lround(bad[i].tolerance) << ';';
    }
    return out.str();
}

PictureCheck litScene(const WorldMap &map, const Turn &turn, int count, double phase,
                      double radius) {
    const LitScene scene = trackScene(map, turn, count, radius, phase);
    // The scene is captured by value because the returned check runs after this function's local
    // is gone.
    return [scene](const Picture &p) { return shadingMismatch(p, scene, 0.2, 1000); };
}

std::vector<int> outlineColumns(const Picture &p, const WorldMap &map, int near) {
    const int row = int(std::lround(map.toPixelY(R0)));
    std::vector<Blob> top;
    for (const Blob &b : findDiscs(p))
        if (std::abs(b.y - row) < near) top.push_back(b);
    std::sort(top.begin(), top.end(), [](const Blob &a, const Blob &b) { return a.x < b.x; });
    std::vector<int> columns;
    // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty list; fewer than two
    // discs give no columns. Centres at 100 and 141 give column 121.
    for (size_t i = 0; i + 1 < top.size(); ++i)
        columns.push_back(int(std::lround((top[i].x + top[i + 1].x) / 2)));
    return columns;
}
