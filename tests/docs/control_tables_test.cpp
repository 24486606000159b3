// The keys, drags and touch gestures are written once, in docs/controls.tsv.
// The README's tables, which people read as source, must say the same: the
// check runs on the README as it is and on copies with one fault put in. The
// page's tables and buttons and the manual page's entries are written from
// the file by cmake/write_controls.cmake when they are built: it runs here on
// the real templates, with the file as it is and with rows changed or
// malformed.
#include "control_tables.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::string &path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readSource(const std::string &path) {
    return readFile(std::string(TAVROLIN_SOURCE_DIR) + "/" + path);
}

std::string joined(const std::vector<std::string> &faults) {
    std::string out;
    for (const std::string &f : faults)
        out += "\n  " + f;
    return out;
}

struct Sources {
    std::string keyTable;
    std::vector<Key> keys;
    std::string table;
    std::vector<Control> controls;
    std::string readme;
};

const Sources &sources() {
    static Sources s = [] {
        Sources loaded;
        std::vector<std::string> faults;
        loaded.keyTable = readSource("docs/keys.tsv");
        loaded.keys = parseKeys(loaded.keyTable, faults);
        loaded.table = readSource("docs/controls.tsv");
        loaded.controls = parseControls(loaded.table, loaded.keys, faults);
        EXPECT_TRUE(faults.empty()) << joined(faults);
        loaded.readme = readSource("README.md");
        return loaded;
    }();
    return s;
}

// `text` with its one `from` replaced by `to`; the case is void if `from`
// is not there exactly once.
std::string replaced(const std::string &text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "\"" << from << "\" is not in the text";
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "\"" << from << "\" is there twice";
    if (at == std::string::npos) return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// A folder of the test's own, removed with it.
class Written : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = std::string(TAVROLIN_TEST_TEMP) + "/controls-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(folder);
    }

    // Writes `table` into `templatePath` (from the sources) as `format`;
    // returns what was written, or "" with the script's words in `messages`.
    // With `keys`, the key table is that text instead of docs/keys.tsv.
    std::string write(const std::string &table, const std::string &templatePath,
                      const std::string &format, std::string *messages = nullptr,
                      const std::string *keys = nullptr) {
        const std::string tsv = folder + "/controls.tsv", out = folder + "/out." + format;
        std::ofstream(tsv) << table;
        return run("-DCONTROLS='" + tsv + "' -DTEMPLATE='" + TAVROLIN_SOURCE_DIR + "/" +
                       templatePath + "' -DFORMAT=" + format,
                   "write_controls", out, messages, keys);
    }
    // Runs cmake/SCRIPT.cmake with `arguments`, the key table and OUTPUT `out`.
    std::string run(const std::string &arguments, const std::string &script, const std::string &out,
                    std::string *messages, const std::string *keys) {
        const std::string keyTable = folder + "/keys.tsv", log = folder + "/log";
        std::filesystem::remove(out);
        std::ofstream(keyTable) << (keys ? *keys : sources().keyTable);
        const std::string command = std::string("'") + TAVROLIN_CMAKE + "' " + arguments +
                                    " -DKEYS='" + keyTable + "' -DOUTPUT='" + out + "' -P '" +
                                    TAVROLIN_SOURCE_DIR + "/cmake/" + script + ".cmake' >'" + log +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        // CMake wraps its messages: one space for every run of white space.
        std::string said;
        for (const char c : readFile(log))
            if (!std::isspace(static_cast<unsigned char>(c)))
                said += c;
            else if (!said.empty() && said.back() != ' ')
                said += ' ';
        if (messages) *messages = said;
        if (status != 0) {
            if (!messages) ADD_FAILURE() << "the controls were not written:\n" << said;
            return "";
        }
        return readFile(out);
    }
    std::string page(const std::string &table) { return write(table, "web/shell.html", "html"); }
    std::string manual(const std::string &table) {
        return write(table, "packaging/tavrolin.6.in", "roff");
    }

    std::string folder;
};

} // namespace

TEST(Controls, SourceHasEveryTable) {
    int rows[3] = {0, 0, 0};
    for (const Control &c : sources().controls)
        rows[c.table == "key" ? 0 : c.table == "mouse" ? 1 : 2]++;
    EXPECT_GT(rows[0], 0) << "no key rows";
    EXPECT_GT(rows[1], 0) << "no mouse rows";
    EXPECT_GT(rows[2], 0) << "no touch rows";
}

