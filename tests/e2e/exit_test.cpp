// The two ways out: Escape, and "Quitter" in the right-button pop-up menu.
// Both end the process with status 0.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/app.h"

using harness::now;

namespace {

std::string point(int x, int y) {
    return std::to_string(x) + " " + std::to_string(y);
}

bool menuOpen(const App &app, unsigned long id) {
    for (const TopWindow &w : mappedTopWindows())
        if (w.id == id && w.id != app.window) return true;
    return false;
}

struct Exit : AppTest {};

TEST_F(Exit, EscapeEndsWithStatusZero) {
    key(app, "Escape");
    ASSERT_TRUE(waitForExit(app, 10)) << "still running after Escape";
    EXPECT_EQ(app.exitStatus, 0);
}

// Keys that are not Escape leave the program running; Escape then still
// works, also with a modifier held.
TEST_F(Exit, OtherKeysDoNotQuitAndEscapeWorksWithModifiers) {
    key(app, "Return shift+Return q Q Tab BackSpace Delete F1 Home End");
    // The space after them pauses the animation only once they have all
    // been handled.
    const Picture paused = pauseAndSettle(app);
    EXPECT_GT(drawnPixels(paused), 0);
    EXPECT_TRUE(isRunning(app));
    key(app, "ctrl+Escape");
    ASSERT_TRUE(waitForExit(app, 10)) << "still running after Ctrl+Escape";
    EXPECT_EQ(app.exitStatus, 0);
}

// How the user picks "Quitter".
struct MenuGesture {
    const char *name;
    // Press the right button, move onto the entry and release there.
    // freeglut 3.4 compares the release position relative to the program's
    // window with the menu's place on the screen, so this gesture reaches the
    // entry only while the window sits at the screen's origin.
    bool pressDragRelease;
    int entryButton; // for a click on the open menu: 1 left, 3 right
};

void PrintTo(const MenuGesture &g, std::ostream *os) {
    *os << g.name;
}

struct MenuExit : Exit, ::testing::WithParamInterface<MenuGesture> {
    bool buttonHeld = false;
    void TearDown() override {
        // A test that stopped half-way must not leave the button down for
        // the next one.
        if (buttonHeld) xdotool("mouseup 3");
        Exit::TearDown();
    }
};

TEST_P(MenuExit, QuitterEndsWithStatusZero) {
    const MenuGesture &gesture = GetParam();
    if (gesture.pressDragRelease) {
        xdotool("windowmove " + std::to_string(app.window) + " 0 0");
        const double deadline = now() + 10;
        while (geometry(app).x != 0 || geometry(app).y != 0)
            ASSERT_LT(now(), deadline) << "the window did not move";
    }
    const Geometry g = geometry(app);
    const int px = g.x + g.width / 2, py = g.y + g.height / 2;
    xdotool("mousemove " + point(px, py));
    xdotool(gesture.pressDragRelease ? "mousedown 3" : "click 3");
    buttonHeld = gesture.pressDragRelease;

    const TopWindow menu = waitForMenu(app);
    ASSERT_NE(menu.id, 0ul) << "no pop-up menu after the right button";
    // The menu opens at the pointer, one small entry high.
    EXPECT_NEAR(menu.geometry.x, px, 3);
    EXPECT_NEAR(menu.geometry.y, py, 3);
    EXPECT_GT(menu.geometry.width, menu.geometry.height);
    EXPECT_LT(menu.geometry.height, 60);

    // With the menu open the program goes on: the spheres keep moving.
    const Picture before = capture(app);
    EXPECT_FALSE(waitUntilPictureChanges(app, before, 5).empty())
        << "the scene froze under the menu";
    EXPECT_TRUE(isRunning(app));
    EXPECT_TRUE(menuOpen(app, menu.id));

    const std::string entry = point(menu.geometry.x + menu.geometry.width / 2,
                                    menu.geometry.y + menu.geometry.height / 2);
    xdotool("mousemove " + entry);
    if (gesture.pressDragRelease) {
        xdotool("mouseup 3");
        buttonHeld = false;
    } else {
        xdotool("click " + std::to_string(gesture.entryButton));
    }
    ASSERT_TRUE(waitForExit(app, 10)) << "still running after choosing Quitter";
    EXPECT_EQ(app.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Gestures, MenuExit,
                         ::testing::Values(MenuGesture{"LeftClickOnEntry", false, 1},
                                           MenuGesture{"RightClickOnEntry", false, 3},
                                           MenuGesture{"DragOntoEntryAtOrigin", true, 3}),
                         [](const ::testing::TestParamInfo<MenuGesture> &i) {
                             return std::string(i.param.name);
                         });

} // namespace
