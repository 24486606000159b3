// The one GL window the benchmark draws in.
#pragma once

// Opens a 300 x 150 double-buffered RGB window with a depth buffer and puts
// GL into the state the program runs in: its fixed state, its view box and
// pan gain, and the projection of its first reshape.
void openBenchWindow();

// What GL reports for the renderer of the current window.
const char *benchRenderer();
