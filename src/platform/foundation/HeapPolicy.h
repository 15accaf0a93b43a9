#pragma once
// How the process's allocator gives memory back, set once at the start of the program
// (before any thread is started).
//
// Large blocks (decoded pictures, drawings, catalogue buffers, GL texture uploads)
// are mostly short-lived. By default the allocator raises its threshold for mapping a
// block on its own each time such a block is freed, so that later large blocks come
// from the heap, where they fragment it and keep its high-water mark up for the rest
// of the run. A fixed threshold keeps every large block in its own mapping, returned
// to the system when freed, and lets the heap's free top be returned early.
namespace velmora {

void applyHeapPolicy();

}  // namespace velmora
