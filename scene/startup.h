// What the program sets up once, before GLUT's loop: the allocator policy,
// the window, the view box and the fixed GL state. The benchmark opens its
// window with the same settings.
#pragma once

// The window: its size in pixels and its place on the screen.
enum { WINDOW_WIDTH = 300, WINDOW_HEIGHT = 150, WINDOW_X = 50, WINDOW_Y = 50 };

// The view box that reshape fits to the window, in world units.
struct StartBox {
    float left, right, bottom, top, nearVal, farVal;
};
constexpr StartBox START_BOX = {-15, 15, -15, 15, -100, 100};

// Free memory at the top of the heap goes back to the system only beyond
// KEPT_TRIM_THRESHOLD bytes; blocks of KEPT_MMAP_THRESHOLD bytes and more get
// mappings of their own.
constexpr int KEPT_TRIM_THRESHOLD = 512 << 20;
constexpr int KEPT_MMAP_THRESHOLD = 16 << 20;

// Keeps freed memory in the process for reuse instead of returning it to the
// system. Call before anything allocates. Returns true when the allocator
// took the setting; false where the C library offers no such control.
bool keepFrameMemory();

// Sets the fixed GL state every frame relies on. Call once, after the window
// exists.
void initGraphics();
