// The keys, drags and touch gestures as docs/controls.tsv writes them once,
// and the check that the README's tables say the same. (The page's tables
// and the manual page's entries are written from the file when they are
// built.) The check returns what it found wrong, one line per fault; none is
// right.
#pragma once

#include <string>
#include <vector>

struct Control {
    std::string table; // key, mouse or touch
    std::string input; // as the README shows it
    std::string effect;
    std::vector<std::string> keys;      // Left, PageUp, a, + ...
    std::vector<std::string> modifiers; // Shift, Ctrl+Alt ...
    bool onPage = false;                // the page lists it
};

// The rows of controls.tsv; a malformed line is a fault.
std::vector<Control> parseControls(const std::string &tsv, std::vector<std::string> &faults);

// The README's Keys, Mouse and Touch tables hold exactly the source's rows.
std::vector<std::string> checkReadme(const std::vector<Control> &controls,
                                     const std::string &readme);
