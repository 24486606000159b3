/*
 * Speaks Marionette's protocol over a TCP socket: connecting finds the port in the profile, reads
 * the greeting and opens a WebDriver session, after which calls can be made one at a time. Both
 * the greeting and the replies come through one blocking reader, which takes exactly one message
 * off the stream and leaves the next one in the socket. Commands are numbered from a counter in
 * the connection, and a call waits for the reply with its own number. Failures are returned as
 * false with a text in `problem`.
 */
#include "harness/browser/firefox/marionette.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "harness/system/clock.h"
#include "harness/system/descriptors.h"
#include "harness/system/private_network.h"

namespace harness {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Reads one "LENGTH:JSON" message, waiting until `deadline`.
bool readMessage(int fd, double deadline, nlohmann::json &message, std::string &problem) {
    std::string text;
    size_t length = 0;
    bool sized = false;
    for (;;) {
        if (sized && text.size() >= length) break;
        pollfd p{fd, POLLIN, 0};
        // Never negative, since poll takes a negative timeout as no limit. Once the deadline has
        // passed, 0 still takes bytes that are already waiting.
        const int wait = int(std::max(0.0, deadline - now()) * 1000);
        const int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            problem = "no message from Marionette in time";
            return false;
        }
        char c[65536];
        // Byte by byte up to the colon, so that nothing of the next
        // message is read with this one.
        const ssize_t n = read(fd, c, sized ? std::min(sizeof c, length - text.size()) : 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            problem = "Marionette closed the connection";
            return false;
        }
        if (!sized) {
            if (c[0] != ':') {
                // Ten digits at most are taken: with ten in `text`, an eleventh is refused, so a
                // stream that is not Marionette's ends here soon.
                if (c[0] < '0' || c[0] > '9' || text.size() > 9) {
                    problem = "Marionette sent no message length";
                    return false;
                }
                text += c[0];
                continue;
            }
            length = std::stoul(text);
            text.clear();
            sized = true;
            continue;
        }
        text.append(c, size_t(n));
    }
    // Without exceptions: text that is no JSON gives a discarded value, which becomes a problem
    // below.
    message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded()) {
        problem = "Marionette sent no JSON: " + text.substr(0, 200);
        return false;
    }
    return true;
}

} // namespace

// The struct owns its socket, so one left open by a connection that failed after the loop, at the
// greeting or the session, is closed here too.
Marionette::~Marionette() {
    if (socket >= 0) close(socket);
}

const char *const MARIONETTE_ANY_PORT = "user_pref(\"marionette.port\", 0);\n";

bool connectMarionette(Marionette &m, const std::string &profile, pid_t network, double seconds,
                       std::string &problem) {
    const double deadline = now() + seconds;
    // Firefox writes the port it listens on once it listens, and removes the
    // file when it ends. Until then there is no file, or one still being
    // written, whose number the connection refuses.
    const std::string portFile = profile + "/MarionetteActivePort";
    int port = 0;
    for (;;) {
        std::ifstream in(portFile);
        // Reset at each look, so that the problem below tells what the last look found: a port
        // that refused, or no usable number.
        port = 0;
        if (in >> port && port > 0 && port < 65536) {
            m.socket = tcpSocketIn(network);
            if (m.socket < 0) {
                problem = "no socket in the browser's network";
                return false;
            }
            const sockaddr_in address = loopback(port);
            if (connect(m.socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) ==
                0)
                break;
            close(m.socket);
            m.socket = -1;
        }
        // Checked after the try, so even with `seconds` 0 the file is looked at once.
        if (now() > deadline) {
            problem =
                port > 0
                    ? "Firefox does not listen on port " + std::to_string(port) + " (from " +
                          portFile + ") after " + std::to_string(int(seconds)) + " s"
                    : "Firefox wrote no " + portFile + " in " + std::to_string(int(seconds)) + " s";
            return false;
        }
        nap(0.1);
    }
    nlohmann::json hello;
    // The greeting must be taken off the stream before the first command, or it would be read as
    // that command's reply.
    if (!readMessage(m.socket, deadline, hello, problem)) return false;
    if (hello.value("marionetteProtocol", 0) < 3) {
        problem = "an unknown greeting from Marionette: " + hello.dump();
        return false;
    }
    nlohmann::json result;
    const nlohmann::json params = {{"capabilities", {{"alwaysMatch", nlohmann::json::object()}}}};
    // The session gets at least 5 s even when the wait for the port used up the time: with 60 s
    // given and 58 gone, it has 5 s rather than 2, so the whole may last a little longer than
    // `seconds`.
    if (!marionetteCall(m, "WebDriver:NewSession", params, std::max(deadline - now(), 5.0), result,
                        problem))
        return false;
    m.session = true;
    return true;
}

bool marionetteCall(Marionette &m, const std::string &command, const nlohmann::json &params,
                    double seconds, nlohmann::json &result, std::string &problem) {
    const int id = m.nextId++;
    // The length counts the bytes of the dumped text, as std::string::size does, not its
    // characters.
    const std::string text = nlohmann::json::array({0, id, command, params}).dump();
    if (!writeAll(m.socket, std::to_string(text.size()) + ":" + text)) {
        problem = command + ": the connection to Marionette is closed";
        return false;
    }
    // One deadline for all messages read here, so skipped ones do not lengthen the wait.
    const double deadline = now() + seconds;
    for (;;) {
        nlohmann::json reply;
        if (!readMessage(m.socket, deadline, reply, problem)) {
            problem = command + ": " + problem;
            return false;
        }
        // Replies come in order; one to an earlier command that gave up
        // waiting is skipped.
        if (!reply.is_array() || reply.size() != 4 || reply[1] != id) continue;
        if (!reply[2].is_null()) {
            problem = command + ": " + reply[2].dump();
            return false;
        }
        // Many results come wrapped, so {"value": 5} gives 5 and {"value": null} gives null; a
        // result without "value" is handed over whole.
        result = reply[3].is_object() && reply[3].contains("value") ? reply[3]["value"] : reply[3];
        return true;
    }
}

} // namespace harness
