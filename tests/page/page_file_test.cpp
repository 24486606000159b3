// The built page as a file: one file, small, with everything it runs inside
// it (that it runs opened from the disk, every browser's WebStart and WebEnd
// show). No browser is needed, so this is one of the quick tests; where the
// page has not been built (scripts/test --fast builds no page), it is skipped
// and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The page's size limit: what a visitor downloads before the first frame.
const std::uintmax_t MAX_PAGE_BYTES = 300 * 1024;

// scripts/web leaves the page and nothing else beside it: no script or
// WebAssembly file that the page would load.
TEST(WebBuild, ThePageIsOneFileOfAtMost300KB) {
    const std::filesystem::path page = TAVROLIN_WEB_DIR "/tavrolin.html";
    if (!std::filesystem::exists(page))
        GTEST_SKIP() << page << " is not built: scripts/web builds it (scripts/test does)";
    EXPECT_LE(std::filesystem::file_size(page), MAX_PAGE_BYTES) << page << " has grown too large";
    for (const auto &entry : std::filesystem::directory_iterator(page.parent_path()))
        EXPECT_EQ(entry.path().filename(), "tavrolin.html")
            << "the page's folder holds " << entry.path() << " as well";
    std::ifstream in(page);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    EXPECT_NE(text.find("data:application/octet-stream;base64,AGFzbQ"), std::string::npos)
        << "the WebAssembly is not inside the page";
    EXPECT_EQ(text.find(".wasm\""), std::string::npos) << "the page names a .wasm file";
    EXPECT_EQ(text.find("<script src="), std::string::npos) << "the page loads a script file";
}

} // namespace
