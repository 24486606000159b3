// The GL state the program leaves behind, read back with glGet from Mesa:
// the projection fitted by the reshape callback and the fixed state of
// initGraphics.
#include <GL/freeglut.h>

#include <array>

#include "gl_window.h"
#include "scene/startup.h"
#include <tavrolin/view.h>

namespace {

using Matrix = std::array<float, 16>;

Matrix matrix(GLenum which) {
    Matrix m;
    glGetFloatv(which, m.data());
    return m;
}

Matrix identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

std::array<int, 4> viewport() {
    std::array<int, 4> v;
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

int integer(GLenum which) {
    GLint v = 0;
    glGetIntegerv(which, &v);
    return v;
}

std::array<float, 4> floats(GLenum which) {
    std::array<float, 4> v;
    glGetFloatv(which, v.data());
    return v;
}

// Puts something other than the identity in both matrices and leaves the
// projection selected, so a reshape has to do its own selecting and loading.
void scrambleMatrices() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(3.0f, 3.0f, 3.0f);
    glTranslatef(5.0f, 6.0f, 7.0f);
}

struct WindowShape {
    int width, height;
    double halfWidth, halfHeight; // of the fitted box, in world units
};

using GlState = GlWindowTest;

TEST_F(GlState, ReshapeFitsTheBoxToEveryWindowShape) {
    const WindowShape shapes[] = {
        {300, 150, 30, 15}, // wider than high: x widened
        {150, 300, 15, 30}, // higher than wide: y widened
        {200, 200, 15, 15}, // square: the box itself
        {300, 150, 30, 15}, // back again: nothing accumulates
    };
    for (const WindowShape &s : shapes) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        scrambleMatrices();
        viewReshape(s.width, s.height);

        Matrix expected{};
        expected[0] = float(1.0 / s.halfWidth);
        expected[5] = float(1.0 / s.halfHeight);
        expected[10] = float(-2.0 / 200.0);
        expected[15] = 1.0f;
        const Matrix projection = matrix(GL_PROJECTION_MATRIX);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(projection[i], expected[i], 1e-7) << "element " << i;

        EXPECT_EQ(viewport(), (std::array<int, 4>{0, 0, s.width, s.height}));
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), identity());
    }
}

TEST_F(GlState, ZeroSizedWindowChangesOnlyTheViewport) {
    viewReshape(300, 150);
    const Matrix fitted = matrix(GL_PROJECTION_MATRIX);
    glTranslatef(1.0f, 2.0f, 3.0f);
    const Matrix modelview = matrix(GL_MODELVIEW_MATRIX);

    const int sizes[][2] = {{0, 150}, {300, 0}, {0, 0}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        viewReshape(size[0], size[1]);
        EXPECT_EQ(viewport(), (std::array<int, 4>{0, 0, size[0], size[1]}));
        EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), fitted);
        EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelview);
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    }
}

TEST_F(GlState, InitGraphicsSetsTheFixedStateAndNothingElse) {
    // Start from the opposite of everything initGraphics is meant to set.
    const GLenum enabled[] = {GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0, GL_AUTO_NORMAL, GL_NORMALIZE};
    for (GLenum cap : enabled)
        glDisable(cap);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthFunc(GL_ALWAYS);
    glShadeModel(GL_FLAT);

    initGraphics();

    const std::array<float, 4> clear = floats(GL_COLOR_CLEAR_VALUE);
    const float grey[4] = {0.8f, 0.8f, 0.8f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(clear[i], grey[i], 1e-6) << "channel " << i;
    for (GLenum cap : enabled)
        EXPECT_TRUE(glIsEnabled(cap)) << "capability 0x" << std::hex << cap;
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);

    // No colour, material or light parameter is set: the picture relies on
    // GL's defaults for all of them.
    const GLenum disabled[] = {GL_COLOR_MATERIAL, GL_LIGHT1,     GL_CULL_FACE,
                               GL_BLEND,          GL_TEXTURE_2D, GL_FOG,
                               GL_RESCALE_NORMAL, GL_ALPHA_TEST, GL_STENCIL_TEST};
    for (GLenum cap : disabled)
        EXPECT_FALSE(glIsEnabled(cap)) << "capability 0x" << std::hex << cap;
    EXPECT_EQ(integer(GL_LIGHT_MODEL_TWO_SIDE), GL_FALSE);

    std::array<float, 4> v;
    glGetLightfv(GL_LIGHT0, GL_POSITION, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{0, 0, 1, 0}));
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{1, 1, 1, 1}));
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{0, 0, 0, 1}));
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{0.8f, 0.8f, 0.8f, 1}));
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1}));
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{0, 0, 0, 1}));
    glGetMaterialfv(GL_FRONT, GL_EMISSION, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(floats(GL_LIGHT_MODEL_AMBIENT), (std::array<float, 4>{0.2f, 0.2f, 0.2f, 1}));
}

} // namespace
