#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/ReferenceMapAppearance.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {
namespace fs = std::filesystem;
using testing::LogCapture;
using testing::TemporaryFolder;

// A theme whose every slot is told apart: colours (0.9, 0.6, 0.3) shifted per colour,
// alphas 0.5 + i/200, everything present, label sizes 1.
MapAppearance sampleTheme(float shift = 0) {
  MapAppearance v{};
  for (int i = 0; i < kNbMapItems; ++i) {
    v[alphaSlot(i)] = 0.5f + i / 200.0f + shift;
    v[presenceSlot(i)] = 1;
  }
  for (int k = 0; k < kNbMapColors; ++k) {
    v[redSlot(k)] = 0.9f - shift;
    v[greenSlot(k)] = 0.6f + k / 1000.0f;
    v[blueSlot(k)] = 0.3f + shift;
  }
  for (int s = kLabelSizeSlot0; s < kNbMapAppearanceParameters; ++s) v[s] = 1;
  return v;
}

std::string themeBytes(const MapAppearance& v) {
  std::string bytes(kThemeFileBytes, '\0');
  for (int i = 0; i < kNbMapAppearanceParameters; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &v[i], 4);
    for (int b = 0; b < 4; ++b) bytes[4 * i + b] = char(bits >> (8 * b));
  }
  return bytes;
}

class MapAppearanceProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults = std::make_unique<UserDefaults>(dir + "/prefs.plist");
    settings = std::make_unique<SettingsManager>(*defaults);
    writeTheme(kReferenceTheme, sampleTheme());
    refreshes = NotificationCenter::defaultCenter().addObserver(kRequestMapColorsRefresh, nullptr,
                                                                [this](const Notification&) { ++refreshCount; });
  }
  void TearDown() override {
    Clock::setCurrent(nullptr);
    settings.reset();
    defaults.reset();
  }
  void writeTheme(const std::string& name, const MapAppearance& v) { writeRaw(name, themeBytes(v)); }
  void writeRaw(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name + ".bin", std::ios::binary) << bytes;
  }
  std::unique_ptr<MapAppearanceProxy> makeProxy() { return std::make_unique<MapAppearanceProxy>(*settings, dir); }
  bool logged(const std::string& part) const { return log.contains(part); }

  TemporaryFolder folder{"mapappearance"};
  const std::string& dir = folder.path();
  LogCapture log;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<SettingsManager> settings;
  ObserverToken refreshes;
  int refreshCount = 0;
};

TEST_F(MapAppearanceProxyTest, ThemePresenceBecomesSettingsSilentlyAndMasksAlphas) {
  MapAppearance t = sampleTheme();
  t[presenceSlot(kItemStarNames)] = 0;
  t[presenceSlot(kItemTowns)] = 0.5f;  // any non-zero presence counts as shown
  t[presenceSlot(kItemConstellationNames)] = 2.0f;
  t[presenceSlot(kItemGalaxies)] = -1;
  writeTheme("Mine", t);
  auto proxy = makeProxy();
  int starNamePosts = 0;
  auto token = settings->addObserver("StarNames", nullptr, [&](const Notification&) { ++starNamePosts; });
  int before = refreshCount;

  ASSERT_TRUE(proxy->loadAppearanceTheme("Mine"));
  EXPECT_GT(refreshCount, before);
  EXPECT_EQ(starNamePosts, 0);
  EXPECT_TRUE(settings->shouldNotify());
  EXPECT_EQ(settings->objectForKey(kSelectedMapAppearanceKey).string(), "Mine");
  EXPECT_EQ(proxy->loadedTheme(), "Mine");
  EXPECT_FALSE(settings->boolForKey("StarNames"));
  EXPECT_TRUE(settings->boolForKey("Cities"));
  EXPECT_TRUE(settings->boolForKey("Galaxies"));
  EXPECT_EQ(settings->integerForKey(kConstellationNameTypeKey), 2);
  EXPECT_EQ(*proxy->valueForIndex(alphaSlot(kItemStarNames)), 0.0f);
  EXPECT_EQ(proxy->themeValueForIndex(alphaSlot(kItemStarNames)), t[alphaSlot(kItemStarNames)]);
  // Items without a settings key keep the theme's alpha.
  EXPECT_EQ(*proxy->valueForIndex(alphaSlot(kItemSelectionTarget)), t[alphaSlot(kItemSelectionTarget)]);
  EXPECT_EQ(*proxy->valueForIndex(redSlot(5)), t[redSlot(5)]);

  // At the next start the user's choice wins over the theme's presence slot.
  settings->setBool("StarNames", true);
  auto restarted = makeProxy();
  EXPECT_EQ(restarted->loadedTheme(), "Mine");
  EXPECT_EQ(*restarted->valueForIndex(alphaSlot(kItemStarNames)), t[alphaSlot(kItemStarNames)]);
}

