// The map tools' pictures and the scale stops in the generated bundle: every picture at
// its size, each border under its whole icon, the "Off" pictures different from the
// plain ones, the night now button red only; the stops nearest first with their names
// in the strings table.
#include <gtest/gtest.h>

#include "ToolsTestSupport.h"
#include "art/MapToolArt.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

std::shared_ptr<graphics::Image> mapToolImage(const std::string& name) {
  return graphics::Image::load(kBundle + "/" + name);
}

TEST(MapToolArt, EveryPictureHasItsSizeAndEachBorderSurroundsItsIcon) {
  for (const auto& e : mapToolArtTable()) {
    SCOPED_TRACE(e.name);
    auto image = mapToolImage(e.name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), e.width);
    EXPECT_EQ(image->pixelHeight(), e.height);
    const auto at = e.name.find("Border");
    if (at == std::string::npos || e.name.rfind("telescope", 0) == 0) continue;
    auto icon = mapToolImage(e.name.substr(0, at) + e.name.substr(at + 6));
    ASSERT_NE(icon, nullptr);
    int uncovered = 0;
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) uncovered += icon->pixel(x, y).a > 128 && image->pixel(x, y).a < 250;
    EXPECT_EQ(uncovered, 0) << "the border lies under the whole icon";
  }
}

TEST(MapToolArt, OffPicturesDifferAndTheNightButtonIsRed) {
  for (const char* stem : {"rulerIcon", "telradIcon"}) {
    const std::string off = std::string(stem).insert(std::string(stem).size() - 4, "Off");
    auto plain = mapToolImage(std::string(stem) + "Ipad.png"), slashed = mapToolImage(off + "Ipad.png");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(slashed, nullptr);
    int differ = 0;
    for (int y = 0; y < plain->pixelHeight(); ++y)
      for (int x = 0; x < plain->pixelWidth(); ++x) differ += plain->pixel(x, y).a != slashed->pixel(x, y).a;
    EXPECT_GT(differ, 200) << stem;
  }
  auto night = mapToolImage("nowButtonNightvisionIpad.png");
  ASSERT_NE(night, nullptr);
  int inked = 0;
  for (int y = 0; y < night->pixelHeight(); ++y)
    for (int x = 0; x < night->pixelWidth(); ++x) {
      const auto p = night->pixel(x, y);
      if (p.a == 0) continue;
      ++inked;
      EXPECT_EQ(p.g, 0);
      EXPECT_EQ(p.b, 0);
    }
  EXPECT_GT(inked, 100);
}

TEST(SpaceSliderStops, NearestFirstWithPositiveDistancesAndNames) {
  Result<Value> stops = readPropertyListFile(kBundle + "/spaceSliderDistancesDescriptors.xml");
  ASSERT_TRUE(stops);
  ASSERT_TRUE(stops->isArray());
  ASSERT_GE(stops->array().size(), 5u);
  double previous = 0;
  for (const Value& stop : stops->array()) {
    const double d = stop["distance"].toDouble(-1);
    SCOPED_TRACE(stop["name"].string());
    EXPECT_GT(d, previous);
    EXPECT_FALSE(stop["name"].string().empty());
    previous = d;
  }
  // Within the slider's reach: 5e-6 light years at the bottom, 7.9e7 at the top.
  EXPECT_GE(stops->array().front()["distance"].toDouble(), 5e-6);
  EXPECT_LE(previous, 7.9e7);
}

}  // namespace
}  // namespace velmora::bundlegen
