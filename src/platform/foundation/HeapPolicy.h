#pragma once
// How the process's allocator treats large blocks, set once at the start of the program
// (before any thread is started), and by every measure that stands for the program.
//
// Large blocks (the composed screen, the GL read-back, decoded pictures, drawings) are
// made and freed again and again while the map moves. The allocator keeps its own
// moving threshold for giving such a block a mapping of its own: once a block of a
// size has been freed, later blocks of that size come from the heap and its free
// lists, already resident. That is kept: a fixed low threshold would map every
// screen-sized picture afresh, fault it in page by page and give it back at its free
// (with a flush of the address translations on every processor), at every frame.
// Memory stays low by holding fewer large blocks (the composition and the read-back
// reuse theirs from frame to frame), not by making the allocator map and trim.
namespace velmora {

void applyHeapPolicy();

}  // namespace velmora
