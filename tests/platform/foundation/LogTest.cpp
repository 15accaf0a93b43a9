#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"

namespace velmora {

TEST(Log, LinesReachTheSinkWholeAndWithoutTrailingNewline) {
  std::vector<std::string> lines;
  setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  logLine("WARNING: catalogue %s (%s) could not be opened", "/x/stars.bin", "stars_search");
  logLine("two\n");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) logLine("thread %d line %d", t, i);
    });
  for (auto& th : threads) th.join();
  setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 402u);
  EXPECT_EQ(lines[0], "WARNING: catalogue /x/stars.bin (stars_search) could not be opened");
  EXPECT_EQ(lines[1], "two");
}

}  // namespace velmora
