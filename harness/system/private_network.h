// A network of its own for a page server and the browsers that show its
// page: a network namespace whose only interface is a loopback, so that
// nothing they send can go beyond 127.0.0.1, whatever the browsers try. A
// process of its own holds the namespace (Command::network joins it) and
// ends with its starter.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

struct PrivateNetwork {
    pid_t holder = -1;
    std::string problem; // why there is none, when holder is -1
};

// Makes the namespace and brings its loopback up. Needs the right to make
// network namespaces (root, or CAP_SYS_ADMIN); without it, returns false
// and says why in network.problem.
bool startPrivateNetwork(PrivateNetwork &network);
void stopPrivateNetwork(PrivateNetwork &network);

// The network interfaces that the process `pid` sees, from
// /proc/PID/net/dev (e.g. {"lo"} inside the namespace).
std::vector<std::string> networkInterfaces(pid_t pid);

// A TCP socket of the network namespace of `network` (the caller's own when
// it is -1), e.g. to reach a browser's remote control on 127.0.0.1 there: a
// socket belongs to the namespace it was made in, wherever it is used
// later, so a thread of its own joins the namespace just to make it.
// Returns the descriptor (close-on-exec), or -1.
int tcpSocketIn(pid_t network);

} // namespace harness
