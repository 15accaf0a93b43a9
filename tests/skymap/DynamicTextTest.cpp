// Bitmap fonts and text labels: layout of a label in font units, where its glyphs
// land on a real GL ES 1.1 target, when it draws nothing, font reloading, and
// refusal of damaged character maps.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "FontTestSupport.h"
#include "platform/foundation/Paths.h"
#include "skymap/DynamicText.h"
#include "skymap/FontsManager.h"
#include "skymap/OpenGLTextureProxy.h"
#include "support/OffscreenGL.h"

using namespace velmora;
using velmora::testing::OffscreenGL;
namespace fs = std::filesystem;

namespace {

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    bundle = velmora::testing::installFixtureFonts(fonts);
    FontsManager::sharedManager().loadFonts();
    OpenGLRenderer::restoreOpenGLFlags();
  }
  void TearDown() override {
    FontsManager::sharedManager().deleteAllFonts();
    Paths::setBundle("");
  }
  // A white label whose glyphs are drawn one pixel a font unit.
  std::unique_ptr<DynamicText> label(const char* text, int justification, int box = DynamicText::kNoBox) {
    auto l = std::make_unique<DynamicText>(text, kFontArial, justification, box);
    l->setColorR(&one);
    l->setColorG(&one);
    l->setColorB(&one);
    l->setColorA(&alpha);
    l->setSize(1 / l->dynamicTextScale());
    return l;
  }

  OffscreenGL gl{64, 64};
  velmora::testing::TemporaryFolder fonts{"fonts"};
  fs::path bundle;
  float one = 1, alpha = 1;
};

}  // namespace

TEST_F(LabelTest, LayoutAddsAdvancesAndPlacesTheStartByJustification) {
  struct Case {
    const char* text;
    int justification;
    unsigned chars;
    float width, x0, height;
  };
  const float ab = velmora::testing::kAdvanceA + velmora::testing::kAdvanceB;
  const float h = velmora::testing::kFixtureHeight;
  const Case cases[] = {
      {"AB", DynamicText::kLeft, 2, ab, 0, h},
      {"AB", DynamicText::kRight, 2, ab, -ab, h},
      {"AB", DynamicText::kCentered, 2, ab, -ab / 2, h},
      {"", DynamicText::kCentered, 0, 0, 0, 0},
      // Missing characters (one byte or several) are laid out as spaces.
      {"AxB", DynamicText::kLeft, 3, ab + velmora::testing::kAdvanceSpace, 0, h},
      {"A\xC3\xA9", DynamicText::kLeft, 2, velmora::testing::kAdvanceA + velmora::testing::kAdvanceSpace, 0, h},
  };
  for (const Case& c : cases) {
    DynamicText t(c.text, kFontArial, c.justification);
    EXPECT_EQ(t.nbChars(), c.chars) << c.text;
    EXPECT_FLOAT_EQ(t.totalWidth(), c.width) << c.text;
    EXPECT_FLOAT_EQ(t.justificationOffset(), c.x0) << c.text;
    EXPECT_FLOAT_EQ(t.totalHeight(), c.height) << c.text;
  }
  DynamicText missing("AxB", kFontArial, DynamicText::kLeft);
  EXPECT_EQ(missing.codes(), (std::vector<uint16_t>{1, 0, 2}));
  // Defaults of a new label.
  EXPECT_FLOAT_EQ(missing.size(), 1);
  EXPECT_FLOAT_EQ(missing.alphaForFov(), 1);
  EXPECT_FLOAT_EQ(missing.angle(), 0);
  EXPECT_FLOAT_EQ(missing.dynamicTextScale(), 0.7f);  // the test screen is a tablet
}

