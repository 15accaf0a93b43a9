// The tonight filters page: what it shows on a first run, what each press writes, one
// list open at a time, and a stored value that no option offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrowserTestSupport.h"
#include "browser/BestObjectsFiltersModalView.h"
#include "catalogues/BestObjectsCatalog.h"
#include "platform/graphics/Text.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"

using namespace velmora;

namespace {

// The texts of a list's marked options.
std::vector<std::string> filtersMarked(const TonightSelectionList& list) {
  std::vector<std::string> marked;
  for (const auto& o : list.options())
    if (o->isSelected()) marked.push_back(o->text());
  return marked;
}

void filtersPress(ui::Control& control) { control.sendActionsForControlEvents(ui::kTouchDown); }

// Every test starts from the first-run filters and leaves them so.
class BestObjectsFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override { resetFilters(); }
  void TearDown() override { resetFilters(); }
  static void resetFilters() {
    SettingsManager& settings = SettingsManager::sharedManager();
    settings.removeObjectForKey("BestObjectsFiltersHasSettings");
    settings.removeObjectForKey("Tonight_displayOrder");
    BestObjectsCatalog::writeFirstFiltersIfNeeded();
  }
  velmora::testing::BrowserEnvironment env{ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft};
};

}  // namespace

TEST_F(BestObjectsFiltersTest, FirstRunShowsTheFirstValues) {
  auto page = std::make_shared<BestObjectsFiltersModalView>();
  page->view();
  EXPECT_EQ(filtersMarked(*page->orderSelectionList()), std::vector<std::string>{"Rise time"});
  EXPECT_EQ(filtersMarked(*page->observationMeansList()), std::vector<std::string>{"Binoculars"});
  EXPECT_EQ(filtersMarked(*page->observationTimesList()), std::vector<std::string>{"8pm – 10pm"});
  EXPECT_TRUE(page->circumpolarLabel()->isSelected());
  struct {
    const char* key;
    bool on;
  } kinds[] = {{"Tonight_showsStars", true},          {"Tonight_showsPlanets", true},
               {"Tonight_showsConstellations", true}, {"Tonight_showsGalaxies", true},
               {"Tonight_showsNebulae", true},        {"Tonight_showsPlanetaryNebulae", true},
               {"Tonight_showsOpenClusters", true},   {"Tonight_showsGlobularClusters", true},
               {"Tonight_showsMeteors", false},       {"Tonight_showsDoubleStars", false}};
  for (const auto& k : kinds) {
    StandardMenuLabel* label = page->kindLabel(k.key);
    ASSERT_NE(label, nullptr) << k.key;
    EXPECT_EQ(label->isSelected(), k.on) << k.key;
  }
  // The time list's second option is the whole night.
  ASSERT_GE(page->observationTimesList()->options().size(), 2u);
  EXPECT_EQ(page->observationTimesList()->options()[1]->text(), "8pm – 6am");

  // Two columns either side of a one-point separator, the container short of the margin in
  // landscape.
  const double W = page->view()->bounds().width();
  EXPECT_EQ(page->centralSeparator()->frame(), (ui::Rect{W / 2, 0, 1, page->availableHeight()}));
  EXPECT_EQ(page->leftScrollview()->frame().width(), W / 2);
  EXPECT_EQ(page->rightScrollview()->frame().x(), W / 2);
}

