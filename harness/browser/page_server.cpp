#include "harness/browser/page_server.h"

#include <cerrno>
#include <filesystem>
#include <regex>
#include <sys/wait.h>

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
    command.argv = {"python3",     "-u",      "-m", "http.server", "--bind", "127.0.0.1",
                    "--directory", directory, "0"};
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

} // namespace harness
