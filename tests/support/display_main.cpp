// main() of the test programs that open windows. Each run of such a program
// gets an X server of its own: unless it already runs in one, it starts
// itself again under scripts/lib/xserver, which gives it a private Xvfb
// (with the openbox window manager when built with TAVROLIN_WINDOW_MANAGER)
// and ends that server, and whatever else runs on it, when the program ends
// in any way. Listing the tests needs no display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "support/private_display.h"

#ifndef TAVROLIN_WINDOW_MANAGER
#define TAVROLIN_WINDOW_MANAGER 0
#endif

int main(int argc, char **argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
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
