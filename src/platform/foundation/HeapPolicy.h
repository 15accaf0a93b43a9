#pragma once
// How the process's allocator treats large blocks, set once at the start of the program
// (before any thread is started), and by every measure that stands for the program.
//
// Large blocks (the composed screen, the GL read-back, decoded pictures, drawings, and
// the GL driver's own buffers for each frame's vertices) are made and freed again and
// again while the map moves. Blocks up to kHeapBlocksUpTo come from the heap and its
// free lists, already resident, and the heap's top is given back to the system only
// when more than kHeapTopKeptUpTo of it is free: a low threshold would map such a block
// afresh, fault it in page by page and give it back at its free (with a flush of the
// address translations on every processor), at every frame.
//
// Both are fixed. The allocator's own moving thresholds rise only once a block of a
// size has been mapped and freed, so they followed whatever the start happened to free
// first: a start that freed a 4 MiB buffer kept the driver's per-frame blocks in the
// heap, one that did not (the Milky Way hidden, or its picture made without that
// buffer) grew and trimmed the heap at every frame, a third of a frame's work on the
// main thread. The figures are a little above those the moving thresholds reach once
// a screen of 2048 x 1536 pixels (12 MiB) has been freed.
// Memory stays low by holding fewer large blocks (the composition and the read-back
// reuse theirs from frame to frame), not by making the allocator map and trim.
#include <cstddef>

namespace velmora {

constexpr std::size_t kHeapBlocksUpTo = std::size_t(16) << 20;
constexpr std::size_t kHeapTopKeptUpTo = std::size_t(32) << 20;

void applyHeapPolicy();

}  // namespace velmora
