// The screen reader Orca beside a browser: started on the browser's session
// bus, whose accessibility bus the browser's start turned on
// (BrowserStart::screenReader), in the browser's network and on the test's
// X display, with settings of its own in a folder of the test's. It speaks
// to no sound device: what it says is read from its record of its speech.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace harness {

// One thing Orca said.
struct Utterance {
    std::string text;
    // The echo of a key the user typed (Orca's key echo), not something it
    // says of the page.
    bool keyEcho = false;
};

struct ScreenReader {
    pid_t orca = -1;
    std::string folder;     // its settings and its records
    std::string speechFile; // what it says, a line as it says it
    std::string debugFile;  // its debug log, a line as it writes it
};

// Starts Orca with a user's default settings but for two: it reads no page
// aloud on its own when the page loads (sayAllOnLoad off), and it uses no
// speech server. `busAddress` is the session bus, `network` the network
// namespace it runs in (the browser's, whose accessibility bus it uses), or
// -1. Returns once Orca has said that it runs, or false with a problem.
bool startOrca(ScreenReader &reader, const std::string &folder, const std::string &busAddress,
               pid_t network, std::string &problem);
// Everything Orca has said so far, oldest first.
std::vector<Utterance> spoken(const ScreenReader &reader);
// Whether Orca has taken in an event about an object named `name` (the
// browser's report of it, which a focus change or a window's activation
// gives), counting from the `from`th line of its debug log, and has handled
// every event it was given since: what it will say of them is said.
bool orcaCaughtUp(const ScreenReader &reader, const std::string &name, size_t from);
// How many lines its debug log has now, for orcaCaughtUp's `from`.
size_t orcaLogLines(const ScreenReader &reader);
// Ends Orca.
void stopOrca(ScreenReader &reader);

} // namespace harness