TEST_F(MapAppearanceProxyTest, ConstellationNameTypeIsTheIntegerPartAndZeroHidesNames) {
  struct Case {
    float presence;
    int64_t type;
    bool namesShown;
  } cases[] = {{2.0f, 2, true}, {0.0f, 0, false}, {1.7f, 1, true}, {0.4f, 0, false}};
  auto proxy = makeProxy();
  for (const Case& c : cases) {
    MapAppearance t = sampleTheme();
    t[presenceSlot(kItemConstellationNames)] = c.presence;
    writeTheme("Names", t);
    ASSERT_TRUE(proxy->loadAppearanceTheme("Names"));
    EXPECT_EQ(settings->integerForKey(kConstellationNameTypeKey), c.type) << c.presence;
    EXPECT_EQ(*proxy->valueForIndex(alphaSlot(kItemConstellationNames)),
              c.namesShown ? t[alphaSlot(kItemConstellationNames)] : 0.0f)
        << c.presence;
  }
}

TEST_F(MapAppearanceProxyTest, DamagedThemeFileIsRefusedAndNothingChanges) {
  MapAppearance good = sampleTheme(0.05f);
  good[presenceSlot(kItemStarNames)] = 0;
  std::string bytes = themeBytes(good);
  std::string withNaN = bytes, withInf = bytes;
  float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::memcpy(&withNaN[4 * 200], &nan, 4);
  std::memcpy(&withInf[4 * 394], &inf, 4);
  struct Case {
    const char* what;
    std::string bytes;
    bool write;
  } cases[] = {{"short", bytes.substr(0, 1576), true},
               {"long", bytes + std::string(4, '\0'), true},
               {"empty", "", true},
               {"nan", withNaN, true},
               {"inf", withInf, true},
               {"missing", "", false}};
  auto proxy = makeProxy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir + "/Bad.bin");
    if (c.write) writeRaw("Bad", c.bytes);
    log.clear();
    MapAppearance live = proxy->parameters();
    settings->setBool("StarNames", true);
    EXPECT_FALSE(proxy->loadAppearanceTheme("Bad", true));
    EXPECT_FALSE(proxy->loadAppearanceTheme("Bad", false));
    EXPECT_TRUE(logged("Warning Bad is not coherent with NB_MAP_APPEARANCE_PARAMETERS=395"));
    EXPECT_EQ(proxy->parameters(), live);
    EXPECT_FALSE(*proxy->animationInProgress());
    EXPECT_TRUE(settings->boolForKey("StarNames"));
    EXPECT_EQ(proxy->loadedTheme(), kReferenceTheme);
    EXPECT_EQ(settings->objectForKey(kSelectedMapAppearanceKey).string(), kReferenceTheme);
  }
}