TEST_F(LabelTest, BoxesOutlineTheTextInFontUnits) {
  // "AB" centred: x0 = -11, W = 22, H = 20.
  struct Case {
    int box;
    std::vector<float> xy;
  };
  const Case cases[] = {
      {DynamicText::kNoBox, {}},
      {DynamicText::kRectangleBox, {-14, -10, -14, 10, 14, 10, 14, -10}},
      {DynamicText::kPointLeftBox, {-11, -10, -21, 0, -11, 10, 14, 10, 14, -10}},
      {DynamicText::kPointRightBox, {-14, -10, -14, 10, 11, 10, 21, 0, 11, -10}},
      {DynamicText::kNotchTopBox, {-14, -10, -14, 10, -13, 10, -3, 40.0f / 3, 7, 10, 11, 10, 11, -10}},
  };
  for (const Case& c : cases) {
    DynamicText t("AB", kFontArial, DynamicText::kCentered, c.box);
    ASSERT_EQ(t.nbBoxVertices(), int(c.xy.size() / 2)) << "box " << c.box;
    for (std::size_t i = 0; i < c.xy.size() / 2; ++i) {
      EXPECT_FLOAT_EQ(t.boxVertices()[3 * i], c.xy[2 * i]) << "box " << c.box << " vertex " << i;
      EXPECT_FLOAT_EQ(t.boxVertices()[3 * i + 1], c.xy[2 * i + 1]) << "box " << c.box << " vertex " << i;
      EXPECT_FLOAT_EQ(t.boxVertices()[3 * i + 2], 0);
    }
  }
  // An empty label's box closes around width 0.
  DynamicText empty("", kFontArial, DynamicText::kCentered, DynamicText::kRectangleBox);
  ASSERT_EQ(empty.nbBoxVertices(), 4);
  EXPECT_FLOAT_EQ(empty.boxVertices()[0], -3);
  EXPECT_FLOAT_EQ(empty.boxVertices()[6], 3);
}

// The glyphs light the pixels of their quads: a centred label of width W starts at
// -W/2 from the insertion point and 10 units below it; the insertion point moves it,
// the angle turns it counter-clockwise, the size scales it.
TEST_F(LabelTest, GlyphsLightThePixelsWhereTheLayoutPutsThem) {
  struct Case {
    const char* what;
    float x, y, angle, sizeFactor;
    int left, top, right, bottom;  // lit pixels, (0, 0) top left of the 64 x 64 target
  };
  // Unturned, at the centre: x from -11 to 11, y from -10 to 10 (pixels 21..42, rows 22..41).
  const Case cases[] = {
      {"centred", 0, 0, 0, 1, 21, 22, 42, 41},
      {"moved", 10, -5, 0, 1, 31, 27, 52, 46},
      {"turned 90", 0, 0, 90, 1, 22, 21, 41, 42},
      {"half size", 0, 0, 0, 0.5f, 26, 27, 37, 36},
  };
  for (const Case& c : cases) {
    auto t = label("AB", DynamicText::kCentered);
    t->setInsertionPoint({{c.x, c.y, 0}});
    t->setAngle(c.angle);
    t->setSize(c.sizeFactor / t->dynamicTextScale());
    gl.clear(0, 0, 0, 1);
    t->drawText();
    OffscreenGL::Bounds b = gl.litBounds(128);
    EXPECT_NEAR(b.left, c.left, 1) << c.what;
    EXPECT_NEAR(b.top, c.top, 1) << c.what;
    EXPECT_NEAR(b.right, c.right, 1) << c.what;
    EXPECT_NEAR(b.bottom, c.bottom, 1) << c.what;
  }
  // A space's glyph is cut from the clear half of the atlas: it advances, lights nothing.
  auto spaced = label("A B", DynamicText::kLeft);
  gl.clear(0, 0, 0, 1);
  spaced->drawText();
  EXPECT_FALSE(OffscreenGL::lit(gl.pixel(32 + 13, 32), 128));  // inside the space
  EXPECT_TRUE(OffscreenGL::lit(gl.pixel(32 + 5, 32), 128));    // inside "A"
  EXPECT_TRUE(OffscreenGL::lit(gl.pixel(32 + 20, 32), 128));   // inside "B"
}

