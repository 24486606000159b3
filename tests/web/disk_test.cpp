// The page as one file: built as one, small, and running opened straight
// from the disk, with no web server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app.h"
#include "browser.h"
#include "lighting.h"

namespace {

const int SPHERES = 40;
const double R = 8, L = 37;
// The page's size limit: what a visitor downloads before the first frame.
const std::uintmax_t MAX_PAGE_BYTES = 300 * 1024;

// scripts/web leaves the page and nothing else beside it: no script or
// WebAssembly file that the page would load.
TEST(WebBuild, ThePageIsOneFileOfAtMost300KB) {
    const std::filesystem::path page = builtPage();
    ASSERT_TRUE(std::filesystem::exists(page)) << page << ": build the page with scripts/web";
    EXPECT_LE(std::filesystem::file_size(page), MAX_PAGE_BYTES) << page << " has grown too large";
    for (const auto &entry : std::filesystem::directory_iterator(page.parent_path()))
        EXPECT_EQ(entry.path().filename(), "tavrolin.html")
            << "the page's folder holds " << entry.path() << " as well";
    const std::string text = readFile(page.string());
    EXPECT_NE(text.find("data:application/octet-stream;base64,AGFzbQ"), std::string::npos)
        << "the WebAssembly is not inside the page";
    EXPECT_EQ(text.find(".wasm\""), std::string::npos) << "the page names a .wasm file";
    EXPECT_EQ(text.find("<script src="), std::string::npos) << "the page loads a script file";
}

struct WebDisk : BrowserTest {};

TEST_F(WebDisk, OpenedAsAFileItRunsTakesKeysAndEnds) {
    PageOptions options;
    options.fromDisk = true;
    ASSERT_NO_FATAL_FAILURE(openPage(browser, options));
    EXPECT_EQ(windowTitle(app), "Tavrolin");
    ASSERT_FALSE(waitUntilPictureChanges(app, capture(app)).empty()) << "the spheres do not move";

    const Picture p = pauseConfirmedByExtraSphere(app, SPHERES);
    EXPECT_EQ(spheresOnTrack(p, SPHERES, R, L), "");
    const WorldMap map = worldMap(300, 150);
    const LitScene scene = trackScene(map, {}, SPHERES, 1, phaseFromDiscs(p, SPHERES));
    EXPECT_EQ(shadingMismatch(p, scene, 0.2, 1000), "");

    key(app, "plus");
    waitUntilSettledPicturePasses(
        app, [](const Picture &q) { return spheresOnTrack(q, SPHERES + 1, R, L); });

    key(app, "Escape");
    EXPECT_TRUE(waitUntil([&] { return windowTitle(app) == "Tavrolin (ended)"; }, 10))
        << "the title is \"" << windowTitle(app) << "\"";
}

} // namespace
