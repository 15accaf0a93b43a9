#include "platform/foundation/HeapPolicy.h"

#include <cstdlib>  // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora {

void applyHeapPolicy() {
#if defined(__GLIBC__)
  // The allocator's own moving thresholds for mapping and trimming (see the header):
  // nothing is fixed. A threshold fixed earlier in the process (by a library, or by a
  // test) would stop it from moving; setting it back to the allocator's starting figure
  // would fix it as well, so the policy only says what it leaves alone.
#endif
}

}  // namespace velmora
