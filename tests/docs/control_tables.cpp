#include "control_tables.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Faults = std::vector<std::string>;
using Names = std::set<std::string>;

const Names KEY_NAMES = {"space", "Escape", "Enter",  "Left",    "Right",
                         "Up",    "Down",   "PageUp", "PageDown"};
const Names MODIFIERS = {"Shift", "Ctrl", "Alt", "Shift+Ctrl", "Ctrl+Alt"};

std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

std::vector<std::string> words(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

std::string collapse(const std::string &text) {
    std::string out;
    for (const std::string &word : words(text))
        out += (out.empty() ? "" : " ") + word;
    return out;
}

bool validKey(const std::string &key) {
    if (KEY_NAMES.count(key)) return true;
    if (key.size() != 1) return false;
    char c = key[0];
    return c == '+' || c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool doesNothing(const Control &c) {
    return c.effect.rfind("nothing", 0) == 0;
}

// The amounts a text states: "1 %", "10 degree", "5 pixel"; "one" counts as
// 1, so the manual page's "one degree per pixel" is "1 degree".
Names amounts(const std::string &text) {
    static const std::regex amount(R"((\d+|\bone)\s*(%|degrees?\b|pixels?\b))");
    Names out;
    for (std::sregex_iterator m(text.begin(), text.end(), amount), end; m != end; ++m) {
        std::string number = (*m)[1] == "one" ? "1" : (*m)[1].str();
        std::string unit = (*m)[2];
        if (unit.back() == 's') unit.pop_back();
        out.insert(number + " " + unit);
    }
    return out;
}

// Every amount of `text` that none of `rows` states, as faults.
void checkAmounts(const std::string &where, const std::string &text,
                  const std::vector<const Control *> &rows, Faults &faults) {
    Names given;
    for (const Control *row : rows)
        for (const std::string &a : amounts(row->effect))
            given.insert(a);
    for (const std::string &a : amounts(text))
        if (!given.count(a))
            faults.push_back(where + ": says \"" + a +
                             "\", which docs/controls.tsv does not give " +
                             (rows.empty() ? "it (no row matches)" : "its rows"));
}

std::string list(const Names &names) {
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

void compareSets(const std::string &where, const Names &found, const Names &wanted,
                 Faults &faults) {
    Names missing, extra;
    std::set_difference(wanted.begin(), wanted.end(), found.begin(), found.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(found.begin(), found.end(), wanted.begin(), wanted.end(),
                        std::inserter(extra, extra.end()));
    if (!missing.empty()) faults.push_back(where + ": missing " + list(missing));
    if (!extra.empty()) faults.push_back(where + ": not in docs/controls.tsv: " + list(extra));
}

std::vector<const Control *> rowsOf(const std::vector<Control> &controls,
                                    const std::string &table) {
    std::vector<const Control *> rows;
    for (const Control &c : controls)
        if (c.table == table) rows.push_back(&c);
    return rows;
}

// ---- the README: markdown tables under "## Keys", "## Mouse", "## Touch"

std::vector<std::pair<std::string, std::string>>
markdownTable(const std::string &markdown, const std::string &heading, bool &found) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream in(markdown);
    std::string line;
    found = false;
    while (std::getline(in, line))
        if (line == heading) {
            found = true;
            break;
        }
    if (!found) return rows;
    bool inTable = false;
    int tableLine = 0;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) break;
        if (line.rfind("|", 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        // The header and the line under it are not rows.
        if (++tableLine <= 2) continue;
        std::vector<std::string> cells = split(line, '|');
        // "| a | b |" splits into "", " a ", " b ", "".
        if (cells.size() != 4) {
            rows.push_back({collapse(line), "(not two cells)"});
            continue;
        }
        rows.push_back({collapse(cells[1]), collapse(cells[2])});
    }
    return rows;
}

// ---- the page: <h1>Heading</h1> followed by a <table>

std::string decode(std::string text) {
    const std::pair<const char *, const char *> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}};
    for (const auto &e : entities)
        for (size_t at; (at = text.find(e.first)) != std::string::npos;)
            text.replace(at, std::string(e.first).size(), e.second);
    return text;
}

std::string textOf(const std::string &html) {
    static const std::regex tag("<[^>]*>");
    return collapse(decode(std::regex_replace(html, tag, " ")));
}

std::string tableAfter(const std::string &html, const std::string &heading) {
    std::regex head("<h1>\\s*" + heading + "\\s*</h1>\\s*<table[^>]*>([\\s\\S]*?)</table>");
    std::smatch m;
    if (!std::regex_search(html, m, head)) return "";
    return m[1];
}

// The rows of a table, each a list of its cells' HTML (header rows left out).
std::vector<std::vector<std::string>> htmlRows(const std::string &table) {
    static const std::regex row("<tr[^>]*>([\\s\\S]*?)</tr>");
    static const std::regex cell("<td[^>]*>([\\s\\S]*?)</td>");
    std::vector<std::vector<std::string>> rows;
    for (std::sregex_iterator r(table.begin(), table.end(), row), end; r != end; ++r) {
        std::string content = (*r)[1];
        std::vector<std::string> cells;
        for (std::sregex_iterator c(content.begin(), content.end(), cell); c != end; ++c)
            cells.push_back((*c)[1]);
        if (!cells.empty()) rows.push_back(cells);
    }
    return rows;
}

// A key as the page or the manual page writes it, in the source's names;
// "" when it is no key.
std::string keyName(const std::string &written) {
    static const std::map<std::string, std::string> names = {
        {"←", "Left"},     {"→", "Right"},        {"↑", "Up"},
        {"↓", "Down"},     {"Page Up", "PageUp"}, {"Page Down", "PageDown"},
        {"Esc", "Escape"}, {"Escape", "Escape"},  {"space", "space"},
        {"Left", "Left"},  {"Right", "Right"},    {"Up", "Up"},
        {"Down", "Down"},  {"Enter", "Enter"},    {"\\-", "-"}};
    auto named = names.find(written);
    if (named != names.end()) return named->second;
    return validKey(written) ? written : "";
}

// The keys a page cell shows as keys: its <kbd> elements (or buttons).
Names pageKeys(const std::string &cell, const std::string &where, Faults &faults) {
    static const std::regex key("<(kbd|button)[^>]*>([\\s\\S]*?)</\\1>");
    Names keys;
    for (std::sregex_iterator k(cell.begin(), cell.end(), key), end; k != end; ++k) {
        std::string written = textOf((*k)[2]);
        std::string name = keyName(written);
        if (name.empty())
            faults.push_back(where + ": \"" + written + "\" is no key docs/controls.tsv knows");
        else
            keys.insert(name);
    }
    return keys;
}

std::vector<const Control *> sharingKeys(const std::vector<Control> &controls, const Names &keys) {
    std::vector<const Control *> rows;
    for (const Control &c : controls)
        if (c.table == "key" && std::any_of(c.keys.begin(), c.keys.end(),
                                            [&](const std::string &k) { return keys.count(k); }))
            rows.push_back(&c);
    return rows;
}

// Mouse and touch rows: the page's first cells are inputs of the source,
// and every input that does something is there.
void checkInputs(const std::vector<Control> &controls, const std::string &table,
                 const std::string &html, const std::string &heading, Faults &faults) {
    std::string where = "web/shell.html, " + heading + " table";
    std::map<std::string, const Control *> byInput;
    Names wanted;
    for (const Control *c : rowsOf(controls, table)) {
        std::string input = c->input;
        input.erase(std::remove(input.begin(), input.end(), '`'), input.end());
        byInput[input] = c;
        if (!doesNothing(*c)) wanted.insert(input);
    }
    Names found;
    for (const auto &cells : htmlRows(tableAfter(html, heading))) {
        std::string input = textOf(cells[0]);
        found.insert(input);
        auto row = byInput.find(input);
        std::vector<const Control *> rows;
        if (row != byInput.end()) rows.push_back(row->second);
        if (cells.size() > 1)
            checkAmounts(where + ", \"" + input + "\"", textOf(cells[1]), rows, faults);
    }
    compareSets(where, found, wanted, faults);
}

// ---- the manual page

// The words of a man macro line's arguments (.B, .BR ...), quotes honoured,
// the roff escapes for '-' and spaces undone; "" for a text line.
std::vector<std::string> macroArguments(const std::string &line) {
    std::vector<std::string> out;
    size_t at = line.find(' ');
    std::string rest = at == std::string::npos ? "" : line.substr(at + 1);
    std::string word;
    bool quoted = false, any = false;
    for (char c : rest) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) out.push_back(word);
    for (std::string &w : out)
        for (size_t p; (p = w.find("\\-")) != std::string::npos;)
            w.replace(p, 2, "-");
    return out;
}

