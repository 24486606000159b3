// The keys, drags and touch gestures are written once, in docs/controls.tsv;
// the README, the page and the manual page must say the same. The checks run
// on the files as they are, and on copies with one fault put in, which they
// must find.
#include "control_tables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string readSource(const std::string &path) {
    std::ifstream in(std::string(TAVROLIN_SOURCE_DIR) + "/" + path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string joined(const std::vector<std::string> &faults) {
    std::string out;
    for (const std::string &f : faults)
        out += "\n  " + f;
    return out;
}

struct Sources {
    std::vector<Control> controls;
    std::string readme, page, manual;
};

const Sources &sources() {
    static Sources s = [] {
        Sources loaded;
        std::vector<std::string> faults;
        loaded.controls = parseControls(readSource("docs/controls.tsv"), faults);
        EXPECT_TRUE(faults.empty()) << joined(faults);
        loaded.readme = readSource("README.md");
        loaded.page = readSource("web/shell.html");
        loaded.manual = readSource("packaging/tavrolin.6");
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
        "key\tspace\tpause\tspace",            // four fields
        "keys\tspace\tpause\tspace\t",         // no such table
        "key\tspace\tpause\t\t",               // a key row without its key
        "key\tF1\thelp\tF1\t",                 // no such key
        "mouse\tMeta + drag\tnothing\t\tMeta", // no such modifier
    };
    for (const char *line : lines) {
        std::vector<std::string> faults;
        parseControls(line, faults);
        EXPECT_FALSE(faults.empty()) << "no fault found in: " << line;
    }
}

TEST(Controls, ReadmeTablesAreTheSource) {
    auto faults = checkReadme(sources().controls, sources().readme);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Controls, PageTablesAgreeWithTheSource) {
    auto faults = checkPage(sources().controls, sources().page);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Controls, ManualPageAgreesWithTheSource) {
    auto faults = checkManual(sources().controls, sources().manual);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// One drift each, as an edit to one place alone would make it.
struct Drift {
    const char *name;
    const char *file; // README.md, web/shell.html or packaging/tavrolin.6
    const char *from;
    const char *to;
};

void PrintTo(const Drift &d, std::ostream *out) {
    *out << d.name;
}

class ControlDrift : public testing::TestWithParam<Drift> {};

TEST_P(ControlDrift, IsFound) {
    const Drift &d = GetParam();
    const Sources &s = sources();
    std::vector<std::string> faults;
    std::string file = d.file;
    if (file == "README.md")
        faults = checkReadme(s.controls, replaced(s.readme, d.from, d.to));
    else if (file == "web/shell.html")
        faults = checkPage(s.controls, replaced(s.page, d.from, d.to));
    else
        faults = checkManual(s.controls, replaced(s.manual, d.from, d.to));
    EXPECT_FALSE(faults.empty()) << d.file << " with \"" << d.from << "\" made \"" << d.to
                                 << "\" passed the check";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ControlDrift,
    testing::Values(
        Drift{"ReadmeAmount", "README.md", "| spheres 1 % larger", "| spheres 2 % larger"},
        Drift{"ReadmeRowGone", "README.md", "| Escape | quit (exit status 0) |\n", ""},
        Drift{"ReadmeTouchRowChanged", "README.md", "| tap on the picture |", "| double tap |"},
        Drift{"ReadmeTouchGone", "README.md", "## Touch", "## Gestures"},
        Drift{"PageAmount", "web/shell.html", "<td>spheres 1 % larger / smaller</td>",
              "<td>spheres 5 % larger / smaller</td>"},
        Drift{"PageAltStep", "web/shell.html", "the same by 10 degrees", "the same by 15 degrees"},
        Drift{"PageKeyGone", "web/shell.html",
              "data-key=\"v\" aria-label=\"v: speed 1 % higher\">v</button> / <button "
              "type=\"button\" class=\"key\" data-key=\"V\" data-mods=\"shift\" "
              "aria-label=\"Shift + V: speed 1 % lower\">V</button>",
              "data-key=\"v\" aria-label=\"v: speed 1 % higher\">v</button>"},
        Drift{"PageUnknownKey", "web/shell.html", ">Esc</button>",
              ">Esc</button> <button type=\"button\" class=\"key\" data-key=\"F1\">F1</button>"},
        Drift{"PageDragRenamed", "web/shell.html", "<td>Alt + drag</td>", "<td>Meta + drag</td>"},
        Drift{"PageMenuGone", "web/shell.html", "<td>right button</td>", "<td>middle button</td>"},
        // Put before the page's own tables, where the check meets it first.
        Drift{"PageTouchRowUnknown", "web/shell.html", "<h1>Keys</h1>",
              "<h1>Touch</h1>\n    <table><tr><th>gesture</th><th>effect</th></tr>\n"
              "      <tr><td>three fingers</td><td>reset</td></tr></table>\n    <h1>Keys</h1>"},
        Drift{"ManualAmount", "packaging/tavrolin.6", "Turn the model 2 degrees about its x axis",
              "Turn the model 3 degrees about its x axis"},
        Drift{"ManualZoomStep", "packaging/tavrolin.6", "by 2%\nfor every 5 pixels",
              "by 2%\nfor every 10 pixels"},
        Drift{"ManualAltStep", "packaging/tavrolin.6", "10 degrees.", "20 degrees."},
        Drift{"ManualKeyGone", "packaging/tavrolin.6", ".BR v \", \" V\n", ".B v\n"},
        Drift{"ManualMenuGone", "packaging/tavrolin.6", ".SS Right button", ".SS Middle button"},
        Drift{"ManualDragGone", "packaging/tavrolin.6", ".B Ctrl+Alt\nNothing visible",
              ".B Shift+Alt\nNothing visible"}),
    [](const testing::TestParamInfo<Drift> &info) { return std::string(info.param.name); });
