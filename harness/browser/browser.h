// What every browser's backend gives the harness: how the browser starts,
// what it can do, and a control of the page it shows. Each browser is one
// backend in a folder of its own (browser/NAME/NAME.cpp), a BrowserBackend
// filled by name with its answers and functions; browsers.cpp lists them,
// and everything else asks the backend rather than which browser it is.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/types.h>
#include <vector>

#include "harness/browser/touch_gesture.h"

namespace harness {

struct BrowserStart {
    std::string address;           // http://127.0.0.1:... or file://...
    std::string profile;           // a folder of its own, best new and empty
    int width = 900, height = 600; // the window's size in screen pixels, at the origin
    std::string log;               // the browser's output
    pid_t network = -1;            // its network namespace (system/private_network.h)
    bool webgl = true;             // false: WebGL turned off (BrowserBackend::webglSwitch)
    // With its remote control, for page scripting and touch input
    // (BrowserBackend::evaluate); a browser without one starts without it.
    bool control = false;
    // Device pixels per CSS pixel, as on a screen of that density: 1 as the
    // screen gives it (BrowserBackend::wholeScalesOnly).
    double scale = 1;
    // A heap that its web process keeps from one frame to the next, for
    // measuring frame rates: see the backends that need it.
    bool steadyHeap = false;
    // The system's setting for less motion, as a user sets it: pages see
    // prefers-reduced-motion: reduce.
    bool reducedMotion = false;
    // A finger as the only pointer, as on a phone: pages see pointer: coarse
    // (BrowserBackend::coarsePointerSetting).
    bool coarsePointer = false;
    // The accessibility bus on and the browser's bridge to it, as for a
    // screen reader (harness/reader/): its session bus says that one runs.
    bool screenReader = false;
    // With screenReader: called once the accessibility bus is on and before
    // the browser starts, with the session bus's address, to start the
    // screen reader, as a user has it running before the browser; returns
    // false with a problem.
    std::function<bool(const std::string &busAddress, std::string &problem)> readerStart;
    // More of the browser's environment, NAME=VALUE each.
    std::vector<std::string> environment;
};

// The processes of a running browser.
struct BrowserProcesses {
    pid_t browser = -1;     // the browser's main process, leader of its group
    pid_t bus = -1;         // a session bus of its own, where the backend starts one
    std::string busAddress; // that bus's address, for a screen reader beside the browser
};

// A backend's remote control of the page: its protocol's connection and
// session, its own record derived from this one.
struct PageControl {
    virtual ~PageControl() = default;
};

struct BrowserBackend;
using BrowserKind = const BrowserBackend *;

// A browser as started: its processes, and the control of its page where it
// was started with one. stopBrowser ends the processes before the control,
// so that the browser never writes to a closed reader.
struct RunningBrowser {
    BrowserKind kind = nullptr;
    BrowserProcesses processes;
    std::unique_ptr<PageControl> control;
};

// One node of the page's accessibility tree, as the browser gives it to
// assistive technology.
struct AccessibleNode {
    std::string role; // "button", "image" (ARIA's img), ...
    std::string name;
    std::string description; // "" where the browser's control gives none
    bool politeLive = false; // a polite live region
    // The text of its own text children, joined ("" where the browser's
    // control gives no children): what a live region without a name says.
    std::string text;
};

// How long a command of a page control may take on a busy machine.
constexpr double CONTROL_REPLY_SECONDS = 20;
// How long a browser may take to start and have its page control ready.
constexpr double CONTROL_START_SECONDS = 60;

// A backend is filled field by field by name (see the backends), every
// field left out keeping the default written here: a new field with the
// answer most browsers give needs a line only in the backends that differ.
struct BrowserBackend {
    const char *name = ""; // "chromium", as the tests' names and --browsers= give it
    // A shell command whose first line of output names the browser and its
    // version, for the benchmark's report.
    const char *versionCommand = "";
    // What the browser adds to the page's title in its window's title.
    const char *titleSuffix = "";
    // The page in a tab: the browser keeps the keys that switch tabs,
    // Ctrl+Page Up and Ctrl+Page Down, rather than giving them to the page.
    bool showsTabs = false;
    // Only whole numbers of device pixels per CSS pixel (BrowserStart::scale).
    bool wholeScalesOnly = false;
    // Whether it can be started with WebGL turned off (BrowserStart::webgl).
    bool webglSwitch = false;
    // The remote control through which the page gets real touch input, for
    // a test's output; nullptr when the page gets none (touch is nullptr).
    const char *touchControl = nullptr;
    // Whether its touch input can cancel touches (TouchGesture::cancel).
    bool cancelsTouch = false;
    // Whether it can be told that a finger is the only pointer
    // (BrowserStart::coarsePointer).
    bool coarsePointerSetting = false;
    // How many CSS pixels its window is wider than its view of the page.
    int windowExtraWidth = 0;
    // The stops of its own window that Shift+Tab passes, coming back from
    // outside the page, before it reaches the page's last control.
    int windowTabStops = 0;
    // Whether the page's full screen makes its window the screen only where
    // a window manager does it; otherwise the browser does it alone.
    bool fullScreenNeedsWindowManager = false;
    // Whether accessibleNodes gives the whole tree, each node with its
    // description and live regions; otherwise only the elements asked for,
    // each with its role and name.
    bool wholeAccessibilityTree = false;
    // Whether a screen reader beside it (BrowserStart::screenReader) reads
    // the page in a browse mode of its own that the reader's user can leave
    // to give the page its keys (Orca's focus mode).
    bool screenReaderFocusMode = false;

