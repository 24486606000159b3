#include "harness/browser/page_server.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/system/clock.h"
#include "harness/system/files.h"
#include "harness/system/processes.h"

namespace harness {

namespace {

// The server writes "Serving HTTP on 127.0.0.1 port N (...)" to its log once
// it listens. Its output goes to the log file and nowhere else, so nothing
// the server writes, then or later, can find a closed reader.
int readPort(PageServer &server, const std::string &log, double seconds) {
    // The number is whole once the text after it has come.
    const std::regex serving("port ([0-9]+) ");
    const double deadline = now() + seconds;
    for (;;) {
        const std::string text = readFile(log);
        std::smatch m;
        if (std::regex_search(text, m, serving)) return std::stoi(m[1]);
        if (!pageServerRunning(server) || now() > deadline) return 0;
        nap(0.02);
    }
}

} // namespace

bool startPageServer(PageServer &server, const std::string &directory, const std::string &log,
                     pid_t network) {
    server.log = log;
    // A log of an earlier server must not be read for this one's port.
    std::error_code error;
    std::filesystem::remove(log, error);
    Command command;
    // Port 0: a free port, which the server reports.
    command.argv = {TAVROLIN_PYTHON3, "-u",      "-m", "http.server", "--bind", "127.0.0.1",
                    "--directory",    directory, "0"};
    command.log = log; // standard output too: command.out stays -1
    command.network = network;
    server.pid = startTied(command);
    server.port = server.pid > 0 ? readPort(server, log, 20) : 0;
    if (server.port > 0) return true;
    endGroup(server.pid);
    return false;
}

bool pageServerRunning(PageServer &server) {
    if (server.pid <= 0) return false;
    int status = 0;
    pid_t r;
    while ((r = waitpid(server.pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0) return true;
    // Ended (and now reaped): nothing of its group is left to end.
    server.pid = -1;
    return false;
}

void stopPageServer(PageServer &server) {
    endGroup(server.pid);
    server.port = 0;
}

std::string pageAddress(const PageServer &server, const std::string &path) {
    return "http://127.0.0.1:" + std::to_string(server.port) + "/" + path;
}

LogFollower followLog(const std::string &path) {
    LogFollower log;
    log.path = path;
    return log;
}

std::vector<std::string> newLogLines(LogFollower &log) {
    std::vector<std::string> lines;
    lines.swap(log.held);
    const int fd = open(log.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lines;
    struct stat file {};
    if (fstat(fd, &file) == 0 && file.st_size < log.offset) {
        log.offset = 0;
        log.partial.clear();
    }
    char buffer[65536];
    ssize_t n;
    while ((n = pread(fd, buffer, sizeof buffer, log.offset)) > 0 || (n < 0 && errno == EINTR)) {
        if (n < 0) continue;
        log.offset += n;
        log.partial.append(buffer, size_t(n));
    }
    close(fd);
    size_t start = 0;
    for (size_t end; (end = log.partial.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(log.partial.substr(start, end - start));
    log.partial.erase(0, start);
    return lines;
}

bool waitForLogGrowth(const LogFollower &log, double seconds) {
    const auto grown = [&] {
        struct stat file {};
        return !log.held.empty() ||
               (stat(log.path.c_str(), &file) == 0 && file.st_size != log.offset);
    };
    const double deadline = now() + seconds;
    const int watch = inotify_init1(IN_CLOEXEC);
    // Watched first, then looked at: a write between the two still wakes.
    const bool watched =
        watch >= 0 && inotify_add_watch(watch, log.path.c_str(),
                                        IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF) >= 0;
    bool more = grown();
    for (double left; !more && (left = deadline - now()) > 0;) {
        if (watched) {
            // A log written anew is another file, unwatched: looked at again
            // now and then.
            pollfd ready{watch, POLLIN, 0};
            poll(&ready, 1, int(std::ceil(std::min(left, 0.25) * 1000)));
            char events[4096];
            if (ready.revents & POLLIN && read(watch, events, sizeof events) < 0) {
            }
        } else {
            nap(std::min(left, 0.1)); // no log yet to watch
        }
        more = grown();
    }
    if (watch >= 0) close(watch);
    return more;
}

std::string waitForLogLine(LogFollower &log, const std::function<bool(const std::string &)> &wanted,
                           double seconds) {
    const double deadline = now() + seconds;
    for (;;) {
        std::vector<std::string> lines = newLogLines(log);
        for (size_t i = 0; i < lines.size(); ++i)
            if (wanted(lines[i])) {
                // The lines after it are the next look's.
                log.held.assign(lines.begin() + long(i) + 1, lines.end());
                return lines[i];
            }
        const double left = deadline - now();
        if (left <= 0) return "";
        waitForLogGrowth(log, left);
    }
}

} // namespace harness
