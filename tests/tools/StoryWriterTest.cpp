// The bundle's stories: the tutorials and the sample story are readable story folders,
// and the sample story's visibility masks follow Orion's altitude (up on winter evenings
// in the north, never from the far south's summer nights... and the far north in June).
#include <gtest/gtest.h>

#include "StoryWriter.h"
#include "ToolsTestSupport.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"

namespace velmora::bundlegen {
namespace {

TEST(StoryWriter, OrionIsUpOnWinterEveningsAndTheMasksSaySo) {
  struct Case {
    int latitude, halfMonth, hour;
    bool up;
  } cases[] = {
      {40, 1, 22, true},    // mid January, 10 pm
      {40, 1, 12, false},   // noon: below the horizon
      {40, 12, 22, false},  // July evening: with the Sun
      {-30, 1, 22, true},   // seen upside down from the south
      {80, 11, 0, false},   // June midnight in the far north
  };
  for (const Case& c : cases)
    EXPECT_EQ(orionIsUp(c.latitude, c.halfMonth, c.hour), c.up) << c.latitude << " " << c.halfMonth << " " << c.hour;

  Result<Value> descriptor =
      readPropertyListFile(kBundle + "/velmoraSampleStories/com.velmora.stories.orion/productDescription.xml");
  ASSERT_TRUE(descriptor.ok());
  const Value& latitudes = descriptor.value()["visibilityLatitude"];
  ASSERT_EQ(latitudes.size(), 17u);
  const Value& at40 = latitudes[12];
  EXPECT_EQ(at40["latitude"].toInteger(), 40);
  EXPECT_EQ(at40["visibilityHours"][1].string()[22], '1');
  EXPECT_EQ(at40["visibilityHours"][12].string()[22], '0');
}

TEST(StoryWriter, EveryStoryFileIsInTheBundleAndReadable) {
  std::vector<std::string> files = tutorialStoryFiles();
  for (const std::string& f : sampleStoryFiles()) files.push_back(f);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const std::string path = kBundle + "/" + f;
    if (f.ends_with(".png") || f.ends_with(".jpg"))
      EXPECT_NE(graphics::Image::load(path), nullptr);
    else
      EXPECT_TRUE(readPropertyListFile(path).ok());
  }
}

}  // namespace
}  // namespace velmora::bundlegen
