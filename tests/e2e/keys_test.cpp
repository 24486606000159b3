// The keyboard as a user meets it: the scene keys change the spheres and the
// track, the view keys turn the model, and Ctrl with a navigation key picks a
// preset view. Every picture is judged with the animation paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/app.h"
#include "support/scene_sizes.h"

namespace {

const double DEG = 3.14159265358979 / 180;
const int W = 300, H = 150;
const WorldMap MAP = worldMap(W, H);
const double PX = MAP.scale; // pixels per world unit

struct Keys : AppTest {
    // Types `name` (a key or chord in xdotool's syntax) n times in one go.
    void press(const std::string &name, int n = 1) { keyRepeated(app, name, n, 4); }

    // Types the keys and expects the picture to become `expected` exactly.
    void expectPicture(const Picture &expected, const std::string &name, int n = 1) {
        press(name, n);
        const Picture p = waitUntilSettledPicturePasses(
            app, [&](const Picture &q) { return q == expected ? "" : "not the expected picture"; });
        EXPECT_TRUE(p == expected) << "after " << n << " x " << name;
    }
};

// True if some disc of `discs` lies within `tolerance` pixels of (x, y).
bool hasDiscNear(const std::vector<Blob> &discs, double x, double y, double tolerance) {
    for (const Blob &b : discs)
        if (std::hypot(b.x - x, b.y - y) <= tolerance) return true;
    return false;
}

TEST_F(Keys, PlusAddsASphereAndMinusStopsAtOne) {
    pauseConfirmedByExtraSphere(app, SPHERES);
    press("plus");
    waitUntilSettledPicturePasses(app, [](const Picture &p) {
        const std::vector<Blob> discs = findDiscs(p);
        return discCountWrong(discs, SPHERES + 1) + discsOffTrack(discs, MAP, R0, L0);
    });
    // From 41, 45 presses would go below zero; the count stops at one.
    press("minus", 45);
    waitUntilSettledPicturePasses(app, [](const Picture &p) {
        const std::vector<Blob> discs = findDiscs(p);
        return discCountWrong(discs, 1) + discsOffTrack(discs, MAP, R0, L0);
    });
}

// `a` and `A` scale the sphere radius by 1.01; the discs follow. Paused, the
// spheres keep their places, so each is measured where it was at the start:
// the height of the discs on the straights, through their centres.
TEST_F(Keys, SphereSizeKeys) {
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    std::vector<Blob> onStraights;
    for (const Blob &b : findDiscs(start))
        if (std::fabs(std::fabs(MAP.toWorldY(b.y)) - R0) < 0.3) onStraights.push_back(b);
    ASSERT_GE(onStraights.size(), 20u);
    const auto meanHeight = [&](const Picture &p) {
        double sum = 0;
        for (const Blob &b : onStraights)
            sum += verticalRun(p, int(b.x), int(b.y));
        return sum / onStraights.size();
    };
    EXPECT_NEAR(meanHeight(start), 2 * PX, 0.8);

    struct Step {
        const char *key;
        int presses; // signed number of factors 1.01
    };
    const Step steps[] = {{"a", 20}, {"A", -30}, {"a", 10}};
    float radius = 1;
    for (const Step &s : steps) {
        press(s.key, std::abs(s.presses));
        radius = afterKeys(radius, s.presses);
        waitUntilSettledPicturePasses(app, [&](const Picture &p) {
            std::ostringstream wrong;
            const double h = meanHeight(p);
            if (std::fabs(h - 2 * radius * PX) > 0.8)
                wrong << "discs " << h << " pixels tall, radius " << radius << " after " << s.key;
            return wrong.str();
        });
    }
}

// `d`/`D` scale the straights and `r`/`R` the turns by 1.01: the drawn track
// and its spheres measure what the repeated float factor predicts.
TEST_F(Keys, TrackSizeKeys) {
    struct Step {
        const char *key;
        int presses;
        bool straights; // else the turns
    };
    const Step steps[] = {{"d", 10, true}, {"D", -30, true}, {"r", 10, false}, {"R", -30, false}};
    pauseConfirmedByExtraSphere(app, SPHERES);
    float R = R0, L = L0;
    const double r = 1; // sphere radius
    for (const Step &s : steps) {
        press(s.key, std::abs(s.presses));
        (s.straights ? L : R) = afterKeys(s.straights ? L : R, s.presses);
        waitUntilSettledPicturePasses(app, [&](const Picture &p) {
            const std::vector<Blob> discs = findDiscs(p);
            std::ostringstream wrong;
            wrong << discCountWrong(discs, SPHERES) << discsOffTrack(discs, MAP, R, L);
            // Spheres ride the straights at y = +-R, so the height is exact;
            // the track's ends are at x = +-(L/2 + R) and a sphere may stand
            // out by up to its radius.
            const Box box = drawnBox(p);
            if (std::fabs(box.height() - 2 * (R + r) * PX) > 1.5 ||
                std::fabs(box.minY + box.maxY + 1 - H) > 1.5)
                wrong << "rows " << box.minY << " to " << box.maxY << " for R " << R << "; ";
            if (box.width() < 2 * (L / 2 + R) * PX - 1.5 ||
                box.width() > 2 * (L / 2 + R + r) * PX + 1.5)
                wrong << "width " << box.width() << " for R " << R << " L " << L << "; ";
            return wrong.str();
        });
    }
}

// `x` turns the model 2 degrees about the horizontal axis: 45 presses show
// the track edge-on, a band one sphere diameter tall; `X` turns it back.
TEST_F(Keys, XTurnsTheTrackEdgeOnAndBack) {
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const int width = drawnBox(start).width();
    press("x", 45);
    waitUntilSettledPicturePasses(app, [&](const Picture &p) {
        const Box box = drawnBox(p);
        std::ostringstream wrong;
        if (std::fabs(box.height() - 2 * PX) > 2 || std::fabs(box.minY + box.maxY + 1 - H) > 1.5)
            wrong << "drawn rows " << box.minY << " to " << box.maxY << "; ";
        // Edge-on the track keeps its full length.
        if (std::abs(box.width() - width) > 2) wrong << "width " << box.width() << "; ";
        return wrong.str();
    });
    expectPicture(start, "X", 45);
}

// Where turning the model by `degrees` about the vertical axis puts the
// discs of `before`: x shrinks about the middle by the cosine, y is kept.
std::string turnedAboutY(const std::vector<Blob> &before, const std::vector<Blob> &after,
                         double degrees) {
    std::ostringstream wrong;
    wrong << discCountWrong(after, before.size());
    const double c = std::cos(degrees * DEG);
    for (const Blob &b : before) {
        const double x = MAP.cx + (b.x - MAP.cx) * c;
        if (!hasDiscNear(after, x, b.y, 0.8))
            wrong << "no disc near (" << x << ", " << b.y << "); ";
    }
    return wrong.str();
}

// The drawn width after that turn: the outline's ends at +-(L/2 + R), or a
// sphere (radius 1) standing out further.
double widthTurnedAboutY(const std::vector<Blob> &before, double degrees) {
    const double c = std::cos(degrees * DEG);
    double right = (L0 / 2.0 + R0) * PX * c, left = right;
    for (const Blob &b : before) {
        right = std::max(right, (b.x - MAP.cx) * c + PX);
        left = std::max(left, (MAP.cx - b.x) * c + PX);
    }
    return left + right;
}

PictureCheck turnedBy(const std::vector<Blob> &start, double degrees) {
    return [=](const Picture &p) {
        std::ostringstream wrong;
        wrong << turnedAboutY(start, findDiscs(p), degrees);
        const double w = widthTurnedAboutY(start, degrees);
        if (std::fabs(drawnBox(p).width() - w) > 1.5)
            wrong << "width " << drawnBox(p).width() << ", expected " << w;
        return wrong.str();
    };
}

// Where turning the model by `degrees` about the axis out of the screen puts
// the discs of `before`: counter-clockwise about the middle. Discs that would
// come within a radius of the window's edge are not judged.
PictureCheck turnedInPlane(const std::vector<Blob> &before, double degrees) {
    return [=](const Picture &p) {
        const std::vector<Blob> after = findDiscs(p);
        std::ostringstream wrong;
        const double c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
        for (const Blob &b : before) {
            const double x = MAP.toWorldX(b.x), y = MAP.toWorldY(b.y);
            const double px = MAP.toPixelX(x * c - y * s), py = MAP.toPixelY(x * s + y * c);
            if (px < 2 * PX || px > W - 2 * PX || py < 2 * PX || py > H - 2 * PX) continue;
            if (!hasDiscNear(after, px, py, 0.8))
                wrong << "no disc near (" << px << ", " << py << "); ";
        }
        return wrong.str();
    };
}

// The letters y and z turn 2 degrees, the arrows and Page keys 1, with the
// signs of the key table: each pair of routes to the same angle gives the
// same picture, and the opposite key undoes it exactly.
TEST_F(Keys, LettersAndNavigationKeysTurnEachAxis) {
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const std::vector<Blob> discs = findDiscs(start);
    ASSERT_EQ(discs.size(), 40u);

    press("y", 15);
    const Picture aboutY = waitUntilSettledPicturePasses(app, turnedBy(discs, 30));
    expectPicture(start, "Y", 15);
    expectPicture(aboutY, "Right", 30);
    expectPicture(start, "Left", 30);

    press("z", 15);
    const Picture aboutZ = waitUntilSettledPicturePasses(app, turnedInPlane(discs, 30));
    expectPicture(start, "Z", 15);
    expectPicture(aboutZ, "Next", 30);
    expectPicture(start, "Prior", 30);
    press("Prior", 30);
    waitUntilSettledPicturePasses(app, turnedInPlane(discs, -30));
    expectPicture(start, "alt+Next", 3);

    // Tipped 30 degrees about x, the track's height shrinks by the cosine.
    press("Down", 30);
    const double tipped = 2 * (R0 * std::cos(30 * DEG) + 1) * PX;
    const Picture aboutX = waitUntilSettledPicturePasses(app, [&](const Picture &p) {
        const int h = drawnBox(p).height();
        return std::fabs(h - tipped) <= 1.5 ? "" : "height " + std::to_string(h);
    });
    expectPicture(start, "Up", 30);
    expectPicture(aboutX, "x", 15);
    expectPicture(start, "X", 15);
}

// Alt+Right turns 10 degrees, Right alone 1 degree: Right 30 times is exactly
// Alt+Right 3 times.
TEST_F(Keys, AltTurnsTenTimesFurther) {
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const std::vector<Blob> discs = findDiscs(start);
    ASSERT_EQ(discs.size(), 40u);
    EXPECT_EQ(turnedBy(discs, 0)(start), "");

    press("alt+Right", 3);
    const Picture thirty = waitUntilSettledPicturePasses(app, turnedBy(discs, 30));

    expectPicture(start, "alt+Left", 3);

    press("Right", 3);
    const Picture three = waitUntilSettledPicturePasses(
        app, [&](const Picture &p) { return p == start ? "unchanged" : turnedBy(discs, 3)(p); });
    EXPECT_LE(std::abs(drawnBox(three).width() - drawnBox(start).width()), 1)
        << "3 degrees barely narrow the picture";

    expectPicture(thirty, "Right", 27);
}

// Shift+Ctrl and Ctrl+Alt step the navigation keys by one degree, like no
// modifier; Shift (also with Alt) takes them without turning. Each way to 30
// degrees must give exactly the picture of Alt+Right pressed 3 times.
struct WayToThirty {
    const char *name;
    const char *keys; // typed `presses` times
    int presses;
};

void PrintTo(const WayToThirty &w, std::ostream *os) {
    *os << w.name;
}

struct NavigationSteps : Keys, ::testing::WithParamInterface<WayToThirty> {};

TEST_P(NavigationSteps, ReachThirtyDegrees) {
    const WayToThirty &way = GetParam();
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    press(way.keys, way.presses);
    const Picture thirty = waitUntilSettledPicturePasses(app, turnedBy(findDiscs(start), 30));
    expectPicture(start, "ctrl+Left");
    expectPicture(thirty, "alt+Right", 3);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, NavigationSteps,
    ::testing::Values(WayToThirty{"ShiftCtrl", "shift+ctrl+Right", 30},
                      WayToThirty{"CtrlAlt", "ctrl+alt+Right", 30},
                      // Only the Alt presses after the Shift ones may turn.
                      WayToThirty{"ShiftThenAlt",
                                  "shift+Right shift+Down shift+Prior shift+alt+Right "
                                  "shift+alt+Up shift+Left alt+Right alt+Right alt+Right",
                                  1}),
    [](const ::testing::TestParamInfo<WayToThirty> &i) { return std::string(i.param.name); });

// Ctrl with a navigation key sets a preset view whatever turning came before:
// Down flips the model about the horizontal axis, Right about the vertical
// one, Page Up turns it half round in the screen's plane; Left, Up and Page
// Down bring back the original picture exactly.
struct Preset {
    const char *chord;
    bool mirrorX, mirrorY;
    const char *restore;
};

void PrintTo(const Preset &p, std::ostream *os) {
    *os << p.chord;
}

struct CtrlPresets : Keys, ::testing::WithParamInterface<Preset> {};

TEST_P(CtrlPresets, FlipAndRestore) {
    const Preset &preset = GetParam();
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const std::vector<Blob> discs = findDiscs(start);
    ASSERT_EQ(discs.size(), 40u);
    press(std::string("x y y z alt+Right Up Next ") + preset.chord);
    waitUntilSettledPicturePasses(app, [&](const Picture &p) {
        const std::vector<Blob> seen = findDiscs(p);
        std::ostringstream wrong;
        wrong << discCountWrong(seen, discs.size());
        for (const Blob &b : discs) {
            const double x = preset.mirrorX ? W - b.x : b.x;
            const double y = preset.mirrorY ? H - b.y : b.y;
            if (!hasDiscNear(seen, x, y, 1)) wrong << "no disc near (" << x << ", " << y << "); ";
        }
        return wrong.str();
    });
    expectPicture(start, preset.restore);
}

INSTANTIATE_TEST_SUITE_P(Chords, CtrlPresets,
                         ::testing::Values(Preset{"ctrl+Down", false, true, "ctrl+Left"},
                                           Preset{"ctrl+Right", true, false, "ctrl+Up"},
                                           Preset{"ctrl+Prior", true, true, "ctrl+Next"}),
                         [](const ::testing::TestParamInfo<Preset> &i) {
                             std::string name = i.param.chord;
                             name.erase(0, name.find('+') + 1);
                             return name;
                         });

} // namespace
