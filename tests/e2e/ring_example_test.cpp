// The ring example: a program of its own that binds its ring radius and
// sphere radius to Ctrl+Alt drags of the view module. Real drags through
// XTEST; the sizes are read back from the window as a user sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/app.h"

namespace {

// The example's 300 x 300 window shows the box -10..10 in x and y.
const int SIZE = 300;
const double PIXELS_PER_UNIT = 15;

// The example's rule, in its own terms: as many spheres as fit on the ring
// with their centres 2.5 sphere radii apart.
int spheresFitting(double ring, double sphere) {
    return int(2 * M_PI * ring / (2.5 * sphere));
}

struct Shift {
    int x, y; // window pixels, y downwards
};

// What in the picture disagrees with a ring of radius `ring` carrying
// spheres of radius `sphere`, centred `shift` pixels right of and below the
// window's centre, or "" when nothing does: the number of
// separate discs, each disc's centre on the circle within 1.5 pixels and
// its diameter within 2.5 pixels (the discs are eroded by 2 pixels on each
// side to remove the circle's line), and a disc at the top of the ring.
std::string ringMismatch(const Picture &p, double ring, double sphere, Shift shift) {
    if (p.empty()) return "no picture";
    const std::vector<Blob> discs = findDiscs(p);
    const size_t expected = spheresFitting(ring, sphere);
    std::ostringstream out;
    if (discs.size() != expected) out << discs.size() << " discs, not " << expected << "; ";
    const double cx = SIZE / 2.0 + shift.x, cy = SIZE / 2.0 + shift.y;
    const double radius = ring * PIXELS_PER_UNIT;
    const double diameter = 2 * sphere * PIXELS_PER_UNIT;
    bool top = false;
    for (const Blob &b : discs) {
        const double off = std::hypot(b.x - cx, b.y - cy) - radius;
        const int width = b.maxX - b.minX + 1 + 4, height = b.maxY - b.minY + 1 + 4;
        if (std::fabs(off) > 1.5 || std::fabs(width - diameter) > 2.5 ||
            std::fabs(height - diameter) > 2.5)
            out << "disc at (" << b.x << ", " << b.y << ") " << width << " x " << height
                << " pixels, " << off << " pixels off the ring of radius " << radius
                << " where discs are " << diameter << " across; ";
        top |= std::hypot(b.x - cx, b.y - (cy - radius)) < 1.5;
    }
    if (!top) out << "no disc at the top of the ring; ";
    return out.str();
}

struct RingExample : ExampleProgramTest {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start("Anneau", TAVROLIN_RING_EXE, "ring_example_output.txt"));
    }
    // Waits for the picture of the expected ring; on failure saves the last
    // picture where the message says and returns false.
    bool expectRing(const std::string &step, double ring, double sphere, Shift shift = {0, 0}) {
        SCOPED_TRACE(step);
        const Picture p = waitUntilSettledPicturePasses(
            app, [&](const Picture &q) { return ringMismatch(q, ring, sphere, shift); }, 20);
        if (ringMismatch(p, ring, sphere, shift).empty()) return true;
        const std::string file = folder + "/ring_" + step + ".ppm";
        p.save(file);
        ADD_FAILURE() << "picture saved as " << file;
        return false;
    }

    // What the program's exit hook printed: its one line, read once the
    // program has ended with status 0 after `how`.
    struct Summary {
        float ring = 0, sphere = 0;
        int spheres = 0;
        long redraws = 0;
    };
    Summary summaryAtExit(const std::string &how) {
        Summary s;
        EXPECT_TRUE(waitForExit(app, 10)) << "still running after " << how;
        EXPECT_EQ(app.exitStatus, 0) << "after " << how;
        std::ifstream in(app.outputPath);
        std::string line, more;
        std::getline(in, line);
        EXPECT_FALSE(std::getline(in, more)) << "more than one line: " << more;
        EXPECT_EQ(std::sscanf(line.c_str(),
                              "ring radius %f, sphere radius %f, %d spheres, %ld redraws asked",
                              &s.ring, &s.sphere, &s.spheres, &s.redraws),
                  4)
            << "after " << how << " the program printed \"" << line << "\"";
        return s;
    }
};