TEST(Controls, MalformedSourceLinesAreFaults) {
    const char *lines[] = {
        "key\tspace\tpause\tspace\t\tyes",                 // six fields
        "keys\tspace\tpause\tspace\t\tyes\tspace: pause",  // no such table
        "key\tspace\tpause\t\t\tno\t",                     // a key row without its key
        "key\tF1\thelp\tF1\t\tno\t",                       // no such key
        "mouse\tMeta + drag\tnothing\t\tMeta\tno\t",       // no such modifier
        "key\tspace\tpause\tspace\t\tmaybe\tspace: pause", // page neither yes nor no
    };
    for (const char *line : lines) {
        std::vector<std::string> faults;
        parseControls(line, sources().keys, faults);
        EXPECT_FALSE(faults.empty()) << "no fault found in: " << line;
    }
}

TEST(Controls, ReadmeTablesAreTheSource) {
    auto faults = checkReadme(sources().controls, sources().readme);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// One drift each, as an edit to the README alone would make it.
struct Drift {
    const char *name;
    const char *from;
    const char *to;
};

void PrintTo(const Drift &d, std::ostream *out) {
    *out << d.name;
}

class ControlDrift : public testing::TestWithParam<Drift> {};

TEST_P(ControlDrift, IsFound) {
    const Drift &d = GetParam();
    const auto faults = checkReadme(sources().controls, replaced(sources().readme, d.from, d.to));
    EXPECT_FALSE(faults.empty()) << "README.md with \"" << d.from << "\" made \"" << d.to
                                 << "\" passed the check";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlDrift,
    testing::Values(Drift{"ReadmeAmount", "| spheres 1 % larger", "| spheres 2 % larger"},
                    Drift{"ReadmeRowGone", "| Escape | quit (exit status 0) |\n", ""},
                    Drift{"ReadmeTouchRowChanged", "| tap on the picture |", "| double tap |"},
                    Drift{"ReadmeTouchGone", "## Touch", "## Gestures"}),
    [](const testing::TestParamInfo<Drift> &info) { return std::string(info.param.name); });

// A row changed in the source changes the page and the manual page when
// they are written, and the README's check fails until the README says the
// same.
TEST_F(Written, AChangedRowReachesThePageAndTheManualPageAndFailsTheReadmeUntilItAgrees) {
    const std::string table =
        replaced(replaced(sources().table, "spheres 1 % larger / smaller\ta A",
                          "spheres 2 % larger / smaller\ta A"),
                 "a: spheres 1 % larger", "a: spheres 2 % larger");
    const std::string html = page(table), roff = manual(table);
    EXPECT_TRUE(contains(html, "<td>spheres 2 % larger / smaller</td>")) << html;
    EXPECT_TRUE(contains(html, "aria-label=\"a: spheres 2 % larger\">a</button>"));
    EXPECT_FALSE(contains(html, "spheres 1 % larger"));
    EXPECT_TRUE(contains(roff, ".B \"a / A\"\nSpheres 2\\ % larger / smaller.\n")) << roff;
    EXPECT_FALSE(contains(roff, "Spheres 1"));

    std::vector<std::string> faults;
    const auto changed = parseControls(table, sources().keys, faults);
    ASSERT_TRUE(faults.empty()) << joined(faults);
    EXPECT_FALSE(checkReadme(changed, sources().readme).empty());
    const std::string agreeing =
        replaced(sources().readme, "| spheres 1 % larger", "| spheres 2 % larger");
    EXPECT_TRUE(checkReadme(changed, agreeing).empty()) << joined(checkReadme(changed, agreeing));
}

// The page: a row it lists is a table row; a key row's keys are buttons that
// give the program the key with the row's modifier, or Shift for the keys
// typed with it, named as the row says; rows marked "no" are left out.
TEST_F(Written, PageRowsAndButtonsFollowTheSource) {
    const std::string html = page(sources().table);
    ASSERT_FALSE(html.empty());
    EXPECT_FALSE(contains(html, "@KEY_ROWS@") || contains(html, "@MOUSE_ROWS@") ||
                 contains(html, "@TOUCH_ROWS@"));
    size_t buttons = 0, rows = 0;
    for (const Control &c : sources().controls)
        if (c.onPage) {
            rows++;
            buttons += c.keys.size();
        }
    size_t buttonsWritten = 0, rowsWritten = 0;
    for (size_t at = 0; (at = html.find("class=\"key\"", at)) != std::string::npos; ++at)
        buttonsWritten++;
    for (size_t at = 0; (at = html.find("<tr><td>", at)) != std::string::npos; ++at)
        rowsWritten++;
    EXPECT_EQ(buttonsWritten, buttons);
    EXPECT_EQ(rowsWritten, rows);
    const char *const expected[] = {
        // a lower-case letter alone, the upper-case one with Shift, shown "a / A"
        "<button type=\"button\" class=\"key\" data-key=\"a\" aria-label=\"a: spheres 1 % "
        "larger\">a</button> / <button type=\"button\" class=\"key\" data-key=\"A\" "
        "data-mods=\"shift\" aria-label=\"Shift + A: spheres 1 % smaller\">A</button>",
        // + is typed with Shift; space is the key " "
        "data-key=\"+\" data-mods=\"shift\" aria-label=\"+: one sphere more\">+</button>",
        "data-key=\" \" aria-label=\"space: pause or resume the spheres\">space</button>",
        // the row's modifier named before its keys, each key with it held
        "<tr><td>Alt + <button type=\"button\" class=\"key\" data-key=\"ArrowLeft\" "
        "data-mods=\"alt\" aria-label=\"Alt + Left arrow: turn about y by \xe2\x88\x92"
        "10 degrees\">\xe2\x86\x90</button> <button",
        "data-key=\"PageDown\" data-mods=\"ctrl\" aria-label=\"Ctrl + Page Down: preset view, "
        "straight on\">Page Down</button></td><td>preset view: straight on</td></tr>",
        "data-key=\"Escape\" aria-label=\"Esc: quit Tavrolin\">Esc</button>",
        // mouse and touch rows, quotes written as HTML
        "<tr><td>Alt + drag</td><td>pan: the picture follows the cursor pixel for pixel</td></tr>",
        "<tr><td>right button</td><td>open the menu, whose one entry, &quot;Quitter&quot;, quits "
        "(exit status 0)</td></tr>",
        "<tr><td>tap on the picture</td><td>gives it the keys, as a click does</td></tr>",
    };
    for (const char *part : expected)
        EXPECT_TRUE(contains(html, part)) << "the page has no " << part;
    // Left out: what does nothing, and the 1-degree chords the plain keys show.
    for (const char *part : {"data-key=\"Enter\"", "<td>Ctrl+Alt + drag</td>",
                             "<td>drag without a modifier</td>", "the same turn by 1 degree"})
        EXPECT_FALSE(contains(html, part)) << "the page has " << part;
}

// The manual page: every key and mouse row an entry, tagged with its input
// in roff's words for the arrows and minus signs; no touch row.
TEST_F(Written, ManualEntriesFollowTheSource) {
    const std::string roff = manual(sources().table);
    ASSERT_FALSE(roff.empty());
    size_t entries = 0, rows = 0;
    for (const Control &c : sources().controls)
        if (c.table != "touch") rows++;
    for (size_t at = 0; (at = roff.find(".TP\n.B \"", at)) != std::string::npos; ++at)
        entries++;
    EXPECT_EQ(entries, rows);
    const char *const expected[] = {
        ".B \"space\"\nPause / resume the animation.\n",
        ".B \"\\(<- / \\(->\"\nTurn about y by \\-1 / +1 degree.\n",
        ".B \"+ / \\-\"\nOne sphere more / less (never fewer than 1).\n",
        ".B \"Ctrl + \\(<-, \\(ua or Page Down\"\nPreset view: straight on.\n",
        ".B \"Shift+Enter\"\nNothing (the key is taken).\n",
        ".B \"Ctrl+Alt + drag\"\nNothing visible (reserved for bound parameters; none is "
        "bound).\n",
        ".B \"right button\"\nOpen the menu, whose one entry, \"Quitter\", quits (exit status "
        "0).\n",
    };
    for (const char *part : expected)
        EXPECT_TRUE(contains(roff, part)) << "the manual page has no " << part;
    EXPECT_FALSE(contains(roff, "one finger moving"));
    EXPECT_FALSE(contains(roff, "@KEY_ENTRIES@") || contains(roff, "@MOUSE_ENTRIES@"));
}

// A row the page could not be written from stops the build, naming its line.
TEST_F(Written, AMalformedRowStopsTheBuildNamingItsLine) {
    const struct {
        const char *problem, *line;
    } cases[] = {
        {"fields", "key\tq\tquit\tq\t\tyes"},
        {"names", "key\tq / Q\tquit / stop\tq Q\t\tyes\tq: quit"},
        {"one modifier", "key\tq\tquit\tq\tAlt Ctrl\tyes\tq: quit"},
        {"taken", "key\tq\tquit\tq\t\tyes\tEsc: quit Tavrolin"},
        {"yes or no", "key\tq\tquit\tq\t\tsometimes\tq: quit"},
        {"only a key row", "mouse\tMeta + drag\tnothing\t\t\tyes\tMeta drag"},
        {"needs Shift", "key\tQ\tquit\tQ\tAlt\tyes\tAlt + Shift + Q: quit"},
        // a key of the key table that the page has no code for: its button
        // would send the program another key
        {"the page cannot send 'Enter'", "key\tEnter\tconfirm\tEnter\t\tyes\tEnter: confirm"},
        {"'F1' is no key", "key\tF1\thelp\tF1\t\tyes\tF1: help"},
    };
    const size_t lines = size_t(std::count(sources().table.begin(), sources().table.end(), '\n'));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::string messages;
        EXPECT_EQ(write(sources().table + c.line + "\n", "web/shell.html", "html", &messages), "");
        EXPECT_TRUE(contains(messages, "controls.tsv:" + std::to_string(lines + 1) + ":"))
            << messages;
        EXPECT_TRUE(contains(messages, c.problem)) << messages;
    }
}

