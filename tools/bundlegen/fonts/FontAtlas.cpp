/*
 * Renders the characters of the shared glyph table into one alpha atlas and derives the triangles
 * and texture coordinates that draw them. renderFontAtlas works in passes: open the faces, take
 * cell height and baseline from the main face, rasterize each glyph into its own buffer, lay out
 * the cells, then copy the pixels and fill the vertex arrays. The atlas height is known only after
 * the layout, so the pixels wait in buffers until then. Glyph index g is the common key of
 * vertices, uvs, cells and faceOfGlyph, and characterMapValue publishes it as the character's
 * code.
 */
#include "fonts/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "formats/ByteIO.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

constexpr int kPadding = 2;  // empty texels between cells, so linear filtering never bleeds

// Owns the FreeType instance; a null handle means it failed to start. It has to outlive each Face,
// since FT_Done_FreeType also destroys the faces still open in it.
struct Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
  }
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

struct Face {
  FT_Face handle = nullptr;
  ~Face() {
    if (handle) FT_Done_Face(handle);
  }
};

// Covers code points up to U+FFFF in one to three bytes. U+00B0 takes the two-byte branch: 0xC0 |
// 2 and 0x80 | 0x30 give C2 B0.
std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Smallest power of two not below v: 0 and 1 give 1, 300 gives 512, and 512 stays 512.
uint32_t nextPowerOfTwo(uint32_t v) {
  uint32_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

}  // namespace