// One Ctrl+Alt drag from the window's centre and the sizes it leaves.
// Moving right widens the ring by 0.05 a pixel within [3, 8]; moving down
// grows the spheres by 0.01 a pixel within [0.5, 1.5]. A size stops at its
// limit while the drag goes on, so a drag back starts from the limit.
struct RingStep {
    const char *name;
    int dx, dy;
    double ring, sphere;
};

const RingStep RING_STEPS[] = {
    {"wider", 40, 0, 7, 1},
    {"widest", 200, 0, 8, 1},
    {"back_from_widest", -20, 0, 7, 1},
    {"larger_spheres", 0, 30, 7, 1.3},
    {"largest_spheres", 0, 100, 7, 1.5},
    {"smallest_spheres", 0, -150, 7, 0.5},
    {"narrowest", -200, 0, 3, 0.5},
    {"both_at_once", 40, 30, 5, 0.8},
};

// The drags change both sizes, hold each at its limits, and after every
// step the program's hook fits the number of spheres to the ring; Escape
// then runs the program's Escape hook, which reports the final sizes and the
// redraws the module asked for through the redisplay hook.
TEST_F(RingExample, CtrlAltDragsResizeWithinLimitsAndRunTheHooks) {
    ASSERT_TRUE(expectRing("start", 5, 1));
    for (const RingStep &s : RING_STEPS) {
        drag(app, "ctrl+alt", SIZE / 2, SIZE / 2, s.dx, s.dy);
        ASSERT_TRUE(expectRing(s.name, s.ring, s.sphere));
    }

    key(app, "Escape");
    const Summary said = summaryAtExit("Escape");
    EXPECT_FLOAT_EQ(said.ring, 5);
    EXPECT_FLOAT_EQ(said.sphere, 0.8f);
    EXPECT_EQ(said.spheres, spheresFitting(5, 0.8));
    // Every press and release with Ctrl+Alt held asks for one at least.
    const long drags = sizeof RING_STEPS / sizeof RING_STEPS[0];
    EXPECT_GE(said.redraws, 2 * drags);
}

// "Quitter" in the right-button menu runs the program's menu hook, which
// reports the sizes as they are, before the program ends with status 0.
TEST_F(RingExample, QuitterRunsTheMenuHook) {
    drag(app, "ctrl+alt", SIZE / 2, SIZE / 2, -20, -20);
    ASSERT_TRUE(expectRing("smaller", 4, 0.8));
    const Geometry g = geometry(app);
    xdotool("mousemove " + std::to_string(g.x + SIZE / 2) + " " + std::to_string(g.y + SIZE / 2) +
            " click 3");
    const TopWindow menu = waitForMenu(app);
    ASSERT_NE(menu.id, 0ul) << "no pop-up menu after the right button";
    xdotool("mousemove " + std::to_string(menu.geometry.x + menu.geometry.width / 2) + " " +
            std::to_string(menu.geometry.y + menu.geometry.height / 2) + " click 1");
    const Summary said = summaryAtExit("Quitter");
    EXPECT_FLOAT_EQ(said.ring, 4);
    EXPECT_FLOAT_EQ(said.sphere, 0.8f);
    EXPECT_EQ(said.spheres, spheresFitting(4, 0.8));
    EXPECT_GE(said.redraws, 2);
}

// Drags with the other modifiers leave both sizes alone: an Alt drag moves
// the ring with the pointer, a Shift drag of 360 pixels turns it all the way
// round, and a Ctrl drag of 10 pixels down zooms it by 1.02 squared, always
// with the same 12 spheres.
TEST_F(RingExample, OtherDragsDoNotResize) {
    drag(app, "alt", SIZE / 2, SIZE / 2, 30, -20);
    ASSERT_TRUE(expectRing("panned", 5, 1, {30, -20}));
    drag(app, "shift", SIZE / 2, SIZE / 2, 0, 360);
    ASSERT_TRUE(expectRing("turned_round", 5, 1, {30, -20}));
    drag(app, "ctrl", SIZE / 2, SIZE / 2, 0, 10);
    const double zoom = 1.02 * 1.02;
    EXPECT_TRUE(expectRing("zoomed", 5 * zoom, 1 * zoom, {30, -20}));
}

} // namespace
