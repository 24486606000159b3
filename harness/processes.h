// Helper processes of a test or a benchmark (a web server, a browser, a
// message bus) that end with the process that started them, however it
// ends: each runs in a process group of its own, whose leader the kernel
// kills when its starter goes; what the leader started ends with it, and
// the private X server's keeper ends whatever is still left on its display.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct Command {
    std::vector<std::string> argv; // argv[0] is found in PATH
    // "NAME=value" entries set on top of the inherited environment.
    std::vector<std::string> env;
    // Standard output goes to this descriptor (e.g. a pipe), or with standard
    // error to `log` when it is -1.
    int out = -1;
    std::string log; // standard error; nothing is written when empty
    // When > 0: the command runs in the network namespace of this process
    // (see private_network.h).
    pid_t network = -1;
    // Descriptors the child gets beyond its standard ones, e.g. Chromium's
    // remote debugging pipe on 3 and 4; every other descriptor of the
    // starter that is not marked close-on-exec is left as it is.
    std::vector<std::pair<int, int>> inherit; // {descriptor in the starter, number in the child}
};

// Starts the command as the leader of a new process group that receives
// SIGKILL when the calling process ends. Returns its id, or -1.
pid_t startTied(const Command &command);

// Ends the process group led by `pid`: SIGTERM, up to 10 s to go, then
// SIGKILL; sets pid to -1.
void endGroup(pid_t &pid);
