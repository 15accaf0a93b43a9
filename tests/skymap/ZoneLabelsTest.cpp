// Names of stars, deep-sky objects and galaxy clusters on the real sky view (Mesa GL
// ES 1.1, the real bundle's zone files and fonts): a name is written beside its
// object where the projection puts it, the list is cut by the limit magnitude, each
// set goes with its setting; the label layout rules on a hand-made names block.
#include <GLES/gl.h>

#include <array>
#include <cstring>
#include <vector>

#include "GridTestSupport.h"
#include "formats/GlyphTable.h"
#include "formats/SkyZones.h"
#include "formats/ZoneData.h"
#include "formats/ZoneFile.h"
#include "platform/foundation/Files.h"
#include "services/ResourceFiles.h"
#include "services/SettingsManager.h"
#include "skymap/FontsManager.h"
#include "skymap/StarsTextRenderer.h"
#include "skymap/ZoneNamesTextRenderer.h"
#include "support/HostileZones.h"

namespace velmora::testing {
namespace {

struct Named {
  const char* name;
  double ra, de;  // degrees, J2000
};
constexpr Named kBetelgeuseName{"Betelgeuse", 88.7929, 7.4071};
constexpr Named kSiriusName{"Sirius", 101.2872, -16.7161};
constexpr Named kAlrescha{"Alrescha", 30.5118, 2.7638};  // magnitude 3.82, no brighter star near
constexpr Named kM42Name{"M 42", 83.8221, -5.3911};
constexpr Named kM31Name{"M 31", 10.6847, 41.2690};
constexpr Named kM57{"M 57", 283.3963, 33.0292};
constexpr Named kComaCluster{"Abell 1656", 194.9529, 27.9806};

// Pixels of the rectangle (inclusive, clipped to the image) that pass the test.
int countIn(graphics::Image& image, int x0, int y0, int x1, int y1, bool (*test)(graphics::RGBA8)) {
  int n = 0;
  for (int y = std::max(0, y0); y <= std::min(image.pixelHeight() - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(image.pixelWidth() - 1, x1); ++x)
      if (test(image.pixel(x, y))) ++n;
  return n;
}

// Mean x of the pixels of the rectangle that pass the test (NaN when none).
double meanX(graphics::Image& image, int x0, int y0, int x1, int y1, bool (*test)(graphics::RGBA8)) {
  double sum = 0;
  int n = 0;
  for (int y = std::max(0, y0); y <= std::min(image.pixelHeight() - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(image.pixelWidth() - 1, x1); ++x)
      if (test(image.pixel(x, y))) sum += x, ++n;
  return n ? sum / n : std::nan("");
}

// Leftmost x of the pixels of the rectangle that pass the test (-1 when none).
int leftmostX(graphics::Image& image, int x0, int y0, int x1, int y1, bool (*test)(graphics::RGBA8)) {
  for (int x = std::max(0, x0); x <= std::min(image.pixelWidth() - 1, x1); ++x)
    for (int y = std::max(0, y0); y <= std::min(image.pixelHeight() - 1, y1); ++y)
      if (test(image.pixel(x, y))) return x;
  return -1;
}

class ZoneLabelsTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key : {"StarNames", "DeepSkyNames", "Nebula", "Galaxies", "GlobularClusters", "OpenClusters",
                            "OtherDeepSky", "PlanetaryNebula"})
      settings.setBool(key, true);
  }

  // A view (320 x 240 unless told) holding only the given layers, names painted pure green.
  void makeNamesView(std::initializer_list<int> slots, double width = 320, double height = 240) {
    makeView(width, height);
    drawOnly(slots);
    paint(43, 238 + 74, 146 + 74, 54 + 74, 0, 1, 0);                                      // star names
    for (int c : {25, 60, 64, 14, 27, 55}) paint(10, 238 + c, 146 + c, 54 + c, 0, 1, 0);  // deep-sky names
    paint(10, 290, 198, 106, 0, 1, 0);                                                    // galaxy clusters
    // The kinds' own presences at full strength.
    for (int slot : {1, 2, 4, 23, 25, 26, 28}) appearance().setImmediateValue(1, slot);
  }

