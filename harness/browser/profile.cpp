#include "harness/browser/profile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <utility>

#include "harness/system/clock.h"
#include "harness/system/descriptors.h"

namespace harness {

const char *const PROXY_HOST = "127.0.0.1";
const int PROXY_PORT = 9;

namespace {

// The proxy for libraries that read it from the environment.
std::vector<std::string> proxyEnvironment() {
    const std::string proxy =
        "http://" + std::string(PROXY_HOST) + ":" + std::to_string(PROXY_PORT);
    return {"http_proxy=" + proxy,  "https_proxy=" + proxy,         "HTTP_PROXY=" + proxy,
            "HTTPS_PROXY=" + proxy, "no_proxy=localhost,127.0.0.1", "NO_PROXY=localhost,127.0.0.1"};
}

// Whatever a browser and the services its bus starts keep in the home
// directory (caches, settings, a downloads folder, accessibility files) goes
// to folders of the profile, which the caller removes: the user's own home
// is left as it was. No accessibility bus is started either, but for a
// screen reader.
std::vector<std::string> homeEnvironment(const std::string &profile, bool screenReader) {
    const std::pair<const char *, const char *> homes[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CACHE_HOME", "cache"},
                                                           {"XDG_STATE_HOME", "state"}};
    std::vector<std::string> env{screenReader ? "GNOME_ACCESSIBILITY=1" : "NO_AT_BRIDGE=1"};
    for (const auto &[name, folder] : homes) {
        std::filesystem::create_directories(profile + "/" + folder);
        env.push_back(std::string(name) + "=" + profile + "/" + folder);
    }
    return env;
}

// Says on the bus at `address` that accessibility is on and a screen reader
// runs (org.a11y.Status, which the toolkits read when they start); asking
// starts the accessibility bus, AT-SPI's registry with it.
bool turnAccessibilityOn(const std::string &address, const BrowserStart &s, std::string &problem) {
    for (const char *property : {"IsEnabled", "ScreenReaderEnabled"}) {
        Command command;
        command.argv = {"gdbus",
                        "call",
                        "--address=" + address,
                        "--dest=org.a11y.Bus",
                        "--object-path=/org/a11y/bus",
                        "--method=org.freedesktop.DBus.Properties.Set",
                        "org.a11y.Status",
                        property,
                        "<true>"};
        command.log = s.log + ".a11y";
        command.network = s.network;
        command.env = homeEnvironment(s.profile, true);
        pid_t pid = startTied(command);
        int status = -1;
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0)
            continue;
        problem = "cannot turn the accessibility bus's " + std::string(property) + " on (see " +
                  command.log + ")";
        return false;
    }
    return true;
}

} // namespace

Command browserCommand(const BrowserStart &s) {
    Command command;
    command.log = s.log;
    command.network = s.network;
    command.env = proxyEnvironment();
    for (const std::string &home : homeEnvironment(s.profile, s.screenReader))
        command.env.push_back(home);
    command.env.insert(command.env.end(), s.environment.begin(), s.environment.end());
    return command;
}

// The bus listens on a socket in the profile whose name is chosen here, so
// that nothing has to be read from the daemon's output (which goes to the
// browser's log with ".bus" added, like its errors).
bool startSessionBus(RunningBrowser &b, const BrowserStart &s, Command &browser,
                     std::string &problem) {
    const std::string folder = s.profile + "/bus", log = s.log + ".bus";
    std::filesystem::create_directories(folder);
    const std::string socket = folder + "/socket";
    Command command;
    command.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--address=unix:path=" + socket};
    command.log = log;
    command.network = s.network;
    command.env = homeEnvironment(s.profile, s.screenReader);
    pid_t &bus = b.processes.bus;
    bus = startTied(command);
    const double deadline = now() + 20;
    std::error_code error;
    while (bus > 0 && !(std::filesystem::is_socket(socket, error) && unixSocketListening(socket))) {
        int status = 0;
        if (now() > deadline || waitpid(bus, &status, WNOHANG) != 0) {
            endGroup(bus);
            break;
        }
        nap(0.02);
    }
    if (bus <= 0) {
        problem = "no session bus for " + std::string(b.kind->name) + " (see " + log + ")";
        return false;
    }
    b.processes.busAddress = "unix:path=" + socket;
    if (s.screenReader && (!turnAccessibilityOn(b.processes.busAddress, s, problem) ||
                           (s.readerStart && !s.readerStart(b.processes.busAddress, problem)))) {
        endGroup(bus);
        return false;
    }
    browser.env.push_back("DBUS_SESSION_BUS_ADDRESS=" + b.processes.busAddress);
    browser.env.push_back("GDK_BACKEND=x11");
    // No virtual file systems: nothing more is started on the bus (nor,
    // with NO_AT_BRIDGE, an accessibility bus).
    browser.env.push_back("GIO_USE_VFS=local");
    return true;
}

bool writeFile(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    out << text;
    return bool(out);
}

std::string scaleText(double scale) {
    std::ostringstream text;
    text << scale;
    return text.str();
}

int scaled(int pixels, double scale) {
    return int(std::lround(pixels / scale));
}

} // namespace harness