TEST_F(MapAppearanceProxyTest, UnreadableStoredThemeFallsBackToTheReferenceAtStartup) {
  writeRaw("Broken", themeBytes(sampleTheme(0.1f)).substr(0, 1576));
  settings->setObject(kSelectedMapAppearanceKey, Value("Broken"));
  settings->setBool("StarNames", false);
  auto proxy = makeProxy();
  EXPECT_EQ(proxy->loadedTheme(), kReferenceTheme);
  MapAppearance expected = sampleTheme();
  EXPECT_EQ(*proxy->valueForIndex(redSlot(40)), expected[redSlot(40)]);
  EXPECT_EQ(*proxy->valueForIndex(alphaSlot(kItemGalaxies)), 0.0f);  // never set: off
  // Only the colours fall back: the user's visibility settings are not rewritten.
  EXPECT_FALSE(settings->boolForKey("StarNames"));
  EXPECT_FALSE(settings->boolForKey("Galaxies"));
  EXPECT_TRUE(logged("Warning Broken is not coherent"));
  // Names are bundle file names: a path is refused even when the file exists.
  fs::create_directories(dir + "/sub");
  std::ofstream(dir + "/sub/Nested.bin", std::ios::binary) << themeBytes(sampleTheme(0.1f));
  EXPECT_FALSE(proxy->loadAppearanceTheme("sub/Nested"));
  EXPECT_FALSE(proxy->loadAppearanceTheme(""));
  EXPECT_EQ(proxy->loadedTheme(), kReferenceTheme);
}

TEST_F(MapAppearanceProxyTest, AMissingOrDamagedReferenceThemeGivesTheBuiltInColours) {
  const std::string bytes = themeBytes(sampleTheme());
  std::string withNaN = bytes;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&withNaN[4 * 300], &nan, 4);
  struct Case {
    const char* what;
    std::string bytes;
    bool write;
    const char* selected;  // the stored theme ("" none: the first start)
  } cases[] = {{"missing", "", false, ""},
               {"short", bytes.substr(0, 1000), true, ""},
               {"nan", withNaN, true, ""},
               {"missing, under an unreadable stored theme", "", false, "Broken"}};
  const MapAppearance builtIn = referenceMapAppearance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir + "/" + kReferenceTheme + ".bin");
    if (c.write) writeRaw(kReferenceTheme, c.bytes);
    settings->setObject(kSelectedMapAppearanceKey, *c.selected ? Value(c.selected) : Value());
    log.clear();
    auto proxy = makeProxy();
    EXPECT_EQ(proxy->loadedTheme(), kReferenceTheme);
    EXPECT_EQ(proxy->themeParameters(), builtIn);
    EXPECT_TRUE(logged("using the built-in values of ReferenceMapAppearance")) << log.text();
    // Colours on the map: the star names are as bright as the theme makes them.
    EXPECT_EQ(*proxy->valueForIndex(redSlot(74)), builtIn[redSlot(74)]);
    EXPECT_GT(*proxy->valueForIndex(redSlot(74)), 0.5f);
    // And the menu's default choice works the same way.
    EXPECT_TRUE(proxy->loadDefaultTheme());
    EXPECT_EQ(proxy->themeParameters(), builtIn);
  }
}

