#include "harness/reader/orca.h"

#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "harness/browser/profile.h"
#include "harness/system/clock.h"
#include "harness/system/processes.h"

namespace harness {

namespace {

// How long Orca may take to start on a busy machine.
const double START_SECONDS = 60;

// What orca_start.py writes for each utterance: Orca's own record of it.
const std::string SAID = "SPEECH OUTPUT: '";

// The user's settings that differ from Orca's defaults, as its settings
// file (user-settings.conf) holds them.
const char *const SETTINGS = R"({
  "general": {"sayAllOnLoad": false, "speechServerFactory": "none"},
  "profiles": {"default": {"profile": ["Default", "default"]}},
  "pronunciations": {},
  "keybindings": {}
}
)";

} // namespace

bool startOrca(ScreenReader &r, const std::string &folder, const std::string &busAddress,
               pid_t network, std::string &problem) {
    r.folder = folder;
    r.speechFile = folder + "/speech.log";
    r.debugFile = folder + "/debug.log";
    const std::string prefs = folder + "/prefs";
    if (!writeFile(prefs + "/user-settings.conf", SETTINGS) || !writeFile(r.speechFile, "")) {
        problem = "cannot write Orca's settings in " + folder;
        return false;
    }
    Command command;
    command.argv = {"/usr/bin/python3", TAVROLIN_ORCA_START, prefs, r.speechFile, r.debugFile};
    command.log = folder + "/orca.log";
    command.network = network;
    command.env = {"DBUS_SESSION_BUS_ADDRESS=" + busAddress, "GSETTINGS_BACKEND=memory",
                   "GIO_USE_VFS=local", "PYTHONDONTWRITEBYTECODE=1"};
    const std::pair<const char *, const char *> homes[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CACHE_HOME", "cache"}};
    for (const auto &[name, sub] : homes) {
        std::filesystem::create_directories(folder + "/" + sub);
        command.env.push_back(std::string(name) + "=" + folder + "/" + sub);
    }
    r.orca = startTied(command);
    // Started once it says so ("Screen reader on.").
    const double deadline = now() + START_SECONDS;
    while (r.orca > 0 && spoken(r).empty()) {
        int status = 0;
        if (now() > deadline || waitpid(r.orca, &status, WNOHANG) != 0) endGroup(r.orca);
        nap(0.05);
    }
    if (r.orca <= 0) {
        problem = "Orca did not start within " + std::to_string(int(START_SECONDS)) + " s (see " +
                  command.log + " and " + r.debugFile + ")";
        return false;
    }
    return true;
}

std::vector<Utterance> spoken(const ScreenReader &r) {
    std::ifstream in(r.speechFile);
    std::vector<Utterance> said;
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, SAID.size(), SAID) != 0) {
            // An utterance of several lines.
            if (!said.empty()) said.back().text += "\n" + line;
            continue;
        }
        Utterance u;
        u.text = line.substr(SAID.size());
        // A key's echo ends with the voice it is said in: 'x ' {...}.
        const size_t voice = u.text.rfind("' {");
        if (voice != std::string::npos && u.text.back() == '}') {
            u.text.erase(voice);
            u.keyEcho = true;
        }
        said.push_back(u);
    }
    // A multi-line utterance's closing quote is on its last line.
    for (Utterance &u : said)
        if (!u.keyEcho && !u.text.empty() && u.text.back() == '\'') u.text.pop_back();
    return said;
}

size_t orcaLogLines(const ScreenReader &r) {
    std::ifstream in(r.debugFile);
    size_t lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

bool orcaCaughtUp(const ScreenReader &r, const std::string &name, size_t from) {
    // Orca queues each event it is given and handles them one after another
    // (or prunes those a later one makes stale), and its debug log says each
    // step. Of the many events a page's changing text gives, it merges some
    // without a word; those of focus and of windows it takes one by one.
    static const char *const FOCUS_EVENTS[] = {"focus: ", "object:state-changed:focused ",
                                               "object:state-changed:active ", "window:activate ",
                                               "window:deactivate "};
    auto has = [](const std::string &line, const std::string &what) {
        return line.find(what) != std::string::npos;
    };
    auto focusEvent = [&](const std::string &line, const char *step) {
        for (const char *type : FOCUS_EVENTS)
            if (has(line, std::string("EVENT MANAGER: ") + step + type)) return true;
        return false;
    };
    std::ifstream in(r.debugFile);
    bool seen = false;
    long queued = 0, done = 0, begun = 0, ended = 0;
    size_t number = 0;
    for (std::string line; std::getline(in, line); ++number) {
        if (has(line, "vvvvv PROCESS ")) ++begun;
        if (has(line, "^^^^^ PROCESS ")) ++ended;
        if (number < from) continue;
        if (focusEvent(line, "Queueing ")) {
            ++queued;
            if (has(line, "| " + name + "]")) seen = true;
        } else if (focusEvent(line, "Dequeued ") || focusEvent(line, "Pruning ")) {
            ++done;
        }
    }
    return seen && queued == done && begun == ended;
}

void stopOrca(ScreenReader &r) {
    endGroup(r.orca);
}

} // namespace harness
