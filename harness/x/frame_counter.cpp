#include "harness/x/frame_counter.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include "harness/system/clock.h"

namespace harness {

bool startCounting(FrameCounter &counter, unsigned long window) {
    Display *d = XOpenDisplay(nullptr);
    if (!d) return false;
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(d, &eventBase, &errorBase)) {
        XCloseDisplay(d);
        return false;
    }
    // Raw rectangles: a report for every drawing operation, none merged while
    // the counter is busy elsewhere. A swap puts the whole back buffer in one
    // operation.
    counter.damage = XDamageCreate(d, window, XDamageReportRawRectangles);
    XSync(d, False);
    counter.display = d;
    counter.window = window;
    counter.damageEvent = eventBase + XDamageNotify;
    counter.frames = 0;
    return true;
}

long countFrames(FrameCounter &counter, long frames, double seconds) {
    const double deadline = now() + seconds;
    Display *d = counter.display;
    while (counter.frames < frames) {
        while (XPending(d) && counter.frames < frames) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != counter.damageEvent) continue;
            // A report that says more follow belongs to the same operation.
            if (!reinterpret_cast<XDamageNotifyEvent &>(event).more) ++counter.frames;
        }
        const double t = now();
        if (counter.frames >= frames || t >= deadline) break;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, int((deadline - t) * 1e3) + 1);
    }
    return counter.frames;
}

void stopCounting(FrameCounter &counter) {
    // Closing the connection frees the damage object, also when the window
    // is gone already (destroying it explicitly would then be an X error).
    if (!counter.display) return;
    XCloseDisplay(counter.display);
    counter.display = nullptr;
}

} // namespace harness
