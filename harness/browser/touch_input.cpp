/*
 * Tells what touch input a browser kind supports, and passes a gesture to that kind's touch
 * function once the checks hold.
 */
#include "harness/browser/touch_input.h"

namespace harness {

bool browserHasRealTouch(BrowserKind kind) {
    return kind->touch != nullptr;
}

bool browserCanCancelTouch(BrowserKind kind) {
    return browserHasRealTouch(kind) && kind->cancelsTouch;
}

bool sendTouch(RunningBrowser &b, const TouchGesture &gesture, std::string &problem) {
    const std::string name = b.kind->name;
    if (!browserHasRealTouch(b.kind)) {
        problem = name + ": no real touch input";
        return false;
    }
    // Must come before the call below, which dereferences the control.
    if (!b.control) {
        problem = name + " was started without its control";
        return false;
    }
    // Refused here, before any frame is sent, rather than partway through the gesture.
    if (gesture.cancel && !b.kind->cancelsTouch) {
        problem = name + ": its touch input cannot cancel a touch";
        return false;
    }
    return b.kind->touch(*b.control, gesture, problem);
}

} // namespace harness
