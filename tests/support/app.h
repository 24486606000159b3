// Driving the real tavrolin program on the test's desktop (display.h): start
// it and wait for it to exit (program.h), send real input through xdotool
// (input.h), ask the X server about its windows (window_queries.h), capture
// the window (capture.h) and wait for a picture (waits.h).
#pragma once

#include "harness/system/clock.h"
#include "support/capture.h"
#include "support/input.h"
#include "support/picture.h"
#include "support/program.h"
#include "support/test_files.h"
#include "support/waits.h"
#include "support/window_queries.h"