std::optional<FontAtlas> renderFontAtlas(const FontAtlasRecipe& recipe) {
  Library library;
  if (!library.handle) {
    logLine("bundlegen: FreeType cannot start");
    return std::nullopt;
  }
  std::vector<std::unique_ptr<Face>> faces;
  for (const std::string& path : recipe.faces) {
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library.handle, path.c_str(), 0, &face->handle) != 0 ||
        FT_Set_Pixel_Sizes(face->handle, 0, static_cast<FT_UInt>(recipe.pixelsPerEm)) != 0) {
      face->handle = nullptr;
      logLine("bundlegen: font face %s cannot be opened", path.c_str());
    }
    // A face that failed keeps its slot with a null handle, so positions here still match
    // recipe.faces and faceOfGlyph stays meaningful.
    faces.push_back(std::move(face));
  }
  if (faces.empty() || !faces[0]->handle) {
    logLine("bundlegen: %s: its main face is missing", recipe.name.c_str());
    return std::nullopt;
  }
  // The cell geometry follows the main face: line height and baseline in em.
  FT_Face main = faces[0]->handle;
  // FreeType's descender is negative below the baseline, so the subtraction adds the two parts.
  // With an ascender of 0.9 em and a descender of -0.2 em, lineEm is 1.1; at 32 pixels per em and
  // a cellHeight of 20 the cell is 35 pixels high, the baseline lies 29 pixels down, and one em
  // measures about 18.2 font units.
  const double unitsPerEm = main->units_per_EM;
  const double ascenderEm = main->ascender / unitsPerEm;
  const double lineEm = (main->ascender - main->descender) / unitsPerEm;
  const double fontUnitsPerEm = recipe.cellHeight / lineEm;
  const int cellPixels = static_cast<int>(std::lround(lineEm * recipe.pixelsPerEm));
  const int baselinePixels = static_cast<int>(std::lround(ascenderEm * recipe.pixelsPerEm));

  FontAtlas atlas;
  atlas.vertices.assign(kGlyphCount * kGlyphVertexFloats, 0.0f);
  atlas.uvs.assign(kGlyphCount * kGlyphUVFloats, 0.0f);
  atlas.cells.assign(kGlyphCount, {0, 0, 0, 0});
  atlas.faceOfGlyph.assign(kGlyphCount, -1);

  // Each load overwrites the face's glyph slot, so bearings and pixels are copied out before the
  // next glyph.
  struct Rendered {
    double advanceEm = 0;
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> pixels;
  };
  std::vector<Rendered> glyphs(kGlyphCount);
  const auto& characters = glyphCharacters();
  for (int g = 0; g < kGlyphCount; ++g) {
    int chosen = -1;
    for (std::size_t f = 0; f < faces.size() && chosen < 0; ++f)
      if (faces[f]->handle && FT_Get_Char_Index(faces[f]->handle, characters[g]) != 0) chosen = int(f);
    if (chosen < 0) {
      logLine("bundlegen: %s: no face holds U+%04X", recipe.name.c_str(), unsigned(characters[g]));
      return std::nullopt;
    }
    FT_Face face = faces[chosen]->handle;
    if (FT_Load_Char(face, characters[g], FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
      logLine("bundlegen: %s: U+%04X cannot be rendered", recipe.name.c_str(), unsigned(characters[g]));
      return std::nullopt;
    }
    FT_GlyphSlot slot = face->glyph;
    Rendered& r = glyphs[g];
    // Unhinted advance from the outline's own units, so the metrics are the face's.
    r.advanceEm = slot->linearHoriAdvance / 65536.0 / recipe.pixelsPerEm;
    r.left = slot->bitmap_left;
    r.top = slot->bitmap_top;
    r.width = static_cast<int>(slot->bitmap.width);
    r.rows = static_cast<int>(slot->bitmap.rows);
    r.pixels.resize(std::size_t(r.width) * r.rows);
    // Rows are copied singly because the bitmap's pitch may be wider than its width.
    for (int y = 0; y < r.rows; ++y)
      std::memcpy(r.pixels.data() + std::size_t(y) * r.width,
                  slot->bitmap.buffer + std::ptrdiff_t(y) * slot->bitmap.pitch, std::size_t(r.width));
    atlas.faceOfGlyph[g] = chosen;
  }

  // Shelf packing in glyph order, rows of one cell height.
  int x = kPadding, y = kPadding;
  for (int g = 0; g < kGlyphCount; ++g) {
    // Rounding up keeps a fractional advance inside the cell: 17.6 pixels take 18 columns. The
    // minimum of 1 leaves a cell even for a glyph without advance.
    int width = static_cast<int>(std::ceil(glyphs[g].advanceEm * recipe.pixelsPerEm));
    width = std::max(width, 1);
    if (x + width + kPadding > recipe.atlasWidth) {
      x = kPadding;
      y += cellPixels + kPadding;
    }
    atlas.cells[g] = {x, y, width, cellPixels};
    x += width + kPadding;
  }
  atlas.image.width = static_cast<uint32_t>(recipe.atlasWidth);
  atlas.image.height = nextPowerOfTwo(static_cast<uint32_t>(y + cellPixels + kPadding));
  atlas.image.pixels.assign(std::size_t(atlas.image.width) * atlas.image.height, 0);

  const float texW = static_cast<float>(atlas.image.width), texH = static_cast<float>(atlas.image.height);
  for (int g = 0; g < kGlyphCount; ++g) {
    const Rendered& r = glyphs[g];
    const auto [cx, cy, cw, ch] = atlas.cells[g];
    // The glyph's bitmap inside its cell, clipped to the cell.
    for (int row = 0; row < r.rows; ++row) {
      // bitmap_top counts up from the baseline to the first bitmap row. With the baseline at 29
      // and top 23, row 0 lands 6 texels below the cell's top.
      int ty = cy + baselinePixels - r.top + row;
      if (ty < cy || ty >= cy + ch) continue;
      for (int col = 0; col < r.width; ++col) {
        int tx = cx + r.left + col;
        if (tx < cx || tx >= cx + cw) continue;
        uint8_t& texel = atlas.image.pixels[std::size_t(ty) * atlas.image.width + std::size_t(tx)];
        texel = std::max(texel, r.pixels[std::size_t(row) * r.width + std::size_t(col)]);
      }
    }
    const float advancePixels = static_cast<float>(r.advanceEm * recipe.pixelsPerEm);
    const float a = static_cast<float>(r.advanceEm * fontUnitsPerEm), h = recipe.cellHeight;
    // u1 uses the exact advance rather than the rounded cell width, so the quad and its picture
    // keep the same proportions.
    const float u0 = cx / texW, u1 = (cx + advancePixels) / texW;
    const float vTop = cy / texH, vBottom = (cy + ch) / texH;
    // Vertex y points up while atlas rows run down, so the corners at y 0 take vBottom and those
    // at h take vTop.
    const float v[kGlyphVertexFloats] = {0, 0, 0, 0, h, 0, a, 0, 0, a, 0, 0, 0, h, 0, a, h, 0};
    const float uv[kGlyphUVFloats] = {u0, vBottom, u0, vTop, u1, vBottom, u1, vBottom, u0, vTop, u1, vTop};
    std::copy(std::begin(v), std::end(v), atlas.vertices.begin() + g * kGlyphVertexFloats);
    std::copy(std::begin(uv), std::end(uv), atlas.uvs.begin() + g * kGlyphUVFloats);
  }
  return atlas;
}

std::vector<uint8_t> floatBytes(const std::vector<float>& values) {
  return littleEndianWords(std::span<const float>(values));
}

std::optional<std::vector<float>> floatsFromBytes(const std::vector<uint8_t>& bytes) {
  return fromLittleEndianWords<float>(bytes);
}

Value characterMapValue(const FontAtlas& atlas) {
  Value::Dictionary codes;
  const auto& characters = glyphCharacters();
  for (int g = 0; g < kGlyphCount; ++g) codes.set(utf8(characters[g]), Value(g));
  return Value(Value::Dictionary{
      {"charactersCodes", Value(std::move(codes))},
      {"verticesData", Value(floatBytes(atlas.vertices))},
      {"UVData", Value(floatBytes(atlas.uvs))},
  });
}

}  // namespace velmora::bundlegen