TEST_F(MapAppearanceProxyTest, NightVisionIsRedOnlyAndReturnsTheDayAppearance) {
  auto proxy = makeProxy();
  proxy->loadDefaultTheme();
  MapAppearance day = proxy->parameters();

  settings->setBool(kNightVisionKey, true);  // the store follows the setting
  ASSERT_TRUE(*proxy->nightVision());
  const MapAppearance& night = proxy->parameters();
  for (int k = 0; k < kNbMapColors; ++k) {
    EXPECT_EQ(night[greenSlot(k)], 0.0f) << k;
    EXPECT_EQ(night[blueSlot(k)], 0.0f) << k;
    EXPECT_FLOAT_EQ(night[redSlot(k)], (day[redSlot(k)] + day[greenSlot(k)] + day[blueSlot(k)]) / 3) << k;
  }
  EXPECT_NEAR(night[redSlot(0)], 0.6f, 1e-6);  // (0.9, 0.6, 0.3) -> (0.6, 0, 0)
  for (int i = 0; i < kNbMapItems; ++i) EXPECT_EQ(night[alphaSlot(i)], day[alphaSlot(i)]) << i;
  for (int s = kPresenceSlot0; s < kNbMapAppearanceParameters; ++s) EXPECT_EQ(night[s], day[s]) << s;

  // Announcing the same state again must not convert the converted colours.
  proxy->setNightVision(true, true);
  settings->setBool("StarNames", false);  // changed while night vision is on
  settings->setBool(kNightVisionKey, false);
  MapAppearance back = proxy->parameters();
  MapAppearance expected = day;
  expected[alphaSlot(kItemStarNames)] = 0;
  EXPECT_EQ(back, expected);

  // A theme loaded during night vision arrives converted, and leaves converted back.
  writeTheme("Other", sampleTheme(0.05f));
  proxy->setNightVision(true, false);
  ASSERT_TRUE(proxy->loadAppearanceTheme("Other"));
  EXPECT_EQ(*proxy->valueForIndex(greenSlot(7)), 0.0f);
  proxy->setNightVision(false, false);
  EXPECT_FLOAT_EQ(*proxy->valueForIndex(greenSlot(7)), sampleTheme(0.05f)[greenSlot(7)]);
}

struct FinishCounter : MapAppearanceObserver {
  int finished = 0;
  void mapAnimationIsFinished() override { ++finished; }
};

struct RedrawCounter : OpenGLRendererDelegate {
  int redraws = 0;
  void rendererNeedsDisplay(OpenGLRenderer*) override { ++redraws; }
};

TEST_F(MapAppearanceProxyTest, AnimatedChangeEasesOverHalfASecondAndRestartsFromLiveValues) {
  auto clock = std::make_shared<ManualClock>();
  Clock::setCurrent(clock);
  MapAppearance a = sampleTheme(0), b = sampleTheme(0.1f), c = sampleTheme(0.2f);
  writeTheme("A", a);
  writeTheme("B", b);
  writeTheme("C", c);
  auto proxy = makeProxy();
  FinishCounter counter;
  proxy->addObserver(&counter);
  RedrawCounter sky;
  proxy->setDelegate(&sky);
  ASSERT_TRUE(proxy->loadAppearanceTheme("A"));
  const float* slot = proxy->valueForIndex(redSlot(3));  // layers keep the address

  ASSERT_TRUE(proxy->loadAppearanceTheme("B", true));
  EXPECT_EQ(*slot, a[redSlot(3)]);  // nothing moves before the first step
  EXPECT_EQ(settings->objectForKey(kSelectedMapAppearanceKey).string(), "B");
  clock->advance(0.25);
  RunLoop::main().runFor(0);
  EXPECT_TRUE(*proxy->animationInProgress());
  EXPECT_NEAR(*proxy->animationProgress(), 0.5f, 1e-6);  // eased curve is symmetric
  float halfway = (a[redSlot(3)] + b[redSlot(3)]) / 2;
  EXPECT_NEAR(*slot, halfway, 1e-6);
  EXPECT_GT(sky.redraws, 0);

  // A second change started half-way begins from the values of that moment.
  ASSERT_TRUE(proxy->loadAppearanceTheme("C", true));
  clock->advance(0.05);
  RunLoop::main().runFor(0);
  EXPECT_LT(std::fabs(*slot - halfway), std::fabs(c[redSlot(3)] - halfway) * 0.05f);
  EXPECT_EQ(counter.finished, 0);
  for (int i = 0; i < 10; ++i) {
    clock->advance(0.05);
    RunLoop::main().runFor(0);
  }
  EXPECT_EQ(proxy->parameters(), c);
  EXPECT_FALSE(*proxy->animationInProgress());
  EXPECT_EQ(*proxy->animationProgress(), 1.0f);
  EXPECT_EQ(counter.finished, 1);
  proxy->removeObserver(&counter);
  proxy->setDelegate(nullptr);
}

