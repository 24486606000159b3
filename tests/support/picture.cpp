/*
 * Measures pictures of the window and holds the track's geometry they are checked against. A pixel
 * counts as drawn when it differs from the background colour, and the searches for discs, boxes
 * and the canvas build on that test, while menuBox looks for fixed colours instead. findDiscs
 * yields centres in pixels, worldMap converts them to world units, and the stadium functions
 * relate those to the track. The checks return text that is empty when the picture agrees, so that
 * their results can be joined.
 */
#include "support/picture.h"
#include "support/scene_sizes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

bool Picture::isBackground(int x, int y) const {
    const uint8_t *c = at(x, y);
    return c[0] == BACKGROUND && c[1] == BACKGROUND && c[2] == BACKGROUND;
}

void Picture::save(const std::string &path) const {
    // A path that cannot be opened leaves no file and gives no error to the caller.
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        std::fwrite(rgb.data(), 1, rgb.size(), f);
        std::fclose(f);
    }
}

namespace {

using Mask = std::vector<uint8_t>;

// 3 x 3 dilation (grow = true) or erosion of a binary mask.
Mask morph(const Mask &in, int w, int h, bool grow) {
    Mask out(in.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool any = false, all = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    // Positions outside the picture count as clear, so erosion also eats into a
                    // shape where it touches the picture's edge.
                    const bool v = xx >= 0 && yy >= 0 && xx < w && yy < h && in[yy * w + xx];
                    any |= v;
                    all &= v;
                }
            out[y * w + x] = grow ? any : all;
        }
    return out;
}

// The smallest sphere the tests draw, radius 5 pixels, keeps about 28
// pixels after the erosion; remnants of lines keep a handful at most.
const int MIN_DISC_AREA = 8;

} // namespace

std::vector<Blob> findDiscs(const Picture &p, int erosions) {
    const int w = p.width, h = p.height;
    Mask m(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m[y * w + x] = !p.isBackground(x, y);
    // Shading can match the background on a thin ring inside a sphere:
    // close such holes, then erode (twice by default) so that lines vanish.
    m = morph(morph(m, w, h, true), w, h, false);
    for (int i = 0; i < erosions; ++i)
        m = morph(m, w, h, false);

    std::vector<Blob> blobs;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!m[start]) continue;
        // The limits start inverted, at w or h and at -1, so that the first pixel sets them.
        Blob b{0, 0, 0, w, -1, h, -1};
        double sx = 0, sy = 0;
        stack.assign(1, start);
        // Pixels are cleared when they are pushed, not when they are popped, so none enters the
        // stack twice and the outer loop never starts a second blob on this shape.
        m[start] = 0;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w, y = i / w;
            sx += x;
            sy += y;
            ++b.area;
            b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const int j = n[1] * w + n[0];
                if (m[j]) {
                    m[j] = 0;
                    stack.push_back(j);
                }
            }
        }
        // Pixel i covers [i, i + 1): its centre is at i + 0.5.
        b.x = sx / b.area + 0.5;
        // Area and limits are those of the eroded shape, smaller than the disc on screen; the
        // centre stays put because erosion takes the same from opposite sides.
        b.y = sy / b.area + 0.5;
        // Where a line meets a disc at a slant a few pixels can survive.
        if (b.area >= MIN_DISC_AREA) blobs.push_back(b);
    }
    return blobs;
}

// Follows the drawn pixels of a column up and down from y, stepping over gaps of one background
// pixel. Rows 10 to 14 and 16 to 20 drawn give 11 from row 12; a gap of two rows ends the run. The
// starting pixel itself is not tested, so the result is at least 1.
int verticalRun(const Picture &p, int x, int y) {
    auto drawn = [&](int yy) { return yy >= 0 && yy < p.height && !p.isBackground(x, yy); };
    int top = y, bottom = y;
    for (;;) {
        if (drawn(top - 1))
            --top;
        else if (drawn(top - 2))
            top -= 2;
        else
            break;
    }
    for (;;) {
        if (drawn(bottom + 1))
            ++bottom;
        else if (drawn(bottom + 2))
            bottom += 2;
        else
            break;
    }
    return bottom - top + 1;
}

int drawnPixels(const Picture &p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            n += !p.isBackground(x, y);
    return n;
}

Box drawnBox(const Picture &p) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (p.isBackground(x, y)) continue;
            // A negative limit means that nothing has been found yet.
            if (b.minX < 0 || x < b.minX) b.minX = x;
            if (x > b.maxX) b.maxX = x;
            if (b.minY < 0) b.minY = y;
            // Rows are visited from the top down, so the last drawn row seen is the lowest.
            b.maxY = y;
        }
    return b;
}