// The key table: every key once, by name and by key event, each code one
// that GLUT reads as that key, and every key a row on the page names one
// that the page can send.
TEST(Keys, TableHoldsEachKeyOnceWithTheCodeGlutReads) {
    ASSERT_FALSE(sources().keys.empty());
    for (const Key &k : sources().keys) {
        SCOPED_TRACE(k.name);
        if (k.name.size() == 1 && std::isalpha(static_cast<unsigned char>(k.name[0]))) {
            // a letter: its key event is the letter, its code the upper-case
            // letter's, typed with Shift when upper-case
            EXPECT_EQ(k.event, k.name);
            EXPECT_EQ(k.code, std::toupper(static_cast<unsigned char>(k.name[0])));
            EXPECT_EQ(k.shift, bool(std::isupper(static_cast<unsigned char>(k.name[0]))));
        }
    }
    for (const Control &c : sources().controls)
        for (const std::string &name : c.keys) {
            const auto k = std::find_if(sources().keys.begin(), sources().keys.end(),
                                        [&](const Key &key) { return key.name == name; });
            ASSERT_NE(k, sources().keys.end()) << name;
            if (c.onPage) EXPECT_GT(k->code, 0) << c.input << ": the page cannot send " << name;
        }
}

TEST(Keys, MalformedKeyLinesAreFaults) {
    const char *lines[] = {
        "F1\tF1\t112\tF1",               // four fields
        "Left\tArrowLeft\t37\t<\tno",    // the name twice
        "Home\tArrowLeft\t36\tHome\tno", // the key event twice
        "Home\tHome\t256\tHome\tno",     // a code no byte holds
        "Home\tHome\tx\tHome\tno",       // no code
        "Home\tHome\t36\tHome\tmaybe",   // shift neither yes nor no
        "Home\tHome\t36\t\tno",          // no label
    };
    for (const char *line : lines) {
        std::vector<std::string> faults;
        parseKeys(sources().keyTable + line + "\n", faults);
        EXPECT_FALSE(faults.empty()) << "no fault found in: " << line;
    }
}

