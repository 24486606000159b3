// What the program sets up once, before GLUT's loop: the allocator policy,
// the window, the view box and the fixed GL state. The benchmark and the GL
// tests open their window through the same function as the program.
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

// Whether the window gets the view module's right-button menu ("Quitter").
enum SceneMenu { SCENE_WITHOUT_MENU, SCENE_WITH_MENU };

// The program's start up to its callbacks: initialises GLUT with the command
// line, opens the double-buffered RGB window with a depth buffer, of the size
// and at the place above, titled `title`, sets the fixed GL state, attaches
// the menu if asked, and gives the view its box (START_BOX) and a pan gain
// of 1.
void openSceneWindow(int *argc, char **argv, const char *title, SceneMenu menu);