// Looks for the first W by H rectangle, row by row, whose whole border has the background colour.
// The inside is not examined, so drawings there do no harm unless they touch the border. Without a
// match cx and cy keep their values.
bool findCanvas(const Picture &p, int &cx, int &cy, int W, int H) {
    for (int y = 0; y + H <= p.height; ++y)
        for (int x = 0; x + W <= p.width; ++x) {
            // A corner must have no background to its left or above it, which skips positions
            // inside a larger area before the costlier border scan.
            if (!p.isBackground(x, y) || (x > 0 && p.isBackground(x - 1, y)) ||
                (y > 0 && p.isBackground(x, y - 1)))
                continue;
            bool edges = true;
            for (int i = 0; i < W && edges; ++i)
                edges = p.isBackground(x + i, y) && p.isBackground(x + i, y + H - 1);
            for (int j = 0; j < H && edges; ++j)
                edges = p.isBackground(x, y + j) && p.isBackground(x + W - 1, y + j);
            // Background just past the top right or bottom left corner means that the area is
            // larger than W by H, so it is not the one wanted.
            const bool wider = x + W < p.width && p.isBackground(x + W, y);
            const bool taller = y + H < p.height && p.isBackground(x, y + H);
            if (edges && !wider && !taller) {
                cx = x;
                cy = y;
                return true;
            }
        }
    return false;
}

Box menuBox(const Picture &window, int x, int y, int w, int h) {
    Box box;
    // The searched area is clipped to the picture, but the box found stays in picture coordinates.
    for (int j = std::max(y, 0); j < y + h && j < window.height; ++j)
        for (int i = std::max(x, 0); i < x + w && i < window.width; ++i) {
            const uint8_t *c = window.at(i, j);
            const bool plain = c[0] == 244 && c[1] == 244 && c[2] == 244;
            const bool lit = c[0] == 0x2a && c[1] == 0x5d && c[2] == 0xb0;
            if (!plain && !lit) continue;
            if (box.minX < 0 || i < box.minX) box.minX = i;
            if (box.minY < 0 || j < box.minY) box.minY = j;
            box.maxX = std::max(box.maxX, i);
            box.maxY = std::max(box.maxY, j);
        }
    return box;
}

WorldMap worldMap(int w, int h) {
    // The shorter side spans 30 world units: a 600 by 400 window has 400 / 30 = 13.3 pixels a unit
    // and its origin at (300, 200).
    return {std::min(w, h) / 30.0, w / 2.0, h / 2.0};
}

double distanceToStadium(double x, double y, double R, double L) {
    // The track is the set of points at distance R from the segment between (-L / 2, 0) and (L /
    // 2, 0), so clamping x finds the segment's nearest point. With R 8 and L 37, (28.5, 0) is 10
    // from (18.5, 0) and so 2 off the track.
    const double cx = std::clamp(x, -L / 2, L / 2);
    return std::fabs(std::hypot(x - cx, y) - R);
}

// Runs clockwise from the left end of the top straight: top, right bend, bottom, left bend. With R
// 8 and L 37, s = 37 gives (18.5, 8), and 4 pi further on is (26.5, 0). The offset shifts the
// point outwards while s is still measured on the track itself. s must lie within one lap.
Point stadiumPoint(double s, double R, double L, double offset) {
    const double r = R + offset, half = PROGRAM_PI * R;
    if (s < L) return {s - L / 2, r};
    s -= L;
    if (s < half) return {L / 2 + r * std::sin(s / R), r * std::cos(s / R)};
    s -= half;
    if (s < L) return {L / 2 - s, -r};
    s -= L;
    return {-L / 2 - r * std::sin(s / R), -r * std::cos(s / R)};
}

// The inverse of stadiumPoint without offset, also usable for points slightly off the track, since
// the bends use the angle alone and the straights x alone. The joint at (-L / 2, R) belongs to the
// left bend and gives a whole lap, not 0.
double stadiumArcLength(double x, double y, double R, double L) {
    if (x >= L / 2) return L + R * std::atan2(x - L / 2, y);
    if (x <= -L / 2) return 2 * L + PROGRAM_PI * R + R * std::atan2(-L / 2 - x, -y);
    if (y > 0) return x + L / 2;
    return L + PROGRAM_PI * R + (L / 2 - x);
}

std::string discsOffTrack(const std::vector<Blob> &discs, const WorldMap &map, double R, double L) {
    std::ostringstream wrong;
    for (const Blob &b : discs) {
        const double x = map.toWorldX(b.x), y = map.toWorldY(b.y);
        const double d = distanceToStadium(x, y, R, L);
        // The limit is in world units, so it grows with the window: at 400 pixels for the shorter
        // side it is 4 pixels.
        if (d >= 0.3)
            wrong << "disc at world (" << x << ", " << y << ") is " << d << " off the track R " << R
                  << " L " << L << "; ";
    }
    return wrong.str();
}

std::string discCountWrong(const std::vector<Blob> &discs, size_t expected) {
    if (discs.size() == expected) return "";
    return std::to_string(discs.size()) + " discs, expected " + std::to_string(expected) + "; ";
}

std::string spheresOnTrack(const Picture &p, size_t count, double R, double L) {
    if (p.empty()) return "no picture";
    const std::vector<Blob> discs = findDiscs(p);
    return discCountWrong(discs, count) + discsOffTrack(discs, worldMap(p.width, p.height), R, L);
}

// Applies the factor step by step in float, because a single power could round differently in the
// last digits. Negative times divide instead, and 0 returns the value unchanged.
float afterKeys(float value, int times) {
    for (int i = 0; i < times; ++i)
        value *= 1.01f;
    for (int i = 0; i > times; --i)
        value /= 1.01f;
    return value;
}
