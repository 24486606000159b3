// The GL calls a frame makes, in order and with their exact arguments.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <algorithm>
#include <cmath>

#include "scene/draw.h"
#include "scene/keyboard.h"
#include "scene/startup.h"
#include "scene/track.h"
#include "support/gl_standin.h"
#include "view/view_state.h"

namespace {

using namespace tavrolin;

// Distance from (x, y) to the stadium with turn radius R and straights L.
double distanceToStadium(double x, double y, double R, double L) {
    // cx is the nearest point on the line between the two turn centres: beside a straight it
    // equals x and only |y| counts against R, beyond it cx stays at a turn's centre. With R 8 and
    // L 37, the point (26.5, 0) gives cx 18.5, hypot 8 and distance 0.
    const double cx = std::clamp(x, -L / 2, L / 2);
    return std::fabs(std::hypot(x - cx, y) - R);
}

struct SceneDrawing : ::testing::Test {
    // The track, the view state and the recorded calls are global, so without this reset one
    // test's phase, sizes or calls would carry over into the next.
    void SetUp() override {
        track = TrackParams{};
        viewState = ViewState{};
        standin::reset();
    }
};

TEST_F(SceneDrawing, InitGraphicsSetsTheFixedStateInOrder) {
    initGraphics();
    EXPECT_EQ(standin::sequence(), "glClearColor glEnable glEnable glEnable glDepthFunc "
                                   "glShadeModel glEnable glEnable");
    EXPECT_EQ(standin::calls[0].args, (std::vector<double>{0.8f, 0.8f, 0.8f, 0.0f}));
    const std::vector<GlCall> enabled = standin::named("glEnable");
    const double expected[] = {GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0, GL_AUTO_NORMAL, GL_NORMALIZE};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(enabled[i].args[0], expected[i]) << i;
    EXPECT_EQ(standin::named("glDepthFunc")[0].args[0], GL_LESS);
    EXPECT_EQ(standin::named("glShadeModel")[0].args[0], GL_SMOOTH);
}

TEST_F(SceneDrawing, FrameOrder) {
    // With one sphere instead of the default 40, the expected string needs a single group of push,
    // translate, sphere and pop.
    track.sphereCount = 1;
    displayScene();
    std::string expected = "glClear glPushMatrix "
                           "glTranslatef glRotatef glRotatef glRotatef glScalef " // mouse part
                           "glRotatef glRotatef glRotatef "                       // key rotations
                           "glBegin";
    for (int i = 0; i < 120; ++i)
        expected += " glVertex2f";
    // The three pops close, in turn, the sphere's own push, the one around all spheres and the one
    // at the start of the frame.
    expected += " glEnd glPushMatrix glPushMatrix glTranslatef glutSolidSphere glPopMatrix "
                "glPopMatrix glPopMatrix glFlush glutSwapBuffers";
    EXPECT_EQ(standin::sequence(), expected);
    EXPECT_EQ(standin::calls[0].args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST_F(SceneDrawing, OutlineIsOneLoopOf120Vertices) {
    drawOutline();
    ASSERT_EQ(standin::calls.front().name, "glBegin");
    EXPECT_EQ(standin::calls.front().args[0], GL_LINE_LOOP);
    EXPECT_EQ(standin::calls.back().name, "glEnd");
    const std::vector<GlCall> v = standin::named("glVertex2f");
    ASSERT_EQ(v.size(), 120u);
    EXPECT_EQ(v[0].args[0], outlineVertex(0, 8, 37).x);
    EXPECT_EQ(v[60].args[1], -8.0);
    // Nothing but R and L shapes it.
    track.phase = 50;
    track.sphereCount = 3;
    track.sphereRadius = 4;
    // Without this reset the second glVertex2f list would begin with the first drawing's 120
    // calls, and the loop would compare those with themselves.
    standin::reset();
    drawOutline();
    const std::vector<GlCall> again = standin::named("glVertex2f");
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(again[i].args, v[i].args) << i;
}

TEST_F(SceneDrawing, SpheresSitAtEvenArcLengths) {
    track.phase = 1.5f;
    drawSpheres(40, 1.25f, 8.0f, 37.0f);
    const std::vector<GlCall> moves = standin::named("glTranslatef");
    const std::vector<GlCall> spheres = standin::named("glutSolidSphere");
    ASSERT_EQ(moves.size(), 40u);
    ASSERT_EQ(spheres.size(), 40u);
    const float P = trackLengthOf(8, 37), d = double(P) / 40;
    for (int i = 0; i < 40; ++i) {
        // The arc length is summed in double and narrowed to float just before wrapping, since the
        // positions are compared exactly. Sphere 39 lies at about 39 * 3.10664 + 1.5 = 122.66,
        // still short of the lap's 124.27.
        const TrackPoint p = trackPointOn(wrapArc(float(double(i) * d + 1.5f), P), 8, 37);
        EXPECT_EQ(moves[i].args, (std::vector<double>{p.x, p.y, 0.0})) << i;
        EXPECT_EQ(spheres[i].args, (std::vector<double>{1.25, 36, 36})) << i;
    }
    // Every sphere is pushed and popped inside one outer push and pop.
    EXPECT_EQ(standin::count("glPushMatrix"), 41);
    EXPECT_EQ(standin::count("glPopMatrix"), 41);
}

TEST_F(SceneDrawing, DefaultSphereZeroStartsAtTheTopLeft) {
    displayScene();
    const GlCall first = standin::named("glTranslatef")[1]; // [0] is the pan
    EXPECT_EQ(first.args, (std::vector<double>{-18.5, 8.0, 0.0}));
}

TEST_F(SceneDrawing, OneSphereSitsAtThePhase) {
    track.phase = 40.0f;
    drawSpheres(1, 1.0f, 8.0f, 37.0f);
    const GlCall move = standin::named("glTranslatef")[0];
    // 40 is 3 past the top straight of 37, so the sphere sits on the right turn at 3 / 8 = 0.375
    // radians, near (21.43, 7.44).
    EXPECT_NEAR(move.args[0], 18.5 + 8 * std::sin(3.0 / 8), 1e-4);
    EXPECT_NEAR(move.args[1], 8 * std::cos(3.0 / 8), 1e-4);
}

// Pausing far along a lap and then shrinking the track must keep every
// sphere on the drawn outline.
TEST_F(SceneDrawing, SpheresStayOnTheTrackAfterItShrinks) {
    // 120 presses divide R and L by 1.01 to the 120th, about 3.3. The lap shrinks from 124.27 to
    // about 37.7 while the phase stays at 123, more than three laps, so taking off one lap would
    // not be enough.
    track.phase = 123.0f;
    for (int i = 0; i < 120; ++i)
        applySceneKey(track, 'R');
    for (int i = 0; i < 120; ++i)
        applySceneKey(track, 'D');
    const float R = track.turnRadius, L = track.straightLength;
    ASSERT_GT(track.phase, 2 * trackLength());
    drawSpheres(track.sphereCount, track.sphereRadius, R, L);
    for (const GlCall &m : standin::named("glTranslatef"))
        EXPECT_LT(distanceToStadium(m.args[0], m.args[1], R, L), 1e-3)
            << m.args[0] << ", " << m.args[1];
}

} // namespace
