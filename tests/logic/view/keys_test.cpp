// View keys, navigation keys, Escape and the menu.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <cstdio>

#include "support/gl_standin.h"
#include "support/view_compare.h"
#include "view/modifier_modes.h"
#include "view/view_state.h"

namespace {

using namespace tavrolin;

const int S = GLUT_ACTIVE_SHIFT, C = GLUT_ACTIVE_CTRL, A = GLUT_ACTIVE_ALT;

struct ViewKeys : ::testing::Test {
    void SetUp() override {
        viewState = ViewState{};
        standin::reset();
    }
    int key(unsigned char k, int modifiers = 0) {
        // viewKey has no modifier argument and asks glutGetModifiers instead, so the value must be
        // in place before the call. The result is 1 when the view consumed the key and 0 when it
        // is left to the caller.
        standin::modifiers = modifiers;
        return viewKey(k, 10, 20);
    }
    int special(int k, int modifiers = 0) {
        standin::modifiers = modifiers;
        return viewSpecialKey(k, 10, 20);
    }
};

TEST_F(ViewKeys, LettersTurnTwoDegreesWhateverTheModifiers) {
    for (int mods : {0, S, C, A, S | C, C | A}) {
        // The angles add up from key to key, so each modifier set has to start again from zero.
        SetUp();
        EXPECT_EQ(key('x', mods), 1);
        EXPECT_EQ(key('y', mods), 1);
        EXPECT_EQ(key('y', mods), 1);
        EXPECT_EQ(key('Z', mods), 1);
        EXPECT_EQ(viewState.keyRotX, 2);
        EXPECT_EQ(viewState.keyRotY, 4);
        EXPECT_EQ(viewState.keyRotZ, -2);
        // A sum of 3 means that all three keys were consumed. C++ does not fix the order in which
        // the operands run, but each key turns a different axis, so the angles come out the same:
        // x from 2 to 0, y from 4 to 2, z from -2 to 0.
        EXPECT_EQ(key('X', mods) + key('Y', mods) + key('z', mods), 3);
        EXPECT_EQ(viewState.keyRotX, 0);
        EXPECT_EQ(viewState.keyRotY, 2);
        EXPECT_EQ(viewState.keyRotZ, 0);
        EXPECT_EQ(viewState.mode, modifierModeFromBits(mods));
    }
    EXPECT_EQ(standin::count("glutPostRedisplay"), 0) << "the caller redisplays";
}

TEST_F(ViewKeys, FortyFiveXMakeNinety) {
    for (int i = 0; i < 45; ++i)
        key('x');
    EXPECT_EQ(viewState.keyRotX, 90);
}

TEST_F(ViewKeys, KeysOutsideTheRangeAreNotConsumedButSetTheMode) {
    for (int k : {0, 8, 9, 13, 26, 123, 127, 200, 255}) {
        // The mode starts at a value that Alt alone does not give, so MODE_ALT afterwards proves
        // that even an unconsumed key writes it. Code 27 is absent from the list because Escape
        // would end the process.
        viewState.mode = MODE_CTRL_ALT;
        EXPECT_EQ(key(k, A), 0) << k;
        EXPECT_EQ(viewState.mode, MODE_ALT) << k;
    }
    for (int k : {' ', '+', '-', '0', 'a', 'A', 'r', 'w', 'W'})
        EXPECT_EQ(key(k), 0) << char(k);
    EXPECT_EQ(viewState.keyRotX + viewState.keyRotY + viewState.keyRotZ, 0);
}

TEST_F(ViewKeys, EnterIsConsumedOnlyWithShiftMode) {
    // Shift with Alt still counts as Shift mode, while Ctrl added to Shift, with or without Alt,
    // does not.
    struct Case {
        int mods, consumed;
    } cases[] = {{S, 1}, {S | A, 1}, {0, 0},     {C, 0},
                 {A, 0}, {S | C, 0}, {C | A, 0}, {S | C | A, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(key(13, c.mods), c.consumed) << "modifiers " << c.mods;
    EXPECT_EQ(viewState.keyRotX + viewState.keyRotY + viewState.keyRotZ, 0);
}

// The hooks write to stderr because that is the stream EXPECT_EXIT matches against its pattern.
void sayEscape() {
    std::fputs("escape hook\n", stderr);
}
void sayQuit() {
    std::fputs("menu hook\n", stderr);
}

TEST_F(ViewKeys, EscapeExitsWithZeroAfterTheHook) {
    // EXPECT_EXIT runs the key in a child process, so the exit does not end the test program. The
    // pattern "^$" demands an empty stderr, so this check has to come before the hook is set.
    EXPECT_EXIT(key(27), ::testing::ExitedWithCode(0), "^$");
    viewSetEscapeHook(sayEscape);
    EXPECT_EXIT(key(27, C), ::testing::ExitedWithCode(0), "escape hook");
}

TEST_F(ViewKeys, NavigationStepsOneOrTenDegrees) {
    struct Case {
        int key;
        float ViewState::*field;
        float sign;
    } cases[] = {
        {GLUT_KEY_LEFT, &ViewState::keyRotY, -1},    {GLUT_KEY_RIGHT, &ViewState::keyRotY, 1},
        {GLUT_KEY_UP, &ViewState::keyRotX, -1},      {GLUT_KEY_DOWN, &ViewState::keyRotX, 1},
        {GLUT_KEY_PAGE_UP, &ViewState::keyRotZ, -1}, {GLUT_KEY_PAGE_DOWN, &ViewState::keyRotZ, 1},
    };
    // Only Alt alone gives the step of 10: Left then turns keyRotY by -10, but with Ctrl and Alt
    // by -1. Shift alone, Shift with Alt, and Ctrl alone are absent because they do something
    // other than step.
    struct Mode {
        int mods;
        float step;
    } modes[] = {{0, 1}, {A, 10}, {S | C, 1}, {C | A, 1}, {S | C | A, 1}};
    for (const Mode &m : modes)
        for (const Case &c : cases) {
            SetUp();
            EXPECT_EQ(special(c.key, m.mods), 1);
            EXPECT_EQ(viewState.*c.field, c.sign * m.step) << c.key << " mods " << m.mods;
            // The sum equals the one expected step only if the other two axes have not added to
            // it.
            EXPECT_EQ(viewState.keyRotX + viewState.keyRotY + viewState.keyRotZ, c.sign * m.step);
        }
}

TEST_F(ViewKeys, ShiftNavigationIsConsumedWithoutChange) {
    // The loop relies on GLUT numbering the four arrows, Page Up and Page Down consecutively, from
    // 100 to 105.
    for (int k = GLUT_KEY_LEFT; k <= GLUT_KEY_PAGE_DOWN; ++k) {
        EXPECT_EQ(special(k, S), 1);
        EXPECT_EQ(special(k, S | A), 1);
    }
    ViewState fresh;
    // The mode is the one difference allowed from a fresh view. The last press held Shift and Alt,
    // which also maps to MODE_SHIFT.
    fresh.mode = MODE_SHIFT;
    EXPECT_TRUE(sameView(viewState, fresh));
}

TEST_F(ViewKeys, CtrlPresetsKeepPanAndZoom) {
    // With Ctrl the keys set absolute angles instead of adding a step: Right gives (0, 180, 0)
    // whatever the angles were before.
    struct Case {
        int key;
        float x, y, z;
    } cases[] = {
        {GLUT_KEY_LEFT, 0, 0, 0},   {GLUT_KEY_UP, 0, 0, 0},        {GLUT_KEY_RIGHT, 0, 180, 0},
        {GLUT_KEY_DOWN, 180, 0, 0}, {GLUT_KEY_PAGE_UP, 0, 0, 180}, {GLUT_KEY_PAGE_DOWN, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Every value starts away from zero, so a rotation that is not cleared or a pan or zoom
        // that is shows up. Untouched, rotX, rotY and rotZ would sum to 36.
        viewState.rotX = 11, viewState.rotY = 12, viewState.rotZ = 13;
        viewState.keyRotX = 21, viewState.keyRotY = 22, viewState.keyRotZ = 23;
        viewState.panX = 3, viewState.panY = 4, viewState.zoom = 2.5f;
        EXPECT_EQ(special(c.key, C), 1);
        EXPECT_EQ(viewState.keyRotX, c.x) << c.key;
        EXPECT_EQ(viewState.keyRotY, c.y) << c.key;
        EXPECT_EQ(viewState.keyRotZ, c.z) << c.key;
        EXPECT_EQ(viewState.rotX + viewState.rotY + viewState.rotZ, 0);
        EXPECT_EQ(viewState.panX, 3);
        EXPECT_EQ(viewState.panY, 4);
        EXPECT_EQ(viewState.zoom, 2.5f);
    }
}

TEST_F(ViewKeys, OtherSpecialKeysAreNeverConsumed) {
    for (int mods : {0, S, C, A, S | C, C | A})
        for (int k : {GLUT_KEY_F1, GLUT_KEY_F12, GLUT_KEY_HOME, GLUT_KEY_END, GLUT_KEY_INSERT,
                      GLUT_KEY_DELETE, 99, 106, 0}) {
            // The mode is overwritten first, so the check below shows that it is set from the
            // modifiers even when the key is not consumed. Codes 99 and 106 lie just outside the
            // navigation keys' 100 to 105.
            viewState.mode = -1;
            EXPECT_EQ(special(k, mods), 0) << k;
            EXPECT_EQ(viewState.mode, modifierModeFromBits(mods));
        }
}

TEST_F(ViewKeys, CallbackRedisplaysOnlyWhenConsumed) {
    viewSpecialCallback(GLUT_KEY_RIGHT, 0, 0);
    EXPECT_EQ(standin::count("glutPostRedisplay"), 1);
    viewSpecialCallback(GLUT_KEY_F1, 0, 0);
    viewSpecialCallback(GLUT_KEY_HOME, 0, 0);
    EXPECT_EQ(standin::count("glutPostRedisplay"), 1);
    EXPECT_EQ(viewState.keyRotY, 1);
}

// freeglut reports Shift, Ctrl and Alt themselves as special keys (and
// Super, from 3.4 on); the press of a modifier must not reclassify a drag
// already under way.
#ifdef GLUT_KEY_SUPER_R
const int LAST_MODIFIER_KEY = GLUT_KEY_SUPER_R;
#else
// The modifier keys have consecutive codes starting at GLUT_KEY_SHIFT_L, so the last one is enough
// to bound the loop below; without the Super keys that is the right Alt.
const int LAST_MODIFIER_KEY = GLUT_KEY_ALT_R;
#endif

TEST_F(ViewKeys, ModifierKeyPressesLeaveTheModeAlone) {
    viewState.mode = MODE_SHIFT;
    for (int k = GLUT_KEY_SHIFT_L; k <= LAST_MODIFIER_KEY; ++k) {
        // No modifier is reported as held, so a callback that classified this press would replace
        // MODE_SHIFT. The zero count of glutGetModifiers below shows that the modifiers are not
        // even read.
        standin::modifiers = 0;
        viewSpecialCallback(k, 0, 0);
        EXPECT_EQ(viewState.mode, MODE_SHIFT) << k;
    }
    EXPECT_EQ(standin::count("glutGetModifiers"), 0);
    EXPECT_EQ(standin::count("glutPostRedisplay"), 0);
}

TEST_F(ViewKeys, MenuHasOneQuitEntryOnTheRightButton) {
    viewCreateMenu();
    EXPECT_EQ(standin::sequence(), "glutCreateMenu glutAddMenuEntry glutAttachMenu");
    EXPECT_EQ(standin::calls[0].pointer, reinterpret_cast<const void *>(&viewMenuCallback));
    EXPECT_STREQ(static_cast<const char *>(standin::calls[1].pointer), "Quitter");
    // 0 is the value GLUT hands to viewMenuCallback when the entry is chosen, and the one that
    // callback treats as quit.
    EXPECT_EQ(standin::calls[1].args[0], 0);
    EXPECT_EQ(standin::calls[2].args[0], GLUT_RIGHT_BUTTON);
}

TEST_F(ViewKeys, MenuQuitExitsZeroOtherValuesRedisplay) {
    viewMenuCallback(3);
    EXPECT_EQ(standin::sequence(), "glutPostRedisplay");
    // As with Escape, the silent exit is checked before the hook is set. The menu has its own
    // hook, separate from the Escape one.
    EXPECT_EXIT(viewMenuCallback(0), ::testing::ExitedWithCode(0), "^$");
    viewSetMenuQuitHook(sayQuit);
    EXPECT_EXIT(viewMenuCallback(0), ::testing::ExitedWithCode(0), "menu hook");
}

} // namespace
