#pragma once
// How the program's memory goes back to the system. The allocator keeps
// what the program frees for use again; a large list dropped (the names of
// a book of a hundred thousand entries) would stay with the program for the
// rest of the run.

namespace platform {

// Large blocks (a book read whole, a long list) are mapped on their own and
// given back when freed, and free memory at the top of the heap goes back
// once it passes a megabyte. Called once, at the start of the program.
void KeepMemoryGivenBack();

// Gives back the free memory held inside the heap, after a large structure
// has been freed.
void ReleaseFreeMemory();

}  // namespace platform
