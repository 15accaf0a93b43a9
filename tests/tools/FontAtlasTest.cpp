// The bundle's bitmap fonts: atlases hold every glyph of the shared numbering, the
// character maps re-read and give the faces' own advances, and bad inputs are refused.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ToolsTestSupport.h"
#include "fonts/FontAtlas.h"
#include "fonts/FontsWriter.h"
#include "formats/GlyphTable.h"
#include "formats/PvrTexture.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {
namespace {

// Advance of a character in em, from the face's unscaled outline metrics, and the
// face's line height (ascender - descender) in em.
struct FaceMetrics {
  // The face belongs to the library it was opened with and must not be used after that library is
  // closed.
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit FaceMetrics(const std::string& path) {
    // A file that cannot be opened leaves the face null. Callers test for this before asking for
    // metrics, since both functions below read through the pointer unchecked.
    FT_Init_FreeType(&library);
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
  }
  ~FaceMetrics() {
    // The face goes first: closing the library also destroys its faces, and releasing one after
    // that would touch freed memory.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  double advanceEm(char32_t c) const {
    FT_Fixed advance = 0;
    // Without scaling the advance comes in font units, so dividing by the units per em gives em:
    // 1024 units of 2048 are 0.5 em.
    FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE, &advance);
    return double(advance) / face->units_per_EM;
  }
  // FreeType gives the descender as a negative number below the baseline, so subtracting it adds
  // the depth to the height.
  double lineEm() const { return double(face->ascender - face->descender) / face->units_per_EM; }
};

// The name is the stem shared by the font's character map and texture in the bundle; the face is
// the file its advances are checked against.
struct BundleFont {
  const char* name;
  const char* face;
};
// GoogleTest finds this function through the parameter's namespace and prints the name in place of
// the struct's raw bytes.
void PrintTo(const BundleFont& font, std::ostream* os) { *os << font.name; }

class BundleFonts : public ::testing::TestWithParam<BundleFont> {};

