#include "chromium.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

double clockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Runs `words` in a process group of its own that the kernel kills when the
// calling process ends. Standard output goes to the pipe `out`, or with
// standard error to the file `log` when out is -1.
pid_t spawnTied(const std::vector<std::string> &words, int out, const std::string &log) {
    std::vector<char *> argv;
    for (const std::string &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127); // the parent ended before the prctl
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, STDERR_FILENO);
    dup2(out >= 0 ? out : STDERR_FILENO, STDOUT_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Ends the process group of `pid`: politely, then for certain.
void endGroup(pid_t &pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    const double deadline = clockSeconds() + 10;
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0 && clockSeconds() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(-pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
}

// The server prints "Serving HTTP on 127.0.0.1 port N (...)" once it listens.
int readPort(int fd, double seconds) {
    std::string text;
    const double deadline = clockSeconds() + seconds;
    std::smatch m;
    const std::regex serving("port ([0-9]+)");
    while (!std::regex_search(text, m, serving)) {
        pollfd p{fd, POLLIN, 0};
        if (clockSeconds() > deadline || poll(&p, 1, 100) < 0) return 0;
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return 0;
        text.append(buffer, size_t(n));
    }
    return std::stoi(m[1]);
}

} // namespace

bool startPageServer(PageProcesses &page, const std::string &directory,
                     const std::string &serverLog) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Port 0: a free port, which the server reports.
    page.server = spawnTied({"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1",
                             "--directory", directory, "0"},
                            fds[1], serverLog);
    close(fds[1]);
    page.port = readPort(fds[0], 20);
    close(fds[0]);
    if (page.port > 0) return true;
    endGroup(page.server);
    return false;
}

void startChromium(PageProcesses &page, const std::string &path, const std::string &profile,
                   int width, int height, const std::string &log,
                   const std::vector<std::string> &extraArgs) {
    std::vector<std::string> words{
        "chromium", "--user-data-dir=" + profile,
        // Nothing but the page: no first-run pages, updates, sync or other
        // traffic of the browser's own.
        "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-default-apps",
        "--password-store=basic",
        // WebGL drawn in software, as there is no GPU.
        "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
        // Frames and timers at full rate although no window manager says the
        // window is visible.
        "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding",
        "--disable-background-timer-throttling", "--enable-logging=stderr", "--window-position=0,0",
        "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
    // Chromium's sandbox refuses to run as root; without it the browser shows
    // a warning bar over the page unless told it is under test.
    if (geteuid() == 0) {
        words.push_back("--no-sandbox");
        words.push_back("--test-type");
    }
    words.insert(words.end(), extraArgs.begin(), extraArgs.end());
    const bool whole = path.find("://") != std::string::npos;
    words.push_back("--app=" +
                    (whole ? path : "http://127.0.0.1:" + std::to_string(page.port) + "/" + path));
    page.chromium = spawnTied(words, -1, log);
}

void stopPage(PageProcesses &page) {
    endGroup(page.chromium);
    endGroup(page.server);
}
