// Classification of the held Shift, Ctrl and Alt keys.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "support/gl_standin.h"
#include "view/modifier_modes.h"

namespace {

using namespace tavrolin;

TEST(ModifierMode, AllEightCombinations) {
    const int S = GLUT_ACTIVE_SHIFT, C = GLUT_ACTIVE_CTRL, A = GLUT_ACTIVE_ALT;
    struct Case {
        int bits, mode;
    } cases[] = {
        {0, MODE_NONE},           {S, MODE_SHIFT},
        {C, MODE_CTRL},           {A, MODE_ALT},
        {S | C, MODE_SHIFT_CTRL}, {S | A, MODE_SHIFT},
        {C | A, MODE_CTRL_ALT},   {S | C | A, MODE_CTRL_ALT},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modifierModeFromBits(c.bits), c.mode) << "bits " << c.bits;
        standin::reset();
        standin::modifiers = c.bits;
        EXPECT_EQ(viewModifierMode(), c.mode) << "bits " << c.bits;
    }
    EXPECT_EQ(MODE_NONE, 0);
    EXPECT_EQ(MODE_SHIFT, 1);
    EXPECT_EQ(MODE_SHIFT_CTRL, 2);
    EXPECT_EQ(MODE_CTRL, 3);
    EXPECT_EQ(MODE_ALT, 4);
    EXPECT_EQ(MODE_CTRL_ALT, 5);
}

// freeglut 3.4 adds a bit for Super (GLUT_ACTIVE_SUPER), which 3.2 lacks.
const int SUPER_BIT = 8;
#ifdef GLUT_ACTIVE_SUPER
static_assert(GLUT_ACTIVE_SUPER == SUPER_BIT, "freeglut's Super bit");
#endif

TEST(ModifierMode, OtherBitsAreIgnored) {
    // An extra bit must not hide the known ones: with Alt's 4 the argument is 12, which still
    // counts as Alt alone.
    EXPECT_EQ(modifierModeFromBits(SUPER_BIT), MODE_NONE);
    EXPECT_EQ(modifierModeFromBits(SUPER_BIT | GLUT_ACTIVE_ALT), MODE_ALT);
}

} // namespace
