// Keeping freed memory from staying with the process. glibc keeps freed heap
// memory resident (the blocks below the mmap threshold, and all but the top
// of each heap), and gives every thread that allocates at once a heap of its
// own, each keeping its share.
#pragma once

namespace eng {

// Hands the freed heap memory back to the system; call it after letting go
// of much at once.
void returnFreedMemory();
// Lets all threads share two heaps; call it first thing in main, before any
// thread starts.
void shareFewHeaps();

}  // namespace eng
