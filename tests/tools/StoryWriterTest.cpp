// The bundle's stories: the tutorials and the sample story are readable story folders,
// and the sample story's visibility masks follow Orion's altitude (up on winter evenings
// in the north, never from the far south's summer nights... and the far north in June).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>

#include "Bundle.h"
#include "StoryArt.h"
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
  // The month letters: January's evenings yes, July's no.
  ASSERT_EQ(at40["visibilityMonth"].string().size(), 12u);
  EXPECT_EQ(at40["visibilityMonth"].string()[0], '1');
  EXPECT_EQ(at40["visibilityMonth"].string()[6], '0');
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

// The chart takes its stars from the star file: only those in the box and bright enough,
// and a file that is not whole records is refused rather than drawn from half a star.
TEST(StoryWriter, TheChartReadsItsStarsFromTheStarFile) {
  char pattern[] = "/tmp/velmora-chart-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const auto record = [](const char* name, uint32_t hip, float ra, float de, float magnitude) {
    StarRecord r;
    r.name = name;
    r.hip = hip;
    r.rightAscension = ra;
    r.declination = de;
    r.magnitude = magnitude;
    return r.encode();
  };
  std::vector<uint8_t> bytes;
  for (const auto& r : {record("Rigel", 24436, 78.63f, -8.2f, 0.1f), record("Sirius", 32349, 101.3f, -16.7f, -1.5f),
                        record("", 26000, 80.0f, 2.0f, 6.0f), record("Saiph", 27366, 86.94f, -9.67f, 2.1f)})
    bytes.insert(bytes.end(), r.begin(), r.end());
  ASSERT_TRUE(writeBundleFile(dir, "stars.bin", bytes));
  std::vector<StarRecord> stars;
  ASSERT_TRUE(readChartStars(dir + "/stars.bin", SkyBox{75, 93, -13, 13, 4.5f}, stars));
  ASSERT_EQ(stars.size(), 2u) << "Sirius lies outside, the sixth-magnitude star is too faint";
  EXPECT_EQ(stars[0].name, "Rigel");
  EXPECT_EQ(stars[1].name, "Saiph");

  bytes.resize(bytes.size() - 10);
  ASSERT_TRUE(writeBundleFile(dir, "cut.bin", bytes));
  stars.clear();
  EXPECT_FALSE(readChartStars(dir + "/cut.bin", SkyBox{75, 93, -13, 13, 4.5f}, stars));
  EXPECT_FALSE(readChartStars(dir + "/none.bin", SkyBox{75, 93, -13, 13, 4.5f}, stars));
  EXPECT_TRUE(stars.empty());
  std::filesystem::remove_all(dir);
}

// The bundle's chart, animation picture and movie are made: the chart has its bright stars
// (not a blank sky) and the animation names its picture, which the story folder holds.
TEST(StoryWriter, TheSampleStoryChartAndAnimationPictureAreThere) {
  const std::string folder = kBundle + "/velmoraSampleStories/com.velmora.stories.orion";
  std::vector<StarRecord> stars;
  ASSERT_TRUE(readChartStars(kBundle + "/stars_search.bin", SkyBox{75, 93, -13, 13, 4.5f}, stars));
  bool betelgeuse = false, rigel = false;
  for (const StarRecord& s : stars) {
    betelgeuse = betelgeuse || s.hip == 27989;
    rigel = rigel || s.hip == 24436;
  }
  EXPECT_TRUE(betelgeuse && rigel);
  EXPECT_GT(stars.size(), 20u) << "the fainter stars of the constellation too";

  Result<Value> belt = readPropertyListFile(folder + "/belt.plist");
  ASSERT_TRUE(belt.ok());
  std::vector<std::string> types;
  std::string picture;
  for (std::size_t i = 0; i < belt.value().size(); ++i) {
    const Value& entry = belt.value()[i];
    types.push_back(entry["Type"].isString() ? entry["Type"].string() : "");
    if (types.back() == "Image") picture = entry["ImageName"].string();
  }
  EXPECT_EQ(types, (std::vector<std::string>{"Line", "Text", "Image"}));
  ASSERT_FALSE(picture.empty());
  EXPECT_NE(graphics::Image::load(folder + "/" + picture), nullptr);
  // The movie is a Theora stream in Ogg (the frames drawn by the generator).
  const std::vector<uint8_t> clip = readBytes(folder + "/clip.ogv");
  const std::string head(clip.begin(), clip.begin() + std::min<std::size_t>(clip.size(), 64));
  EXPECT_EQ(head.substr(0, 4), "OggS");
  EXPECT_NE(head.find("\x80theora"), std::string::npos);
}

// The chart's names, as the reader shows the chart: the bright stars of the figure are
// named, no name covers another, and each stays whole in the picture and clear of the
// caption block ("Orion", "The hunter of the winter sky") from the start of the zoom to
// its end, on a tablet and on a phone held either way.
TEST(StoryWriter, TheChartsNamesStandClearOfEachOtherAndOfTheCaption) {
  std::vector<StarRecord> stars;
  ASSERT_TRUE(readChartStars(kBundle + "/stars_search.bin", SkyBox{75, 93, -13, 13, 4.5f}, stars));
  const std::vector<ChartLabel> labels = chartLabels(stars);
  std::set<std::string> names;
  for (const ChartLabel& label : labels) names.insert(label.name);
  for (const char* name : {"Betelgeuse", "Rigel", "Bellatrix", "Alnilam", "Alnitak", "Mintaka", "Saiph"})
    EXPECT_TRUE(names.count(name)) << name;
  for (std::size_t a = 0; a < labels.size(); ++a) {
    const ChartLabel& l = labels[a];
    SCOPED_TRACE(l.name);
    // Whole in the picture from the zoom's first frame (enlarged about the centre) on.
    EXPECT_LE(chartLeftAtZoomStart(l.x + l.width), 320);
    EXPECT_LE(chartTopAtZoomStart(l.y + l.height), 480);
    // Below the block, and right of it where a phone held sideways turns the chart.
    for (double edge : {l.y, chartTopAtZoomStart(l.y), l.x, chartLeftAtZoomStart(l.x)})
      EXPECT_GE(edge, kChartCaptionBand);
    for (std::size_t b = 0; b < a; ++b) {
      const ChartLabel& o = labels[b];
      EXPECT_FALSE(l.x < o.x + o.width && o.x < l.x + l.width && l.y < o.y + o.height && o.y < l.y + l.height)
          << "over " << o.name;
    }
  }
}

}  // namespace
}  // namespace velmora::bundlegen
