#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Files.h"

namespace velmora {

// A plain file name stays inside its folder and on one line of the lists it is written to.
TEST(Files, PlainFileNames) {
  using namespace std::string_literals;
  for (const std::string& good : {"a"s, "cometsDataV2.bin"s, ".hidden"s, "..."s, "\xc3\xa9toile.png"s, "a b"s})
    EXPECT_TRUE(isPlainFileName(good)) << good;
  for (const std::string& bad :
       {""s, "."s, ".."s, "a/b"s, "/"s, "a\0b"s, "a\tb"s, "a\nb"s, "a\rb"s, "\x1b[2J"s, "del\x7f"s, "\x01"s})
    EXPECT_FALSE(isPlainFileName(bad)) << bad;
}

}  // namespace velmora