  // Green pixels of the label band right of an object's pixel, and of the band left of it.
  std::pair<int, int> rightAndLeft(graphics::Image& image, std::pair<int, int> p) {
    const auto [x, y] = p;
    return {countIn(image, x + 3, y - 12, x + 90, y + 12, isGreen),
            countIn(image, x - 60, y - 12, x - 3, y + 12, isGreen)};
  }
};

TEST_F(ZoneLabelsTest, StarNamesAreWrittenRightOfTheirStarsAndGoWithTheirSetting) {
  makeNamesView({kStarsTextRenderer});
  {
    // At 5 degrees a fainter star's disc lies on Betelgeuse's right, its name's usual
    // place: the name is written beside it elsewhere, not across that disc.
    const auto at = centreOnJ2000(kBetelgeuseName.ra * kDeg, kBetelgeuseName.de * kDeg, 5);
    auto [right, left] = rightAndLeft(frame(), at);
    EXPECT_EQ(right, 0);
    EXPECT_GT(left, 40);
  }
  for (const Named& star : {kSiriusName}) {
    // A narrow field keeps the neighbours' names away.
    const auto at = centreOnJ2000(star.ra * kDeg, star.de * kDeg, 5);
    ASSERT_TRUE(inside(at, 40)) << star.name;
    graphics::Image& image = frame();
    auto [right, left] = rightAndLeft(image, at);
    EXPECT_GT(right, 40) << star.name;
    EXPECT_EQ(left, 0) << star.name;
    // The text starts 10 font units (about 7 pixels) right of the star's place of date.
    const int start = leftmostX(image, at.first - 60, at.second - 12, at.first + 90, at.second + 12, isGreen);
    EXPECT_GE(start, at.first + 3) << star.name;
    EXPECT_LE(start, at.first + 12) << star.name;
  }
  // Off: the names fade out; back on, they come back.
  SettingsManager::sharedManager().setBool("StarNames", false);
  advance(1);
  const auto at = centreOnJ2000(kSiriusName.ra * kDeg, kSiriusName.de * kDeg, 5);
  EXPECT_EQ(countIn(frame(), 0, 0, 319, 239, isGreen), 0);
  SettingsManager::sharedManager().setBool("StarNames", true);
  advance(1);
  EXPECT_GT(rightAndLeft(frame(), at).first, 40);
  // Star names do not hang on the deep-sky names.
  appearance().setImmediateValue(0, 10);
  EXPECT_GT(rightAndLeft(frame(), at).first, 40);
  // The common state is back for the steps after.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  GLboolean coordinates = GL_TRUE;
  glGetBooleanv(GL_TEXTURE_COORD_ARRAY, &coordinates);
  EXPECT_FALSE(coordinates);
}

TEST_F(ZoneLabelsTest, StarNamesAreCutByTheLowLimitMagnitude) {
  makeNamesView({kStarsTextRenderer});
  struct Case {
    double fov;  // degrees
    bool named;  // Alrescha (3.82) named at this field
  };
  for (Case c : {Case{60, false}, Case{20, true}}) {
    const auto at = centreOnJ2000(kAlrescha.ra * kDeg, kAlrescha.de * kDeg, c.fov);
    const int limit = projection().maximumDisplayedMagnitudeLow();
    EXPECT_EQ(limit >= 4, c.named) << "limit " << limit << " at " << c.fov;
    // Written on either side (a named star under its right keeps it to the left at 20).
    const auto [right, left] = rightAndLeft(frame(), at);
    EXPECT_EQ(right + left > 20, c.named) << c.fov;
  }
}

TEST_F(ZoneLabelsTest, DeepSkyNamesAreWrittenBesideTheirObjectsAndGoWithTheirSettings) {
  makeNamesView({kNebulaTextRenderer, kGalaxyTextRenderer, kPlanetaryNebulaTextRenderer, kGlobularClusterRenderer});
  // The planetary nebulae's names hang on their own kind, not on the globular clusters.
  appearance().setImmediateValue(0, 23);
  struct Case {
    Named object;
    const char* kindKey;
    int presenceSlot;
  };
  for (const Case& c :
       {Case{kM42Name, "Nebula", 4}, Case{kM31Name, "Galaxies", 1}, Case{kM57, "PlanetaryNebula", 26}}) {
    const auto at = centreOnJ2000(c.object.ra * kDeg, c.object.de * kDeg, 10);
    graphics::Image& image = frame();
    EXPECT_GT(rightAndLeft(image, at).first, 20) << c.object.name;
    // Its name starts right of it (a neighbour's that gave way to it may stand on the left),
    // clear of its symbol (a 32-pixel sprite at this field, its shape 13 pixels from the
    // centre), and of its size halo where that is drawn (M 42's at this field).
    const int start = leftmostX(image, at.first + 1, at.second - 12, at.first + 90, at.second + 12, isGreen);
    EXPECT_GE(start, at.first + 13) << c.object.name;
    EXPECT_LE(start, at.first + 30) << c.object.name;
    // The kind's presence gone, its names go.
    appearance().setImmediateValue(0, c.presenceSlot);
    EXPECT_EQ(rightAndLeft(frame(), at).first, 0) << c.object.name;
    appearance().setImmediateValue(1, c.presenceSlot);
  }
  // "DeepSkyNames" off: the globular-cluster layer fades slot 10 and every deep-sky name goes.
  const auto at = centreOnJ2000(kM42Name.ra * kDeg, kM42Name.de * kDeg, 10);
  SettingsManager::sharedManager().setBool("DeepSkyNames", false);
  advance(1);
  EXPECT_EQ(countIn(frame(), 0, 0, 319, 239, isGreen), 0);
  SettingsManager::sharedManager().setBool("DeepSkyNames", true);
  advance(1);
  EXPECT_GT(rightAndLeft(frame(), at).first, 20);
}

// A deep-sky name starts clear of its object's symbol (a galaxy's ellipse 24 pixels wide
// at wide fields, wider than the gap before the name) and of its size halo's outline:
// nothing of either lies inside the name's box, its first letter included.
TEST_F(ZoneLabelsTest, DeepSkyNamesStandClearOfTheirSymbolAndSizeHalo) {
  SettingsManager::sharedManager().setBool("DeepSkyHalos", true);
  // The tablet's screen, where neighbouring objects stand apart.
  makeNamesView({kGalaxyRenderer, kGalaxyTextRenderer, kGalaxySizeHaloRenderer, kNebulaRenderer, kNebulaTextRenderer,
                 kNebulaSizeHaloRenderer},
                1024, 768);
  // Symbols pure blue, halos pure red, names (of the fixture) pure green.
  paint(1, 238 + 5, 146 + 5, 54 + 5, 0, 0, 1);
  paint(4, 238 + 10, 146 + 10, 54 + 10, 0, 0, 1);
  paint(24, 238 + 4, 146 + 4, 54 + 4, 1, 0, 0);
  paint(24, 238 + 13, 146 + 13, 54 + 13, 1, 0, 0);
  auto* galaxies = dynamic_cast<ZoneNamesTextRenderer*>(view->renderer(kGalaxyTextRenderer));
  auto* nebulae = dynamic_cast<ZoneNamesTextRenderer*>(view->renderer(kNebulaTextRenderer));
  ASSERT_TRUE(galaxies && nebulae);
  constexpr Named kM33{"M 33", 23.4621, 30.6599};
  struct Case {
    Named object;
    double fov;  // degrees
    ZoneNamesTextRenderer* names;
  };
  // Objects with no neighbour near enough for its symbol or halo to reach their names.
  for (const Case& c : {Case{kM33, 90, galaxies}, Case{kM33, 30, galaxies}, Case{kM42Name, 10, nebulae}}) {
    SCOPED_TRACE(std::string(c.object.name) + " at " + std::to_string(int(c.fov)) + " degrees");
    const auto at = centreOnJ2000(c.object.ra * kDeg, c.object.de * kDeg, c.fov);
    graphics::Image& image = frame();
    // The object's name: the box nearest to it on either side (none reaches across it), at
    // its height.
    const LabelPlacement::Box* name = nullptr;
    float nearest = 1e9f;
    const float ax = float(at.first) - 512, ay = 384 - float(at.second);
    for (const LabelPlacement::Box& b : c.names->labelBoxes()) {
      const float d = std::min(std::abs(b.x0 - ax), std::abs(b.x1 - ax));
      if (b.y1 > ay - 14 && b.y1 < ay + 14 && (b.x0 >= ax || b.x1 <= ax) && d < nearest) nearest = d, name = &b;
    }
    ASSERT_NE(name, nullptr);
    const int x0 = int(std::ceil(512 + name->x0)) + 1, x1 = int(std::floor(512 + name->x1)) - 1;
    const int y0 = int(std::ceil(384 - name->y1)) + 1, y1 = int(std::floor(384 - name->y0)) - 1;
    EXPECT_GT(countIn(image, x0, y0, x1, y1, isGreen), 10);
    EXPECT_EQ(countIn(image, x0, y0, x1, y1, [](graphics::RGBA8 p) { return p.b > 40 && p.b > 2 * p.g; }), 0)
        << "symbol";
    EXPECT_EQ(countIn(image, x0, y0, x1, y1, [](graphics::RGBA8 p) { return p.r > 40 && p.r > 2 * p.g; }), 0) << "halo";
  }
}

TEST_F(ZoneLabelsTest, GalaxyClusterNamesAreCentredOnTheCluster) {
  makeNamesView({kGalaxiesClustersTextRenderer});
  const auto at = centreOnJ2000(kComaCluster.ra * kDeg, kComaCluster.de * kDeg, 10);
  graphics::Image& image = frame();
  const int x = at.first, y = at.second;
  ASSERT_GT(countIn(image, x - 90, y - 14, x + 90, y + 12, isGreen), 40);
  // Other clusters' names may stand around it; the one under the anchor is centred.
  EXPECT_NEAR(meanX(image, x - 40, y - 14, x + 40, y + 12, isGreen), x, 8);
}

TEST_F(ZoneLabelsTest, AZoneWhoseNamesLieOverItsAddressSlotsIsRefusedAndTheRestIsNamed) {
  makeNamesView({kStarsTextRenderer});
  centreOnJ2000(kBetelgeuseName.ra * kDeg, kBetelgeuseName.de * kDeg,
                60);  // a coarser level: the finest file is closed
  // A downloaded copy of the finest level's zone file in which the face of Sirius
  // holds two star names laid over address slots, anchored on Sirius.
  const int level = 3;
  const double ra = kSiriusName.ra * kDeg, de = kSiriusName.de * kDeg;
  const int face = SkyZones::faceForRaDec(level, ra, de);
  const std::string bundled = std::string(VELMORA_BUNDLE_DIR) + "/zoneData3.bin";
  ZoneFile index;
  ASSERT_TRUE(index.open(bundled, SkyZones::facesCount(level)));
  auto bytes = readFile(bundled, 64u << 20);
  ASSERT_TRUE(bytes);
  std::vector<std::vector<uint8_t>> blobs;
  for (int f = 0; f < index.facesCount(); ++f) {
    const auto* at = reinterpret_cast<const uint8_t*>(bytes->data()) + index.catalogueDataPointer(f);
    blobs.emplace_back(at, at + index.catalogueDataLength(f));
  }
  blobs[face] =
      hostileZoneBlob(float(std::cos(de) * std::cos(ra)), float(std::cos(de) * std::sin(ra)), float(std::sin(de)));
  ASSERT_TRUE(makeDirectories(ResourceFiles::filesRepositoryFolder()));
  ASSERT_TRUE(writeZoneFile(ResourceFiles::filesRepositoryFolder() + "/zoneData3.bin", blobs));

  log.clear();
  auto at = centreOnJ2000(kSiriusName.ra * kDeg, kSiriusName.de * kDeg, 5);
  ASSERT_EQ(projection().zones().levelOfDetails(), level);
  EXPECT_EQ(rightAndLeft(frame(), at).first, 0);  // the face is refused whole: no name at all
  EXPECT_TRUE(log.contains("Zone of face " + std::to_string(face) + ": ")) << log.text();
  EXPECT_TRUE(log.contains("overlaps")) << log.text();
  at = centreOnJ2000(kBetelgeuseName.ra * kDeg, kBetelgeuseName.de * kDeg, 5);
  const auto [right, left] = rightAndLeft(frame(), at);
  EXPECT_GT(right + left, 40);  // beside the star, clear of its neighbour's disc
}

TEST_F(ZoneLabelsTest, FieldOfViewFactorsAndLimits) {
  makeView(320, 240);
  auto* galaxies = dynamic_cast<GalaxyTextRenderer*>(view->renderer(kGalaxyTextRenderer));
  auto* open = dynamic_cast<OpenClusterTextRenderer*>(view->renderer(kOpenClusterTextRenderer));
  auto* clusters = dynamic_cast<GalaxiesClustersTextRenderer*>(view->renderer(kGalaxiesClustersTextRenderer));
  auto* stars = dynamic_cast<StarsTextRenderer*>(view->renderer(kStarsTextRenderer));
  ASSERT_TRUE(galaxies && open && clusters && stars);
  for (int slot : {1, 2, 10, 25, 43}) appearance().setImmediateValue(1, slot);
  const float base = FontsManager::sharedManager().dynamicTextScale() * *appearance().valueForIndex(394);
  struct Case {
    double fov;       // degrees
    float deepSky;    // alpha of the deep-sky names
    float clusters;   // alpha of the galaxy-cluster names
    float starScale;  // star names' size factor of the field
  };
  for (Case c : {Case{180, 0, 0, 0.8f}, Case{150, 0.5f, 0, 0.875f}, Case{100, 1, 0, 1}, Case{60, 1, 0.5f, 1},
                 Case{10, 1, 1, 1}}) {
    projection().setFov(float(c.fov * kDeg));
    view->dispatchFovChange();
    EXPECT_NEAR(galaxies->drawnAlpha(), c.deepSky, 1e-3) << c.fov;
    EXPECT_NEAR(clusters->drawnAlpha(), c.clusters, 1e-3) << c.fov;
    EXPECT_NEAR(stars->drawnAlpha(), 1, 1e-6) << c.fov;
    EXPECT_NEAR(stars->textScale(), base * c.starScale, 1e-3) << c.fov;
    EXPECT_EQ(galaxies->limitMagnitude(), projection().maximumDisplayedMagnitude()) << c.fov;
    EXPECT_EQ(open->limitMagnitude(), projection().maximumDisplayedMagnitudeLow()) << c.fov;
    EXPECT_EQ(stars->limitMagnitude(), projection().maximumDisplayedMagnitudeLow()) << c.fov;
  }
}

// A relocated sub-header whose names block holds the given labels, all anchored at
// the centre of the view, every label within every limit.
class NamesBlock {
 public:
  struct Label {
    std::string text;
    uint8_t flags;
  };
  NamesBlock(const std::vector<Label>& labels, const CharacterMap& font,
             const std::array<uint16_t, 16>* table = nullptr) {
    const std::size_t n = labels.size();
    anchors_.assign(3 * n, 0.0f);
    flat_.assign(3 * n, 0.0f);
    if (table)
      table_ = *table;
    else
      table_.fill(uint16_t(n));
    for (const Label& l : labels) {
      std::vector<uint8_t> glyphs = glyphIndicesFor(l.text);
      float width = 0;
      for (uint8_t g : glyphs) width += font.advance(g);
      const std::size_t at = records_.size();
      records_.resize(at + (9 + glyphs.size() + 3) / 4 * 4, 0);
      const uint32_t count = uint32_t(glyphs.size());
      std::memcpy(&records_[at], &count, 4);
      std::memcpy(&records_[at + 4], &width, 4);
      records_[at + 8] = l.flags;
      std::copy(glyphs.begin(), glyphs.end(), records_.begin() + at + 9);
    }
    const int32_t count = int32_t(n);
    std::memcpy(header_ + 8, &count, 4);
    put(16, anchors_.data());
    put(24, flat_.data());
    put(32, records_.data());
    put(40, table_.data());
  }
  uint8_t* header() { return header_; }
  std::vector<float>& flat() { return flat_; }

