// Nebula outlines on the real sky view (Mesa GL ES 1.1, the real bundle's zone
// files): the outline segments around Orion are lit where the projection puts them,
// and go when nebulae are switched off or the field widens to 70 deg; the field
// alpha, the dash patterns and the walk over a zone's outline records.
#include <GLES/gl.h>

#include <cstring>
#include <vector>

#include "DeepSkyHaloTestSupport.h"
#include "services/SettingsManager.h"
#include "skymap/NebulaRenderer.h"
#include "skymap/NebulaTracesRenderer.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora::testing {
namespace {

TEST(NebulaTraceFade, OutlinesStrengthenAsTheFieldNarrows) {
  struct Case {
    double fovDeg;
    float alpha;
  } cases[] = {{180, 0}, {70, 0}, {55, 0.35f}, {45, 0.5833f}, {40, 0.7f}, {5, 0.7f}};
  for (const Case& c : cases) EXPECT_NEAR(fovAlphaForFov(float(c.fovDeg * kDeg)), c.alpha, 1e-4) << c.fovDeg;
}

TEST(NebulaTraceDashes, DashesLengthenWithTheFieldOnTheFinerLevels) {
  struct Case {
    int vertices, kind, level;
    float fovDeg;
    GLenum mode;
    int count, stride;
  } cases[] = {
      {10, 0, 2, 12, GL_LINE_STRIP, 10, 12},  // solid at every level
      {10, 3, 3, 1, GL_LINE_STRIP, 10, 12},
      {10, 1, 0, 12, GL_LINE_STRIP, 10, 12},  // dashed kinds are solid on the
                                              // coarse levels
      {10, 1, 1, 1, GL_LINE_STRIP, 10, 12},
      {10, 1, 2, 12, GL_LINES, 2, 48},  // vertices 0 and 4: one dash
      {10, 1, 2, 9, GL_LINES, 5, 24},
      {10, 1, 2, 2.5f, GL_LINES, 5, 24},
      {10, 1, 2, 2, GL_LINES, 10, 12},
      {10, 1, 3, 8, GL_LINES, 2, 48},
      {10, 1, 3, 7, GL_LINES, 5, 24},
      {10, 1, 3, 1, GL_LINES, 10, 12},
      {3, 1, 2, 12, GL_LINES, 0, 48},  // too short for a dash at this field
      {0, 0, 2, 12, GL_LINE_STRIP, 0, 12},
  };
  for (const Case& c : cases) {
    NebulaTraceDraw d = nebulaTraceDraw(c.vertices, uint8_t(c.kind), c.level, c.fovDeg);
    EXPECT_EQ(d.mode, c.mode) << c.vertices << " " << c.kind << " " << c.level << " " << c.fovDeg;
    EXPECT_EQ(d.count, c.count) << c.vertices << " " << c.kind << " " << c.level << " " << c.fovDeg;
    EXPECT_EQ(d.stride, c.stride) << c.vertices << " " << c.kind << " " << c.level << " " << c.fovDeg;
    // The vertices used never pass the record's end.
    if (d.count) {
      EXPECT_LE((d.count - 1) * d.stride / 12, c.vertices - 1);
    }
  }
}

// A relocated outline block over `records` (vertex counts and kinds) with vertex i of
// record r at (r, i, 0); the block address is the start of `storage`.
uint8_t* traceBlock(std::vector<uint64_t>& storage, std::vector<std::pair<int16_t, uint8_t>> records) {
  std::size_t bytes = 16;
  for (auto [v, kind] : records) bytes += 4 + 12 * std::size_t(std::max<int16_t>(v, 0));
  storage.assign(bytes / 8 + 2, 0);
  auto* block = reinterpret_cast<uint8_t*>(storage.data());
  const int32_t count = int32_t(records.size());
  std::memcpy(block + 4, &count, 4);
  const uintptr_t first = reinterpret_cast<uintptr_t>(block + 16);
  std::memcpy(block + 8, &first, sizeof first);
  uint8_t* at = block + 16;
  for (std::size_t r = 0; r < records.size(); ++r) {
    auto [v, kind] = records[r];
    std::memcpy(at, &v, 2);
    at[3] = kind;
    at += 4;
    for (int i = 0; i < v; ++i) {
      const float xyz[3] = {float(r), float(i), 0};
      std::memcpy(at, xyz, 12);
      at += 12;
    }
  }
  return block;
}

TEST(NebulaTraceWalk, EveryRecordIsFoundAfterShortAndEmptyOnes) {
  std::vector<uint64_t> storage;
  uint8_t* block = traceBlock(storage, {{10, 1}, {3, 1}, {0, 0}, {2, 0}});
  NebulaTraceWalk walk(block);
  NebulaTraceRecord r;
  const std::pair<int, int> expected[] = {{10, 1}, {3, 1}, {0, 0}, {2, 0}};
  for (std::size_t k = 0; k < 4; ++k) {
    ASSERT_TRUE(walk.next(r)) << k;
    EXPECT_EQ(r.vertices, expected[k].first) << k;
    EXPECT_EQ(r.kind, expected[k].second) << k;
    if (r.vertices) {
      EXPECT_EQ(r.positions[0], float(k)) << k;
      EXPECT_EQ(r.positions[3 * (r.vertices - 1) + 1], float(r.vertices - 1)) << k;
    }
  }
  EXPECT_FALSE(walk.next(r));

  // A negative vertex count ends the walk instead of stepping backwards.
  uint8_t* broken = traceBlock(storage, {{2, 0}, {-5, 0}, {2, 0}});
  NebulaTraceWalk stop(broken);
  ASSERT_TRUE(stop.next(r));
  EXPECT_FALSE(stop.next(r));
  EXPECT_FALSE(stop.next(r));
  // No block, or a block without records.
  EXPECT_FALSE(NebulaTraceWalk(nullptr).next(r));
  EXPECT_FALSE(NebulaTraceWalk(traceBlock(storage, {})).next(r));
}

class NebulaTracesTest : public DeepSkyOutlineFixture {
 protected:
  void SetUp() override {
    DeepSkyOutlineFixture::SetUp();
    appearance();  // on its first start the store writes its own choice of items
    SettingsManager::sharedManager().setBool("Nebula", true);
  }
};

TEST_F(NebulaTracesTest, OutlinesAreLitWhereTheProjectionPutsThemAndGoWithTheNebulae) {
  makeView(320, 240);
  // The nebula symbols stay, drawn black, for their fade of the nebulae's alpha.
  drawOnly({kNebulaRenderer, kNebulaTracesRenderer});
  colour(NebulaRenderer::kNebula.colour, 0, 0, 0);
  colour(NebulaTracesRenderer::kColour, 0, 1, 0);
  appearance().setImmediateValue(1, NebulaTracesRenderer::kAlphaSlot);
  appearance().setImmediateValue(1, NebulaTracesRenderer::kNebulaSlot);
  centreOnJ2000(83.8 * kDeg, -5.4 * kDeg, 30);  // Orion
  graphics::Image& image = frame();

  // Every fifth vertex well inside the view (outline vertices lie close together) is lit.
  int checked = 0;
  for (uint8_t* blob : projection().loadedZones()) {
    NebulaTraceWalk walk(zoneSubHeader(blob, ZoneDataLayout::kNebulaTraces));
    NebulaTraceRecord r;
    while (walk.next(r)) {
      if (r.vertices < 2) continue;
      for (int i = 0; i < r.vertices; i += 5) {
        const float* v = r.positions + 3 * i;
        const double ra = std::atan2(v[1], v[0]), de = std::atan2(v[2], std::hypot(v[0], v[1]));
        const auto at = pixelOfJ2000(ra, de);
        if (!onScreenJ2000(ra, de) || !inside(at, 20)) continue;
        EXPECT_TRUE(near(image, at, 1, [](graphics::RGBA8 p) { return p.g > 120 && p.r < 30 && p.b < 30; }))
            << "vertex " << i << " at " << at.first << "," << at.second;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0) << "no nebula outline around Orion";

  // At 70 deg and wider nothing is drawn.
  projection().setFov(float(75 * kDeg));
  view->dispatchFovChange();
  EXPECT_EQ(litPixels(frame()), 0);
  projection().setFov(float(30 * kDeg));
  view->dispatchFovChange();
  EXPECT_GT(litPixels(frame()), 0);

  SettingsManager::sharedManager().setBool("Nebula", false);
  advance(1);
  EXPECT_EQ(litPixels(frame()), 0);
}

}  // namespace
}  // namespace velmora::testing
