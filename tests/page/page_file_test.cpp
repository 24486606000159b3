// The built page as a file: one file, small, with everything it runs inside
// it (that it runs opened from the disk, every browser's WebStart and WebEnd
// show). No browser is needed, so this is one of the quick tests; where the
// page has not been built (scripts/test --fast builds no page), it is skipped
// and says so.
#include <gtest/gtest.h>

#include "docs/control_tables.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The page's tables are docs/controls.tsv's rows for the page, written in
// when it was built: a page built from an older table, or from the template
// alone, fails here.
TEST(WebBuild, ThePageListsTheControlsOfTheTable) {
    const std::filesystem::path page = TAVROLIN_WEB_DIR "/tavrolin.html";
    if (!std::filesystem::exists(page))
        GTEST_SKIP() << page << " is not built: scripts/web builds it (scripts/test does)";
    std::ifstream in(page), table(TAVROLIN_SOURCE_DIR "/docs/controls.tsv"),
        keyTable(TAVROLIN_SOURCE_DIR "/docs/keys.tsv");
    std::ostringstream all, rows, keyRows;
    all << in.rdbuf();
    rows << table.rdbuf();
    keyRows << keyTable.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> faults;
    const std::vector<Key> keys = parseKeys(keyRows.str(), faults);
    const std::vector<Control> controls = parseControls(rows.str(), keys, faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    for (const char *mark : {"@KEY_ROWS@", "@MOUSE_ROWS@", "@TOUCH_ROWS@"})
        EXPECT_EQ(text.find(mark), std::string::npos) << "the page still has " << mark;
    for (const Control &c : controls) {
        std::string effect;
        for (const char ch : c.effect)
            effect += ch == '"' ? std::string("&quot;") : std::string(1, ch);
        const bool listed = text.find("<td>" + effect + "</td></tr>") != std::string::npos;
        EXPECT_EQ(listed, c.onPage) << "\"" << c.input << " | " << c.effect << "\" is "
                                    << (listed ? "" : "not ") << "on the page";
    }
}

// The page's script was joined from its parts when it was built, with the
// key table's codes: a page built from the template alone, or from an older
// key table, fails here.
TEST(WebBuild, ThePageHoldsItsScriptWithTheKeyTablesCodes) {
    const std::filesystem::path page = TAVROLIN_WEB_DIR "/tavrolin.html";
    if (!std::filesystem::exists(page))
        GTEST_SKIP() << page << " is not built: scripts/web builds it (scripts/test does)";
    std::ifstream in(page), keyTable(TAVROLIN_SOURCE_DIR "/docs/keys.tsv");
    std::ostringstream all, keyRows;
    all << in.rdbuf();
    keyRows << keyTable.rdbuf();
    const std::string text = all.str();
    EXPECT_EQ(text.find("@PAGE_SCRIPT@"), std::string::npos) << "the page has no script";
    for (const auto &part : std::filesystem::directory_iterator(TAVROLIN_SOURCE_DIR "/web/page"))
        EXPECT_NE(text.find("// ---- " + part.path().filename().string() + "\n"), std::string::npos)
            << "the page's script lacks " << part.path();
    std::vector<std::string> faults;
    const std::vector<Key> keys = parseKeys(keyRows.str(), faults);
    ASSERT_TRUE(faults.empty()) << faults.front();
    const size_t at = text.find("var KEY_CODES = {");
    ASSERT_NE(at, std::string::npos) << "the page has no key codes";
    const std::string codes = text.substr(at, text.find("};", at) - at) + ",";
    for (const Key &k : keys)
        EXPECT_EQ(codes.find("'" + k.event + "': " + std::to_string(k.code) + ","),
                  k.code > 0 ? codes.find("'" + k.event + "': ") : std::string::npos)
            << k.name << " in " << codes;
}

} // namespace
