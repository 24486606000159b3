#include "support/capture.h"

#include "support/display.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdint>

namespace {

// The part of the window at (x, y) of w x h pixels, or all of it when w is 0.
Picture capturePart(const App &app, int x, int y, int w, int h) {
    Picture p;
    Display *d = testDisplay().windows();
    XWindowAttributes a{};
    if (!d || !XGetWindowAttributes(d, app.window, &a) || a.map_state != IsViewable) return p;
    if (w == 0) {
        w = a.width;
        h = a.height;
    }
    unsigned long source = app.window;
    testDisplay().captureSource(app, d, source, x, y);
    if (!d) return p;
    XImage *img = XGetImage(d, source, x, y, w, h, AllPlanes, ZPixmap);
    if (!img) return p;
    p.width = w;
    p.height = h;
    p.rgb.resize(size_t(p.width) * p.height * 3);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned long px = XGetPixel(img, x, y);
            uint8_t *c = &p.rgb[3 * (size_t(y) * p.width + x)];
            c[0] = (px >> 16) & 0xff;
            c[1] = (px >> 8) & 0xff;
            c[2] = px & 0xff;
        }
    XDestroyImage(img);
    return p;
}

} // namespace

Picture capture(const App &app) {
    return capturePart(app, app.areaX, app.areaY, app.areaWidth, app.areaHeight);
}

Picture captureWindow(const App &app) {
    return capturePart(app, 0, 0, 0, 0);
}
