// The program's start up to its callbacks, as the program, the benchmark and
// the GL tests share it: the GLUT and GL calls in order with their arguments,
// and the view's box and pan gain.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <ostream>
#include <string>

#include "scene/startup.h"
#include "support/gl_standin.h"
#include "view/view_state.h"

namespace {

using namespace tavrolin;

const char *const WINDOW_CALLS = "glutInit glutInitDisplayMode glutInitWindowSize "
                                 "glutInitWindowPosition glutCreateWindow";
const char *const FIXED_STATE_CALLS = "glClearColor glEnable glEnable glEnable glDepthFunc "
                                      "glShadeModel glEnable glEnable";
const char *const MENU_CALLS = "glutCreateMenu glutAddMenuEntry glutAttachMenu";

struct StartCase {
    const char *name;
    SceneMenu menu;
    std::string calls;
};

const StartCase START_CASES[] = {
    {"WithMenu", SCENE_WITH_MENU,
     std::string(WINDOW_CALLS) + " " + FIXED_STATE_CALLS + " " + MENU_CALLS},
    {"WithoutMenu", SCENE_WITHOUT_MENU, std::string(WINDOW_CALLS) + " " + FIXED_STATE_CALLS},
};

void PrintTo(const StartCase &c, std::ostream *os) {
    *os << c.name;
}

struct SceneStart : ::testing::TestWithParam<StartCase> {
    void SetUp() override {
        standin::reset();
        // Far from what the start sets, so that a missing step shows.
        viewState = ViewState{};
        viewState.panGain = 3.0f;
    }
};

TEST_P(SceneStart, OpensTheWindowThenSetsTheStateInTheProgramsOrder) {
    const StartCase &c = GetParam();
    int argc = 2;
    char name[] = "tavrolin", option[] = "-sync";
    char *argv[] = {name, option, nullptr};
    const char *title = "Tavrolin";
    openSceneWindow(&argc, argv, title, c.menu);

    // The window exists before any GL call, and the menu comes after the
    // fixed state, as in the program.
    ASSERT_EQ(standin::sequence(), c.calls);
    EXPECT_EQ(standin::named("glutInit")[0].args, (std::vector<double>{2}));
    EXPECT_EQ(standin::named("glutInitDisplayMode")[0].args,
              (std::vector<double>{GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH}));
    EXPECT_EQ(standin::named("glutInitWindowSize")[0].args, (std::vector<double>{300, 150}));
    EXPECT_EQ(standin::named("glutInitWindowPosition")[0].args, (std::vector<double>{50, 50}));
    EXPECT_EQ(standin::named("glutCreateWindow")[0].pointer, title);
    if (c.menu == SCENE_WITH_MENU) {
        EXPECT_EQ(standin::named("glutAttachMenu")[0].args,
                  (std::vector<double>{GLUT_RIGHT_BUTTON}));
    }

    // The view box that reshape fits to the window, and a pan that follows
    // the pointer pixel for pixel.
    EXPECT_EQ(viewState.boxLeft, -15);
    EXPECT_EQ(viewState.boxRight, 15);
    EXPECT_EQ(viewState.boxBottom, -15);
    EXPECT_EQ(viewState.boxTop, 15);
    EXPECT_EQ(viewState.boxNear, -100);
    EXPECT_EQ(viewState.boxFar, 100);
    EXPECT_EQ(viewState.panGain, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Menus, SceneStart, ::testing::ValuesIn(START_CASES),
                         [](const ::testing::TestParamInfo<StartCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