// The page's script is joined from its parts with the key table's codes
// before them, by the key event's name, and a button's label, key event and
// Shift come from the table: a key's row changed there changes both.
TEST_F(Written, ThePageTakesItsKeysFromTheKeyTable) {
    const auto script = [&](const std::string &keys) {
        const std::string shell = folder + "/shell.html", out = folder + "/page.html";
        std::ofstream(shell) << write(sources().table, "web/shell.html", "html", nullptr, &keys);
        const std::string page =
            run("-DTEMPLATE='" + shell + "' -DPARTS='" + TAVROLIN_SOURCE_DIR +
                    "/web/page/shared.js|" + TAVROLIN_SOURCE_DIR + "/web/page/start.js'",
                "write_page_script", out, nullptr, &keys);
        return page;
    };
    const std::string page = script(sources().keyTable);
    ASSERT_FALSE(page.empty());
    EXPECT_FALSE(contains(page, "@PAGE_SCRIPT@"));
    EXPECT_TRUE(contains(page, "// ---- shared.js\n")) << page;
    EXPECT_TRUE(contains(page, "// ---- start.js\n"));
    EXPECT_TRUE(contains(page, "var KEY_CODES = {' ': 32, 'ArrowLeft': 37, ")) << page;
    for (const Key &k : sources().keys)
        EXPECT_EQ(contains(page, "'" + k.event + "': " + std::to_string(k.code) + ","),
                  k.code > 0 && k.name != "Z")
            << k.name;
    EXPECT_TRUE(contains(page, "'Z': 90};"));

    const std::string changed = script(
        replaced(sources().keyTable, "Escape\tEscape\t27\tEsc\tno", "Escape\tEsc\t99\tQuit\tno"));
    EXPECT_TRUE(contains(changed, "'Esc': 99,")) << changed;
    EXPECT_FALSE(contains(changed, "'Escape'"));
    EXPECT_TRUE(
        contains(changed, "data-key=\"Esc\" aria-label=\"Esc: quit Tavrolin\">Quit</button>"));
}
