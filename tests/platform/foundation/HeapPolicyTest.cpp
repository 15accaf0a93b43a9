// The allocator's policy at the program's start, as the allocator itself reports it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_HEAP_IS_THE_SANITIZERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_HEAP_IS_THE_SANITIZERS 1
#endif
#if !defined(VELMORA_HEAP_IS_THE_SANITIZERS)
// (Under AddressSanitizer the sanitizer's allocator keeps the heap and this allocator
// reports none: the case is left out of such a build.)
// The GL driver's blocks of a frame (a few hundred KiB each, several MiB together) are
// made and freed at every frame. The heap keeps them between frames, whatever large
// block the start happened to free first: given back at each frame's end, they were
// faulted in again, page by page, at the next.
TEST(HeapPolicy, AFramesWorthOfBlocksStaysInTheHeapBetweenFrames) {
  applyHeapPolicy();
  constexpr std::size_t kBlock = 256 * 1024, kBlocks = 24;
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const std::size_t mappedBefore = mallinfo2().hblks;
    std::vector<unsigned char*> blocks;
    for (std::size_t i = 0; i < kBlocks; ++i) {
      blocks.push_back(static_cast<unsigned char*>(std::malloc(kBlock)));
      ASSERT_NE(blocks.back(), nullptr);
      blocks.back()[0] = blocks.back()[kBlock - 1] = 1;
    }
    EXPECT_EQ(mallinfo2().hblks, mappedBefore) << "a block was given a mapping of its own";
    for (unsigned char* b : blocks) std::free(b);
    EXPECT_GE(mallinfo2().arena, kBlock * kBlocks) << "the heap was given back at the frame's end";
  }
}

// The mapping of this process that holds an address: its first line and its flags.
struct Mapping {
  std::string range;
  std::string flags;
};
Mapping mappingHolding(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  Mapping found;
  bool inside = false;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (line.find(':') > line.find(' ') && (head >> std::hex >> from >> dash >> to) && dash == '-') {
      inside = from <= at && at < to;
      if (inside) found.range = line;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      found.flags = line.substr(8) + " ";
      return found;
    }
  }
  return found;
}

// Run first thing in a process of its own (as the program applies it first thing in
// main): the heap a start fills, from the main thread and from the others (the GL
// driver's set-up, pictures decoded on another core), lies in one span asked to be
// backed by large pages. In small pages a start took ten thousand page faults more.
TEST(HeapAtStart, EveryThreadsBlocksLieInOneSpanOfLargePages) {
  applyHeapPolicy();
  constexpr std::size_t kBlock = 4 << 20;
  auto* mainBlock = static_cast<unsigned char*>(std::malloc(kBlock));
  unsigned char* threadBlock = nullptr;
  std::thread([&] { threadBlock = static_cast<unsigned char*>(std::malloc(kBlock)); }).join();
  ASSERT_NE(mainBlock, nullptr);
  ASSERT_NE(threadBlock, nullptr);
  std::memset(mainBlock, 1, kBlock);
  std::memset(threadBlock, 1, kBlock);

  const Mapping mainMapping = mappingHolding(mainBlock + kBlock - 1);
  const Mapping threadMapping = mappingHolding(threadBlock + kBlock - 1);
  EXPECT_EQ(threadMapping.range, mainMapping.range) << "a block made on another thread came from a heap of its own";
  // A system built without large pages refuses the request; the heap is then as it was.
  const bool systemHasLargePages = std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
  EXPECT_EQ(mainMapping.flags.find(" hg ") != std::string::npos, systemHasLargePages)
      << mainMapping.range << " flags:" << mainMapping.flags;
  std::free(mainBlock);
  std::free(threadBlock);
}
#endif  // !VELMORA_HEAP_IS_THE_SANITIZERS
#endif
