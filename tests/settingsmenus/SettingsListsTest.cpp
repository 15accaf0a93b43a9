// The display option lists: marks read from the store at building, independent switches,
// the one-of constellation names, the horizon's two keys and their events, and the map
// colours refreshed by the trajectory options.
#include <gtest/gtest.h>

#include "InputsTestSupport.h"
#include "analytics/Analytics.h"
#include "menus/MenuItem.h"
#include "services/SettingsManager.h"
#include "settingsmenus/SettingsSelectionLists.h"
#include "skymap/MapAppearanceLayout.h"

namespace velmora::testing {
namespace {

// The events sent on the default tracker, as "label value".
class SettingsListEvents : public AnalyticsTracker {
 public:
  std::vector<std::string> events;
  void set(std::string_view name, HitValue value) override { params_[std::string(name)] = std::move(value); }
  std::optional<std::string> get(std::string_view name) override {
    auto it = params_.find(std::string(name));
    return it == params_.end() ? std::nullopt : it->second;
  }
  void send(const HitParameters& hit) override {
    auto field = [&](const char* key) {
      auto it = hit.find(key);
      return it == hit.end() ? std::string("-") : it->second.value_or("-");
    };
    if (field("&t") == "event" && field("&ec") == "ui_action" && field("&ea") == "button_press")
      events.push_back(field("&el") + " " + field("&ev"));
  }
  std::string name() const override { return "lists"; }
  bool allowIDFACollection() const override { return false; }
  void setAllowIDFACollection(bool) override {}
  void analytics_set(std::string_view name, HitValue value) override { set(name, std::move(value)); }
  void analytics_send(const HitParameters& hit) override { send(hit); }

 private:
  HitParameters params_;
};

class SettingsListsTest : public InputsTest {
 protected:
  SettingsListsTest() : events_(std::make_shared<SettingsListEvents>()) {
    Analytics::sharedInstance().setDefaultTracker(events_);
  }
  ~SettingsListsTest() override { Analytics::sharedInstance().setDefaultTracker(nullptr); }
  static void press(SettingsSelectionList& list, const char* text) {
    SelectionListLabel* option = list.option(text);
    ASSERT_NE(option, nullptr) << text;
    option->sendActionsForControlEvents(ui::kTouchDown);
  }
  SettingsManager& settings_ = SettingsManager::sharedManager();
  std::shared_ptr<SettingsListEvents> events_;
  StandardMenuLabel item_{"item"};
};

TEST_F(SettingsListsTest, SwitchesAreIndependentAndMarkTheirItem) {
  settings_.setBool("MilkywayPlain", true);
  MilkywaySelectionList list;
  list.setLinkedMenuItem(&item_);
  EXPECT_TRUE(list.option("Plain")->isSelected());
  EXPECT_FALSE(list.option("Dotted")->isSelected());
  // Marks are read once: a later write elsewhere does not show.
  settings_.setBool("MilkywayDotted", false);
  press(list, "Dotted");
  EXPECT_TRUE(settings_.boolForKey("MilkywayPlain"));
  EXPECT_TRUE(settings_.boolForKey("MilkywayDotted"));
  EXPECT_TRUE(item_.isSelected());
  press(list, "Plain");
  press(list, "Dotted");
  EXPECT_FALSE(item_.isSelected());
  EXPECT_EQ(events_->events, (std::vector<std::string>{"MilkywayDotted 1", "MilkywayPlain 0", "MilkywayDotted 0"}));
}

TEST_F(SettingsListsTest, ConstellationNamesAreOneAtMost) {
  settings_.setBool("ConstellationLines", true);
  settings_.setInteger(kConstellationNameType, 1);
  ConstellationsSelectionList list;
  list.setLinkedMenuItem(&item_);
  EXPECT_TRUE(list.option("UsualConstName")->isSelected());
  press(list, "Abbreviations");
  EXPECT_EQ(settings_.integerForKey(kConstellationNameType), 3);
  EXPECT_FALSE(list.option("UsualConstName")->isSelected());
  press(list, "Abbreviations");
  EXPECT_EQ(settings_.integerForKey(kConstellationNameType), 0);
  EXPECT_TRUE(item_.isSelected());  // the lines are still on
  EXPECT_EQ(events_->events, (std::vector<std::string>{"ConstellationNameType 3", "ConstellationNameType 0"}));
}

TEST_F(SettingsListsTest, HorizonWritesTwoKeysAndTwoListsAgree) {
  settings_.setBool(kVisibleOnly, false);
  HorizonsSelectionList list, twin;
  list.setLinkedMenuItem(&item_);
  EXPECT_TRUE(list.option("None")->isSelected());
  press(list, "Arizona");
  EXPECT_TRUE(settings_.boolForKey(kVisibleOnly));
  EXPECT_EQ(settings_.integerForKey(kHorizonSilhouetteType), 1);
  EXPECT_EQ(events_->events, (std::vector<std::string>{"HorizonSilhouetteType 1", "VisibleOnly 1"}));
  for (HorizonsSelectionList* l : {&list, &twin})
    for (const auto& o : l->options()) EXPECT_EQ(o->isSelected(), o.get() == l->option("Arizona"));
  EXPECT_TRUE(item_.isSelected());
  press(list, "None");
  EXPECT_EQ(settings_.integerForKey(kHorizonSilhouetteType), 1);
  EXPECT_TRUE(twin.option("None")->isSelected());
  EXPECT_FALSE(item_.isSelected());
  press(list, "Arizona");
  EXPECT_TRUE(twin.option("Arizona")->isSelected());
  EXPECT_FALSE(twin.option("None")->isSelected());
}

TEST_F(SettingsListsTest, StoredSilhouetteOutOfRangeMarksNothing) {
  settings_.setBool(kVisibleOnly, true);
  settings_.setInteger(kHorizonSilhouetteType, 7);
  HorizonsSelectionList list;
  for (const auto& o : list.options()) EXPECT_FALSE(o->isSelected());
}

TEST_F(SettingsListsTest, TrajectoryOptionsRefreshTheMapColoursOnce) {
  int refreshes = 0;
  auto token = NotificationCenter::defaultCenter().addObserver(kRequestMapColorsRefresh, nullptr,
                                                               [&](const Notification&) { ++refreshes; });
  TrajectoriesSelectionList trajectories;
  press(trajectories, "Comets");
  EXPECT_EQ(refreshes, 1);
  GridsSelectionList grids;
  press(grids, "Galactic");
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(settings_.boolForKey("CometsTrajectories"));
  EXPECT_TRUE(settings_.boolForKey("GalacticGrid"));
}

}  // namespace
}  // namespace velmora::testing