TEST_F(LabelTest, ALabelSwitchedOffDrawsNothingBoxIncluded) {
  auto t = label("AB", DynamicText::kCentered, DynamicText::kRectangleBox);
  t->drawText();
  ASSERT_GT(gl.litPixels(), 0);

  struct Case {
    const char* what;
    float alpha;
    float alphaForFov;
    bool unset;
  };
  for (Case c :
       {Case{"alpha slot 0", 0, 1, false}, Case{"field factor 0", 1, 0, false}, Case{"no alpha", 1, 1, true}}) {
    gl.clear(0, 0, 0, 1);
    alpha = c.alpha;
    t->setAlphaForFov(c.alphaForFov);
    t->setColorA(c.unset ? nullptr : &alpha);
    t->drawText();
    EXPECT_EQ(gl.litPixels(1), 0) << c.what;
  }
  // The pointer is read at each draw: the slot back on shows the label again.
  alpha = 0.5f;
  t->setAlphaForFov(1);
  t->setColorA(&alpha);
  gl.clear(0, 0, 0, 1);
  t->drawText();
  EXPECT_NEAR(gl.pixel(32, 32).r, 128, 3);
}

TEST_F(LabelTest, DeletingTheFontsReloadsAllThreeOnTheNextRequest) {
  FontsManager& fonts = FontsManager::sharedManager();
  unsigned before[3];
  for (int type = 0; type < 3; ++type) {
    before[type] = fonts.fontTexture(type);
    ASSERT_NE(before[type], kNoTexture) << type;
  }
  auto t = label("AB", DynamicText::kCentered);  // laid out before the reload

  fonts.deleteAllFonts();
  EXPECT_FALSE(fonts.fontsAreLoaded());
  for (unsigned name : before) EXPECT_FALSE(glIsTexture(name));

  EXPECT_NE(fonts.fontTexture(kFontAndaleMono), kNoTexture);
  EXPECT_TRUE(fonts.fontsAreLoaded());
  for (int type = 0; type < 3; ++type) EXPECT_TRUE(glIsTexture(fonts.fontTexture(type))) << type;
  // The label still draws with the reloaded texture and the map it was laid out with.
  t->drawText();
  EXPECT_GT(gl.litPixels(), 300);

  for (int type : {-1, 3, 100}) EXPECT_EQ(fonts.fontTexture(type), kNoTexture) << type;
  EXPECT_EQ(fonts.characterMapForFont(kFontConstellations), nullptr);
  EXPECT_NE(fonts.characterMapForFont(kFontAndaleMono), nullptr);
}

TEST_F(LabelTest, WithoutItsFontFilesALabelDrawsNothing) {
  FontsManager::sharedManager().deleteAllFonts();
  fs::remove(bundle / "fontArialCharactersMap.pvr");
  FontsManager::sharedManager().loadFonts();
  EXPECT_EQ(FontsManager::sharedManager().fontTexture(kFontArial), kNoTexture);
  auto t = label("AB", DynamicText::kCentered, DynamicText::kRectangleBox);
  t->drawText();
  EXPECT_EQ(gl.litPixels(1), 0);

  // No character map: nothing is laid out, nothing drawn.
  fs::remove(bundle / "fontAndaleMonoCharactersMap_dynamic.plist");
  FontsManager::sharedManager().loadFonts();
  DynamicText mono("AB", kFontAndaleMono, DynamicText::kLeft);
  EXPECT_FLOAT_EQ(mono.totalWidth(), 0);
  float a = 1;
  mono.setColorA(&a);
  mono.drawText();
  EXPECT_EQ(gl.litPixels(1), 0);
}

