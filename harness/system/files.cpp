/*
 * Copies a file's stream buffer into a string in one go, newlines included.
 */
#include "harness/system/files.h"

#include <fstream>
#include <sstream>

namespace harness {

std::string readFile(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace harness
