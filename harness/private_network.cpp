#include "harness/private_network.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "harness/processes.h"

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
        if (n < 2 || colon == std::string::npos) continue; // two heading lines
        std::istringstream name(line.substr(0, colon));
        std::string word;
        name >> word;
        names.push_back(word);
    }
    return names;
}

} // namespace harness
