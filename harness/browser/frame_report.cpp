#include "harness/browser/frame_report.h"

#include <fstream>
#include <regex>

namespace harness {

FrameReport latestFrameReport(const std::string &log, long from) {
    std::ifstream in(log);
    in.seekg(from);
    const std::regex report("GET /frames\\?count=([0-9]+)&ms=([0-9]+)&steps=([0-9]+)");
    FrameReport last;
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, report))
            last = {std::stol(m[1]), std::stol(m[3]), std::stod(m[2])};
    return last;
}

} // namespace harness
