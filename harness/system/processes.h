// The one way the tests and the benchmarks start another process: the
// program under test, a browser, its message bus, a web server, a compositor,
// the holder of a private network. Each child runs in a process group of its
// own, whose leader the kernel kills when the thread that started it ends,
// however that ends; what the leader started ends with it, and the private X
// server's keeper ends whatever is still left on its display. Where its
// output goes is the caller's choice, and nothing of it is ever read from a
// pipe that the starter could close early.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace harness {

struct Command {
    std::vector<std::string> argv; // argv[0] is found in PATH
    // Changes to the inherited environment: "NAME=value" sets NAME, a bare
    // "NAME" removes it (see environmentWith).
    std::vector<std::string> env;
    // False: `env` is the whole environment, nothing is inherited.
    bool inheritEnvironment = true;
    // Standard output goes to this descriptor of the starter's when >= 0
    // (a file, a pipe, or STDOUT_FILENO for the starter's own), else where
    // standard error goes.
    int out = -1;
    // Standard error goes to this file, created or emptied; to the
    // starter's standard error when empty.
    std::string log;
    // When > 0: the command runs in the network namespace of this process
    // (see private_network.h).
    pid_t network = -1;
    // True: the command runs in a new network namespace of its own, whose
    // only interface is its loopback, brought up.
    bool newNetwork = false;
    // Descriptors handed to the child beyond its standard ones: {descriptor
    // in the starter, number in the child}.
    std::vector<std::pair<int, int>> inherit;
};

// Starts the command as the leader of a new process group that receives
// SIGKILL when the calling thread ends. Returns its id once it runs the
// program; -1, with errno saying why, when a step before that failed (the
// program not found, no namespace, ...), with nothing left running.
pid_t startTied(const Command &command);

// Ends the process group led by `pid`: SIGTERM, up to 10 s to go, then
// SIGKILL; sets pid to -1.
void endGroup(pid_t &pid);
// Ends the process group led by `pid` at once, with SIGKILL, for one that
// has nothing to save (a browser whose profile is thrown away); sets pid to
// -1.
void killGroup(pid_t &pid);

// The part of "NAME=value" up to and including the '=' ("NAME=" for a bare
// "NAME").
std::string environmentName(const std::string &entry);
// This process's environment with `changes` made: each "NAME=value" replaces
// the variable NAME or is added, each bare "NAME" removes it.
std::vector<std::string> environmentWith(const std::vector<std::string> &changes);

} // namespace harness
