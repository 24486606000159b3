// main() of the test programs that open windows. Each run of such a program
// gets an X server of its own: unless it already runs in one, it starts
// itself again under scripts/lib/xserver, which gives it a private Xvfb
// (with the openbox window manager when built with TAVROLIN_WINDOW_MANAGER)
// and ends that server, and whatever else runs on it, when the program ends
// in any way. Listing the tests needs no display.
//
// Built with TAVROLIN_BROWSER_SLOTS (the browser tests' programs): a test
// that ctest gives a browser slot (CTEST_RESOURCE_GROUP_0_BROWSER, see
// harness/browser/browser_slot.h) runs on that slot's X server instead,
// starting the slot if it is not running yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "support/private_display.h"

#ifndef TAVROLIN_BROWSER_SLOTS
#define TAVROLIN_BROWSER_SLOTS 0
#else
#include <iostream>
#include <string>

#include "harness/browser/browser_slot.h"
#endif

#ifndef TAVROLIN_WINDOW_MANAGER
#define TAVROLIN_WINDOW_MANAGER 0
#endif

#if TAVROLIN_BROWSER_SLOTS
namespace {

// The slot ctest gave the test ("id:N,slots:1"), started if need be, its X
// server made the test's; false with the reason said when it cannot be.
bool joinSlot(const char *given) {
    const std::string text = given;
    const size_t start = text.find("id:") + 3, end = text.find(',');
    const std::string folder = TAVROLIN_BROWSER_SLOTS_DIR "/" + text.substr(start, end - start);
    const harness::SlotReply slot =
        harness::ensureSlot(folder, TAVROLIN_BROWSER_SLOT, TAVROLIN_XSERVER);
    if (!slot.ok) {
        std::cerr << "no browser slot: " << slot.problem << "\n";
        return false;
    }
    setenv("DISPLAY", slot.display.c_str(), 1);
    setenv("TAVROLIN_TEST_DISPLAY", slot.display.c_str(), 1);
    setenv("TAVROLIN_BROWSER_SLOT", folder.c_str(), 1);
    setenv("TAVROLIN_BROWSER_SLOT_NETWORK", std::to_string(slot.network).c_str(), 1);
    return true;
}

} // namespace
#endif

int main(int argc, char **argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
#if TAVROLIN_BROWSER_SLOTS
    const char *given = std::getenv("CTEST_RESOURCE_GROUP_0_BROWSER");
    if (!listing && given && *given && !joinSlot(given)) return 1;
#endif
    if (!listing && !privateDisplayProblem().empty()) {
        std::vector<char *> args{const_cast<char *>(TAVROLIN_XSERVER), const_cast<char *>("run")};
        if (TAVROLIN_WINDOW_MANAGER) args.push_back(const_cast<char *>("--openbox"));
        args.push_back(const_cast<char *>("--"));
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        execv(TAVROLIN_XSERVER, args.data());
        std::perror(TAVROLIN_XSERVER);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
