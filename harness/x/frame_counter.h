// Frames a program shows in an X window, counted from outside the program
// through the DAMAGE extension (one damage report per buffer swap).
#pragma once

struct _XDisplay;

namespace harness {

struct FrameCounter {
    _XDisplay *display = nullptr; // a connection of the counter's own
    unsigned long window = 0;
    unsigned long damage = 0;
    int damageEvent = 0; // event code of DamageNotify on this connection
    long frames = 0;     // swaps seen since counting started
};

// Opens the display named by DISPLAY and starts counting the frames drawn
// into `window`. Returns false, with nothing left open, when the display
// cannot be opened or lacks DAMAGE.
bool startCounting(FrameCounter &counter, unsigned long window);

// Counts arriving frames until `frames` have been seen since counting started
// or `seconds` have passed, whichever comes first; returns the total.
long countFrames(FrameCounter &counter, long frames, double seconds);

void stopCounting(FrameCounter &counter);

} // namespace harness
