/*
 * Checks the map themes from their values to their files: the bytes encodeTheme writes, the list
 * mapThemes returns and the previews drawn from it. A theme is one flat array of floats, so the
 * tests reach into it by slot number. The tests share no state. The preview test carries on from
 * raw RGB bytes to the JPEG encoder.
 */
#include <gtest/gtest.h>

#include <set>

#include "themes/ThemesWriter.h"

namespace velmora::bundlegen {
namespace {

TEST(ThemeFilesTest, ThemeFileIs395LittleEndianFloats) {
  MapAppearance v{};
  v[0] = 1.0f;     // 00 00 80 3F
  v[394] = -2.5f;  // 00 00 20 C0
  auto bytes = encodeTheme(v);
  // 395 values of 4 bytes make 1580, which leaves no room for a header or padding.
  ASSERT_EQ(bytes.size(), 1580u);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{0, 0, 0x80, 0x3F}));
  EXPECT_EQ((std::vector<uint8_t>(bytes.end() - 4, bytes.end())), (std::vector<uint8_t>{0, 0, 0x20, 0xC0}));
}

TEST(ThemeFilesTest, ThemesAreDistinctCompleteAndTheReferenceComesFirst) {
  auto themes = mapThemes();
  ASSERT_FALSE(themes.empty());
  EXPECT_EQ(themes.front().fileBaseName, kReferenceTheme);
  std::set<std::string> names;
  bool stories = false;
  for (const MapTheme& t : themes) {
    SCOPED_TRACE(t.fileBaseName);
    // insert reports false for a name already in the set, so two themes with one file name fail
    // here.
    EXPECT_TRUE(names.insert(t.fileBaseName).second);
    stories = stories || t.fileBaseName == kStoriesTheme;
    // Every item with a settings key has an alpha to fade back to when switched on.
    for (const VisibilityKey& k : kVisibilityKeys) EXPECT_GT(t.values[alphaSlot(k.item)], 0.0f) << k.key;
    for (int s = kLabelSizeSlot0 + 1; s < kNbMapAppearanceParameters; ++s) EXPECT_GT(t.values[s], 0.5f) << s;
  }
  EXPECT_TRUE(stories);
}

TEST(ThemeFilesTest, NightPreviewIsRedOnlyAndDayPreviewIsNot) {
  for (const MapTheme& t : mapThemes()) {
    SCOPED_TRACE(t.fileBaseName);
    auto night = renderThemePreview(t.values, true, kPreviewWidth, kPreviewHeight);
    auto day = renderThemePreview(t.values, false, kPreviewWidth, kPreviewHeight);
    ASSERT_EQ(night.size(), size_t(kPreviewWidth) * kPreviewHeight * 3);
    int lit = 0, coloured = 0;
    for (size_t p = 0; p < night.size(); p += 3) {
      ASSERT_EQ(night[p + 1], 0) << p / 3;
      ASSERT_EQ(night[p + 2], 0) << p / 3;
      lit += night[p] > 60;
      coloured += day[p + 1] > 60 || day[p + 2] > 60;
    }
    EXPECT_GT(lit, 20);  // stars, lines and labels show
    if (t.fileBaseName != kNightTheme) {
      EXPECT_GT(coloured, 20);
    }
    auto jpeg = encodeJpeg(day, kPreviewWidth, kPreviewHeight, 88);
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
  }
  // A 2 by 2 RGB picture needs 12 bytes; given 3, the encoder returns nothing.
  EXPECT_TRUE(encodeJpeg({1, 2, 3}, 2, 2, 88).empty());
}

}  // namespace
}  // namespace velmora::bundlegen