std::string roffText(const std::string &line) {
    std::string text = line;
    if (!text.empty() && text[0] == '.') {
        std::string joined;
        for (const std::string &w : macroArguments(line))
            joined += w + " ";
        text = joined;
    }
    for (size_t p; (p = text.find("\\-")) != std::string::npos;)
        text.replace(p, 2, "-");
    for (size_t p; (p = text.find("\\ ")) != std::string::npos;)
        text.replace(p, 2, " ");
    return text;
}

struct ManEntry {
    std::string section;
    std::vector<std::string> tag; // the words of the .TP tag, separators left out
    std::string body;
};

std::vector<ManEntry> manEntries(const std::string &roff) {
    std::vector<ManEntry> entries;
    std::string section;
    std::vector<std::string> lines = split(roff, '\n');
    ManEntry *open = nullptr;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        if (line.rfind(".SH ", 0) == 0 || line.rfind(".SS ", 0) == 0) {
            if (line[2] == 'H') section = collapse(roffText(line));
            open = nullptr;
        } else if (line == ".TP" && i + 1 < lines.size()) {
            const std::string &tagLine = lines[++i];
            ManEntry entry{section, {}, ""};
            if (tagLine.rfind(".", 0) == 0) {
                for (const std::string &w : macroArguments(tagLine))
                    if (!collapse(w).empty() && collapse(w) != ",") entry.tag.push_back(w);
            } else {
                entry.tag.push_back(tagLine);
            }
            entries.push_back(entry);
            open = &entries.back();
        } else if (line == ".PP" || line.rfind(".IP", 0) == 0) {
            open = nullptr;
        } else if (open && line.rfind(".\\\"", 0) != 0) {
            open->body += roffText(line) + " ";
        }
    }
    return entries;
}

