#include "platform/foundation/HeapPolicy.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ with the C library
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace velmora {

#if defined(__GLIBC__)
namespace {

// Grows the heap by the reserve now, in one step, and asks for large pages over it.
// An allocator that is not the C library's own (a sanitizer's) leaves the heap's break
// where it was, and nothing is asked.
void reserveHeapInLargePages() {
  char* const breakBefore = static_cast<char*>(sbrk(0));
  const std::size_t topFree = mallinfo2().keepcost;
  // More than the heap's top holds: the allocator grows the heap by the block and the
  // top pad together.
  // (Through a volatile pointer: a block made and freed unused may be left out.)
  static void* volatile block;
  block = std::malloc(topFree + 4096);
  char* const breakAfter = static_cast<char*>(sbrk(0));
  std::free(block);
  if (breakBefore == reinterpret_cast<char*>(-1) || breakAfter <= breakBefore) return;
  // The break is page-aligned; the system lays large pages over the 2 MiB-aligned
  // stretches of the span. A system without them refuses, and the heap stays as it was.
  madvise(breakBefore, std::size_t(breakAfter - breakBefore), MADV_HUGEPAGE);
}

}  // namespace
#endif

void applyHeapPolicy() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, int(kHeapBlocksUpTo));
    mallopt(M_TOP_PAD, int(kHeapReserve));
    mallopt(M_TRIM_THRESHOLD, int(kHeapReserve));
    reserveHeapInLargePages();
  });
#endif
}

}  // namespace velmora
