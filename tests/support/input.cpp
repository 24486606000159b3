/*
 * Turns requests for keys and pointer moves into xdotool command lines and runs them through the
 * shell. The key and pointer helpers first give the window the focus, then build one command and
 * hand it to xdotool(), which refuses to run it while the private display has a problem. drag
 * writes a script for drive, and drive turns its relative moves into screen positions.
 */
#include "support/input.h"

#include "support/display.h"
#include "support/private_display.h"
#include "support/window_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

void xdotool(const std::string &args) {
    const std::string problem = privateDisplayProblem();
    // A failed assertion returns from this function alone: nothing is sent, but the caller carries
    // on.
    ASSERT_EQ(problem, "");
    const std::string cmd = "xdotool " + args;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

void focus(const App &app) {
    testDisplay().focus(app);
}

void key(const App &app, const std::string &keys) {
    focus(app);
    xdotool("key " + keys);
}

void keyRepeated(const App &app, const std::string &keys, int n, int delayMs) {
    std::string all;
    for (int i = 0; i < n; ++i)
        all += (i ? " " : "") + keys;
    key(app, "--delay " + std::to_string(delayMs) + " " + all);
}

void drive(const App &app, int x, int y, const std::string &script) {
    focus(app);
    Geometry g = geometry(app);
    g.x += app.areaX;
    g.y += app.areaY;
    std::ostringstream cmd;
    cmd << "mousemove " << g.x + x << ' ' << g.y + y << " sleep 0.05";
    std::istringstream words(script);
    std::string word;
    while (words >> word) {
        if (word[0] != '@') {
            cmd << ' ' << word;
            continue;
        }
        const size_t comma = word.find(',');
        const int dx = std::stoi(word.substr(1, comma - 1)), dy = std::stoi(word.substr(comma + 1));
        // Rounds up to moves of at most 10 pixels: "@25,-40" takes (40 + 9) / 10 = 4 steps, with x
        // offsets 6, 12, 18, 25. Multiplying before dividing makes the last step land exactly on
        // the target, and "@0,0" still makes one move.
        const int steps = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 9) / 10);
        for (int i = 1; i <= steps; ++i)
            cmd << " mousemove " << g.x + x + dx * i / steps << ' ' << g.y + y + dy * i / steps
                << " sleep 0.02";
        // The next "@" word starts where this one ended.
        x += dx;
        y += dy;
    }
    const std::string rest = testDisplay().pointerRest();
    if (!rest.empty()) cmd << ' ' << rest;
    xdotool(cmd.str());
}

void drag(const App &app, const std::string &modifiers, int x, int y, int dx, int dy) {
    std::string down, up;
    std::istringstream names(modifiers);
    std::string name;
    while (std::getline(names, name, '+')) {
        down += "keydown " + name + ' ';
        // Prepending releases the keys in reverse order: "ctrl+alt" presses ctrl, alt and releases
        // alt, ctrl.
        up = " keyup " + name + up;
    }
    drive(app, x, y,
          down + "mousedown 1 @" + std::to_string(dx) + ',' + std::to_string(dy) + " mouseup 1" +
              up);
}
