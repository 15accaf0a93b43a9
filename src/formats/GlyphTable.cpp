/*
 * Translates text into the glyph numbers of the bitmap fonts. UTF-8 is decoded one code point at a
 * time, each is looked up in the glyph table, then retried as its base letter, and finally
 * replaced by a space. The table combines the ASCII range with the extra characters, and its order
 * defines the numbering.
 */
#include "formats/GlyphTable.h"

namespace velmora {

namespace {

// Entry k is glyph 95 + k, so reordering this list renumbers the glyphs that stored labels refer
// to.
constexpr char32_t kExtras[] = {
    // Greek lower case, without the final sigma.
    U'α', U'β', U'γ', U'δ', U'ε', U'ζ', U'η', U'θ', U'ι', U'κ', U'λ', U'μ', U'ν', U'ξ', U'ο', U'π', U'ρ',
    U'σ', U'τ', U'υ', U'φ', U'χ', U'ψ', U'ω', U'é', U'è', U'à', U'ä', U'ö', U'ü', U'ñ', U'ç', U'°'};
static_assert(95 + std::size(kExtras) == kGlyphCount);

// Base letters of the accented letters most names use, for those the fonts lack.
char32_t baseLetter(char32_t c) {
  // Accented letters that have a glyph of their own, such as é, are absent here because the exact
  // lookup succeeds before this one is tried.
  switch (c) {
    case U'á':
    case U'â':
    case U'ã':
    case U'å': return U'a';
    case U'ê':
    case U'ë': return U'e';
    case U'í':
    case U'î':
    case U'ï': return U'i';
    case U'ó':
    case U'ô':
    case U'õ':
    case U'ø': return U'o';
    case U'ú':
    case U'û': return U'u';
    case U'Á':
    case U'À':
    case U'Â':
    case U'Ä':
    case U'Å': return U'A';
    case U'É':
    case U'È': return U'E';
    case U'Ó':
    case U'Ö': return U'O';
    case U'Ü':
    case U'Ú': return U'U';
    case U'ς': return U'σ';
    default: return c;
  }
}

// Decodes one UTF-8 sequence at i (advancing i); malformed bytes give U+FFFD.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // The mask keeps the payload bits of the lead byte. For é, bytes C3 A9, it leaves 3, and the
  // loop then gives 3 * 64 + 0x29 = 0xE9.
  char32_t c = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so a plain letter after a cut-off sequence
    // is still decoded on the next call.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

}  // namespace

const std::array<char32_t, kGlyphCount>& glyphCharacters() {
  static const std::array<char32_t, kGlyphCount> table = [] {
    std::array<char32_t, kGlyphCount> t{};
    for (int i = 0; i < 95; ++i) t[i] = char32_t(0x20 + i);
    for (std::size_t i = 0; i < std::size(kExtras); ++i) t[95 + i] = kExtras[i];
    return t;
  }();
  return table;
}

std::optional<uint8_t> glyphIndexFor(char32_t character) {
  if (character >= 0x20 && character <= 0x7E) return uint8_t(character - 0x20);
  const auto& table = glyphCharacters();
  for (int i = 95; i < kGlyphCount; ++i)
    if (table[i] == character) return uint8_t(i);
  return std::nullopt;
}

std::vector<uint8_t> glyphIndicesFor(std::string_view utf8) {
  std::vector<uint8_t> out;
  // A code point takes at least one byte, so the byte count is enough room for the glyphs.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = nextCodePoint(utf8, i);
    auto g = glyphIndexFor(c);
    if (!g) g = glyphIndexFor(baseLetter(c));
    out.push_back(g.value_or(kSpaceGlyph));
  }
  return out;
}

}  // namespace velmora
