// The list of desktops the tests run on, and the one they run on now.
#include "support/display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The backends, one file each. A new desktop is a file of its own with its
// backend, and one more line here.
extern const DisplayBackend X_DISPLAY;
extern const DisplayBackend WAYLAND_DISPLAY;

namespace {

const DisplayBackend *const DISPLAYS[] = {&X_DISPLAY, &WAYLAND_DISPLAY};

// The backend TAVROLIN_TEST_COMPOSITOR names, plain X without it; the
// test program ends at once for a name no backend has.
const DisplayBackend &chosen() {
    const char *name = std::getenv("TAVROLIN_TEST_COMPOSITOR");
    if (!name || !*name) return X_DISPLAY;
    for (const DisplayBackend *d : DISPLAYS)
        if (std::string(name) == d->name) return *d;
    std::cerr << "TAVROLIN_TEST_COMPOSITOR=" << name << " names no desktop of the tests\n";
    std::abort();
}

// Starts the desktop before the first test and ends it after the last one;
// gtest owns the environment.
struct Desktop : ::testing::Environment {
    void SetUp() override { testDisplay().start(); }
    void TearDown() override { testDisplay().stop(); }
};
[[maybe_unused]] ::testing::Environment *registered =
    ::testing::AddGlobalTestEnvironment(new Desktop);

} // namespace

const DisplayBackend &testDisplay() {
    static const DisplayBackend &display = chosen();
    return display;
}
