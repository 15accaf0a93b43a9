#pragma once
// How the process's allocator treats large blocks, set once at the start of the program
// (before any thread is started), and by every measure that stands for the program.
//
// Large blocks (the composed screen, the GL read-back, decoded pictures, drawings, and
// the GL driver's own buffers for each frame's vertices) are made and freed again and
// again while the map moves. Blocks up to kHeapBlocksUpTo come from the heap and its
// free lists, already resident: a low threshold would map such a block afresh, fault it
// in page by page and give it back at its free (with a flush of the address
// translations on every processor), at every frame.
//
// The figures are fixed. The allocator's own moving thresholds rise only once a block
// of a size has been mapped and freed, so they followed whatever the start happened to
// free first: a start that freed a 4 MiB buffer kept the driver's per-frame blocks in
// the heap, one that did not (the Milky Way hidden, or its picture made without that
// buffer) grew and trimmed the heap at every frame, a third of a frame's work on the
// main thread.
//
// The heap is grown by kHeapReserve at once, at the start, and that span is backed by
// the system's large (2 MiB) pages where it has them: a start fills some 40 MiB of heap
// (the catalogues, the pictures, the GL driver's set-up), and in 4 KiB pages that was
// ten thousand page faults, a fifth of the start's processor time on a virtual machine.
// The span is address space until used. Every thread allocates from this one heap: the
// driver's set-up and the pictures decoded on other cores land in large pages too, and
// the blocks freed on one thread serve the next frame on another. The heap's top is
// given back to the system only when more than kHeapReserve of it is free, so that the
// span keeps its large pages (a heap grown again after a trim would be in small ones).
// Memory stays low by holding fewer large blocks (the composition and the read-back
// reuse theirs from frame to frame), not by making the allocator map and trim.
#include <cstddef>

namespace velmora {

constexpr std::size_t kHeapBlocksUpTo = std::size_t(16) << 20;
constexpr std::size_t kHeapReserve = std::size_t(128) << 20;

// Idempotent: the reserve is made by the first call only.
void applyHeapPolicy();

}  // namespace velmora