TEST_F(MapAppearanceProxyTest, ImmediateValueHoldsDuringATransitionAndNightVisionEndsIt) {
  auto clock = std::make_shared<ManualClock>();
  Clock::setCurrent(clock);
  writeTheme("B", sampleTheme(0.1f));
  auto proxy = makeProxy();
  ASSERT_TRUE(proxy->loadAppearanceTheme("B", true));
  proxy->setImmediateValue(0.25f, alphaSlot(kItemTowns));
  clock->advance(0.2);
  RunLoop::main().runFor(0);
  EXPECT_EQ(*proxy->valueForIndex(alphaSlot(kItemTowns)), 0.25f);
  // Switching night vision half-way lands the transition first; later ticks change nothing.
  proxy->setNightVision(true, true);
  EXPECT_FALSE(*proxy->animationInProgress());
  MapAppearance night = proxy->parameters();
  EXPECT_NEAR(night[redSlot(2)], (0.8f + 0.602f + 0.4f) / 3, 1e-6);
  clock->advance(0.5);
  RunLoop::main().runFor(0);
  EXPECT_EQ(proxy->parameters(), night);
  EXPECT_EQ(*proxy->valueForIndex(-1), 0.0f);
  EXPECT_EQ(*proxy->valueForIndex(kNbMapAppearanceParameters), 0.0f);
}

// ---- the bundle's own themes --------------------------------------------------

TEST(MapAppearanceBundleTest, EveryCatalogueThemeLoadsAndHasItsPreviews) {
  std::string bundle = VELMORA_BUNDLE_DIR;
  TemporaryFolder home("mapappearance-bundle");
  UserDefaults defaults(home.file("prefs.plist"));
  SettingsManager settings(defaults);
  MapAppearanceProxy proxy(settings, bundle);
  ASSERT_GE(proxy.availableThemes().size(), 3u);
  std::vector<std::string> names;
  for (const Value& entry : proxy.availableThemes().array()) names.push_back(entry["fileBaseName"].string());
  names.push_back(kStoriesTheme);
  bool sawNight = false;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs::file_size(bundle + "/" + name + ".bin"), kThemeFileBytes);
    ASSERT_TRUE(proxy.loadAppearanceTheme(name));
    const MapAppearance& theme = proxy.themeParameters();
    // Readable labels on a dark sky: star, constellation and planet names are bright.
    for (int k : {74, 37, 88})
      EXPECT_GT(std::max({theme[redSlot(k)], theme[greenSlot(k)], theme[blueSlot(k)]}), 0.6f) << k;
    for (int i = 0; i < kNbMapItems; ++i) {
      EXPECT_GE(theme[alphaSlot(i)], 0.0f);
      EXPECT_LE(theme[alphaSlot(i)], 1.0f);
    }
    if (name == kNightTheme) {
      sawNight = true;
      for (int k = 0; k < kNbMapColors; ++k) {
        EXPECT_EQ(theme[greenSlot(k)], 0.0f) << k;
        EXPECT_EQ(theme[blueSlot(k)], 0.0f) << k;
        EXPECT_GT(theme[redSlot(k)], 0.0f) << k;
      }
    }
    if (name == kStoriesTheme) continue;  // not in the menu: no preview
    for (const char* suffix : {kThemePreviewSuffix, kThemeNightPreviewSuffix}) {
      auto image = graphics::Image::load(bundle + "/" + name + suffix);
      ASSERT_TRUE(image) << suffix;
      EXPECT_GT(image->pixelWidth(), 64);
      EXPECT_GT(image->pixelHeight(), 48);
    }
  }
  EXPECT_TRUE(sawNight);
  // The bundle's reference theme is the built-in one, value for value.
  ASSERT_TRUE(proxy.loadAppearanceTheme(kReferenceTheme));
  EXPECT_EQ(proxy.themeParameters(), referenceMapAppearance());
  defaults.synchronize();
}

}  // namespace
}  // namespace velmora
