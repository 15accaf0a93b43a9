#include "platform/foundation/HeapPolicy.h"

#include <cstdlib>  // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora {

void applyHeapPolicy() {
#if defined(__GLIBC__)
  // 128 KiB, the allocator's own starting figure: setting it explicitly is what stops
  // the threshold from growing. The trim threshold matches it.
  constexpr int kLargeBlock = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
}

}  // namespace velmora