TEST_F(BestObjectsFiltersTest, PressesWriteAtOnceWithOneListOpen) {
  SettingsManager& settings = SettingsManager::sharedManager();
  auto page = std::make_shared<BestObjectsFiltersModalView>();
  page->view();
  filtersPress(*page->orderLabel());
  EXPECT_EQ(page->expandedItem(), page->orderSelectionList().get());
  EXPECT_TRUE(page->orderSelectionList()->isExpanded());
  filtersPress(*page->orderLabel());  // again: closed
  EXPECT_EQ(page->expandedItem(), nullptr);
  EXPECT_FALSE(page->orderSelectionList()->isExpanded());

  filtersPress(*page->orderLabel());
  filtersPress(*page->observationTimesLabel());  // swaps the lists
  EXPECT_FALSE(page->orderSelectionList()->isExpanded());
  EXPECT_TRUE(page->observationTimesList()->isExpanded());
  EXPECT_EQ(page->expandedItem(), page->observationTimesList().get());

  // "8pm – 6am" writes 6 and the list stays open with that option alone marked.
  filtersPress(*page->observationTimesList()->option("8pm – 6am"));
  EXPECT_EQ(settings.integerForKey("Tonight_observationTimes"), 6);
  EXPECT_EQ(filtersMarked(*page->observationTimesList()), std::vector<std::string>{"8pm – 6am"});
  EXPECT_TRUE(page->observationTimesList()->isExpanded());
  filtersPress(*page->observationTimesList()->option("Now"));
  EXPECT_EQ(settings.integerForKey("Tonight_observationTimes"), 0);

  // A toggle closes the open list and flips only itself.
  filtersPress(*page->kindLabel("Tonight_showsMeteors"));
  EXPECT_EQ(page->expandedItem(), nullptr);
  EXPECT_FALSE(page->observationTimesList()->isExpanded());
  EXPECT_TRUE(settings.boolForKey("Tonight_showsMeteors"));
  EXPECT_TRUE(page->kindLabel("Tonight_showsMeteors")->isSelected());
  EXPECT_FALSE(settings.boolForKey("Tonight_showsDoubleStars"));
  filtersPress(*page->circumpolarLabel());
  EXPECT_FALSE(settings.boolForKey("Tonight_showsCircumpolar"));

  filtersPress(*page->observationMeansLabel());
  filtersPress(*page->observationMeansList()->option("Photo"));
  EXPECT_EQ(settings.integerForKey("Tonight_observationMean"), 4);
  filtersPress(*page->orderLabel());
  filtersPress(*page->orderSelectionList()->option("Best"));
  EXPECT_EQ(settings.integerForKey("Tonight_displayOrder"), 3);

  // A page made again reads what was written.
  auto again = std::make_shared<BestObjectsFiltersModalView>();
  again->view();
  EXPECT_EQ(filtersMarked(*again->observationMeansList()), std::vector<std::string>{"Photo"});
  EXPECT_EQ(filtersMarked(*again->orderSelectionList()), std::vector<std::string>{"Best"});
  EXPECT_FALSE(again->circumpolarLabel()->isSelected());
  EXPECT_TRUE(again->kindLabel("Tonight_showsMeteors")->isSelected());
}

TEST_F(BestObjectsFiltersTest, AStoredValueNoOptionOffersMarksNothingUntilPressed) {
  SettingsManager& settings = SettingsManager::sharedManager();
  for (std::int64_t stored : {std::int64_t{-1}, std::int64_t{5}, std::int64_t{1} << 40}) {
    settings.setInteger("Tonight_observationMean", stored);
    velmora::testing::LogCapture log;
    auto page = std::make_shared<BestObjectsFiltersModalView>();
    page->view();
    EXPECT_TRUE(filtersMarked(*page->observationMeansList()).empty()) << stored;
    EXPECT_TRUE(log.contains("Tonight_observationMean")) << stored;
    filtersPress(*page->observationMeansList()->option("Naked eye"));
    EXPECT_EQ(settings.integerForKey("Tonight_observationMean"), 0);
    EXPECT_EQ(filtersMarked(*page->observationMeansList()), std::vector<std::string>{"Naked eye"});
  }
}

// On a phone held upright each column is half the panel: a word as long as
// "Constellations" takes the room its column has instead of being broken, and every
// label stays inside its column. The tablet's wider columns show the same.
TEST(BestObjectsFiltersText, NoWordIsBrokenAndEveryLabelStaysInItsColumn) {
  for (ui::UserInterfaceIdiom idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad}) {
    velmora::testing::BrowserEnvironment env(idiom, ui::InterfaceOrientation::Portrait);
    SCOPED_TRACE(idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone");
    auto page = std::make_shared<BestObjectsFiltersModalView>();
    page->view();
    page->layoutSubviews();
    bool sawConstellations = false;
    for (const auto& column : {page->leftScrollview(), page->rightScrollview()}) {
      column->layoutSubviews();
      const double width = column->frame().width();
      for (const auto& item : column->menuItems()) {
        auto* label = dynamic_cast<StandardMenuLabel*>(item.get());
        if (!label) continue;
        const std::string text = label->text();
        sawConstellations = sawConstellations || text == "Constellations";
        int words = 0;
        for (std::size_t i = 0; i < text.size(); ++i) words += text[i] != ' ' && (i == 0 || text[i - 1] == ' ');
        graphics::TextLayout layout(label->label()->displayText(), label->label()->frame().width(), 0);
        EXPECT_LE(layout.lineCount(), words) << text;
        EXPECT_GE(label->frame().minX(), 0) << text;
        EXPECT_LE(label->frame().maxX(), width) << text;
      }
    }
    EXPECT_TRUE(sawConstellations);
  }
}
