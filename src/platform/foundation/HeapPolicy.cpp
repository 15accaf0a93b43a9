#include "platform/foundation/HeapPolicy.h"

#include <cstdlib>  // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora {

void applyHeapPolicy() {
#if defined(__GLIBC__)
  // Both figures set, so that neither moves (see the header).
  mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
  mallopt(M_TRIM_THRESHOLD, kHeapTopKeptUpTo);
#endif
}

}  // namespace velmora
