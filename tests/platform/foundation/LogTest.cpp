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

// Text from outside stays on its line, cannot steer a terminal, and is cut to a length.
TEST(Log, TextFromOutsideIsEscapedAndCut) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::size_t limit;
    std::string shown;
  } cases[] = {
      {"com.velmora.stories.orion", kLogTextLimit, "com.velmora.stories.orion"},
      {"a.b\nProduct a.b: installed", kLogTextLimit, "a.b\\nProduct a.b: installed"},
      {"tab\there\r", kLogTextLimit, "tab\\there\\r"},
      {"\x1b[31mred\x1b[0m", kLogTextLimit, "\\e[31mred\\e[0m"},
      {"nul\0after"s, kLogTextLimit, "nul\\0after"},
      {"bell\a del\x7f", kLogTextLimit, "bell\\x07 del\\x7f"},
      {"a\\nb", kLogTextLimit, "a\\\\nb"},  // a backslash cannot pass for an escape
      {"\xc3\xa9toile \xe2\x98\x85", kLogTextLimit, "\xc3\xa9toile \xe2\x98\x85"},  // UTF-8 stays
      {"\xff\xc3(", kLogTextLimit, "\\xff\\xc3("},                                  // bytes that are no UTF-8
      {"\xc2\x9b"
       "2J",
       kLogTextLimit, "\\u009b2J"},                                         // the C1 CSI
      {"x\xe2\x80\xa8y\xe2\x80\xaez", kLogTextLimit, "x\\u2028y\\u202ez"},  // line separator, reordering
      {std::string(300, 'a'), 160, std::string(160, 'a') + "...(140 more bytes)"},
      {"a\xc3\xa9", 2, "a...(2 more bytes)"},  // cut at a character's start
      {"\n\n", 1, "\\n...(1 more bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(logText(c.text, c.limit), c.shown);
  }
}

}  // namespace velmora
