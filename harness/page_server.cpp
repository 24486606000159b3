/*
 * Runs Python's own web server on a directory and learns its port from what it prints.
 * startPageServer starts the process with standard output on a pipe, and readPort waits on that
 * pipe until a port number appears. Without one the process is ended and the start fails;
 * stopPageServer ends it later.
 */
#include "page_server.h"

#include <poll.h>
#include <regex>
#include <fcntl.h>
#include <unistd.h>

#include "clock.h"
#include "processes.h"

// The server prints "Serving HTTP on 127.0.0.1 port N (...)" once it listens.
static int readPort(int fd, double seconds) {
    std::string text;
    const double deadline = now() + seconds;
    std::smatch m;
    const std::regex serving("port ([0-9]+)");
    while (!std::regex_search(text, m, serving)) {
        // Waits at most 100 ms at a time, so that the deadline is checked even while the server
        // prints nothing.
        pollfd p{fd, POLLIN, 0};
        if (now() > deadline || poll(&p, 1, 100) < 0) return 0;
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return 0;
        text.append(buffer, size_t(n));
    }
    return std::stoi(m[1]);
}

bool startPageServer(PageServer &server, const std::string &directory, const std::string &log,
                     pid_t network) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    Command command;
    // Port 0: a free port, which the server reports.
    command.argv = {"python3",     "-u",      "-m", "http.server", "--bind", "127.0.0.1",
                    "--directory", directory, "0"};
    command.out = fds[1];
    command.log = log;
    command.network = network;
    server.pid = startTied(command);
    // With the starter's copy closed, a server that exits early gives end of file, and readPort
    // returns 0 at once.
    close(fds[1]);
    server.port = server.pid > 0 ? readPort(fds[0], 20) : 0;
    close(fds[0]);
    if (server.port > 0) return true;
    endGroup(server.pid);
    return false;
}

void stopPageServer(PageServer &server) {
    endGroup(server.pid);
    server.port = 0;
}

std::string pageAddress(const PageServer &server, const std::string &path) {
    return "http://127.0.0.1:" + std::to_string(server.port) + "/" + path;
}
