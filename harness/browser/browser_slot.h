// Browser slots: a long-lived process per slot (the program browser_slot)
// that holds an X server, a private network and a browser for one test at a
// time, so that a test opens a context of its own in a running browser
// rather than starting X, network and browser itself. ctest hands out the
// slots (its resource "browser", the test tree's browser_slots.json), so two
// tests never hold one at once.
//
// A slot lives in a folder of its own and listens on its Unix socket there.
// Each connection sends one line and gets one line back:
//   hello            -> "ok display=:N network=PID"
//   use NAME         -> "ok browser=PID first-id=N", then the browser's
//   restart NAME        control relayed both ways, messages ended by NUL;
//                       restart starts the browser again first
//   end              -> "ok", and the slot ends with its X server
// or "error WHY". The slot starts the browser named at a `use` the first
// time it is named, and again when it has ended; it keeps one of each
// browser named running beside the others, and relays the one the
// connection named. It ends by itself after SLOT_IDLE_SECONDS without a
// connection.
#pragma once

#include <string>
#include <sys/types.h>

namespace harness {

constexpr double SLOT_IDLE_SECONDS = 120;

// What a slot says about itself.
struct SlotReply {
    bool ok = false;
    std::string display; // ":N"
    pid_t network = -1;  // the holder of its network namespace, -1 if none
    pid_t browser = -1;  // its browser's main process
    int firstId = 1;     // the first command id of this connection's
    std::string problem; // why not ok
};

// The slot's socket in its folder.
std::string slotSocket(const std::string &folder);

// Sends `line` to the slot in `folder` and reads its answer; `socket` is
// the connection, left open after a `use` (-1 on failure or else closed).
SlotReply askSlot(const std::string &folder, const std::string &line, int &socket);

// The slot in `folder`, started if it is not running (under the folder's
// lock, so that two tests never start two): `program` is browser_slot,
// `xserver` scripts/lib/xserver. Returns its hello.
SlotReply ensureSlot(const std::string &folder, const std::string &program,
                     const std::string &xserver);

} // namespace harness
