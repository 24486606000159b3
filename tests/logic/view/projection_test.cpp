// The view box fitted to the window, and the view transform's GL calls.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "support/gl_standin.h"
#include "view/view_box.h"
#include "view/view_state.h"

namespace {

using namespace tavrolin;

struct ViewProjection : ::testing::Test {
    void SetUp() override {
        viewState = ViewState{};
        standin::reset();
        viewSetBox(-15, 15, -15, 15, -100, 100);
    }
};

TEST_F(ViewProjection, BoxWidensAlongTheLongerSide) {
    struct Case {
        int w, h;
        double left, right, bottom, top;
    } cases[] = {
        {300, 150, -30, 30, -15, 15},      {150, 300, -15, 15, -30, 30},
        {200, 200, -15, 15, -15, 15},      {301, 300, -15.05, 15.05, -15, 15},
        {1, 1000, -15, 15, -15000, 15000},
    };
    // The side along the longer window edge is scaled by the ratio of the edges: 300 x 150 gives
    // 15 * 2 = 30 across, and 301 x 300 gives 15 * 301 / 300 = 15.05.
    for (const Case &c : cases) {
        standin::reset();
        viewReshape(c.w, c.h);
        // glOrtho multiplies the current matrix, so the identity must be loaded first or
        // successive reshapes would compound. Ending in GL_MODELVIEW keeps later transforms out of
        // the projection.
        EXPECT_EQ(standin::sequence(),
                  "glViewport glMatrixMode glLoadIdentity glOrtho glMatrixMode glLoadIdentity");
        EXPECT_EQ(standin::calls[0].args, (std::vector<double>{0, 0, double(c.w), double(c.h)}));
        EXPECT_EQ(standin::calls[1].args[0], GL_PROJECTION);
        EXPECT_EQ(standin::calls[4].args[0], GL_MODELVIEW);
        const std::vector<double> &o = standin::calls[3].args;
        EXPECT_DOUBLE_EQ(o[0], c.left) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(o[1], c.right);
        EXPECT_DOUBLE_EQ(o[2], c.bottom);
        EXPECT_DOUBLE_EQ(o[3], c.top);
        EXPECT_EQ(o[4], -100);
        EXPECT_EQ(o[5], 100);
    }
}

TEST_F(ViewProjection, RepeatedReshapesDoNotAccumulate) {
    viewReshape(300, 150);
    viewReshape(600, 100);
    standin::reset();
    viewReshape(300, 150);
    // The fit starts from the stored box, not from the previous result, which was 90 units to each
    // side at 600 x 100.
    EXPECT_EQ(standin::named("glOrtho")[0].args[0], -30);
    EXPECT_EQ(viewState.boxLeft, -15);
}

TEST_F(ViewProjection, ZeroSizedWindowKeepsTheProjection) {
    for (auto [w, h] : {std::pair{0, 150}, {300, 0}, {0, 0}}) {
        standin::reset();
        viewReshape(w, h);
        EXPECT_EQ(standin::sequence(), "glViewport") << w << "x" << h;
    }
    OrthoBox box{1, 2, 3, 4, 5, 6};
    // The box is filled with distinct values beforehand to show that a failed fit returns 0 and
    // leaves its output alone.
    EXPECT_EQ(fitViewBox(0, 10, -15, 15, -15, 15, -100, 100, &box), 0);
    EXPECT_EQ(box.left, 1);
}

TEST_F(ViewProjection, SetBoxStoresWidenedFloats) {
    viewSetBox(-1.1f, 2, 3, 4, 5, 6);
    // -1.1f widened to double differs from the double -1.1, so the expected value has to go
    // through float too.
    EXPECT_EQ(viewState.boxLeft, double(-1.1f));
    EXPECT_EQ(viewState.boxFar, 6.0);
    viewSetPanGain(0.5f);
    EXPECT_EQ(viewState.panGain, 0.5f);
}

TEST_F(ViewProjection, MouseTransformThenKeyRotation) {
    viewState.panX = 1.5f;
    viewState.panY = -2;
    viewState.rotX = 10;
    viewState.rotY = 20;
    viewState.rotZ = 30;
    viewState.zoom = 1.25f;
    viewState.keyRotX = 4;
    viewState.keyRotY = 5;
    viewState.keyRotZ = 6;
    viewApplyMouseTransform();
    viewApplyKeyRotation();
    using V = std::vector<double>;
    // GL applies the call nearest the drawing first, so a vertex meets the key rotation, then the
    // zoom, the mouse turns and last the pan.
    const V expected[] = {{1.5, -2, 0},       {10, 1, 0, 0}, {20, 0, 1, 0}, {30, 0, 0, 1},
                          {1.25, 1.25, 1.25}, {4, 1, 0, 0},  {5, 0, 1, 0},  {6, 0, 0, 1}};
    EXPECT_EQ(standin::sequence(), "glTranslatef glRotatef glRotatef glRotatef glScalef "
                                   "glRotatef glRotatef glRotatef");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(standin::calls[i].args, expected[i]) << i;
}

int hookCalls = 0;
void countingHook() {
    ++hookCalls;
}

TEST_F(ViewProjection, RedisplayGoesThroughTheHookWhenSet) {
    viewRequestRedisplay();
    EXPECT_EQ(standin::sequence(), "glutPostRedisplay");
    standin::reset();
    hookCalls = 0;
    viewSetRedisplayHook(countingHook);
    viewRequestRedisplay();
    EXPECT_EQ(hookCalls, 1);
    // An empty record shows that the hook replaces glutPostRedisplay rather than running beside
    // it.
    EXPECT_EQ(standin::sequence(), "");
}

} // namespace