TEST_P(BundleFonts, CharacterMapRereadsWithTheFacesAdvancesAndEveryGlyphInked) {
  const std::string dir = VELMORA_BUNDLE_DIR;
  const BundleFont font = GetParam();
  auto map = readPropertyListFile(dir + "/" + font.name + "_dynamic.plist");
  ASSERT_TRUE(map.ok()) << map.error();
  const Value& codes = (*map)["charactersCodes"];
  ASSERT_EQ(codes.size(), std::size_t(kGlyphCount));
  for (const auto& [character, index] : codes.dictionary()) {
    ASSERT_TRUE(index.isInteger()) << character;
    EXPECT_GE(index.toInteger(), 0) << character;
    EXPECT_LT(index.toInteger(), kGlyphCount) << character;
  }
  // Three fixed places in the shared numbering. Other data stores glyph indices, so a shifted
  // numbering must fail here even if the map still has the right size.
  EXPECT_EQ(codes["A"].toInteger(), 33);
  EXPECT_EQ(codes["α"].toInteger(), 95);
  EXPECT_EQ(codes["°"].toInteger(), 127);

  auto vertices = floatsFromBytes((*map)["verticesData"].data());
  auto uvs = floatsFromBytes((*map)["UVData"].data());
  ASSERT_TRUE(vertices && uvs);
  // Both sizes are asserted before the loop below steps through the arrays by glyph number.
  ASSERT_EQ(vertices->size(), std::size_t(kGlyphCount * kGlyphVertexFloats));
  ASSERT_EQ(uvs->size(), std::size_t(kGlyphCount * kGlyphUVFloats));

  auto image = decodeAlphaPvr(readBytes(dir + "/" + font.name + ".pvr"));
  ASSERT_TRUE(image);

  FaceMetrics metrics(std::string(kSystemFontDir) + "/liberation/" + font.face);
  ASSERT_NE(metrics.face, nullptr);
  const auto& characters = glyphCharacters();
  for (int g = 0; g < kGlyphCount; ++g) {
    const float* v = vertices->data() + g * kGlyphVertexFloats;
    const float* uv = uvs->data() + g * kGlyphUVFloats;
    const double advance = v[6], height = v[4];  // x of the third vertex, y of the second
    EXPECT_FLOAT_EQ(height, 20.0f) << g;
    // The cell's height of 20 stands for the face's whole line, so an advance in em is scaled by
    // 20 / lineEm(). An advance of 0.6 em with a line of 1.2 em gives 10.
    EXPECT_NEAR(advance, metrics.advanceEm(characters[g]) * 20.0 / metrics.lineEm(), 1e-4) << g;
    // The cell the texture coordinates pick holds ink, except for the space.
    const int x0 = int(std::lround(uv[0] * image->width)), x1 = int(std::ceil(uv[4] * image->width));
    // Rows count downwards from the top of the image, so the upper vertex has the smaller texture
    // coordinate.
    const int yTop = int(std::lround(uv[3] * image->height)), yBottom = int(std::lround(uv[1] * image->height));
    // Keeps the pixel reads below within the right and bottom edges of the image, and makes sure
    // the cell is not empty.
    ASSERT_TRUE(x0 < x1 && yTop < yBottom && x1 <= int(image->width) && yBottom <= int(image->height)) << g;
    int inked = 0;
    for (int y = yTop; y < yBottom; ++y)
      for (int x = x0; x < x1; ++x) inked += image->pixels[std::size_t(y) * image->width + x] > 64;
    if (g == kSpaceGlyph)
      EXPECT_EQ(inked, 0);
    else
      EXPECT_GT(inked, 0) << "glyph " << g << " has an empty cell";
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, BundleFonts,
                         ::testing::Values(BundleFont{"fontArialCharactersMap", "LiberationSans-Regular.ttf"},
                                           BundleFont{"fontAndaleMonoCharactersMap", "LiberationMono-Regular.ttf"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontAtlas, MonoFaceGivesOneAdvanceAndCellsNeverOverlap) {
  auto recipes = bundleFontRecipes();
  auto atlas = renderFontAtlas(recipes[1]);
  ASSERT_TRUE(atlas);
  // The first 95 glyphs must share the advance of glyph 0; the later ones are left out of this
  // comparison.
  for (int g = 0; g < 95; ++g) EXPECT_FLOAT_EQ(atlas->vertices[g * kGlyphVertexFloats + 6], atlas->vertices[6]) << g;
  for (int a = 0; a < kGlyphCount; ++a)
    for (int b = a + 1; b < kGlyphCount; ++b) {
      const auto& p = atlas->cells[a];
      const auto& q = atlas->cells[b];
      // Cells are x, y, width and height. Two are apart if one ends before the other begins in
      // either direction; touching is allowed, so a cell at 0 of width 10 may have a neighbour at
      // 10.
      bool apart = p[0] + p[2] <= q[0] || q[0] + q[2] <= p[0] || p[1] + p[3] <= q[1] || q[1] + q[3] <= p[1];
      ASSERT_TRUE(apart) << a << " and " << b;
    }
  EXPECT_EQ(atlas->image.width & (atlas->image.width - 1), 0u);
  EXPECT_EQ(atlas->image.height & (atlas->image.height - 1), 0u);
}

TEST(FontAtlas, MissingMainFaceRefusedMissingFallbackTolerated) {
  const std::string face = std::string(kSystemFontDir) + "/liberation/LiberationSans-Regular.ttf";
  const std::string missing = std::string(VELMORA_SOURCE_DIR) + "/no-such-face.ttf";
  FontAtlasRecipe recipe{"test", {face, missing}, 12, 256, 20};
  auto atlas = renderFontAtlas(recipe);
  ASSERT_TRUE(atlas) << "every glyph is in the main face";
  for (int f : atlas->faceOfGlyph) EXPECT_EQ(f, 0);
  // The same two files in the other order: now the missing one is the main face, and the good one
  // behind it does not make up for that.
  recipe.faces = {missing, face};
  EXPECT_FALSE(renderFontAtlas(recipe));
  recipe.faces = {std::string(VELMORA_SOURCE_DIR) + "/CMakeLists.txt"};  // not a font
  EXPECT_FALSE(renderFontAtlas(recipe));
}

TEST(FontAtlas, FloatBytesRoundTripAndRefuseRaggedData) {
  std::vector<float> values{0.0f, -1.5f, 3.25e-7f, 1e30f};
  auto back = floatsFromBytes(floatBytes(values));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, values);
  // Fixes the byte order, which a round trip alone would not show: 1.0f is 0x3f800000, written
  // lowest byte first.
  EXPECT_EQ(floatBytes({1.0f}), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x3f}));
  // Seven bytes are one float and three bytes over.
  EXPECT_FALSE(floatsFromBytes(std::vector<uint8_t>(7, 0)));
}

}  // namespace
}  // namespace velmora::bundlegen
