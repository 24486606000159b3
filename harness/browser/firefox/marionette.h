// Firefox's Marionette, the remote control that --marionette opens on a TCP
// port of 127.0.0.1 that Firefox chooses itself (marionette.port 0 in the
// profile) and writes to the profile's MarionetteActivePort: each message is "LENGTH:JSON", a
// command [0, id, "Name", params] and its reply [1, id, error, result]; the server speaks first,
// with a greeting.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>

namespace harness {

struct Marionette {
    int socket = -1;
    int nextId = 1;
    bool session = false; // WebDriver:NewSession has been answered
    ~Marionette();
};

// The setting that has Firefox choose Marionette's port, for its user.js.
extern const char *const MARIONETTE_ANY_PORT;

// Connects to Marionette of the Firefox whose profile is the folder
// `profile`, in the network namespace of `network` (the machine's when -1):
// waits up to `seconds` for Firefox to listen and write its port to the
// profile, reads its greeting and starts a WebDriver session on the window
// it shows. Returns false with a problem.
bool connectMarionette(Marionette &m, const std::string &profile, pid_t network, double seconds,
                       std::string &problem);

// Sends the command and waits up to `seconds` for its reply. Returns the
// result (null when the command returns nothing, e.g. actions), or sets
// `problem` and returns false.
bool marionetteCall(Marionette &m, const std::string &command, const nlohmann::json &params,
                    double seconds, nlohmann::json &result, std::string &problem);

} // namespace harness
