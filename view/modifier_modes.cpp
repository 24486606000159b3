/*
 * Reduces the held-key bits to one mode, the first match winning.
 */
#include "modifier_modes.h"

namespace tavrolin {

int modifierModeFromBits(int bits) {
    const bool shift = bits & 1, ctrl = bits & 2, alt = bits & 4;
    // Tested before Shift, so all three keys (7) give MODE_CTRL_ALT.
    if (ctrl && alt) return MODE_CTRL_ALT;
    if (shift) return ctrl ? MODE_SHIFT_CTRL : MODE_SHIFT;
    if (ctrl) return MODE_CTRL;
    if (alt) return MODE_ALT;
    return MODE_NONE;
}

} // namespace tavrolin
