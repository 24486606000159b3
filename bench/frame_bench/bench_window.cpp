// The benchmark's window, opened by the program's own start-up.
#include <GL/freeglut.h>
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstring>

#include "bench_window.h"
#include "scene/startup.h"
#include <tavrolin/view.h>

static bool exposed = false;

static void noteExposed() {
    exposed = true;
}

static int pinDriver(dl_phdr_info *info, size_t, void *) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// Mesa unloads its DRI driver during exit. Under the leak checker, what the
// driver still holds would then be reported against a module without a name,
// which no suppression can match; kept mapped, it is reported by name.
static void keepDriverMapped() {
    dl_iterate_phdr(pinDriver, nullptr);
}

void openBenchWindow() {
    // GLUT gets no command-line options: those are the benchmark's.
    int argc = 1;
    char name[] = "frame_bench";
    char *argv[] = {name, nullptr};
    openSceneWindow(&argc, argv, "Tavrolin frame bench", SCENE_WITHOUT_MENU);
    keepDriverMapped();

    // Let the window be mapped and exposed before anything is timed. The
    // frames themselves are drawn by the benchmarks, not by GLUT's loop.
    glutDisplayFunc(noteExposed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!exposed && std::chrono::steady_clock::now() < deadline)
        glutMainLoopEvent();

    viewReshape(WINDOW_WIDTH, WINDOW_HEIGHT);
}

const char *benchRenderer() {
    const GLubyte *renderer = glGetString(GL_RENDERER);
    return renderer ? reinterpret_cast<const char *>(renderer) : "unknown";
}
