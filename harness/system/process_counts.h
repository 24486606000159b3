// The page faults and processor time a process has taken, read from outside
// it.
#pragma once

#include <sys/types.h>

namespace harness {

// What all threads of a process have used so far, from /proc/<pid>/stat.
struct ProcessCounts {
    long minorFaults = 0;
    double cpuSeconds = 0; // user and system time
};
// False when the process cannot be read.
bool readProcessCounts(pid_t pid, ProcessCounts &counts);

} // namespace harness
