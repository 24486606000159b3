/*
 * Client side of the slot protocol, used by a test to reach a slot or bring one up. ensureSlot
 * makes sure that a slot answers, starting one through startSlot if its hello fails; askSlot then
 * carries single lines such as `use NAME`, connecting anew for each. Answers pass through readLine
 * and parse into a SlotReply, whose `problem` says what went wrong. The folder's lock and socket
 * are the only state shared between tests.
 */
#include "harness/browser/browser_slot.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/browser/browser.h"
#include "harness/system/clock.h"
#include "harness/system/descriptors.h"

namespace harness {

namespace {

// How long a slot may take to answer a line: a `use` may start its browser.
constexpr double ANSWER_SECONDS = 2 * CONTROL_START_SECONDS + 3 * CONTROL_REPLY_SECONDS;

// One line from the socket, read byte by byte so that nothing after it is
// taken from what follows; "" when none came in time.
std::string readLine(int socket, double seconds) {
    // Fixed once, so that interrupted polls and slow bytes use up the same time rather than
    // starting it again.
    const double deadline = now() + seconds;
    std::string line;
    for (;;) {
        pollfd p{socket, POLLIN, 0};
        const int wait = int(std::max(0.0, deadline - now()) * 1000);
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return "";
        char c;
        const ssize_t n = read(socket, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // A connection closed before the newline counts as no answer, and what had come of the
        // line is dropped.
        if (n <= 0) return "";
        if (c == '\n') return line;
        line += c;
    }
}

// "ok display=:5 network=4321" sets those two fields and leaves browser at -1 and firstId at 1. A
// line that doesn't begin with "ok" becomes the problem whole.
SlotReply parse(const std::string &line) {
    SlotReply reply;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word != "ok") {
        reply.problem = line.empty() ? "the slot gave no answer" : line;
        return reply;
    }
    reply.ok = true;
    while (words >> word) {
        const size_t equals = word.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = word.substr(0, equals), value = word.substr(equals + 1);
        if (name == "display") reply.display = value;
        if (name == "network") reply.network = pid_t(std::stol(value));
        if (name == "browser") reply.browser = pid_t(std::stol(value));
        if (name == "first-id") reply.firstId = std::stoi(value);
    }
    return reply;
}

// Starts the slot as a process of no one's: in a session of its own, its
// output in its folder, so that neither a test's end nor ctest waiting for
// the test's output waits for it or ends it.
bool startSlot(const std::string &folder, const std::string &program, const std::string &xserver) {
    const std::string log = folder + "/slot.log";
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The middle process exits at once, so the waitpid below returns quickly and the slot is
        // no child that the test must reap.
        if (fork() != 0) _exit(0);
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || out < 0) _exit(1);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        execl(xserver.c_str(), xserver.c_str(), "run", "--", program.c_str(), "serve",
              folder.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // True says only that the fork was made; whether the slot serves shows when ensureSlot's hello
    // is answered.
    return true;
}

} // namespace

std::string slotSocket(const std::string &folder) {
    return folder + "/socket";
}

SlotReply askSlot(const std::string &folder, const std::string &line, int &socketOut) {
    socketOut = -1;
    SlotReply reply;
    const std::string path = slotSocket(folder);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // `>=` keeps a byte for the closing NUL, which the strcpy below relies on.
    if (path.size() >= sizeof address.sun_path) {
        reply.problem = "the slot's socket path is too long: " + path;
        return reply;
    }
    std::strcpy(address.sun_path, path.c_str());
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        reply.problem = "no slot answers at " + path + " (" + std::strerror(errno) + ")";
        if (s >= 0) close(s);
        return reply;
    }
    const std::string text = line + "\n";
    if (!writeAll(s, text)) {
        reply.problem = "the slot at " + path + " took no line";
        close(s);
        return reply;
    }
    reply = parse(readLine(s, ANSWER_SECONDS));
    // Only a successful `use` or `restart` keeps the connection, which then carries the browser's
    // control and is the caller's to close.
    if (reply.ok && line.rfind("hello", 0) != 0 && line.rfind("end", 0) != 0)
        socketOut = s;
    else
        close(s);
    return reply;
}

SlotReply ensureSlot(const std::string &folder, const std::string &program,
                     const std::string &xserver) {
    std::filesystem::create_directories(folder);
    const int lock = open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    SlotReply reply;
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        reply.problem = "cannot lock " + folder + "/lock";
        if (lock >= 0) close(lock);
        return reply;
    }
    int none;
    reply = askSlot(folder, "hello", none);
    if (!reply.ok) {
        // A slot that has ended leaves its socket behind.
        std::filesystem::remove(slotSocket(folder));
        if (startSlot(folder, program, xserver)) {
            const double deadline = now() + ANSWER_SECONDS;
            // Until the new slot listens, connecting fails at once, hence the short nap between
            // tries.
            while (!(reply = askSlot(folder, "hello", none)).ok && now() < deadline)
                nap(0.05);
        }
        if (!reply.ok) reply.problem = "the slot in " + folder + " did not start: see slot.log";
    }
    // Closing releases the lock, held until now so that a test waiting for it finds the slot
    // already answering.
    close(lock);
    return reply;
}

} // namespace harness
