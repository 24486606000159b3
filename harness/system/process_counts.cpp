#include "harness/system/process_counts.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace harness {

bool readProcessCounts(pid_t pid, ProcessCounts &counts) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    // After the command name in parentheses (which may hold spaces) come the
    // fields from 3 (state) on: minflt is field 10, utime and stime (in clock
    // ticks) 14 and 15.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string word;
    long ticks = 0;
    for (int field = 3; field <= 15; ++field) {
        if (!(fields >> word)) return false;
        if (field == 10) counts.minorFaults = std::stol(word);
        if (field >= 14) ticks += std::stol(word);
    }
    counts.cpuSeconds = double(ticks) / double(sysconf(_SC_CLK_TCK));
    return true;
}

} // namespace harness
