// The one GL window the benchmark draws in.
#pragma once

// Initialises GLUT with the command line, opens a 300 x 150 double-buffered
// RGB window with a depth buffer at (50, 50) titled `title`, and puts GL and
// the view into the program's fixed state, view box and pan gain: the
// program's start-up up to its callbacks.
void openSceneWindow(int *argc, char **argv, const char *title);

// Opens a 300 x 150 double-buffered RGB window with a depth buffer and puts
// GL into the state the program runs in: its fixed state, its view box and
// pan gain, and the projection of its first reshape.
void openBenchWindow();

// What GL reports for the renderer of the current window.
const char *benchRenderer();
