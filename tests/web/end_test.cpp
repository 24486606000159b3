// The end of the program in the page: Escape, or "Quitter" in the menu the
// right button opens on the canvas. The loop stops with the last picture
// left on the canvas, the page says that Tavrolin has ended and its title
// says so too, and keys no longer reach the program.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/app.h"
#include "support/scene_sizes.h"
#include "browser.h"
#include "page_words.h"

using harness::nap;

namespace {

struct Ending {
    const char *name;
    bool menu; // "Quitter" in the menu, else Escape
    PageSetup page;
};

void PrintTo(const Ending &e, std::ostream *os) {
    *os << e.name << "_" << setupName(e.page);
}

// Escape in every browser both over http and from a file; the menu in every
// browser over http.
std::vector<Ending> endings() {
    std::vector<Ending> all;
    for (const PageSetup &page : everyBrowserAndAddress())
        all.push_back({"Escape", false, page});
    for (const PageSetup &page : everyBrowser(OVER_HTTP))
        all.push_back({"Quitter", true, page});
    return all;
}

struct WebEnd : PageTest, ::testing::WithParamInterface<Ending> {
    PageSetup pageSetup() const override { return GetParam().page; }
};

TEST_P(WebEnd, StopsTheLoopKeepsThePictureAndSaysSo) {
    EXPECT_NE(endedShown(captureWindow(app), app), "") << "the end is told before it comes";
    if (GetParam().menu) {
        // A browser's own context menu would be a pop-up window; the
        // program's menu is drawn inside the page.
        const std::set<unsigned long> popUpsBefore = mappedPopUps();
        const int px = 150, py = 75; // inside the track, on the background
        drive(app, px, py, "click 3");
        const int wx = app.areaX + px, wy = app.areaY + py;
        Box box;
        ASSERT_TRUE(waitUntil(
            [&] {
                box = menuBox(captureWindow(app), wx, wy, 200, 80);
                return box.width() > 30 && box.height() > 15;
            },
            10))
            << "no menu below and right of the pointer";
        EXPECT_LE(box.minX - wx, 6) << "the menu opens at the pointer";
        EXPECT_LE(box.minY - wy, 6) << "the menu opens at the pointer";
        EXPECT_EQ(mappedPopUps(), popUpsBefore) << "the browser's context menu opened";
        xdotool("mousemove " + std::to_string(geometry(app).x + (box.minX + box.maxX) / 2) + " " +
                std::to_string(geometry(app).y + (box.minY + box.maxY) / 2) + " click 1");
    } else {
        key(app, "Escape");
    }
    ASSERT_TRUE(waitUntil([&] { return windowTitle(app).find("ended") != std::string::npos; }, 10))
        << "the title is still \"" << windowTitle(app) << "\"";
    std::string problem;
    EXPECT_TRUE(
        waitUntil([&] { return (problem = endedShown(captureWindow(app), app)).empty(); }, 10))
        << problem;

    // The last frame drawn stays: the spheres where they were, and no menu.
    const Picture last = waitUntilPictureSettles(app);
    EXPECT_EQ(spheresOnTrack(last, SPHERES, R0, L0), "");
    nap(1);
    EXPECT_EQ(capture(app), last) << "the spheres still move";
    // The loop no longer draws, so a key the program took would leave the
    // picture as it is; the page's own answer tells: the program takes the
    // Page keys while it runs, and only once they are the browser's again
    // does the page scroll.
    EXPECT_EQ(pageKeysScroll(app), "") << "keys still reach the program";
}

INSTANTIATE_TEST_SUITE_P(Ways, WebEnd, ::testing::ValuesIn(endings()),
                         [](const ::testing::TestParamInfo<Ending> &i) {
                             return std::string(i.param.name) + "_" + setupName(i.param.page);
                         });

} // namespace
