#include "gl_window.h"

#include "support/private_display.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>

#include "scene/draw.h"
#include "scene/startup.h"
#include "scene/track.h"
#include <tavrolin/view.h>
#include "view/view_state.h"

namespace {

std::string openError; // stays empty once the window is up
bool opened = false;
bool exposed = false;

// GLUT insists on a display callback; the tests draw when they choose to.
void noteExposed() {
    exposed = true;
}
// Keeps GLUT's own reshape handling from touching the viewport.
void ignoreReshape(int, int) {}

int collectDriver(dl_phdr_info *info, size_t, void *names) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        static_cast<std::vector<std::string> *>(names)->push_back(info->dlpi_name);
    return 0;
}

// Mesa unloads its DRI driver while the process exits, before the leak
// checker looks. What the driver keeps until then would be reported against
// an unknown module that no suppression can name, so the loaded driver is
// kept mapped to the very end and tests/lsan.supp can match it by name.
void keepDriversLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(collectDriver, &names);
    for (const std::string &name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void openWindow() {
    opened = true;
    openError = privateDisplayProblem();
    if (!openError.empty()) return;
    int argc = 1;
    char name[] = "gl_tests";
    char *argv[] = {name, nullptr};
    openSceneWindow(&argc, argv, "Tavrolin", SCENE_WITHOUT_MENU);
    glutDisplayFunc(noteExposed);
    glutReshapeFunc(ignoreReshape);
    keepDriversLoaded();

    // GLUT asks for the first display once the window is mapped and exposed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!exposed && std::chrono::steady_clock::now() < deadline)
        glutMainLoopEvent();
    if (!exposed) {
        openError = "the window was not shown within 20 s";
        return;
    }
    const int w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
    if (w != WINDOW_WIDTH || h != WINDOW_HEIGHT)
        openError =
            "the window is " + std::to_string(w) + "x" + std::to_string(h) + " instead of 300x150";
}

} // namespace

void GlWindowTest::SetUpTestSuite() {
    if (!opened) openWindow();
}

void GlWindowTest::SetUp() {
    ASSERT_TRUE(openError.empty()) << openError;
    track = TrackParams{};
    tavrolin::viewState = tavrolin::ViewState{};
    initGraphics();
    const StartBox &b = START_BOX;
    viewSetBox(b.left, b.right, b.bottom, b.top, b.nearVal, b.farVal);
    viewSetPanGain(1.0f);
    viewReshape(WINDOW_WIDTH, WINDOW_HEIGHT);
}

Rgb GlReadback::at(int x, int y) const {
    const unsigned char *c = &rgb[3 * (y * width + x)];
    return {c[0], c[1], c[2]};
}

bool isBackground(Rgb c) {
    return c == Rgb{204, 204, 204};
}

int pixelColumn(double x) {
    return int((x + 30.0) / 60.0 * WINDOW_WIDTH);
}
int pixelRow(double y) {
    return int((y + 15.0) / 30.0 * WINDOW_HEIGHT);
}

GlReadback drawAndRead() {
    displayScene();
    // displayScene ends with the buffer swap. With Mesa's software
    // rasteriser under Xvfb, reading GL_FRONT afterwards gives all zeros
    // rather than the window, while the swap copies the back buffer to the
    // window and leaves it intact; so the frame just drawn is read from
    // GL_BACK (readWindowContents shows it is what the window got).
    glFinish();
    GlReadback p;
    p.width = WINDOW_WIDTH;
    p.height = WINDOW_HEIGHT;
    p.rgb.assign(3 * p.width * p.height, 0);
    p.depth.assign(p.width * p.height, -1.0f);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    glReadPixels(0, 0, p.width, p.height, GL_DEPTH_COMPONENT, GL_FLOAT, p.depth.data());
    return p;
}

namespace {

int channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    return int(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

GlReadback readWindowContents() {
    GlReadback p;
    Display *dpy = glXGetCurrentDisplay();
    const GLXDrawable win = glXGetCurrentDrawable();
    if (!dpy || !win) return p;
    XImage *image = XGetImage(dpy, win, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = WINDOW_WIDTH;
    p.height = WINDOW_HEIGHT;
    p.rgb.resize(3 * p.width * p.height);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // X counts rows from the top.
            const unsigned long px = XGetPixel(image, x, p.height - 1 - y);
            unsigned char *c = &p.rgb[3 * (y * p.width + x)];
            c[0] = channel(px, image->red_mask);
            c[1] = channel(px, image->green_mask);
            c[2] = channel(px, image->blue_mask);
        }
    }
    XDestroyImage(image);
    return p;
}
