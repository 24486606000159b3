// The keys, drags and touch gestures as docs/controls.tsv writes them once,
// and the checks that the README, the page and the manual page say the same.
// Each check returns what it found wrong, one line per fault; none is right.
#pragma once

#include <string>
#include <vector>

struct Control {
    std::string table; // key, mouse or touch
    std::string input; // as the README shows it
    std::string effect;
    std::vector<std::string> keys;      // Left, PageUp, a, + ...
    std::vector<std::string> modifiers; // Shift, Ctrl+Alt ...
};

// The rows of controls.tsv; a malformed line is a fault.
std::vector<Control> parseControls(const std::string &tsv, std::vector<std::string> &faults);

// The README's Keys, Mouse and Touch tables hold exactly the source's rows.
std::vector<std::string> checkReadme(const std::vector<Control> &controls,
                                     const std::string &readme);

// The page's Keys table names the keys that do something and no other,
// with no amount (1 %, 10 degrees ...) that the source does not give those
// keys; its Mouse table, and its Touch table when it has one, list the
// inputs that do something, as the README words them.
std::vector<std::string> checkPage(const std::vector<Control> &controls, const std::string &html);

// The manual page's KEYS section names every key, its Left button section
// every drag's modifiers, each entry with no amount the source does not give
// it.
std::vector<std::string> checkManual(const std::vector<Control> &controls, const std::string &roff);

// Whether the page has a Touch table (it comes with the touch gestures).
bool pageHasTable(const std::string &html, const std::string &heading);
