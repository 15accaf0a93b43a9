// SHA-1 and MD5 against the published test vectors of their standards.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Digest.h"

namespace velmora {
namespace {

TEST(DigestTest, PublishedVectors) {
  struct Case {
    std::string input, sha1, md5;
  };
  // The 56-byte input leaves no room in its 64-byte block for the padding byte and the 8-byte
  // length (56 + 1 + 8 = 65), so a second block is needed; the million bytes fill exactly 15625
  // blocks.
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
       "8215ef0796a20bcaaae116d3876c664a"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f", "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 20));
    EXPECT_EQ(Digest::sha1Hex(c.input), c.sha1);
    EXPECT_EQ(Digest::md5Hex(c.input), c.md5);
  }
  auto raw = Digest::sha1("abc");
  ASSERT_TRUE(raw);
  EXPECT_EQ((*raw)[0], 0xa9);
  EXPECT_EQ((*raw)[19], 0x9d);
  // Index 1 is the "abc" row, so a row put before it breaks this check.
  EXPECT_EQ(Digest::hex(*raw), cases[1].sha1);
}

}  // namespace
}  // namespace velmora
