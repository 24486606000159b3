// The teapot example: a C program that takes its view handling from the
// view module through the C header. Real drags and keys through XTEST; the
// turns are judged from the window as a user sees it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/app.h"

namespace {

// The teapot is symmetric about the plane of its spout and handle, which
// the example shows edge-on, and the default light shines along the line of
// sight. So a half turn about the vertical axis shows the mirror image of
// the picture, left for right, with the same shading; a half turn about the
// horizontal axis mirrors it top for bottom.
struct Mirror {
    bool leftRight, topBottom;
};

// A pixel matches when a pixel of the mirrored reference within one pixel
// of its place has each channel within this many levels: the edges of the
// silhouette and of the facets may fall one pixel apart once mirrored.
const int CHANNEL_TOLERANCE = 6;
// Pixels allowed to disagree beyond that, of the 90000 in the window: a
// turn 3 degrees short leaves some 190, the exact one about 10.
const int STRAY_PIXELS = 30;

bool near(const uint8_t *a, const uint8_t *b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > CHANNEL_TOLERANCE) return false;
    return true;
}

// How `p` disagrees with `reference` mirrored as `m`: the number of
// pixels that match nothing near their mirrored place, and the first of
// them; "" when at most STRAY_PIXELS do.
std::string mirrorMismatch(const Picture &p, const Picture &reference, Mirror m) {
    if (p.empty() || p.width != reference.width || p.height != reference.height)
        return "no picture of the reference's size";
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int mx = m.leftRight ? p.width - 1 - x : x;
            const int my = m.topBottom ? p.height - 1 - y : y;
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const int rx = mx + dx, ry = my + dy;
                    matched = rx >= 0 && ry >= 0 && rx < p.width && ry < p.height &&
                              near(p.at(x, y), reference.at(rx, ry));
                }
            if (matched) continue;
            if (wrong++ == 0) firstX = x, firstY = y;
        }
    if (wrong <= STRAY_PIXELS) return "";
    std::ostringstream out;
    const uint8_t *c = p.at(firstX, firstY);
    out << wrong << " pixels differ from the mirrored reference, the first at (" << firstX << ", "
        << firstY << ") with colour " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    return out.str();
}

const int SIZE = 300; // the example's window, showing -10..10 in x and y

struct TeapotExample : ExampleProgramTest {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start("Teapot", TAVROLIN_TEAPOT_EXE, "teapot_example_output.txt"));
    }
};

// Shift drags of 180 pixels turn the teapot half way round: one to the
// right about the vertical axis, then one downwards about the horizontal
// axis, each mirroring the picture, shading included. Escape then runs the
// program's hook, which reports the frames drawn, and the program ends with
// status 0.
TEST_F(TeapotExample, ShiftDragsTurnItAndEscapeRunsTheHook) {
    const Picture start = waitUntilPictureSettles(app);
    ASSERT_FALSE(start.empty());
    const Box box = drawnBox(start);
    // glutSolidTeapot(5) scales the classic teapot, 6.4 units from handle
    // to spout and 3.15 from base to knob, by 2.5; 15 pixels a unit.
    EXPECT_NEAR(box.width(), 6.4 * 2.5 * 15, 5) << "teapot width in pixels";
    EXPECT_NEAR(box.height(), 3.15 * 2.5 * 15, 5) << "teapot height in pixels";
    // Without the turn the picture is no mirror of itself, so the checks
    // below tell a turned teapot from one left as it was.
    EXPECT_NE(mirrorMismatch(start, start, {true, false}), "");
    EXPECT_NE(mirrorMismatch(start, start, {true, true}), "");

    struct Turn {
        const char *name;
        int x, y, dx, dy;
        Mirror fromStart;
    } turns[] = {
        {"about_y", 60, SIZE / 2, 180, 0, {true, false}},
        {"about_x_too", SIZE / 2, 60, 0, 180, {true, true}},
    };
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.name);
        drag(app, "shift", t.x, t.y, t.dx, t.dy);
        const Picture p = waitUntilSettledPicturePasses(
            app, [&](const Picture &q) { return mirrorMismatch(q, start, t.fromStart); }, 20);
        if (!mirrorMismatch(p, start, t.fromStart).empty()) {
            const std::string file = folder + "/teapot_" + t.name + ".ppm";
            p.save(file);
            start.save(folder + "/teapot_start.ppm");
            FAIL() << "picture saved as " << file << ", the start as teapot_start.ppm";
        }
    }

    key(app, "Escape");
    ASSERT_TRUE(waitForExit(app, 10)) << "still running after Escape";
    EXPECT_EQ(app.exitStatus, 0);
    std::ifstream in(app.outputPath);
    std::string line, more;
    std::getline(in, line);
    EXPECT_FALSE(std::getline(in, more)) << "more than one line: " << more;
    long frames = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%ld frames drawn", &frames), 1)
        << "the Escape hook printed \"" << line << "\"";
    // The first frame and at least one after each drag.
    EXPECT_GE(frames, 3);
}

} // namespace
