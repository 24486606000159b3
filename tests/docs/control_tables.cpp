/*
 * Parses two tab-separated tables and compares the README's markdown tables with the rows read.
 * parseKeys comes first, since parseControls checks the key names in its rows against that result;
 * checkReadme then takes the parsed controls. Problems are collected as strings that name the
 * place, so one run can report several. The parsers append to the caller's fault list without
 * clearing it, while checkReadme returns a list of its own.
 */
#include "control_tables.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using Faults = std::vector<std::string>;
using Names = std::set<std::string>;

// A combination is one name, without spaces because words() cuts the field at white space. Order
// counts: "Ctrl+Shift" is not in the set and becomes a fault.
const Names MODIFIERS = {"Shift", "Ctrl", "Alt", "Shift+Ctrl", "Ctrl+Alt"};

std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline yields no empty last part, so it is added here: "a\tb\t" cut at tabs gives three
    // fields. Without it a row ending in an empty field would fail the field count.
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

// Joins the words with single spaces and so trims both ends; README cells padded for alignment
// then compare equal to unpadded source text.
std::string collapse(const std::string &text) {
    std::string out;
    for (const std::string &word : words(text))
        out += (out.empty() ? "" : " ") + word;
    return out;
}

bool validKey(const std::vector<Key> &keys, const std::string &name) {
    return std::any_of(keys.begin(), keys.end(), [&](const Key &k) { return k.name == name; });
}

// The pointers lead into `controls`, which must outlive the result unchanged. File order is kept
// because checkReadme pairs rows by position.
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
        // Text between the heading and the table is skipped; once the table has begun, a line not
        // starting with a pipe ends it, so a second table in the section is not read.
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
            // The malformed row keeps its place, so the rows after it still line up with the
            // source.
            rows.push_back({collapse(line), "(not two cells)"});
            continue;
        }
        rows.push_back({collapse(cells[1]), collapse(cells[2])});
    }
    return rows;
}

} // namespace

std::vector<Key> parseKeys(const std::string &tsv, Faults &faults) {
    std::vector<Key> keys;
    Names names, events;
    int number = 0;
    for (const std::string &line : split(tsv, '\n')) {
        // Counted before the skip below, so comments and blank lines do not shift the line number
        // in a fault.
        number++;
        if (line.empty() || line[0] == '#') continue;
        std::string where = "docs/keys.tsv:" + std::to_string(number);
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() != 5) {
            faults.push_back(where + ": " + std::to_string(fields.size()) +
                             " fields, not 5 (name, key, code, label, shift)");
            continue;
        }
        // Fields are taken untrimmed: the space key's event name is a single space and must
        // survive.
        Key k{fields[0], fields[1], -1, fields[3], fields[4] == "yes"};
        if (k.name.empty() || k.event.empty() || k.label.empty())
            faults.push_back(where + ": no name, key or label");
        if (!names.insert(k.name).second) faults.push_back(where + ": \"" + k.name + "\" twice");
        if (!events.insert(k.event).second)
            faults.push_back(where + ": the key \"" + k.event + "\" twice");
        const std::string &code = fields[2];
        if (code != "-") {
            const bool digits =
                !code.empty() && code.size() <= 3 &&
                std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
            // At most three digits reach stoi, so it cannot throw. Other text becomes 0 and fails
            // the range test, as 256 does.
            k.code = digits ? std::stoi(code) : 0;
            if (k.code < 1 || k.code > 255)
                faults.push_back(where + ": code \"" + code + "\" is not 1 to 255 or -");
        }
        if (fields[4] != "yes" && fields[4] != "no")
            faults.push_back(where + ": shift is \"" + fields[4] + "\", not yes or no");
        // A row with faults in its values is still kept, so the caller must look at `faults`
        // before relying on the result; a wrong field count drops the line.
        keys.push_back(k);
    }
    return keys;
}

std::vector<Control> parseControls(const std::string &tsv, const std::vector<Key> &keys,
                                   Faults &faults) {
    std::vector<Control> controls;
    int number = 0;
    for (const std::string &line : split(tsv, '\n')) {
        number++;
        if (line.empty() || line[0] == '#') continue;
        std::string where = "docs/controls.tsv:" + std::to_string(number);
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() != 7) {
            faults.push_back(where + ": " + std::to_string(fields.size()) +
                             " fields, not 7 (table, input, effect, keys, modifiers, page, names)");
            continue;
        }
        // Keys and modifiers are lists separated by white space; an empty field gives an empty
        // list, which is what mouse and touch rows need for their keys.
        Control c{fields[0],        fields[1],        fields[2],
                  words(fields[3]), words(fields[4]), fields[5] == "yes"};
        if (c.table != "key" && c.table != "mouse" && c.table != "touch")
            faults.push_back(where + ": table \"" + c.table + "\" is not key, mouse or touch");
        if (c.input.empty() || c.effect.empty()) faults.push_back(where + ": no input or effect");
        if (c.table == "key" && c.keys.empty())
            faults.push_back(where + ": a key row names no key");
        if (c.table != "key" && !c.keys.empty())
            faults.push_back(where + ": only key rows name keys");
        for (const std::string &k : c.keys)
            if (!validKey(keys, k)) faults.push_back(where + ": \"" + k + "\" is not a key name");
        for (const std::string &m : c.modifiers)
            if (!MODIFIERS.count(m)) faults.push_back(where + ": \"" + m + "\" is not a modifier");
        if (fields[5] != "yes" && fields[5] != "no")
            faults.push_back(where + ": page is \"" + fields[5] + "\", not yes or no");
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
        // Runs to the longer list, so a missing or extra row is a fault too. With A, B, C in the
        // source and B, C in the README, all three positions differ, the last as "(no row)".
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
