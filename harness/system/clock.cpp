/*
 * Turns the monotonic time into one double: 2 s and 500000000 ns give 2.5.
 */
#include "harness/system/clock.h"

#include <ctime>
#include <unistd.h>

namespace harness {

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void nap(double seconds) {
    usleep(useconds_t(seconds * 1e6));
}

} // namespace harness
