// A web server for a built page: Python's http.server on a free port of
// 127.0.0.1 only, logging every request (the pages report their frame
// counts as requests). It ends with the process that started it, however
// that ends.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

struct PageServer {
    pid_t pid = -1;
    int port = 0;    // where it listens, on 127.0.0.1
    std::string log; // everything it writes: the port it took, then the requests
};

// Starts the server for `directory`, logging requests to `log`, in the
// network namespace of `network` when that is > 0 (system/private_network.h).
// Returns false, with nothing left running, if it ends or does not listen
// within 20 seconds.
bool startPageServer(PageServer &server, const std::string &directory, const std::string &log,
                     pid_t network = -1);
// Whether the server still runs; once it has ended, false from then on.
bool pageServerRunning(PageServer &server);
void stopPageServer(PageServer &server);

// The address of `path` (e.g. "tavrolin.html?frames") on the server.
std::string pageAddress(const PageServer &server, const std::string &path);

// A server's log read as it grows, so that a wait for a request reads each
// line once rather than the whole log at every look.
struct LogFollower {
    std::string path;
    long offset = 0;               // how much of the file has been read
    std::string partial;           // the start of a line whose end has not come yet
    std::vector<std::string> held; // whole lines read but not handed over yet
};
// A follower of the log at `path` from its start.
LogFollower followLog(const std::string &path);
// The whole lines written to the log since the last call. A log that has
// become shorter than what was read (written anew) is read from its start.
std::vector<std::string> newLogLines(LogFollower &log);
// Sleeps until the log holds more than `log` has read, or `seconds` have
// passed, woken by the kernel (inotify) rather than by looking again and
// again. Returns whether it has grown.
bool waitForLogGrowth(const LogFollower &log, double seconds);
// The first line logged from now on (since the last look) that passes
// `wanted`, or "" after `seconds`; asleep while the log does not grow.
std::string waitForLogLine(LogFollower &log, const std::function<bool(const std::string &)> &wanted,
                           double seconds);

} // namespace harness