TEST(CharacterMap, DamagedMapsAreRefused) {
  Value good = velmora::testing::fixtureCharacterMap();
  ASSERT_NE(CharacterMap::fromPropertyList(good), nullptr);

  auto with = [&](const char* key, Value value) {
    Value v = good;
    v.asDictionary()->set(key, std::move(value));
    return v;
  };
  const Value::Bytes& vertices = good["verticesData"].data();
  const Value::Bytes& uvs = good["UVData"].data();
  Value::Bytes shortVertices(vertices.begin(), vertices.end() - 72);  // two glyphs of vertices, three of UVs
  Value::Bytes oddBytes(vertices.begin(), vertices.end() - 1);
  Value::Bytes nonFinite = vertices;
  nonFinite[0] = nonFinite[1] = 0;
  nonFinite[2] = 0x80;
  nonFinite[3] = 0x7f;  // +infinity
  Value::Bytes tooMany;
  for (int i = 0; i < 129; ++i) tooMany.insert(tooMany.end(), vertices.begin(), vertices.begin() + 72);
  struct Case {
    const char* what;
    Value list;
  };
  const Case cases[] = {
      {"not a dictionary", Value(Value::Array{})},
      {"no codes", with("charactersCodes", Value(1))},
      {"vertices not data", with("verticesData", Value("x"))},
      {"glyph counts differ", with("verticesData", Value(shortVertices))},
      {"partial float", with("verticesData", Value(oddBytes))},
      {"infinite vertex", with("verticesData", Value(nonFinite))},
      {"129 glyphs", with("verticesData", Value(tooMany))},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(CharacterMap::fromPropertyList(c.list, &why), nullptr) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  (void)uvs;

  // Codes naming glyphs the data lack, or more than one character, are dropped alone.
  Value::Dictionary codes{{"A", Value(1)}, {"Z", Value(3)}, {"Q", Value(-1)}, {"AB", Value(2)}, {"s", Value("x")}};
  auto map = CharacterMap::fromPropertyList(with("charactersCodes", Value(codes)));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->glyphFor("A"), 1);
  for (const char* dropped : {"Z", "Q", "AB", "s"}) EXPECT_FALSE(map->glyphFor(dropped)) << dropped;
  EXPECT_FLOAT_EQ(map->advance(2), velmora::testing::kAdvanceB);
  EXPECT_FLOAT_EQ(map->height(2), velmora::testing::kFixtureHeight);
}

// The bundle's own fonts: every label character is in both maps and a label lights
// pixels around its insertion point.
TEST(BundleFonts, LabelsOfTheBundleFontsDraw) {
  const std::string bundleDir = VELMORA_BUNDLE_DIR;
  ASSERT_TRUE(fs::exists(fs::path(bundleDir) / "fontArialCharactersMap.pvr")) << "no fonts in " << bundleDir;
  OffscreenGL gl(256, 64);
  ASSERT_TRUE(gl.ok()) << gl.error();
  Paths::setBundle(bundleDir);
  for (int font : {kFontArial, kFontAndaleMono}) {
    auto map = FontsManager::sharedManager().characterMapForFont(font);
    ASSERT_NE(map, nullptr) << font;
    for (std::string_view c : CharacterMap::characters("Orion Nebula 0123 αβγ éè°"))
      EXPECT_TRUE(map->glyphFor(c)) << font << " " << c;
    EXPECT_GT(map->advance(*map->glyphFor("W")),
              map->advance(*map->glyphFor("i")) * (font == kFontArial ? 1.5f : 0.99f));

    float one = 1;
    DynamicText label("Orion Nebula", font, DynamicText::kCentered);
    label.setColorR(&one);
    label.setColorG(&one);
    label.setColorB(&one);
    label.setColorA(&one);
    OpenGLRenderer::restoreOpenGLFlags();
    gl.clear(0, 0, 0, 1);
    label.drawText();
    OffscreenGL::Bounds b = gl.litBounds(64);
    ASSERT_FALSE(b.empty()) << font;
    // Centred on the insertion point (the target's centre) within a few pixels.
    EXPECT_NEAR((b.left + b.right) / 2.0, 128, 4) << font;
    EXPECT_LT(b.right - b.left, 256) << font;
  }
  FontsManager::sharedManager().deleteAllFonts();
}
