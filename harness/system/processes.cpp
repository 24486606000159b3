#include "harness/system/processes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/system/clock.h"

extern char **environ;

namespace harness {

namespace {

// What the child tells its starter through the report pipe when a step
// before exec fails: the errno of that step. A successful exec closes the
// pipe with nothing written.
void fail(int report) {
    const int error = errno;
    if (write(report, &error, sizeof error) != sizeof error) {
    }
    _exit(127);
}

// In the child: a new network namespace with its loopback up; false, with
// errno set, when a step fails.
bool isolate() {
    if (unshare(CLONE_NEWNET) != 0) return false;
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(s, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        up = ioctl(s, SIOCSIFFLAGS, &request) == 0;
    }
    const int error = errno;
    close(s);
    errno = error;
    return up;
}

} // namespace

std::string environmentName(const std::string &entry) {
    return entry.substr(0, entry.find('=')) + "=";
}

std::vector<std::string> environmentWith(const std::vector<std::string> &changes) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        bool changed = false;
        for (const std::string &c : changes)
            changed |= environmentName(*e) == environmentName(c);
        if (!changed) env.push_back(*e);
    }
    for (const std::string &c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

pid_t startTied(const Command &command) {
    if (command.argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    // Everything the child needs is made before the fork: between fork and
    // exec it only makes system calls.
    std::vector<std::string> words = command.argv;
    std::vector<std::string> env =
        command.inheritEnvironment ? environmentWith(command.env) : command.env;
    std::vector<char *> argv, envp;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string &v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    // Descriptors are moved above every number the child is to receive
    // before any of those numbers is filled.
    int above = STDERR_FILENO + 1;
    for (const auto &[from, to] : command.inherit)
        above = std::max(above, to + 1);
    std::vector<int> held(command.inherit.size(), -1);
    int network = -1;
    if (command.network > 0) {
        network = open(("/proc/" + std::to_string(command.network) + "/ns/net").c_str(),
                       O_RDONLY | O_CLOEXEC);
        if (network < 0) return -1;
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        if (network >= 0) close(network);
        errno = error;
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127); // the parent ended before the prctl
        const int told = fcntl(report[1], F_DUPFD_CLOEXEC, above);
        if (told < 0) _exit(127);
        for (size_t i = 0; i < held.size(); ++i)
            if ((held[i] = fcntl(command.inherit[i].first, F_DUPFD_CLOEXEC, above)) < 0) fail(told);
        if (network >= 0 && setns(network, CLONE_NEWNET) != 0) fail(told);
        if (command.newNetwork && !isolate()) fail(told);
        if (!command.log.empty()) {
            const int fd = open(command.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) fail(told);
        }
        if (dup2(command.out >= 0 ? command.out : STDERR_FILENO, STDOUT_FILENO) < 0) fail(told);
        for (size_t i = 0; i < held.size(); ++i)
            if (dup2(held[i], command.inherit[i].second) < 0) fail(told);
        execvpe(argv[0], argv.data(), envp.data());
        fail(told);
    }
    close(report[1]);
    if (network >= 0) close(network);
    int error = 0;
    size_t got = 0;
    if (pid > 0) {
        // Read until the pipe ends: at the exec, or with the child's report.
        char *into = reinterpret_cast<char *>(&error);
        for (ssize_t n; got < sizeof error;) {
            n = read(report[0], into + got, sizeof error - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
    } else {
        error = errno;
    }
    close(report[0]);
    if (pid > 0 && got == 0) return pid;
    if (pid > 0) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    errno = got == sizeof error || pid < 0 ? error : EIO;
    return -1;
}

void endGroup(pid_t &pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    const double deadline = now() + 10;
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0 && now() < deadline)
        nap(0.05);
    killGroup(pid);
}

void killGroup(pid_t &pid) {
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}

} // namespace harness
