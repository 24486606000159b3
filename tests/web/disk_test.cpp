// The page as one file, small, with everything it runs inside it (that it
// runs opened from the disk, every browser's WebStart and WebEnd show).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/app.h"
#include "browser.h"

namespace {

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

} // namespace
