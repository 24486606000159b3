// The program under a real window manager, as a desktop user meets it:
// openbox, running on the test program's own X server, frames the window with a
// title bar whose buttons close, iconify and maximise it, and the pop-up
// menu opens inside that frame. scripts/lib/openbox.xml fixes openbox's theme
// (Clearlooks) and title bar layout, so the buttons are where these tests
// click.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/app.h"
#include "support/lighting.h"
#include "support/scene_sizes.h"

namespace {

// The title bar's buttons, counted from its right end.
enum Button { CLOSE = 0, MAXIMISE = 1, ICONIFY = 2 };

struct WindowManager : AppTest {
    // The frame's sizes round the window: left, right, top (the title bar)
    // and bottom.
    std::vector<long> frame() const { return cardinals(app, "_NET_FRAME_EXTENTS"); }

    // Clicks a title bar button. Measured with Clearlooks: the buttons are
    // 16 pixels apart, the close button's centre 11 pixels in from the
    // frame's right end, all halfway down the title bar.
    void click(Button b) {
        const std::vector<long> f = frame();
        ASSERT_EQ(f.size(), 4u) << "the window has no frame: no window manager runs";
        const Geometry g = geometry(app);
        const long right = g.x + g.width + f[1], top = g.y - f[2];
        xdotool("mousemove " + std::to_string(right - 11 - 16 * b) + " " +
                std::to_string(top + f[2] / 2) + " click 1");
    }

    std::string describe() const {
        std::ostringstream out;
        const Geometry g = geometry(app);
        out << "window " << g.width << "x" << g.height << " at (" << g.x << ", " << g.y << ")"
            << (isViewable(app) ? "" : ", not viewable") << ", frame";
        for (long v : frame())
            out << ' ' << v;
        return out.str();
    }

    // Waits until the window is `w` x `h` pixels.
    void expectSize(int w, int h, const char *after) {
        EXPECT_TRUE(waitUntil(
            [&] {
                const Geometry g = geometry(app);
                return g.width == w && g.height == h;
            },
            10))
            << "not " << w << "x" << h << " after " << after << ": " << describe();
    }

    // Waits until the window shows the paused spheres at `phase`, lit as
    // they should be, fitted to the window's present size.
    void expectSpheres(double phase, const char *after) {
        const Geometry g = geometry(app);
        const PictureCheck lit = litScene(worldMap(g.width, g.height), {}, SPHERES, phase);
        waitUntilSettledPicturePasses(app, [&](const Picture &p) {
            if (p.width != g.width || p.height != g.height) return describe();
            return lit(p);
        });
        if (HasFailure()) ADD_FAILURE() << "after " << after;
    }
};

// freeglut asks for WM_DELETE_WINDOW; the close button sends it, and
// freeglut's default answer is to end the process with status 0.
TEST_F(WindowManager, CloseButtonEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(click(CLOSE));
    ASSERT_TRUE(waitForExit(app, 10)) << "still running after the close button; " << describe();
    EXPECT_EQ(app.exitStatus, 0);
}

TEST_F(WindowManager, IconifyAndRestoreKeepThePictureAndTheMotion) {
    ASSERT_NO_FATAL_FAILURE(click(ICONIFY));
    ASSERT_TRUE(waitUntil([&] { return !isViewable(app); }, 10))
        << "still shown after the iconify button; " << describe();
    ASSERT_TRUE(isRunning(app)) << "iconified, the program ended";
    // Restored as a task bar does it: by asking the manager to activate it.
    xdotool("windowactivate " + std::to_string(app.window));
    ASSERT_TRUE(waitUntil([&] { return isViewable(app); }, 10)) << "not restored; " << describe();
    expectSize(300, 150, "restoring");
    const Picture shown = capture(app);
    EXPECT_FALSE(waitUntilPictureChanges(app, shown).empty())
        << "the spheres stand still after restoring";
    const Picture paused = pauseConfirmedByExtraSphere(app, SPHERES);
    EXPECT_EQ(spheresOnTrack(paused, SPHERES, R0, L0), "");
    expectSpheres(phaseFromDiscs(paused, SPHERES), "restoring");
}

// Maximised, the window is wider than tall, so the view box keeps its
// height of 30 units and widens: the spheres are a thirtieth of the height
// in radius and the track runs out at both sides. The maximise button
// pressed again brings back 300 x 150 and the first picture.
TEST_F(WindowManager, MaximiseFitsThePictureToTheNewSize) {
    const Picture start = pauseConfirmedByExtraSphere(app, SPHERES);
    const double phase = phaseFromDiscs(start, SPHERES);
    ASSERT_NO_FATAL_FAILURE(click(MAXIMISE));
    ASSERT_TRUE(waitUntil(
        [&] {
            const Geometry g = geometry(app);
            return g.width > 1000 && g.height > 800;
        },
        10))
        << "not maximised; " << describe();
    expectSpheres(phase, "maximising");

    ASSERT_NO_FATAL_FAILURE(click(MAXIMISE));
    expectSize(300, 150, "the maximise button pressed again");
    expectSpheres(phase, "unmaximising");
    key(app, "space");
    EXPECT_FALSE(waitUntilPictureChanges(app, capture(app)).empty())
        << "the spheres do not move again";
}

// The pop-up menu by click, then click, in the framed window.
TEST_F(WindowManager, MenuByClickThenClickQuits) {
    const Geometry g = geometry(app);
    xdotool("mousemove " + std::to_string(g.x + g.width / 2) + " " +
            std::to_string(g.y + g.height / 2) + " click 3");
    const TopWindow menu = waitForMenu(app);
    ASSERT_NE(menu.id, 0ul) << "no pop-up menu after a right click; " << describe();
    xdotool("mousemove " + std::to_string(menu.geometry.x + menu.geometry.width / 2) + " " +
            std::to_string(menu.geometry.y + menu.geometry.height / 2) + " click 1");
    ASSERT_TRUE(waitForExit(app, 10)) << "still running after clicking Quitter";
    EXPECT_EQ(app.exitStatus, 0);
}

} // namespace