// A manual page tag word as a key with its modifiers ("Shift+Enter") or a
// modifier chord ("Shift+Ctrl", "no modifier" as "").
bool manKey(const std::string &word, std::string &key, std::string &modifiers) {
    key = keyName(word);
    modifiers.clear();
    if (!key.empty()) return true;
    size_t plus = word.rfind('+');
    if (plus != std::string::npos && plus + 1 < word.size()) {
        key = keyName(word.substr(plus + 1));
        modifiers = word.substr(0, plus);
        if (!key.empty() && MODIFIERS.count(modifiers)) return true;
    }
    key.clear();
    return false;
}

} // namespace

std::vector<Control> parseControls(const std::string &tsv, Faults &faults) {
    std::vector<Control> controls;
    int number = 0;
    for (const std::string &line : split(tsv, '\n')) {
        number++;
        if (line.empty() || line[0] == '#') continue;
        std::string where = "docs/controls.tsv:" + std::to_string(number);
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() != 5) {
            faults.push_back(where + ": " + std::to_string(fields.size()) +
                             " fields, not 5 (table, input, effect, keys, modifiers)");
            continue;
        }
        Control c{fields[0], fields[1], fields[2], words(fields[3]), words(fields[4])};
        if (c.table != "key" && c.table != "mouse" && c.table != "touch")
            faults.push_back(where + ": table \"" + c.table + "\" is not key, mouse or touch");
        if (c.input.empty() || c.effect.empty()) faults.push_back(where + ": no input or effect");
        if (c.table == "key" && c.keys.empty())
            faults.push_back(where + ": a key row names no key");
        if (c.table != "key" && !c.keys.empty())
            faults.push_back(where + ": only key rows name keys");
        for (const std::string &k : c.keys)
            if (!validKey(k)) faults.push_back(where + ": \"" + k + "\" is not a key name");
        for (const std::string &m : c.modifiers)
            if (!MODIFIERS.count(m)) faults.push_back(where + ": \"" + m + "\" is not a modifier");
        controls.push_back(c);
    }
    return controls;
}

Faults checkReadme(const std::vector<Control> &controls, const std::string &readme) {
    Faults faults;
    const std::pair<const char *, const char *> sections[] = {
        {"key", "## Keys"}, {"mouse", "## Mouse"}, {"touch", "## Touch"}};
    for (const auto &section : sections) {
        bool found = false;
        auto rows = markdownTable(readme, section.second, found);
        std::string where = std::string("README.md, ") + section.second;
        if (!found) {
            faults.push_back(where + ": no such section");
            continue;
        }
        auto source = rowsOf(controls, section.first);
        for (size_t i = 0; i < std::max(rows.size(), source.size()); i++) {
            std::string wanted = i < source.size()
                                     ? "| " + source[i]->input + " | " + source[i]->effect + " |"
                                     : "(no row)";
            std::string got =
                i < rows.size() ? "| " + rows[i].first + " | " + rows[i].second + " |" : "(no row)";
            if (got != wanted)
                faults.push_back(where + ", row " + std::to_string(i + 1) + ": " + got +
                                 " where docs/controls.tsv has " + wanted);
        }
    }
    return faults;
}

