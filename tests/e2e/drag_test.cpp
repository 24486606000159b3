// Left-button drags with real modifier keys held (XTEST through xdotool):
// turning, rolling, zooming and panning the paused picture, drags that must
// change nothing, and modifiers pressed or released in the middle of a drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/app.h"
#include "support/scene_sizes.h"

namespace {

// The default 300 x 150 window shows x from -30 to 30 and y from -15 to 15.
const int WIDTH = 300, HEIGHT = 150;
const double PIXELS_PER_UNIT = 5;

// The mouse part of the view: turns in degrees and the zoom.
struct View {
    double rotX, rotY, rotZ, zoom;
};

// Where the model point (x, y, 0) lands in the window, in pixels: scaled by
// the zoom, turned about z, then y, then x, as the program's modelview does,
// then seen through the window's orthographic mapping.
Point toWindow(const View &v, double x, double y) {
    const double deg = M_PI / 180;
    x *= v.zoom;
    y *= v.zoom;
    double c = std::cos(v.rotZ * deg), s = std::sin(v.rotZ * deg);
    const double x1 = x * c - y * s, y1 = x * s + y * c;
    c = std::cos(v.rotY * deg), s = std::sin(v.rotY * deg);
    const double x2 = x1 * c, z2 = -x1 * s;
    c = std::cos(v.rotX * deg), s = std::sin(v.rotX * deg);
    const double y3 = y1 * c - z2 * s;
    return {WIDTH / 2.0 + x2 * PIXELS_PER_UNIT, HEIGHT / 2.0 - y3 * PIXELS_PER_UNIT};
}

// The edges of the drawn area the view should give, in continuous pixel
// coordinates: the projected stadium widened by the spheres' radius on
// every side. The spheres are about 3.1 units apart, so the one nearest an
// extreme point can sit up to 0.15 units (under a pixel) inside this bound.
struct Edges {
    double left, top, right, bottom;
};

Edges predictedEdges(const View &v) {
    Edges e{1e9, 1e9, -1e9, -1e9};
    // The stadium is convex: the extremes of its projection lie on the turns.
    for (int i = 0; i <= 1800; ++i) {
        const double a = (-90 + i * 0.1) * M_PI / 180;
        for (int side = -1; side <= 1; side += 2) {
            const Point p = toWindow(v, side * (L0 / 2.0 + R0 * std::cos(a)), R0 * std::sin(a));
            e.left = std::min(e.left, p.x);
            e.right = std::max(e.right, p.x);
            e.top = std::min(e.top, p.y);
            e.bottom = std::max(e.bottom, p.y);
        }
    }
    const double r = v.zoom * PIXELS_PER_UNIT;
    return {e.left - r, e.top - r, e.right + r, e.bottom + r};
}

// The spheres' centres in model units, read from the paused picture of the
// untouched view: world and model coincide there.
std::vector<Point> sphereCentres(const Picture &p) {
    const WorldMap map = worldMap(p.width, p.height);
    std::vector<Point> centres;
    for (const Blob &b : findDiscs(p))
        centres.push_back({map.toWorldX(b.x), map.toWorldY(b.y)});
    return centres;
}

// What in the picture disagrees with the view, or "" when nothing does:
// - the drawn box. A pixel is drawn when its centre is covered, so an edge
//   at e gives a first pixel near e and a last one near e - 1; two pixels
//   allow for the tessellated spheres, the sphere spacing and rasterising.
// - every sphere that should show as a disc of its own, well inside the
//   window, within a pixel of where the view puts its centre (model from
//   the spheres' centres in the untouched picture);
// - for a view that only zooms, the diameter of the discs on the straights
//   (where the outline runs horizontally through them) within a pixel.
std::string viewMismatch(const Picture &p, const std::vector<Point> &model, const View &v) {
    std::ostringstream out;
    if (p.empty()) return "no picture";
    const Edges e = predictedEdges(v);
    const Box box = drawnBox(p);
    auto edge = [&](const char *name, int got, double want) {
        if (std::fabs(got - want) > 2) out << name << ' ' << got << " (expected " << want << ") ";
    };
    edge("left", box.minX, std::clamp(e.left, 0.0, WIDTH - 1.0));
    edge("right", box.maxX, std::clamp(e.right - 1, 0.0, WIDTH - 1.0));
    edge("top", box.minY, std::clamp(e.top, 0.0, HEIGHT - 1.0));
    edge("bottom", box.maxY, std::clamp(e.bottom - 1, 0.0, HEIGHT - 1.0));

    const double r = v.zoom * PIXELS_PER_UNIT;
    std::vector<Point> where;
    for (const Point &m : model)
        where.push_back(toWindow(v, m.x, m.y));
    // Discs zoomed below the harness's smallest size would not survive its
    // second erosion; one removes the outline where it runs straight.
    const std::vector<Blob> found = findDiscs(p, v.zoom < 1 ? 1 : 2);
    const bool zoomOnly = v.rotX == 0 && v.rotY == 0 && v.rotZ == 0;
    int separate = 0, measured = 0;
    for (size_t i = 0; i < where.size(); ++i) {
        const Point &w = where[i];
        if (w.x - r < 3 || w.x + r > WIDTH - 3 || w.y - r < 3 || w.y + r > HEIGHT - 3) continue;
        bool alone = true;
        for (size_t j = 0; j < where.size(); ++j)
            if (j != i && std::hypot(where[j].x - w.x, where[j].y - w.y) < 2 * r + 4) alone = false;
        if (!alone) continue;
        ++separate;
        double nearest = 1e9;
        for (const Blob &b : found)
            nearest = std::min(nearest, std::hypot(b.x - w.x, b.y - w.y));
        if (nearest > 1)
            out << "no disc at (" << w.x << ", " << w.y << "), nearest " << nearest << " px off ";
        if (zoomOnly && std::fabs(std::fabs(model[i].y) - R0) < 0.2) {
            ++measured;
            const int run = verticalRun(p, int(w.x), int(w.y));
            if (std::fabs(run - 2 * r) > 1)
                out << "disc at (" << w.x << ", " << w.y << ") " << run << " px across (expected "
                    << 2 * r << ") ";
        }
    }
    // These depend on the view and the paused phase alone. Turned 60
    // degrees about y, the discs on the straights merge and, at some phases,
    // only two at the turns stand apart; the box judges that view as well.
    if (separate < 2) out << "only " << separate << " separate discs to judge ";
    if (zoomOnly && measured < 4) out << "only " << measured << " discs on the straights ";
    return out.str();
}

// Where `after` differs from `before` moved by (dx, dy) pixels, compared
// pixel by pixel where both show the same part of the scene; "" when it
// does not. The pan comes out of single precision (2 * 20 / 300 /
// float(2 / 60) is 3.9999998 units, not 4), so the scene sits a millionth
// of a pixel off the whole-pixel shift. The shading interpolated across a
// sphere's triangles then rounds the odd pixel to the neighbouring grey
// level, and an edge running exactly through pixel centres could flip a
// pixel: grey levels within 2 count as equal, and 4 pixels may differ.
std::string shiftMismatch(const Picture &before, const Picture &after, int dx, int dy) {
    if (after.width != before.width || after.height != before.height) return "size changed";
    int differing = 0, drawn = 0;
    for (int y = std::max(0, dy); y < std::min(after.height, after.height + dy); ++y)
        for (int x = std::max(0, dx); x < std::min(after.width, after.width + dx); ++x) {
            const uint8_t *a = after.at(x, y), *b = before.at(x - dx, y - dy);
            for (int k = 0; k < 3; ++k)
                if (std::abs(a[k] - b[k]) > 2) {
                    ++differing;
                    break;
                }
            drawn += !after.isBackground(x, y);
        }
    std::ostringstream out;
    if (drawn < 1000) out << "the overlap shows only " << drawn << " drawn pixels ";
    if (differing > 4)
        out << differing << " pixels differ from the picture moved by (" << dx << ", " << dy << ")";
    return out.str();
}

struct Drag : AppTest {};

// A scripted drag and the view it must leave.
struct ViewCase {
    const char *name;
    int x, y; // where the pointer starts, window pixels
    const char *script;
    View view;
};

// Test lists show the case's name rather than its bytes.
void PrintTo(const ViewCase &c, std::ostream *os) {
    *os << c.name;
}

struct DragToView : Drag, ::testing::WithParamInterface<ViewCase> {};

// 1.02 to the power of a fifth of the vertical drag, down enlarging.
double zoomFor(int dy) {
    return std::pow(1.02, dy / 5.0);
}

const ViewCase VIEW_CASES[] = {
    // One degree a pixel: 60 to the right turns 60 degrees about y, so the
    // drawn width 2 (26.5 + 1) units becomes 2 (26.5 cos 60 + 1).
    {"ShiftRightTurnsAboutY",
     90,
     75,
     "keydown shift mousedown 1 @60,0 mouseup 1 keyup shift",
     {0, 60, 0, 1}},
    // Down turns about x: the drawn height 2 (8 + 1) becomes 2 (8 cos 30 + 1).
    {"ShiftDownTurnsAboutX",
     150,
     40,
     "keydown shift mousedown 1 @0,30 mouseup 1 keyup shift",
     {30, 0, 0, 1}},
    // Both at once; the turn about x tilts the turned-away ends up or down,
    // which the discs at the turns show.
    {"ShiftLeftAndUpTurnsAboutBoth",
     200,
     110,
     "keydown shift mousedown 1 @-40,-30 mouseup 1 keyup shift",
     {-30, -40, 0, 1}},
    // Shift+Ctrl rolls in the screen plane: 90 degrees stands the track
    // upright, 18 units wide and taller than the window.
    {"ShiftCtrlRightRollsUpright",
     100,
     75,
     "keydown shift keydown ctrl mousedown 1 @90,0 mouseup 1 keyup ctrl keyup shift",
     {0, 0, 90, 1}},
    // To the left rolls clockwise: the right end goes down.
    {"ShiftCtrlLeftRollsClockwise",
     150,
     75,
     "keydown shift keydown ctrl mousedown 1 @-15,0 mouseup 1 keyup ctrl keyup shift",
     {0, 0, -15, 1}},
    // Vertical movement with Shift+Ctrl turns about x, as with Shift.
    {"ShiftCtrlDiagonalRollsAndTurns",
     100,
     40,
     "keydown shift keydown ctrl mousedown 1 @20,25 mouseup 1 keyup ctrl keyup shift",
     {25, 0, 20, 1}},
    {"CtrlUpShrinks",
     150,
     100,
     "keydown ctrl mousedown 1 @0,-50 mouseup 1 keyup ctrl",
     {0, 0, 0, zoomFor(-50)}},
    {"CtrlDownEnlarges",
     150,
     40,
     "keydown ctrl mousedown 1 @0,50 mouseup 1 keyup ctrl",
     {0, 0, 0, zoomFor(50)}},
    // Only the vertical part of a Ctrl drag counts.
    {"CtrlDiagonalZoomsByItsVerticalPart",
     220,
     100,
     "keydown ctrl mousedown 1 @-60,-40 mouseup 1 keyup ctrl",
     {0, 0, 0, zoomFor(-40)}},
    // Modifiers changed in the middle of a drag do not change it: Shift
    // swapped for Ctrl half-way still turns 60 degrees in all.
    {"ShiftSwappedForCtrlMidDragKeepsTurning",
     90,
     75,
     "keydown shift mousedown 1 @30,0 keyup shift keydown ctrl @30,0 mouseup 1 keyup ctrl",
     {0, 60, 0, 1}},
    // ... and Alt and Shift added to a Ctrl drag leave it zooming, its
    // sideways movement still ignored. A key press reports the modifiers
    // held before it: the Shift press would read Ctrl+Alt.
    {"AltAndShiftAddedMidCtrlDragKeepZooming",
     150,
     100,
     "keydown ctrl mousedown 1 @0,-25 keydown alt keydown shift @30,-25 mouseup 1 "
     "keyup shift keyup alt keyup ctrl",
     {0, 0, 0, zoomFor(-50)}},
    // The other order: with Shift held, freeglut reports the Alt press as
    // a Super key, which must be ignored like the other modifiers.
    {"ShiftAndAltAddedMidCtrlDragKeepZooming",
     150,
     100,
     "keydown ctrl mousedown 1 @0,-25 keydown shift keydown alt @30,-25 mouseup 1 "
     "keyup alt keyup shift keyup ctrl",
     {0, 0, 0, zoomFor(-50)}},
    // A letter typed with Shift and Ctrl held re-reads the modifiers and the
    // drag goes on as a roll. A Ctrl drag never moves its horizontal
    // reference, so the roll takes all 60 pixels moved since the press.
    {"LetterDuringCtrlDragWithShiftHeldSwitchesToRolling",
     100,
     100,
     "keydown ctrl mousedown 1 @40,-25 keydown shift key q @20,0 mouseup 1 keyup shift keyup ctrl",
     {0, 0, 60, zoomFor(-25)}},
    // A release without modifiers does not end a Shift drag. A new press
    // without modifiers is ignored, Shift+q puts the drag back into turning
    // and it goes on from where it stopped: 20 + 40 degrees.
    {"ReleaseWithoutModifiersLeavesTheDragOpen",
     90,
     75,
     "keydown shift mousedown 1 @20,0 keyup shift mouseup 1 mousedown 1 keydown shift key q keyup "
     "shift @40,0 mouseup 1",
     {0, 60, 0, 1}},
};

TEST_P(DragToView, PictureMatchesTheView) {
    const ViewCase &c = GetParam();
    const Picture before = pauseConfirmedByExtraSphere(app, SPHERES);
    const std::vector<Point> model = sphereCentres(before);
    ASSERT_EQ(model.size(), 40u);
    drive(app, c.x, c.y, c.script);
    const Picture after = waitUntilSettledPicturePasses(
        app, [&](const Picture &p) { return viewMismatch(p, model, c.view); });
    if (HasFailure()) savePictureOfFailure(after, std::string("drag_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(, DragToView, ::testing::ValuesIn(VIEW_CASES),
                         [](const ::testing::TestParamInfo<ViewCase> &i) { return i.param.name; });

// An Alt drag pans by exactly the pointer's movement; a second one goes on
// from the panned view.
TEST_F(Drag, AltDragMovesThePictureWithThePointer) {
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    drag(app, "alt", 100, 60, 20, 10);
    const Picture once = waitUntilSettledPicturePasses(
        app, [&](const Picture &p) { return shiftMismatch(start, p, 20, 10); });
    drag(app, "alt", 200, 100, -45, -25);
    waitUntilSettledPicturePasses(
        app, [&](const Picture &p) { return shiftMismatch(once, p, -45, -25); });
}

// Drags that must leave the view alone.
struct NoopCase {
    const char *name;
    const char *modifiers;
    int dx, dy;
};

void PrintTo(const NoopCase &c, std::ostream *os) {
    *os << c.name;
}

struct DragWithoutEffect : Drag, ::testing::WithParamInterface<NoopCase> {};

const NoopCase NOOP_CASES[] = {
    {"NoModifier", "", 60, 30},
    // Nothing is bound to Ctrl+Alt in this program.
    {"CtrlAlt", "ctrl+alt", 60, 30},
    // A Ctrl drag ignores horizontal movement.
    {"CtrlSideways", "ctrl", 80, 0},
};

TEST_P(DragWithoutEffect, LeavesThePictureAsItWas) {
    const NoopCase &c = GetParam();
    const Picture before = pauseConfirmedByExtraSphere(app, SPHERES);
    drag(app, c.modifiers, 110, 50, c.dx, c.dy);
    // Events reach the program in order, so once a known Alt drag shows,
    // the drag before it has been handled: the picture must then be the
    // paused one moved by that Alt drag and nothing else.
    drag(app, "alt", 100, 60, 20, 10);
    const Picture after = waitUntilSettledPicturePasses(
        app, [&](const Picture &p) { return shiftMismatch(before, p, 20, 10); });
    if (HasFailure()) savePictureOfFailure(after, std::string("drag_noop_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(, DragWithoutEffect, ::testing::ValuesIn(NOOP_CASES),
                         [](const ::testing::TestParamInfo<NoopCase> &i) { return i.param.name; });

// Pressing and releasing modifiers inside a drag gives exactly the picture
// of the drag made with its first modifier alone. freeglut reports the
// Ctrl press itself as a special key, with the modifiers held before it
// (none); unless the program ignores such reports, the drag stops half-way.
TEST_F(Drag, ModifierChangesInsideADragGiveThePlainDragsPicture) {
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const std::vector<Point> model = sphereCentres(start);
    ASSERT_EQ(model.size(), 40u);
    const View turned{0, 60, 0, 1};
    drive(app, 90, 75,
          "keydown shift mousedown 1 @30,0 keyup shift keydown ctrl @30,0 mouseup 1 keyup ctrl");
    const Picture mixed = waitUntilSettledPicturePasses(
        app, [&](const Picture &p) { return viewMismatch(p, model, turned); });
    ASSERT_FALSE(HasFailure());
    // Ctrl+Left is the preset front view: the mouse turns go back to 0.
    key(app, "ctrl+Left");
    auto same = [](const Picture &want, const char *what) {
        return [&want, what](const Picture &p) { return p == want ? "" : std::string(what); };
    };
    waitUntilSettledPicturePasses(app, same(start, "Ctrl+Left did not bring the start view back"));
    ASSERT_FALSE(HasFailure());
    drag(app, "shift", 90, 75, 60, 0);
    const Picture plain = waitUntilSettledPicturePasses(
        app, same(mixed, "the drag with modifier changes differs from a Shift drag"));
    if (HasFailure()) {
        savePictureOfFailure(mixed, "drag_mixed");
        savePictureOfFailure(plain, "drag_plain");
    }
}

} // namespace
