// Reading a whole file, as the harness, the tests and the benchmarks do for
// logs, settings and what /proc says.
#pragma once

#include <string>

namespace harness {

// What the file holds: "" if it cannot be read (or is empty).
std::string readFile(const std::string &path);

} // namespace harness
