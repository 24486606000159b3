// Left-button drags: what each modifier mode does to the view state.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <cmath>

#include "support/gl_standin.h"
#include "support/view_compare.h"
#include "view/drag_steps.h"
#include "view/view_state.h"

namespace {

using namespace tavrolin;

// Drives the view's mouse handlers with scripted presses, motions and releases and checks how the
// shared viewState changes. A left press with a modifier held picks the mode and stores the cursor
// as the reference. A motion then applies the distance from that reference and moves it, except
// that Ctrl leaves the x part alone. Button events also copy the window width and projection,
// which panning uses to convert pixels. A result of 0 or 1 tells whether an event was consumed,
// and the callbacks request a redisplay when it was.
const int S = GLUT_ACTIVE_SHIFT, C = GLUT_ACTIVE_CTRL, A = GLUT_ACTIVE_ALT;
const int LEFT = GLUT_LEFT_BUTTON, MIDDLE = GLUT_MIDDLE_BUTTON, DOWN = GLUT_DOWN, UP = GLUT_UP;

struct Drag : ::testing::Test {
    void SetUp() override {
        // viewState is global, so without a fresh one a test would start from the turns, zoom and
        // open drag of the test before it.
        viewState = ViewState{};
        standin::reset();
        // What the first reshape of the 300 x 150 window leaves: x in [-30, 30].
        standin::projection[0] = 2.0f / 60;
        // 60 units over 300 pixels and 30 over 150 both make 0.2 units a pixel, so one scale
        // serves both axes.
        standin::projection[5] = 2.0f / 30;
        standin::projection[10] = -2.0f / 200;
        standin::projection[15] = 1;
        standin::windowWidth = 300;
    }
    void press(int mods, int x, int y, int button = LEFT) { event(mods, button, DOWN, x, y); }
    void release(int mods, int x, int y, int button = LEFT) { event(mods, button, UP, x, y); }
    void event(int mods, int button, int state, int x, int y) {
        standin::modifiers = mods;
        viewMouseCallback(button, state, x, y);
    }
    int redisplays() { return standin::count("glutPostRedisplay"); }
};

TEST_F(Drag, ShiftTurnsOneDegreePerPixel) {
    press(S, 100, 100);
    EXPECT_EQ(redisplays(), 1);
    viewMotionCallback(130, 110);
    EXPECT_EQ(viewState.rotY, 30);
    EXPECT_EQ(viewState.rotX, 10);
    viewMotionCallback(120, 110);
    EXPECT_EQ(viewState.rotY, 20) << "the reference moved with the cursor";
    // One for the press and one for each of the two motions; the release below adds the fourth.
    EXPECT_EQ(redisplays(), 3);
    release(S, 120, 110);
    EXPECT_EQ(viewState.dragging, 0);
    EXPECT_EQ(redisplays(), 4);
    EXPECT_EQ(viewMouseMotion(200, 200), 0) << "the drag is over";
}

TEST_F(Drag, ShiftCtrlRolls) {
    press(S | C, 50, 50);
    viewMotionCallback(45, 53);
    EXPECT_EQ(viewState.rotZ, -5);
    EXPECT_EQ(viewState.rotX, 3);
    EXPECT_EQ(viewState.rotY, 0);
}

TEST_F(Drag, CtrlZoomsByPowersOfTheFloatBase) {
    const float factor = float(std::pow(double(1.02f), 2.0)); // 10 px = 1.02^2
    EXPECT_NEAR(factor, 1.0404, 1e-6);
    press(C, 100, 100);
    viewMotionCallback(100, 110);
    // The factor is 1.02 to the power dy / 5, with dy positive downwards. The comparison is exact,
    // so the expected factor is built the same way: pow in double, then one rounding to float.
    EXPECT_EQ(viewState.zoom, 1.0f * factor);
    viewMotionCallback(100, 100);
    EXPECT_EQ(viewState.zoom, (1.0f * factor) / factor);
    viewMotionCallback(100, 90);
    EXPECT_EQ(viewState.zoom, 1.0f / factor) << "10 up divides by 1.02^2";
    // A fraction of 5 pixels is a fractional power, rounded to float first.
    viewState.zoom = 1.0f;
    // Resetting the zoom left the reference y at 90. The exponent is 7 / 5 = 1.4, which makes the
    // factor about 1.028.
    viewMotionCallback(100, 97); // 7 px down from 90
    EXPECT_EQ(viewState.zoom, 1.0f * float(std::pow(double(1.02f), double(float(7 / 5.0)))));
    EXPECT_EQ(zoomAfterDrag(3.0f, 0), 3.0f);
}

TEST_F(Drag, CtrlKeepsTheReferenceXSoAShiftSwitchTurnsTheWholeWay) {
    press(C, 100, 100);
    viewMotionCallback(140, 100);
    EXPECT_EQ(viewState.zoom, 1.0f) << "horizontal movement is ignored";
    EXPECT_EQ(viewState.lastX, 100);
    // A key typed with Shift during the drag switches it to turning.
    standin::modifiers = S;
    // The 0 says the key was not consumed, yet the call still reclassifies the open drag from the
    // modifiers held now.
    EXPECT_EQ(viewKey('A', 140, 100), 0);
    EXPECT_EQ(viewState.mode, MODE_SHIFT);
    // lastX is still 100 from the press, so the turn is 150 - 100 = 50 degrees, not the 10 pixels
    // since the previous motion.
    viewMotionCallback(150, 100);
    EXPECT_EQ(viewState.rotY, 50) << "whole distance since the press";
}

TEST_F(Drag, AltPansWithTheCursor) {
    press(A, 100, 100);
    viewMotionCallback(110, 100);
    EXPECT_NEAR(viewState.panX, 2.0f, 1e-6) << "10 px * 60 / 300";
    viewMotionCallback(110, 115);
    EXPECT_NEAR(viewState.panY, -3.0f, 1e-6) << "down the window is down the world";
    EXPECT_EQ(viewState.lastX, 110);
    EXPECT_EQ(viewState.lastY, 115);
    // The gain scales both axes.
    SetUp();
    viewSetPanGain(0.5f);
    press(A, 0, 0);
    // At gain 0.5 a pixel is worth 0.1 units. 20 pixels left give -2, and 20 down also give -2,
    // because window y grows downwards and world y upwards.
    viewMotionCallback(-20, 20);
    EXPECT_NEAR(viewState.panX, -2.0f, 1e-6);
    EXPECT_NEAR(viewState.panY, -2.0f, 1e-6);
}

// Each step is worked out in double and rounded once, when the pan is stored:
// 1.4f + 2.6 lands one float step below 4, where float steps would give 4.
TEST_F(Drag, PanRoundsOnceWhenStored) {
    press(A, 0, 0);
    viewMotionCallback(7, 0);
    EXPECT_EQ(viewState.panX, 1.4f);
    // This step covers the 13 pixels from 7 to 20 and is added to the pan already rounded to
    // float.
    viewMotionCallback(20, 0);
    EXPECT_EQ(viewState.panX, std::nextafter(4.0f, 0.0f));
}

TEST_F(Drag, PanUsesWhatTheLastButtonEventCaptured) {
    press(A, 0, 0);
    EXPECT_EQ(viewState.windowWidth, 300);
    EXPECT_EQ(viewState.projection[0], 2.0f / 60);
    standin::windowWidth = 600; // a resize without a button event
    standin::projection[0] = 2.0f / 120;
    viewMotionCallback(10, 0);
    EXPECT_NEAR(viewState.panX, 2.0f, 1e-6);
    // Any button event recaptures, even one that is not consumed.
    release(0, 10, 0, MIDDLE);
    EXPECT_EQ(viewState.windowWidth, 600);
    EXPECT_EQ(viewState.projection[0], 2.0f / 120);
}

TEST_F(Drag, PlainPressIsNotConsumed) {
    viewState.lastX = 7;
    press(0, 100, 100);
    EXPECT_EQ(redisplays(), 0);
    EXPECT_EQ(viewState.dragging, 0);
    // 7 is a marker: a plain press at x = 100 must not overwrite the reference.
    EXPECT_EQ(viewState.lastX, 7);
    EXPECT_EQ(viewMouseMotion(130, 130), 0);
    ViewState fresh;
    fresh.lastX = 7;
    // The projection is read even for a press that is not consumed.
    EXPECT_EQ(standin::count("glGetFloatv"), 1);
    EXPECT_EQ(viewState.rotX + viewState.rotY + viewState.panX + viewState.panY, 0);
    EXPECT_EQ(viewState.zoom, 1.0f);
}

TEST_F(Drag, PlainReleaseLeavesTheDragOpen) {
    press(S, 10, 10);
    release(0, 20, 20);
    EXPECT_EQ(viewState.dragging, 1);
    // The release took its mode from the empty modifiers but did not end the drag, so later
    // motions run in a mode that does nothing.
    EXPECT_EQ(viewState.mode, MODE_NONE);
    press(0, 30, 30);
    standin::reset();
    ViewState before = viewState;
    EXPECT_EQ(viewMouseMotion(60, 70), 1) << "consumed, so a redisplay follows";
    EXPECT_TRUE(sameView(viewState, before)) << "but nothing changes";
}

TEST_F(Drag, MiddleButtonSuspendsTheDrag) {
    press(S, 10, 10);
    press(C, 10, 10, MIDDLE);
    EXPECT_EQ(viewState.button, MIDDLE);
    EXPECT_EQ(viewState.mode, MODE_SHIFT) << "only the left button reads the modifiers";
    // Dragging needs the last button event to be the left button's. Releasing the middle one does
    // not resume the drag either, as viewState.button still names it.
    EXPECT_EQ(viewMouseMotion(40, 10), 0);
    release(S, 40, 10, MIDDLE);
    EXPECT_EQ(viewMouseMotion(50, 10), 0);
    press(S, 50, 10);
    // The new press set the reference to 50, so the 10 degrees come from this motion alone.
    EXPECT_EQ(viewMouseMotion(60, 10), 1);
    EXPECT_EQ(viewState.rotY, 10);
}

TEST_F(Drag, MotionBeforeAnyPressIsNotConsumed) {
    // 0 is also the value of GLUT_LEFT_BUTTON, so the button alone cannot show that no drag is
    // open.
    EXPECT_EQ(viewState.button, 0);
    viewMotionCallback(5, 5);
    EXPECT_EQ(redisplays(), 0);
    EXPECT_TRUE(sameView(viewState, ViewState{}));
}

float boundA = 0, boundB = 0;
int hookCalls = 0, lastXSeenByHook = 0;
void onBoundChanged() {
    ++hookCalls;
    lastXSeenByHook = viewState.lastX;
}

TEST_F(Drag, CtrlAltDrivesTheBoundParameters) {
    boundA = 1, boundB = 1, hookCalls = 0;
    viewBindX(&boundA, 0.5f, -10, 10);
    viewBindY(&boundB, -2.0f, 0, 5);
    viewSetBoundChangedHook(onBoundChanged);
    press(C | A, 0, 0);
    // x gives 1 + 4 * 0.5 = 3; y gives 1 + 1 * -2 = -1, raised to 0. Both values change, but the
    // hook runs once for the motion.
    viewMotionCallback(4, 1);
    EXPECT_EQ(boundA, 3.0f);
    EXPECT_EQ(boundB, 0.0f) << "1 - 2 is clamped to min 0";
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(lastXSeenByHook, 4) << "the reference moves before the hook";
    // Distances count from (4, 1): x would reach 3 + 100 * 0.5 = 53 and y 0 + -10 * -2 = 20, so
    // both stop at their max.
    viewMotionCallback(104, -9);
    EXPECT_EQ(boundA, 10.0f) << "clamped to max";
    EXPECT_EQ(boundB, 5.0f);
    EXPECT_EQ(hookCalls, 2);
}

TEST_F(Drag, CtrlAltWithMinAboveMaxEndsAtMax) {
    boundA = 0;
    viewBindX(&boundA, 1.0f, 5, 2);
    press(C | A | S, 0, 0);
    // 0 - 50 lies below both limits. Raising it to 5 and then lowering it to 2 shows that max has
    // the last word.
    viewMotionCallback(-50, 0);
    EXPECT_EQ(boundA, 2.0f);
    viewMotionCallback(100, 0);
    EXPECT_EQ(boundA, 2.0f);
}

TEST_F(Drag, CtrlAltWithoutTargetsOnlyMovesTheReference) {
    press(C | A, 0, 0);
    const ViewState before = viewState;
    EXPECT_EQ(viewMouseMotion(8, 9), 1);
    ViewState expected = before;
    expected.lastX = 8;
    expected.lastY = 9;
    EXPECT_TRUE(sameView(viewState, expected));
}

// A modifier pressed or released during a drag does not change it: freeglut
// reports the modifier's press as a special key, which is not allowed to
// reclassify the mode.
TEST_F(Drag, ModifierChangesMidDragKeepTheMode) {
    press(S, 0, 0);
    standin::modifiers = 0; // Shift released, then Ctrl pressed
    // Reclassifying here would read no modifiers and stop the turning; reading them during the
    // motion would zoom instead.
    viewSpecialCallback(GLUT_KEY_CTRL_L, 0, 0);
    standin::modifiers = C;
    viewMotionCallback(25, 0);
    EXPECT_EQ(viewState.rotY, 25);
    EXPECT_EQ(viewState.zoom, 1.0f);
}

} // namespace
