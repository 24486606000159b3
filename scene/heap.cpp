#include "heap.h"

#include <cstdlib> // tells which C library this is (__GLIBC__)
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Mesa's software renderer frees 20 to 30 MiB of working memory after every
// frame; with glibc's defaults the heap top goes back to the system and is
// faulted in again, page by page, during the next frame, which costs more than
// the drawing. So: trim only above 512 MiB, and serve blocks under 16 MiB from
// the heap (older glibc rejects mmap thresholds above 32 MiB).
bool keepFrameMemory() {
#ifdef __GLIBC__
    const bool mapped = mallopt(M_MMAP_THRESHOLD, KEPT_MMAP_THRESHOLD) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, KEPT_TRIM_THRESHOLD) == 1;
    return mapped && trimmed;
#else
    return false;
#endif
}
