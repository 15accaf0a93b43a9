#pragma once
// The one glyph numbering shared by the map's bitmap fonts and the labels stored in
// the sky-zone files: a label is a list of glyph indices, and every font atlas holds
// the same 128 characters at the same indices.
//
//   0..94    printable ASCII, U+0020 (space) to U+007E
//   95..118  the Greek lower-case letters alpha..omega (Bayer designations)
//   119..127 a few Latin letters with diacritics and the degree sign
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr int kGlyphCount = 128;
inline constexpr uint8_t kSpaceGlyph = 0;

// The character (Unicode code point) of each glyph index.
const std::array<char32_t, kGlyphCount>& glyphCharacters();
// The glyph of a code point, or nothing when the fonts do not hold it.
std::optional<uint8_t> glyphIndexFor(char32_t character);
// The glyphs of UTF-8 text; characters the fonts do not hold become spaces, and
// letters with a diacritic the fonts lack fall back to their base letter.
std::vector<uint8_t> glyphIndicesFor(std::string_view utf8);

}  // namespace velmora
