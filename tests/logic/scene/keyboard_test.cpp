// The scene's keyboard commands, and how the callback composes them with the
// view keys.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <cstring>

#include "scene/animation.h"
#include "scene/keyboard.h"
#include "scene/track.h"
#include "support/gl_standin.h"
#include "view/view_state.h"

namespace {

using namespace tavrolin;

struct SceneKeys : ::testing::Test {
    void SetUp() override {
        track = TrackParams{};
        viewState = ViewState{};
        standin::reset();
    }
};

TEST_F(SceneKeys, EachKeyChangesOneParameterAndRedisplays) {
    // k is a float, so each expected value is rounded in single precision and can be compared
    // exactly.
    const float k = 1.01f;
    struct Case {
        unsigned char key;
        float TrackParams::*field;
        float expected;
    } cases[] = {
        {'a', &TrackParams::sphereRadius, 1.0f * k},
        {'A', &TrackParams::sphereRadius, 1.0f / k},
        {'d', &TrackParams::straightLength, 37.0f * k},
        {'D', &TrackParams::straightLength, 37.0f / k},
        {'r', &TrackParams::turnRadius, 8.0f * k},
        {'R', &TrackParams::turnRadius, 8.0f / k},
        {'v', &TrackParams::speed, 0.2f * k},
        {'V', &TrackParams::speed, 0.2f / k},
    };
    for (const Case &c : cases) {
        // The fixture resets once per test, not once per case. Without this call 'A' would start
        // from the 1.01 left by 'a', and the redisplay count would keep growing.
        SetUp();
        sceneKeyboard(c.key, 0, 0);
        EXPECT_EQ(track.*c.field, c.expected) << c.key;
        EXPECT_EQ(standin::count("glutPostRedisplay"), 1) << c.key;
        TrackParams untouched{};
        // A fresh set with just this field changed, compared byte by byte, shows a change in any
        // other field, even one the table above does not name.
        untouched.*c.field = c.expected;
        EXPECT_EQ(0, std::memcmp(&track, &untouched, sizeof track)) << c.key << " changed more";
    }
}

TEST_F(SceneKeys, FactorIsTheSinglePrecisionConstant) {
    // 1.01f widens to 1.0099999904632568; a double 1.01 gives another float.
    TrackParams t;
    t.speed = 0.3f;
    applySceneKey(t, 'v');
    EXPECT_EQ(t.speed, 0.3f * 1.01f);
    EXPECT_EQ(double(1.01f), 1.0099999904632568);
}

TEST_F(SceneKeys, SphereCountHasAFloorOfOne) {
    sceneKeyboard('+', 0, 0);
    EXPECT_EQ(track.sphereCount, 41);
    track.sphereCount = 1;
    standin::reset();
    sceneKeyboard('-', 0, 0);
    EXPECT_EQ(track.sphereCount, 1);
    EXPECT_EQ(standin::count("glutPostRedisplay"), 1) << "still redisplays at the floor";
    // The count is already 1, so each of these presses meets the floor. The spheres are spaced by
    // the lap divided by their count, so a count of 0 would leave no usable spacing.
    for (int i = 0; i < 100; ++i)
        sceneKeyboard('-', 0, 0);
    EXPECT_EQ(track.sphereCount, 1);
}

TEST_F(SceneKeys, SpaceTogglesTheIdleCallbackWithoutRedisplay) {
    sceneKeyboard(' ', 0, 0);
    EXPECT_EQ(track.animating, 0);
    // The view module sees the key first and reads the modifiers, hence the call before
    // glutIdleFunc. Stopping here on a mismatch keeps the index below from reaching a different
    // call or none.
    ASSERT_EQ(standin::sequence(), "glutGetModifiers glutIdleFunc");
    // A null idle function makes GLUT stop calling back. The animation is on by default, so the
    // first space pauses it and the second registers advanceScene again.
    EXPECT_EQ(standin::calls[1].pointer, nullptr);
    standin::reset();
    sceneKeyboard(' ', 0, 0);
    EXPECT_EQ(track.animating, 1);
    ASSERT_EQ(standin::count("glutIdleFunc"), 1);
    EXPECT_EQ(standin::named("glutIdleFunc")[0].pointer,
              reinterpret_cast<const void *>(&advanceScene));
    EXPECT_EQ(standin::count("glutPostRedisplay"), 0);
}

TEST_F(SceneKeys, UnknownKeysDoNothing) {
    for (int key : {int('b'), int('q'), int('0'), 9, 13, 127, 200})
        sceneKeyboard(key, 0, 0);
    TrackParams fresh{};
    EXPECT_EQ(0, std::memcmp(&track, &fresh, sizeof track));
    EXPECT_EQ(standin::count("glutPostRedisplay"), 0);
    EXPECT_EQ(standin::count("glutIdleFunc"), 0);
}

TEST_F(SceneKeys, ViewKeysNeverReachTheSceneTable) {
    for (unsigned char key : {'x', 'X', 'y', 'Y', 'z', 'Z'})
        sceneKeyboard(key, 0, 0);
    // viewKey asks for no redisplay itself; the callback adds one for each key the view consumes,
    // six here.
    EXPECT_EQ(standin::count("glutPostRedisplay"), 6);
    TrackParams fresh{};
    EXPECT_EQ(0, std::memcmp(&track, &fresh, sizeof track));
    // Shift+Enter is taken by the view module; plain Enter falls through to
    // the scene table, which ignores it.
    standin::reset();
    standin::modifiers = GLUT_ACTIVE_SHIFT;
    sceneKeyboard(13, 0, 0);
    EXPECT_EQ(standin::count("glutPostRedisplay"), 1);
    // The reset also clears the held modifier, which makes the next Enter a plain one.
    standin::reset();
    sceneKeyboard(13, 0, 0);
    EXPECT_EQ(standin::count("glutPostRedisplay"), 0);
}

TEST_F(SceneKeys, ModifiersPlayNoPartInTheSceneTable) {
    standin::modifiers = GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT;
    sceneKeyboard('+', 0, 0);
    sceneKeyboard('r', 0, 0);
    EXPECT_EQ(track.sphereCount, 41);
    EXPECT_EQ(track.turnRadius, 8.0f * 1.01f);
}

TEST_F(SceneKeys, SeventyUpsAndDownsReturnToTheStart) {
    for (int i = 0; i < 70; ++i)
        applySceneKey(track, 'r');
    EXPECT_NEAR(track.turnRadius / 8.0f, 2.007, 1e-3);
    for (int i = 0; i < 70; ++i)
        applySceneKey(track, 'R');
    // Each press rounds, so the way back need not end on exactly 8. The tolerance grants each of
    // the 70 up and down pairs a relative error of about one float step, 1.2e-7, or 6.7e-5 in all.
    EXPECT_NEAR(track.turnRadius, 8.0f, 8.0f * 70 * 1.2e-7);
    EXPECT_NE(track.turnRadius, 0.0f);
}

} // namespace
