/*
 * Checks the glyph table that turns UTF-8 text into glyph indices, and the codec that stores an
 * alpha image behind a fixed header. The glyph tests go from index to character and back, then
 * from text to indices. The PVR tests encode an image and decode it again, then cut or patch the
 * encoded bytes and expect a refusal.
 */
#include <gtest/gtest.h>

#include "formats/GlyphTable.h"
#include "formats/PvrTexture.h"

namespace velmora {

TEST(GlyphTable, EveryIndexMapsBackToItsCharacter) {
  const auto& chars = glyphCharacters();
  for (int i = 0; i < kGlyphCount; ++i) {
    auto g = glyphIndexFor(chars[i]);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(g.has_value()) << i;
    EXPECT_EQ(*g, i);
  }
}

TEST(GlyphTable, TextBecomesGlyphsWithFallbacks) {
  struct Case {
    const char* text;
    std::vector<uint8_t> glyphs;
  };
  const Case cases[] = {
      {"M 31", {'M' - 32, 0, '3' - 32, '1' - 32}},
      {"α", {95}},
      {"Å", {'A' - 32}},      // base letter
      {"日", {kSpaceGlyph}},  // not in the fonts
      {"\xff"
       "a",
       {kSpaceGlyph, 'a' - 32}},    // malformed byte
      {"\xe2\x82", {kSpaceGlyph}},  // truncated sequence
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(glyphIndicesFor(c.text), c.glyphs) << c.text;
}

TEST(PvrTexture, RoundTripKeepsRowOrderAndHeaderFields) {
  AlphaImage image{3, 2, {1, 2, 3, 4, 5, 6}};
  const auto bytes = encodeAlphaPvr(image);
  ASSERT_EQ(bytes.size(), kPvrHeaderSize + 6);
  EXPECT_EQ(bytes[4], 2);  // height
  EXPECT_EQ(bytes[8], 3);  // width
  EXPECT_EQ(bytes[kPvrHeaderSize], 1);
  auto back = decodeAlphaPvr(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3u);
  EXPECT_EQ(back->height, 2u);
  EXPECT_EQ(back->pixels, image.pixels);
}

TEST(PvrTexture, DamagedFilesAreRefused) {
  auto bytes = encodeAlphaPvr(AlphaImage{4, 4, std::vector<uint8_t>(16, 7)});
  EXPECT_FALSE(decodeAlphaPvr(std::span(bytes).first(kPvrHeaderSize - 1)));
  EXPECT_FALSE(decodeAlphaPvr(std::span(bytes).first(bytes.size() - 1)));  // one pixel short
  // Bytes 8 to 11 hold the whole width, so this asks for 4 * (2^32 - 1) pixels where only 16
  // follow the header.
  auto huge = bytes;
  huge[8] = 0xff;
  huge[9] = 0xff;
  huge[10] = 0xff;
  huge[11] = 0xff;  // width 2^32-1
  EXPECT_FALSE(decodeAlphaPvr(huge));
  auto empty = bytes;
  empty[4] = 0;  // height 0
  EXPECT_FALSE(decodeAlphaPvr(empty));
}

}  // namespace velmora
