/*
 * Keeps a network namespace alive through a sleeping helper process, whose pid is the handle to
 * it. Callers use that pid to make sockets inside the namespace, and ending the helper's group
 * gives up the hold.
 */
#include "harness/system/private_network.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "harness/system/processes.h"

namespace harness {

bool startPrivateNetwork(PrivateNetwork &network) {
    // The holder does nothing but hold the namespace until it is ended.
    Command command;
    command.argv = {"sleep", "infinity"};
    command.newNetwork = true;
    network.holder = startTied(command);
    if (network.holder > 0) return true;
    network.problem = std::string("no network namespace of its own (") + std::strerror(errno) + ")";
    return false;
}

void stopPrivateNetwork(PrivateNetwork &network) {
    endGroup(network.holder);
}

std::vector<std::string> networkInterfaces(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/net/dev");
    std::vector<std::string> names;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        const size_t colon = line.find(':');
        // A line such as "    lo: 0 0" is cut at its colon, and reading one word drops the
        // padding, leaving "lo".
        if (n < 2 || colon == std::string::npos) continue; // two heading lines
        std::istringstream name(line.substr(0, colon));
        std::string word;
        name >> word;
        names.push_back(word);
    }
    return names;
}

int tcpSocketIn(pid_t network) {
    // Without a holder the socket is made directly, in the caller's own namespace.
    if (network <= 0) return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int ns =
        open(("/proc/" + std::to_string(network) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0) return -1;
    // setns moves only the calling thread, which ends right after.
    int made = -1;
    // Joining at once makes this a plain blocking call; `made` stays -1 if either setns or socket
    // fails.
    std::thread([&] {
        if (setns(ns, CLONE_NEWNET) == 0) made = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }).join();
    close(ns);
    return made;
}

} // namespace harness