 private:
  void put(std::size_t at, const void* address) {
    const uint64_t a = reinterpret_cast<uintptr_t>(address);
    std::memcpy(header_ + at, &a, 8);
  }
  alignas(8) uint8_t header_[ZoneDataLayout::kStarsHeaderSize] = {};
  std::vector<float> anchors_, flat_;
  std::vector<uint8_t> records_;
  std::array<uint16_t, 16> table_{};
};

TEST_F(ZoneLabelsTest, LabelsArePlacedByTheirFlags) {
  makeView(320, 240);
  auto font = FontsManager::sharedManager().characterMapForFont(kFontAndaleMono);
  ASSERT_TRUE(font);
  // Two glyphs per label; an empty label between them must not shift the next record. The
  // labels stand 35 points apart, one above the other, clear of each other; the last one
  // also 40 points right.
  NamesBlock block({{"M1", 0}, {"M1", 1}, {"M1", 2}, {"M1", 4}, {"", 0}, {"M1", 3}, {"M1", 5}}, *font);
  for (int i = 0; i < 7; ++i) block.flat()[3 * i + 1] = 105 - 35.0f * float(i);
  block.flat()[3 * 6 + 0] = 40;
  GalaxyTextRenderer renderer;
  // Laid out as a frame lays them out, in the view (none of them cut by its edge).
  renderer.layOutZones({block.header()}, 16);
  const std::vector<float>& v = renderer.glyphVertices();
  ASSERT_EQ(v.size(), 6u * 2 * 18);  // six labels of two glyphs
  EXPECT_EQ(renderer.labelsDrawn(), 7u);

  const int m = glyphIndicesFor("M")[0], one = glyphIndicesFor("1")[0];
  const float width = font->advance(m) + font->advance(one);
  float glyphLeft = 1e9f, glyphTop = -1e9f;
  for (int k = 0; k < 6; ++k) {
    glyphLeft = std::min(glyphLeft, font->glyphVertices(m)[3 * k]);
    glyphTop = std::max(glyphTop, font->glyphVertices(m)[3 * k + 1]);
  }
  const float s = renderer.textScale();
  struct Case {
    float x0;      // start of the text, font units from the anchor
    float scale;   // size factor
    float dx, dy;  // anchor, points
  };
  const Case cases[] = {{10, 1, 0, 105},  {-width / 2, 1, 0, 70},  {-10 - width, 1, 0, 35},
                        {10, 0.7f, 0, 0}, {-width / 2, 1, 0, -70}, {-width / 2, 0.7f, 40, -105}};
  for (int i = 0; i < 6; ++i) {
    // First glyph of label i: its vertices are those of "M", placed.
    const float* g = v.data() + 2 * 18 * i;
    float left = 1e9f, top = -1e9f;
    for (int k = 0; k < 6; ++k) {
      left = std::min(left, g[3 * k]);
      top = std::max(top, g[3 * k + 1]);
    }
    const Case& c = cases[i];
    EXPECT_NEAR(left, c.dx + s * c.scale * (c.x0 + glyphLeft), 1e-3) << "label " << i;
    EXPECT_NEAR(top, c.dy + s * c.scale * (glyphTop - 10), 1e-3) << "label " << i;
    // The second glyph follows by the advance of the first.
    const float* vm = font->glyphVertices(m);
    const float* v1 = font->glyphVertices(one);
    EXPECT_NEAR(g[18] - g[0], s * c.scale * (font->advance(m) + v1[0] - vm[0]), 1e-3) << "label " << i;
  }
}

TEST_F(ZoneLabelsTest, CountTableCutsTheListExceptForGalaxyClusters) {
  makeView(320, 240);
  auto font = FontsManager::sharedManager().characterMapForFont(kFontAndaleMono);
  ASSERT_TRUE(font);
  const std::array<uint16_t, 16> table{0, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  NamesBlock block({{"M1", 0}, {"M2", 0}, {"M3", 0}}, *font, &table);
  for (int i = 0; i < 3; ++i) block.flat()[3 * i + 1] = 40.0f * float(i);  // one above the other
  struct Case {
    int limit;
    uint32_t galaxies, clusters;  // labels laid out
  };
  for (Case c : {Case{0, 0, 3}, Case{1, 0, 3}, Case{2, 1, 3}, Case{4, 2, 3}, Case{16, 3, 3}, Case{40, 3, 3}}) {
    GalaxyTextRenderer galaxies;
    galaxies.drawZone(block.header(), c.limit);
    EXPECT_EQ(galaxies.labelsDrawn(), c.galaxies) << c.limit;
    GalaxiesClustersTextRenderer clusters;
    clusters.drawZone(block.header(), c.limit);
    EXPECT_EQ(clusters.labelsDrawn(), c.clusters) << c.limit;
  }
}

// The boxes of the labels laid out, each label of `glyphs` glyphs, from the frame's triangles.
std::vector<LabelPlacement::Box> glyphBoxes(const std::vector<float>& v, std::size_t glyphs) {
  std::vector<LabelPlacement::Box> boxes;
  const std::size_t floats = glyphs * 18;
  for (std::size_t at = 0; at + floats <= v.size(); at += floats) {
    LabelPlacement::Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (std::size_t k = at; k < at + floats; k += 3)
      b = {std::min(b.x0, v[k]), std::min(b.y0, v[k + 1]), std::max(b.x1, v[k]), std::max(b.y1, v[k + 1])};
    boxes.push_back(b);
  }
  return boxes;
}

// Names of one kind never cover one another: the brighter object's name keeps its place,
// a fainter one that would cover it goes to the other side of its object, or a little
// below it when both sides and the places above are taken; across zones the brighter comes first whichever zone holds
// it; a centred name (a galaxy cluster's) has no other side.
TEST_F(ZoneLabelsTest, ANameThatWouldCoverABrighterOneGoesToItsOtherSideOrIsLeftOut) {
  makeView(320, 240);
  auto font = FontsManager::sharedManager().characterMapForFont(kFontAndaleMono);
  ASSERT_TRUE(font);
  // Magnitudes 1 to 4, one a label: three almost on one point, the fourth, written left of
  // its object, well above them.
  const std::array<uint16_t, 16> table{1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  NamesBlock block({{"M1", 0}, {"M2", 0}, {"M3", 0}, {"M4", ZoneDataLayout::kLabelLeft}}, *font, &table);
  block.flat()[3 * 1 + 1] = 2;
  block.flat()[3 * 2 + 1] = -2;
  block.flat()[3 * 3 + 1] = 60;
  GalaxyTextRenderer galaxies;
  galaxies.drawZone(block.header(), 16);
  const std::vector<LabelPlacement::Box> drawn = glyphBoxes(galaxies.glyphVertices(), 2);
  ASSERT_EQ(drawn.size(), 4u) << "M3 a little below, its sides and the places above taken";
  for (std::size_t a = 0; a < drawn.size(); ++a)
    for (std::size_t b = 0; b < a; ++b) EXPECT_FALSE(drawn[a].meets(drawn[b])) << a << " on " << b;
  EXPECT_GT(drawn[0].x0, 0) << "M1 right of its object";
  EXPECT_LT(drawn[1].x1, 0) << "M2 gone to the left";
  EXPECT_LT(drawn[2].y0, drawn[0].y0) << "M3 lower than M1";
  EXPECT_LT(drawn[3].x1, 0) << "M4 left of its object, as its flag says";
  EXPECT_EQ(galaxies.labelsLeftOut(), 0u);

  // Two zones, the fainter name (two letters) in the first: the brighter (four) still keeps
  // the right side.
  const std::array<uint16_t, 16> faint{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const std::array<uint16_t, 16> bright{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  NamesBlock first({{"M5", 0}}, *font, &faint), second({{"M666", 0}}, *font, &bright);
  galaxies.layOutZones({first.header(), second.header()}, 16);
  const auto& boxes = galaxies.labelBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_GT(boxes[0].x0, 0) << "a name on the right";
  EXPECT_LT(boxes[1].x1, 0) << "a name on the left";
  EXPECT_GT(boxes[0].x1 - boxes[0].x0, 1.5f * (boxes[1].x1 - boxes[1].x0)) << "the brighter's on the right";

  // Centred names over each other: the second is left out.
  NamesBlock clusters({{"M1", ZoneDataLayout::kLabelCentred}, {"M2", ZoneDataLayout::kLabelCentred}}, *font);
  GalaxiesClustersTextRenderer clusterNames;
  clusterNames.layOutZones({clusters.header()}, 16);
  EXPECT_EQ(clusterNames.labelsDrawn(), 1u);
  EXPECT_EQ(clusterNames.labelsLeftOut(), 1u);
}

// Facing north, Kochab and Pherkad (3.2 degrees apart) lie across the screen one way or
// another as the sky turns round the pole (here the view is turned instead): at wide
// fields their names would cover each other whenever the pair lies along the screen's
// rows. No star name covers another; Kochab's (the brighter star's) always shows beside
// it, right of it or, where its right would run up to Pherkad, left of it; Pherkad's
// makes way when it has to.
TEST_F(ZoneLabelsTest, KochabAndPherkadAreNamedClearOfEachOther) {
  makeNamesView({kStarsTextRenderer}, 1024, 768);
  constexpr Named kKochab{"Kochab", 222.6764, 74.1555}, kPherkad{"Pherkad", 230.1822, 71.8340};
  auto* stars = dynamic_cast<StarsTextRenderer*>(view->renderer(kStarsTextRenderer));
  ASSERT_NE(stars, nullptr);
  const auto pixelOfJ2000 = [&](const Named& star) {
    const RaDec date = CatalogPlace::shared().toDate(star.ra * kDeg, star.de * kDeg);
    return pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
  };
  int madeWay = 0;
  for (int turn = 0; turn < 360; turn += 30)
    for (float fov : {120.0f, 90.0f}) {
      SCOPED_TRACE(::testing::Message() << "turned " << turn << " degrees, field " << fov);
      projection().setPsi(float(turn * kDeg));
      look(40, 0, fov);
      const auto kochab = pixelOfJ2000(kKochab), pherkad = pixelOfJ2000(kPherkad);
      ASSERT_TRUE(inside(kochab, 60));
      const auto& boxes = stars->labelBoxes();
      ASSERT_GT(boxes.size(), 10u);
      for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = 0; b < a; ++b) ASSERT_FALSE(boxes[a].meets(boxes[b])) << a << " on " << b;
      // A name starting just right of a star, or ending just left of it (flat coordinates:
      // y up from the centre).
      const auto namedOn = [&](std::pair<int, int> p, int side) {
        const float x = float(p.first) - 512, y = 384 - float(p.second);
        return std::any_of(boxes.begin(), boxes.end(), [&](const LabelPlacement::Box& b) {
          const float nearEnd = side > 0 ? b.x0 - x : x - b.x1;
          return nearEnd > 0 && nearEnd < 12 && b.y0 < y && b.y1 > y - 20;
        });
      };
      if (!namedOn(kochab, +1)) {
        EXPECT_TRUE(namedOn(kochab, -1));
        EXPECT_GT(pherkad.first, kochab.first) << "Kochab's right was free";
        EXPECT_LT(std::abs(pherkad.second - kochab.second), 20) << "Kochab's right was free";
      }
      if (!namedOn(pherkad, +1)) ++madeWay;
    }
  projection().setPsi(0);
  EXPECT_GT(madeWay, 0) << "the pair never lay along the rows";
}

// Only the names of objects in the view are laid out: one just past its edge would reach
// in cut by the edge, or whole beside nothing seen, read as a neighbour's.
TEST_F(ZoneLabelsTest, LabelsOffTheViewOrWithoutAPlaceAreNotLaidOut) {
  makeView(320, 240);
  auto font = FontsManager::sharedManager().characterMapForFont(kFontAndaleMono);
  ASSERT_TRUE(font);
  NamesBlock block({{"M1", 0}, {"M1", 0}, {"M1", 0}, {"M1", 0}, {"M1", 0}}, *font);
  std::vector<float>& flat = block.flat();
  flat[0] = 2000;           // far right
  flat[3 + 1] = -2000;      // far below
  flat[6] = std::nanf("");  // the projection's singular direction
  flat[9] = -165;           // 5 points past the left edge, its text reaching into the view
  flat[12] = -155;          // 5 points inside it
  GalaxyTextRenderer renderer;
  renderer.drawZone(block.header(), 16);
  EXPECT_EQ(renderer.labelsDrawn(), 1u);
  EXPECT_EQ(renderer.glyphVertices().size(), 2u * 18);
}

}  // namespace
}  // namespace velmora::testing
