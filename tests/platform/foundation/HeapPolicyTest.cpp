// The allocator's policy at the program's start, as the allocator itself reports it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

#include "platform/foundation/HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace velmora;

#if defined(__GLIBC__)
// A screen-sized picture made and let go at every frame (the composition, the GL
// read-back, a view's drawing) comes, after the first frame, from the heap the last one
// went back to: not from a mapping of its own, made, faulted in page by page and given
// back (with a flush of every processor's address translations) at every frame.
// (Under AddressSanitizer the sanitizer's allocator serves the program and this
// allocator's figures stay still.)
TEST(HeapPolicy, AScreenSizedPictureIsNotMappedAfreshAtEveryFrame) {
  applyHeapPolicy();
  for (std::size_t screen : {std::size_t(1024) * 768 * 4, std::size_t(1366) * 768 * 4, std::size_t(2048) * 1536 * 4}) {
    SCOPED_TRACE(screen);
    for (int frame = 0; frame < 3; ++frame) {
      const std::size_t before = mallinfo2().hblks;
      auto* pixels = static_cast<unsigned char*>(std::calloc(screen, 1));
      ASSERT_NE(pixels, nullptr);
      pixels[screen - 1] = 1;
      const std::size_t during = mallinfo2().hblks;
      std::free(pixels);
      if (frame > 0) EXPECT_EQ(during, before) << "frame " << frame << " was given a mapping of its own";
    }
  }
}
#endif
