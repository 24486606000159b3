// How the C library's allocator treats the memory freed after each frame.
#pragma once

// Free memory at the top of the heap goes back to the system only beyond
// KEPT_TRIM_THRESHOLD bytes; blocks of KEPT_MMAP_THRESHOLD bytes and more get
// mappings of their own.
constexpr int KEPT_TRIM_THRESHOLD = 512 << 20;
constexpr int KEPT_MMAP_THRESHOLD = 16 << 20;

// Keeps freed memory in the process for reuse instead of returning it to the
// system. Call before anything allocates. Returns true when the allocator
// took the setting; false where the C library offers no such control.
bool keepFrameMemory();
