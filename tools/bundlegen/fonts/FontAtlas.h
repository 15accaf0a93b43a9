#pragma once
// Bitmap fonts of the map: the 128 glyphs of the shared glyph numbering rendered with
// FreeType into one 8-bit alpha atlas, and the glyph geometry the labels draw with.
//
// Each glyph is a cell as wide as its advance and as high as the face's line height
// (ascender - descender), in font units where that height is `cellHeight`. The cell
// is two triangles of 6 vertices (x, y, z), y up, from the pen position:
//   (0,0) (0,H) (A,0)   (A,0) (0,H) (A,H)
// so the advance A is the x of the third vertex and the height H the y of the second.
// The texture coordinates of the 6 vertices pick the same cell out of the atlas,
// whose first row is the top of the picture (texture row 0).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "formats/GlyphTable.h"
#include "formats/PvrTexture.h"
#include "platform/foundation/Value.h"

namespace velmora::bundlegen {

struct FontAtlasRecipe {
  std::string name;                // bundle base name, e.g. "fontArialCharactersMap"
  std::vector<std::string> faces;  // face files: the first that has a glyph renders it
  int pixelsPerEm = 32;            // rendering size of the atlas
  int atlasWidth = 512;            // a power of two; the height is the next power of two needed
  float cellHeight = 20;           // font units of the line height
};

inline constexpr int kGlyphVertexFloats = 18;  // 6 vertices x (x, y, z)
inline constexpr int kGlyphUVFloats = 12;      // 6 x (u, v)

struct FontAtlas {
  AlphaImage image;
  std::vector<float> vertices;  // kGlyphCount x kGlyphVertexFloats, font units
  std::vector<float> uvs;       // kGlyphCount x kGlyphUVFloats
  // Atlas pixel rectangle of each glyph's cell: x, y (top row), width, height.
  std::vector<std::array<int, 4>> cells;
  std::vector<int> faceOfGlyph;  // index into recipe.faces that rendered each glyph
};

// Nothing (after a log line) when no face can be opened or a glyph is in none of them.
std::optional<FontAtlas> renderFontAtlas(const FontAtlasRecipe& recipe);

// The character-map property list: {"charactersCodes": {"A": 33, ...},
// "verticesData": <floats>, "UVData": <floats>} (little-endian 32-bit floats).
Value characterMapValue(const FontAtlas& atlas);

// Little-endian bytes of floats, and back (nothing when the length is not a multiple of 4).
std::vector<uint8_t> floatBytes(const std::vector<float>& values);
std::optional<std::vector<float>> floatsFromBytes(const std::vector<uint8_t>& bytes);

}  // namespace velmora::bundlegen
