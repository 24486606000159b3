// A recording stand-in for the GL and GLUT entry points the program uses,
// linked into the logic tests only. Every call is logged with its arguments;
// the few queries answer from the fields below.
#pragma once

#include <string>
#include <vector>

struct GlCall {
    std::string name;
    std::vector<double> args;
    const void *pointer = nullptr; // function or string argument, if any
};

namespace standin {
extern std::vector<GlCall> calls;
extern int modifiers;        // answer of glutGetModifiers
extern int windowWidth;      // answer of glutGet(GLUT_WINDOW_WIDTH)
extern float projection[16]; // answer of glGetFloatv(GL_PROJECTION_MATRIX)

void reset();
// The calls named `name`, in order.
std::vector<GlCall> named(const std::string &name);
int count(const std::string &name);
// Names of all calls, in order, one string, space separated.
std::string sequence();
} // namespace standin
