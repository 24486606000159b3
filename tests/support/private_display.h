// The GL and end-to-end tests open windows and send real keys and drags, so
// they run only in an X server of their own (scripts/lib/xserver, which
// display_main.cpp starts), never in the desktop session of whoever runs
// them.
#pragma once

#include <cstdlib>
#include <string>

// Why the tests must not use the current DISPLAY, or "" when it is a private
// server started for them.
inline std::string privateDisplayProblem() {
    const char *display = std::getenv("DISPLAY");
    const char *own = std::getenv("TAVROLIN_TEST_DISPLAY");
    if (own && *own && display && std::string(display) == own) return "";
    return std::string("refusing to use DISPLAY \"") + (display ? display : "") +
           "\": these tests send real input and run only in a private X server "
           "(scripts/lib/xserver run -- PROGRAM)";
}
