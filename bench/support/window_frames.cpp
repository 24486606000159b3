#include "window_frames.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <chrono>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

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
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(seconds));
    Display *d = counter.display;
    while (counter.frames < frames) {
        while (XPending(d) && counter.frames < frames) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != counter.damageEvent) continue;
            // A report that says more follow belongs to the same operation.
            if (!reinterpret_cast<XDamageNotifyEvent &>(event).more) ++counter.frames;
        }
        const Clock::time_point t = Clock::now();
        if (counter.frames >= frames || t >= deadline) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - t);
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, int(left.count()) + 1);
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

bool readProcessCounts(pid_t pid, ProcessCounts &counts) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    // After the command name in parentheses (which may hold spaces) come the
    // fields from 3 (state) on: minflt is field 10, utime and stime (in clock
    // ticks) 14 and 15.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 1));
    std::string word;
    long ticks = 0;
    for (int field = 3; field <= 15; ++field) {
        if (!(fields >> word)) return false;
        if (field == 10) counts.minorFaults = std::stol(word);
        if (field >= 14) ticks += std::stol(word);
    }
    counts.cpuSeconds = double(ticks) / double(sysconf(_SC_CLK_TCK));
    return true;
}
