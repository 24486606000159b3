// The picture in words. The view is worked out as the program draws it
// (viewApplyMouseTransform, then viewApplyKeyRotation, then the track in its
// x-y plane): a point p of the track lands at pan + zoom * A p in the eye's
// frame, A the mouse rotations about x, y and z times the key rotations
// about x, y and z, and glOrtho's box, fitted to the window as viewReshape
// fits it, shows x from left to right, y from bottom to top and z from
// -far to -near. The viewer looks down -z, so the face of the track whose
// normal is +z at the start is the one "seen from above".
#include "view_words.h"

#include <cmath>

#include "view/view_box.h"

namespace {

const double PI = 3.14159265358979323846;

// A phrase growing in a fixed buffer; what does not fit is dropped.
struct Text {
    char *at;
    int size;
    int used;
};

Text startText(char *buffer, int size) {
    buffer[0] = 0;
    return {buffer, size, 0};
}

void put(Text &t, const char *s) {
    while (*s && t.used + 1 < t.size)
        t.at[t.used++] = *s++;
    t.at[t.used] = 0;
}

void putWhole(Text &t, long long v) {
    if (v < 0) put(t, "-");
    unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : v;
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = 0;
    put(t, out);
}

// v rounded to `digits` decimals, without trailing zeros: 1.01, 8, 0.2.
void putNumber(Text &t, double v, int digits) {
    long long scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    if (!(std::fabs(v) * scale < 1e15)) { // beyond what the words need
        put(t, v < 0 ? "-" : "");
        put(t, "a very large number");
        return;
    }
    long long n = std::llround(v * scale);
    if (n < 0) {
        put(t, "-");
        n = -n;
    }
    putWhole(t, n / scale);
    long long fraction = n % scale;
    if (!fraction) return;
    char decimals[20];
    for (int i = digits - 1; i >= 0; --i) {
        decimals[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    int end = digits;
    while (decimals[end - 1] == '0')
        --end;
    decimals[end] = 0;
    put(t, ".");
    put(t, decimals);
}

void putCount(Text &t, long long n, const char *one, const char *many) {
    putWhole(t, n);
    put(t, n == 1 || n == -1 ? one : many);
}

struct Vec {
    double x, y, z;
};

struct Mat {
    double m[3][3];
};

// GL's rotation by `degrees` about axis 0 (x), 1 (y) or 2 (z).
Mat rotation(int axis, float degrees) {
    const double a = double(degrees) * PI / 180, c = std::cos(a), s = std::sin(a);
    Mat r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.m[i][i] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    r.m[j][j] = c;
    return r;
}

Mat times(const Mat &a, const Mat &b) {
    Mat r = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

Vec column(const Mat &a, int j) {
    return {a.m[0][j], a.m[1][j], a.m[2][j]};
}

// The rotation from the track's frame to the eye's, in the order the
// program applies it.
Mat viewRotation(const tavrolin::ViewState &v) {
    const float angles[6] = {v.rotX, v.rotY, v.rotZ, v.keyRotX, v.keyRotY, v.keyRotZ};
    Mat a = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int i = 0; i < 6; ++i)
        a = times(a, rotation(i % 3, angles[i]));
    return a;
}

double degreesOf(double radians) {
    return radians * 180 / PI;
}

// A line on the screen through the direction (dx, dy), y up: `across`,
// `upright` or "rising 30 degrees to the right". Returns its angle from the
// horizontal in whole degrees, -89 to 90.
long putLine(Text &t, double dx, double dy, const char *across, const char *upright) {
    double a = degreesOf(std::atan2(dy, dx));
    if (a > 90) a -= 180;
    if (a <= -90) a += 180;
    long n = std::lround(a);
    if (n == -90) n = 90;
    if (n == 0) {
        put(t, across);
    } else if (n == 90) {
        put(t, upright);
    } else {
        put(t, n > 0 ? "rising " : "falling ");
        putCount(t, n > 0 ? n : -n, " degree", " degrees");
        put(t, " to the right");
    }
    return n;
}

// The side of the screen a direction (dx, dy) points to, in eighths.
const char *sideOf(double dx, double dy) {
    static const char *const SIDES[8] = {"the right",    "the top right",   "the top",
                                         "the top left", "the left",        "the bottom left",
                                         "the bottom",   "the bottom right"};
    const long eighth = std::lround(std::atan2(dy, dx) / (PI / 4));
    return SIDES[(eighth % 8 + 8) % 8];
}

// The way a direction (dx, dy) on the screen goes, in eighths.
const char *wayOf(double dx, double dy) {
    static const char *const WAYS[8] = {"right", "up and right",  "up",   "up and left",
                                        "left",  "down and left", "down", "down and right"};
    const long eighth = std::lround(std::atan2(dy, dx) / (PI / 4));
    return WAYS[(eighth % 8 + 8) % 8];
}

// Which face of the track the viewer sees, how far it is tipped from
// facing the viewer and which of its sides is nearest, and the way the
// spheres go round as seen. a turns the track's frame into the eye's; its
// third column is the track's normal (+z of its frame) in the eye's frame.
void putFace(Text &t, const Mat &a) {
    const Vec n = column(a, 2);
    const double facing = std::fabs(n.z) < 1 ? std::fabs(n.z) : 1;
    const long tilt = std::lround(degreesOf(std::acos(facing)));
    if (tilt >= 90) {
        put(t, "seen edge on, a line ");
        putLine(t, -n.y, n.x, "lying across", "standing upright");
        // The spheres nearest the viewer run where the track's outward
        // normal points at the viewer (the eye's +z in the track's plane,
        // u), clockwise: along (u.y, -u.x) in the track's frame.
        const double ux = a.m[2][0], uy = a.m[2][1];
        const Vec run = {a.m[0][0] * uy - a.m[0][1] * ux, a.m[1][0] * uy - a.m[1][1] * ux, 0};
        put(t, ", the nearest spheres going ");
        put(t, wayOf(run.x, run.y));
        return;
    }
    const bool above = n.z > 0;
    put(t, above ? "seen from above" : "turned over, seen from below");
    if (tilt > 0) {
        put(t, ", tipped ");
        putCount(t, tilt, " degree", " degrees");
        // The points of the track's plane nearest the viewer lie along
        // the part of +z that is in the plane, z - (z . n) n.
        put(t, ", its near side at ");
        put(t, sideOf(-n.z * n.x, -n.z * n.y));
    }
    // The spheres run clockwise seen from the track's +z side.
    put(t, above ? ", the spheres going clockwise" : ", the spheres going anticlockwise");
}

// How the straights (the track's x axis) lie on the screen. d is their
// direction in the eye's frame.
void putStraights(Text &t, const Vec &d) {
    put(t, "the straights ");
    const double length = std::hypot(d.x, d.y);
    if (length < std::sin(0.5 * PI / 180)) {
        put(t, "end on, the track's x axis ");
        put(t, d.z > 0 ? "toward the viewer" : "away from the viewer");
        return;
    }
    const long angle = putLine(t, d.x, d.y, "across", "upright");
    const long shown = std::lround(length * 100);
    if (shown < 100) {
        put(t, ", foreshortened to ");
        putWhole(t, shown);
        put(t, " %");
    }
    put(t, ", the track's x axis ");
    if (angle == 90)
        put(t, d.y > 0 ? "up" : "down");
    else
        put(t, d.x > 0 ? "to the right" : "to the left");
}

void putZoom(Text &t, float zoom) {
    const double percent = double(zoom) * 100;
    put(t, "zoom ");
    if (!(percent < 1e12)) {
        put(t, "over a million million %");
    } else if (percent >= 9.95) {
        putNumber(t, percent, 0);
        put(t, " %");
    } else if (percent >= 0.995) {
        putNumber(t, percent, 1);
        put(t, " %");
    } else {
        put(t, "less than 1 %");
    }
}

// A distance in whole CSS pixels, kept within what a long long holds.
long long pixelsOf(double v) {
    if (!(std::fabs(v) < 1e15)) return v < 0 ? -1000000000000000ll : 1000000000000000ll;
    return std::llround(v);
}

void putPan(Text &t, long long right, long long up) {
    if (!right && !up) {
        put(t, "centred");
        return;
    }
    put(t, "moved ");
    if (right) {
        putCount(t, right > 0 ? right : -right, " pixel ", " pixels ");
        put(t, right > 0 ? "right" : "left");
    }
    if (right && up) put(t, " and ");
    if (up) {
        putWhole(t, up > 0 ? up : -up);
        if (!right) put(t, up == 1 || up == -1 ? " pixel" : " pixels");
        put(t, up > 0 ? " up" : " down");
    }
}

// The limits of the view box, as bits.
enum {
    LEFT = 1,
    RIGHT = 2,
    TOP = 4,
    BOTTOM = 8,
    NEAR = 16,
    FAR = 32,
    EDGES = LEFT | RIGHT | TOP | BOTTOM,
    DEPTH = NEAR | FAR
};

// "the left and top edges and the near limit of depth".
void putLimits(Text &t, int limits) {
    static const char *const EDGE_NAMES[4] = {"left", "right", "top", "bottom"};
    const char *names[4];
    int count = 0;
    for (int i = 0; i < 4; ++i)
        if (limits & (1 << i)) names[count++] = EDGE_NAMES[i];
    for (int i = 0; i < count; ++i) {
        put(t, i == 0 ? "the " : i == count - 1 ? " and " : ", ");
        put(t, names[i]);
    }
    if (count) put(t, count == 1 ? " edge" : " edges");
    if (!(limits & DEPTH)) return;
    put(t, count ? " and the " : "the ");
    put(t, (limits & DEPTH) == DEPTH ? "near and far limits"
           : limits & NEAR           ? "near limit"
                                     : "far limit");
    put(t, " of depth");
}

// Where the drawn track lies against the view box: the outline's segments
// and the spheres, whose path is the whole track as they run, each sphere
// a ball of the zoomed radius.
struct Extent {
    tavrolin::OrthoBox box;
    double zMin, zMax; // the box's depth in the eye's frame
    bool inside = false;
    int beyond = 0;             // limits some of it crosses
    int wholly = EDGES | DEPTH; // limits all of it lies beyond
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
};

void addBall(Extent &e, const Vec &c, double r) {
    const tavrolin::OrthoBox &b = e.box;
    int beyond = 0, wholly = 0;
    const struct {
        double low, high, lowLimit, highLimit;
        int lowBit, highBit;
    } axes[3] = {{c.x - r, c.x + r, b.left, b.right, LEFT, RIGHT},
                 {c.y - r, c.y + r, b.bottom, b.top, BOTTOM, TOP},
                 {c.z - r, c.z + r, e.zMin, e.zMax, FAR, NEAR}};
    for (const auto &a : axes) {
        if (a.low < a.lowLimit) beyond |= a.lowBit;
        if (a.high > a.highLimit) beyond |= a.highBit;
        if (a.high < a.lowLimit) wholly |= a.lowBit;
        if (a.low > a.highLimit) wholly |= a.highBit;
    }
    e.beyond |= beyond;
    e.wholly &= wholly;
    // The ball meets the box where the box's nearest point to its centre
    // is within its radius.
    const double p[3] = {c.x, c.y, c.z};
    const double low[3] = {b.left, b.bottom, e.zMin}, high[3] = {b.right, b.top, e.zMax};
    double apart = 0;
    for (int i = 0; i < 3; ++i) {
        const double q = p[i] < low[i] ? low[i] : p[i] > high[i] ? high[i] : p[i];
        apart += (p[i] - q) * (p[i] - q);
    }
    if (apart <= r * r) e.inside = true;
    if (c.x - r < e.left) e.left = c.x - r;
    if (c.x + r > e.right) e.right = c.x + r;
    if (c.y - r < e.bottom) e.bottom = c.y - r;
    if (c.y + r > e.top) e.top = c.y + r;
}

// Whether some of the segment from a to b lies in the box (Liang and
// Barsky's clipping).
bool segmentMeetsBox(const Extent &e, const Vec &a, const Vec &b) {
    const double from[3] = {a.x, a.y, a.z}, along[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double low[3] = {e.box.left, e.box.bottom, e.zMin};
    const double high[3] = {e.box.right, e.box.top, e.zMax};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (along[i] == 0) {
            if (from[i] < low[i] || from[i] > high[i]) return false;
            continue;
        }
        double enter = (low[i] - from[i]) / along[i], leave = (high[i] - from[i]) / along[i];
        if (enter > leave) {
            const double swap = enter;
            enter = leave;
            leave = swap;
        }
        if (enter > t0) t0 = enter;
        if (leave < t1) t1 = leave;
        if (t0 > t1) return false;
    }
    return true;
}

Vec eyePoint(const Mat &a, const tavrolin::ViewState &v, TrackPoint p) {
    const double x = p.x, y = p.y, z = v.zoom;
    return {v.panX + z * (a.m[0][0] * x + a.m[0][1] * y),
            v.panY + z * (a.m[1][0] * x + a.m[1][1] * y), z * (a.m[2][0] * x + a.m[2][1] * y)};
}

// Samples of the spheres' path, enough for balls to overlap on a track of
// the starting size; the outline's segments catch a track crossing the box
// between them.
enum { PATH_SAMPLES = 720 };

void putShown(Text &t, const TrackParams &track, const tavrolin::ViewState &v, const Mat &a,
              const tavrolin::OrthoBox &box, int width) {
    Extent e;
    e.box = box;
    e.zMin = -box.farVal;
    e.zMax = -box.nearVal;
    const float R = track.turnRadius, L = track.straightLength;
    Vec previous = eyePoint(a, v, outlineVertex(OUTLINE_VERTICES - 1, R, L));
    for (int i = 0; i < OUTLINE_VERTICES; ++i) {
        const Vec p = eyePoint(a, v, outlineVertex(i, R, L));
        addBall(e, p, 0);
        if (segmentMeetsBox(e, previous, p)) e.inside = true;
        previous = p;
    }
    const double P = trackLengthOf(R, L), r = double(track.sphereRadius) * v.zoom;
    for (int i = 0; i < PATH_SAMPLES; ++i)
        addBall(e, eyePoint(a, v, trackPointOn(float(P * i / PATH_SAMPLES), R, L)), std::fabs(r));

    if (!e.inside) {
        if (e.wholly & EDGES) {
            put(t, "the track out of view, beyond ");
            putLimits(t, e.wholly & EDGES);
        } else if (e.wholly & DEPTH) {
            put(t, "the track out of view, beyond ");
            putLimits(t, e.wholly & DEPTH);
        } else {
            put(t, "nothing of the track in view: its parts lie beyond ");
            putLimits(t, e.beyond);
        }
        return;
    }
    const double pixels = (e.right - e.left) / (box.right - box.left) * width;
    const double tall = (e.top - e.bottom) / (box.right - box.left) * width;
    if (pixels < 1 && tall < 1) {
        put(t, "the whole track in view, smaller than a pixel");
    } else if (!e.beyond) {
        put(t, "the whole track in view");
    } else {
        put(t, "the track cut at ");
        putLimits(t, e.beyond);
    }
}

} // namespace

void describeView(const TrackParams &track, const tavrolin::ViewState &view, int width, int height,
                  float pixelsPerCssPixel, ViewWords *out) {
    Text t = startText(out->spheres, sizeof out->spheres);
    putCount(t, track.sphereCount, " sphere ", " spheres ");
    put(t, track.animating ? "running" : "paused");

    t = startText(out->radius, sizeof out->radius);
    put(t, "spheres of radius ");
    putNumber(t, track.sphereRadius, 2);

    t = startText(out->track, sizeof out->track);
    put(t, "turns of radius ");
    putNumber(t, track.turnRadius, 2);
    put(t, ", straights ");
    putNumber(t, track.straightLength, 2);
    put(t, " long");

    t = startText(out->speed, sizeof out->speed);
    put(t, "speed ");
    putNumber(t, track.speed, 3);
    put(t, " a frame");

    const Mat a = viewRotation(view);
    t = startText(out->view, sizeof out->view);
    putFace(t, a);
    t = startText(out->straights, sizeof out->straights);
    putStraights(t, column(a, 0));
    t = startText(out->zoom, sizeof out->zoom);
    putZoom(t, view.zoom);

    // The box as reshape fits it to the window.
    tavrolin::OrthoBox box;
    const bool sized =
        tavrolin::fitViewBox(width, height, view.boxLeft, view.boxRight, view.boxBottom,
                             view.boxTop, view.boxNear, view.boxFar, &box) &&
        box.right > box.left && box.top > box.bottom;
    t = startText(out->pan, sizeof out->pan);
    const double css = pixelsPerCssPixel > 0 ? pixelsPerCssPixel : 1;
    // Without a size, a unit for a pixel: the window shows nothing anyway.
    const double across = (sized ? width / (box.right - box.left) : 1) / css;
    const double up = (sized ? height / (box.top - box.bottom) : 1) / css;
    putPan(t, pixelsOf(view.panX * across), pixelsOf(view.panY * up));

    t = startText(out->shown, sizeof out->shown);
    if (sized)
        putShown(t, track, view, a, box, width);
    else
        put(t, "no picture: the window has no size");
}

void joinViewWords(const ViewWords &words, char *text, int size) {
    const char *const parts[VIEW_WORD_PARTS] = {words.spheres, words.radius, words.track,
                                                words.speed,   words.view,   words.straights,
                                                words.zoom,    words.pan,    words.shown};
    Text t = startText(text, size);
    for (const char *part : parts) {
        put(t, part);
        put(t, "\n");
    }
}
