// How the C library's allocator treats the memory freed after each frame.
#pragma once

// Keeps freed memory in the process for reuse instead of returning it to the
// system. Call before anything allocates. Returns true when the allocator
// took the setting; false where the C library offers no such control.
bool keepFrameMemory();
