#include "engine/freed_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void shareFewHeaps() {
#if defined(__GLIBC__)
    // The images of a screen decode on as many threads as there are cores,
    // and the GL driver draws on as many again: a heap each left over a
    // megabyte and a half of freed memory resident. Their large blocks are
    // mapped on their own whatever the heap, so sharing costs them nothing.
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace eng