bool pageHasTable(const std::string &html, const std::string &heading) {
    return !tableAfter(html, heading).empty();
}

Faults checkPage(const std::vector<Control> &controls, const std::string &html) {
    Faults faults;
    if (!pageHasTable(html, "Keys")) faults.push_back("web/shell.html: no Keys table");
    if (!pageHasTable(html, "Mouse")) faults.push_back("web/shell.html: no Mouse table");

    Names wanted, found;
    for (const Control *c : rowsOf(controls, "key"))
        if (!doesNothing(*c)) wanted.insert(c->keys.begin(), c->keys.end());
    for (const auto &cells : htmlRows(tableAfter(html, "Keys"))) {
        std::string where = "web/shell.html, Keys table, \"" + textOf(cells[0]) + "\"";
        Names keys = pageKeys(cells[0], where, faults);
        found.insert(keys.begin(), keys.end());
        if (cells.size() > 1)
            checkAmounts(where, textOf(cells[1]), sharingKeys(controls, keys), faults);
    }
    compareSets("web/shell.html, Keys table", found, wanted, faults);

    checkInputs(controls, "mouse", html, "Mouse", faults);
    if (pageHasTable(html, "Touch")) checkInputs(controls, "touch", html, "Touch", faults);
    return faults;
}

Faults checkManual(const std::vector<Control> &controls, const std::string &roff) {
    Faults faults;
    Names wantedKeys, foundKeys, wantedDrags, foundDrags;
    for (const Control *c : rowsOf(controls, "key"))
        wantedKeys.insert(c->keys.begin(), c->keys.end());
    for (const Control *c : rowsOf(controls, "mouse"))
        wantedDrags.insert(c->modifiers.begin(), c->modifiers.end());

    for (const ManEntry &e : manEntries(roff)) {
        std::string tag;
        for (const std::string &word : e.tag)
            tag += (tag.empty() ? "" : ", ") + word;
        std::string where = "packaging/tavrolin.6, " + e.section + ", \"" + tag + "\"";
        std::vector<const Control *> rows;
        if (e.section == "KEYS") {
            Names keys, chords;
            for (const std::string &word : e.tag) {
                std::string key, modifiers;
                if (manKey(word, key, modifiers)) {
                    keys.insert(key);
                } else if (MODIFIERS.count(word) || word == "no modifier") {
                    chords.insert(word == "no modifier" ? "" : word);
                } else {
                    faults.push_back(where + ": \"" + word + "\" is no key or modifier");
                }
            }
            foundKeys.insert(keys.begin(), keys.end());
            rows = sharingKeys(controls, keys);
            // A modifier entry speaks for the key rows with that modifier.
            for (const Control *c : rowsOf(controls, "key")) {
                bool bare = c->modifiers.empty() && chords.count("");
                bool with = std::any_of(c->modifiers.begin(), c->modifiers.end(),
                                        [&](const std::string &m) { return chords.count(m); });
                if (bare || with) rows.push_back(c);
            }
        } else if (e.section == "MOUSE") {
            for (const std::string &word : e.tag) {
                if (!MODIFIERS.count(word)) {
                    faults.push_back(where + ": \"" + word + "\" is no modifier");
                    continue;
                }
                foundDrags.insert(word);
                for (const Control *c : rowsOf(controls, "mouse"))
                    if (std::count(c->modifiers.begin(), c->modifiers.end(), word))
                        rows.push_back(c);
            }
        } else {
            continue;
        }
        checkAmounts(where, e.body, rows, faults);
    }
    compareSets("packaging/tavrolin.6, KEYS", foundKeys, wantedKeys, faults);
    compareSets("packaging/tavrolin.6, MOUSE", foundDrags, wantedDrags, faults);
    bool sourceHasRightButton = false;
    for (const Control *c : rowsOf(controls, "mouse"))
        if (c->input == "right button") sourceHasRightButton = true;
    size_t mouse = roff.find("\n.SH MOUSE\n");
    size_t right = roff.find("\n.SS Right button\n", mouse);
    bool rightButton = mouse != std::string::npos && right != std::string::npos &&
                       right < roff.find("\n.SH ", mouse + 1);
    if (sourceHasRightButton && !rightButton)
        faults.push_back("packaging/tavrolin.6, MOUSE: no Right button subsection");
    return faults;
}
