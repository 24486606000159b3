#include "processes.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "clock.h"

extern char **environ;

// More descriptors than any helper is given.
static const size_t MAX_INHERITED = 8;

// The part of "NAME=value" up to and including the '='.
static std::string envName(const std::string &entry) {
    return entry.substr(0, entry.find('=') + 1);
}

pid_t startTied(const Command &command) {
    if (command.argv.empty()) return -1;
    // Everything the child needs is made before the fork: between fork and
    // exec it only makes system calls.
    std::vector<std::string> words = command.argv, env;
    for (char **e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string &g : command.env)
            replaced |= envName(*e) == envName(g);
        if (!replaced) env.push_back(*e);
    }
    env.insert(env.end(), command.env.begin(), command.env.end());
    std::vector<char *> argv, envp;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string &v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    int network = -1;
    if (command.network > 0) {
        network = open(("/proc/" + std::to_string(command.network) + "/ns/net").c_str(),
                       O_RDONLY | O_CLOEXEC);
        if (network < 0) return -1;
    }
    if (command.inherit.size() > MAX_INHERITED) return -1;
    int above = STDERR_FILENO + 1;
    for (const auto &[from, to] : command.inherit)
        above = std::max(above, std::max(from, to) + 1);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) {
        if (network >= 0) close(network);
        return pid;
    }
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127); // the parent ended before the prctl
    if (network >= 0 && setns(network, CLONE_NEWNET) != 0) _exit(126);
    // Each inherited descriptor is first copied above all the numbers in
    // play, so that none is overwritten before it has been copied.
    int kept[MAX_INHERITED];
    const size_t inherited = command.inherit.size();
    for (size_t i = 0; i < inherited; ++i)
        if ((kept[i] = fcntl(command.inherit[i].first, F_DUPFD_CLOEXEC, above)) < 0) _exit(125);
    if (!command.log.empty()) {
        const int fd = open(command.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, STDERR_FILENO);
    }
    dup2(command.out >= 0 ? command.out : STDERR_FILENO, STDOUT_FILENO);
    for (size_t i = 0; i < inherited; ++i)
        if (dup2(kept[i], command.inherit[i].second) < 0) _exit(125);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

void endGroup(pid_t &pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    const double deadline = now() + 10;
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0 && now() < deadline)
        nap(0.05);
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
}
