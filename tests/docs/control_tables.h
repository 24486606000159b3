// The keys, drags and touch gestures as docs/controls.tsv writes them once,
// and the check that the README's tables say the same. (The page's tables
// and the manual page's entries are written from the file when they are
// built.) The check returns what it found wrong, one line per fault; none is
// right.
#pragma once

#include <string>
#include <vector>

// A key as docs/keys.tsv gives it once for the page's buttons, the build's
// writer of its tables and the page's script.
struct Key {
    std::string name;  // as docs/controls.tsv names it: Left, PageUp, a, + ...
    std::string event; // the key event's name (KeyboardEvent.key): ArrowLeft, " " ...
    int code = -1;     // the code a button of the page gives GLUT; -1: the page cannot send it
    std::string label; // the button's text
    bool shift = false;
};

// The rows of keys.tsv; a malformed line is a fault.
std::vector<Key> parseKeys(const std::string &tsv, std::vector<std::string> &faults);

struct Control {
    std::string table; // key, mouse or touch
    std::string input; // as the README shows it
    std::string effect;
    std::vector<std::string> keys;      // Left, PageUp, a, + ...
    std::vector<std::string> modifiers; // Shift, Ctrl+Alt ...
    bool onPage = false;                // the page lists it
};

// The rows of controls.tsv, whose keys are those of `keys`; a malformed line
// is a fault.
std::vector<Control> parseControls(const std::string &tsv, const std::vector<Key> &keys,
                                   std::vector<std::string> &faults);

// The README's Keys, Mouse and Touch tables hold exactly the source's rows.
std::vector<std::string> checkReadme(const std::vector<Control> &controls,
                                     const std::string &readme);