    // A browser slot (browser_slot.h): one browser kept running for many
    // tests, each of which opens a context of its own in it (own storage,
    // cache and permissions) with a new window, and disposes of it at its
    // end. A backend without startForSlot has no slot, and each test starts
    // a browser of its own.
    // What a context's window adds to the page's title, and whether it
    // keeps Ctrl+Page Up and Down for its tabs (showsTabs), where these
    // differ from the browser's own window.
    const char *contextTitleSuffix = "";
    bool contextShowsTabs = false;
    // Whether a context's page can be given a scale, a coarse pointer and
    // less motion of its own (BrowserStart's scale, coarsePointer and
    // reducedMotion) before it loads, as a browser of its own takes them
    // from its start; otherwise a page that needs one keeps a browser of
    // its own. Given to the page, not set as the system's setting: a test
    // about the setting as a user makes it keeps a browser of its own.
    bool contextEmulates = false;
    // In the slot: starts the browser with its control and no page, its
    // control's messages (each ended by a NUL byte) written to relay[0] and
    // read from relay[1], which the slot passes on to the test that holds it.
    bool (*startForSlot)(RunningBrowser &browser, const BrowserStart &start, int relay[2],
                         std::string &problem) = nullptr;
    // In a test: the control over the slot's connection `socket` (which it
    // takes), numbering its commands from `firstId` on.
    std::unique_ptr<PageControl> (*slotControl)(int socket, int firstId) = nullptr;
    // What a test before this one left in the browser (contexts, windows),
    // in words; "" when nothing.
    bool (*leftInSlot)(PageControl &control, std::string &left, std::string &problem) = nullptr;
    // A new context with a window of start.width x start.height at the
    // screen's origin showing start.address; the control then works on it.
    bool (*openContext)(PageControl &control, const BrowserStart &start,
                        std::string &problem) = nullptr;
    // Disposes of the context, closing its windows.
    bool (*closeContext)(PageControl &control, std::string &problem) = nullptr;

    // Starts the browser as BrowserStart says (its processes through
    // system/processes.h's startTied, its control when asked for). Returns
    // false and says why in `problem`; startBrowser then ends what started.
    bool (*start)(RunningBrowser &browser, const BrowserStart &start,
                  std::string &problem) = nullptr;

    // The page control, on a browser started with BrowserStart::control;
    // nullptr where the browser has none. Each returns false with a problem.
    // Runs `body`, a function's body, in the page and gives what it returns.
    bool (*evaluate)(PageControl &control, const std::string &body, nlohmann::json &value,
                     std::string &problem) = nullptr;
    // Opens `address` in the page's place; returns once the browser has taken it.
    bool (*navigate)(PageControl &control, const std::string &address,
                     std::string &problem) = nullptr;
    // The page's accessibility tree as screen readers get it: every node
    // that is not ignored (wholeAccessibilityTree), or else the elements
    // that match the CSS selector `elements`, one node each.
    bool (*accessibleNodes)(PageControl &control, const std::string &elements,
                            std::vector<AccessibleNode> &nodes, std::string &problem) = nullptr;
    // Sends the gesture frame by frame in real time, and returns once the
    // browser has taken the last frame, every finger up whatever happened.
    // nullptr where the browser has no touch input.
    bool (*touch)(PageControl &control, const TouchGesture &gesture,
                  std::string &problem) = nullptr;
};

} // namespace harness
