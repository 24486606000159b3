#include "processes.h"

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "clock.h"

extern char **environ;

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
    if (!command.log.empty()) {
        const int fd = open(command.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, STDERR_FILENO);
    }
    dup2(command.out >= 0 ? command.out : STDERR_FILENO, STDOUT_FILENO);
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
