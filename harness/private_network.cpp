/*
 * Makes a network namespace with its loopback up, held by a forked child that then only sleeps.
 * The child reports 0 or an errno through a pipe, and the parent waits for that before it returns.
 * Other functions list the interfaces a process sees and make sockets inside a namespace, both
 * through /proc.
 */
#include "private_network.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <net/if.h>
#include <sched.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "processes.h"

// In the child: a new namespace with its loopback up; 0, or the errno of
// the step that failed.
static int isolate() {
    if (unshare(CLONE_NEWNET) != 0) return errno;
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return errno;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    int error = 0;
    // The flags are read first so that setting IFF_UP keeps the others.
    if (ioctl(s, SIOCGIFFLAGS, &request) != 0) {
        error = errno;
    } else {
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        if (ioctl(s, SIOCSIFFLAGS, &request) != 0) error = errno;
    }
    close(s);
    return error;
}

bool startPrivateNetwork(PrivateNetwork &network) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        network.problem = std::strerror(errno);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // endGroup signals a whole group, so the child must lead one before it reports that it is
        // ready.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that ended before the prctl would never trigger the death signal; the changed
        // parent id shows it.
        if (getppid() != parent) _exit(127);
        const int error = isolate();
        if (write(ready[1], &error, sizeof error) != sizeof error) _exit(1);
        if (error) _exit(1);
        for (;;)
            pause();
    }
    // Otherwise the read below would never see end of file if the child died before it wrote its
    // result.
    close(ready[1]);
    int error = EAGAIN;
    const bool told = pid > 0 && read(ready[0], &error, sizeof error) == sizeof error;
    close(ready[0]);
    if (told && error == 0) {
        network.holder = pid;
        return true;
    }
    network.problem = std::string("no network namespace of its own (unshare: ") +
                      std::strerror(told ? error : EAGAIN) + ")";
    // endGroup sets its argument to -1, so it gets a copy; after a failed fork it does nothing.
    pid_t holder = pid;
    endGroup(holder);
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

int tcpSocketIn(pid_t network) {
    if (network <= 0) return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int ns =
        open(("/proc/" + std::to_string(network) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0) return -1;
    // setns moves only the calling thread, which ends right after.
    int made = -1;
    // The join comes before `made` is read and `ns` is closed, as the thread uses both by
    // reference.
    std::thread([&] {
        if (setns(ns, CLONE_NEWNET) == 0) made = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }).join();
    close(ns);
    return made;
}
