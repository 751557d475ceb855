#include "ProcessMemory.h"

#include <cstdlib>  // names the C library: __GLIBC__ is defined from here on where it is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void applyProcessMemoryPolicy() {
#if defined(__GLIBC__)
    // Left alone, glibc raises its threshold to the largest block freed so far, and decoded
    // pictures and textures (256 KB and more) end up in heap holes the process keeps.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}
