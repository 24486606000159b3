// The GL and end-to-end tests open windows and send real keys and drags, so
// they run only in the X server that ctest starts for them (see
// tests/private_display.cmake.in), never in the desktop session of whoever
// runs them.
#pragma once

#include <cstdlib>
#include <string>

// Why the tests must not use the current DISPLAY, or "" when it is the
// suite's own.
inline std::string privateDisplayProblem() {
    const char *display = std::getenv("DISPLAY");
    const char *own = std::getenv("TAVROLIN_TEST_DISPLAY");
    if (own && *own && display && std::string(display) == own) return "";
    return std::string("refusing to use DISPLAY \"") + (display ? display : "") +
           "\": these tests send real input and run only in the X server the test suite starts "
           "for them; run them with ctest or scripts/test";
}
