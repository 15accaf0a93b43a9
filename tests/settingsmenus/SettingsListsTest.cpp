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
#include "support/RecordingTracker.h"

namespace velmora::testing {
namespace {

// The events sent on the default tracker, as "label value".
class SettingsListEvents : public RecordingTracker {
 public:
  std::vector<std::string> events;

 protected:
  void record(const HitParameters& hit) override {
    // Hits of other kinds are dropped, so the tests can compare the whole vector: a missing, extra
    // or swapped press event fails them.
    if (isEvent(hit) && field(hit, "&ec") == "ui_action" && field(hit, "&ea") == "button_press")
      events.push_back(field(hit, "&el") + " " + field(hit, "&ev"));
  }
};

class SettingsListsTest : public InputsTest {
 protected:
  // The tracker is set on the shared Analytics instance, so the destructor clears it again;
  // otherwise later tests would still report to this fixture's recorder.
  SettingsListsTest() : events_(std::make_shared<SettingsListEvents>()) {
    Analytics::sharedInstance().setDefaultTracker(events_);
  }
  ~SettingsListsTest() override { Analytics::sharedInstance().setDefaultTracker(nullptr); }
  // Options act on touch down, not on release. A failed ASSERT_NE leaves only this helper, so the
  // calling test runs on after an unknown option text.
  static void press(SettingsSelectionList& list, const char* text) {
    SelectionListLabel* option = list.option(text);
    ASSERT_NE(option, nullptr) << text;
    option->sendActionsForControlEvents(ui::kTouchDown);
  }
  // This is the program's shared store, so a test writes the keys its list depends on before
  // building that list.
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
  // The item stays marked while either switch is on: both are on here, Plain going off leaves
  // Dotted, and only Dotted going off clears the mark.
  press(list, "Plain");
  press(list, "Dotted");
  EXPECT_FALSE(item_.isSelected());
  // The value is the state after the press, 1 or 0. The direct setBool calls above send no event.
  EXPECT_EQ(events_->events, (std::vector<std::string>{"MilkywayDotted 1", "MilkywayPlain 0", "MilkywayDotted 0"}));
}

TEST_F(SettingsListsTest, ConstellationNamesAreOneAtMost) {
  settings_.setBool("ConstellationLines", true);
  settings_.setInteger(kConstellationNameType, 1);
  ConstellationsSelectionList list;
  list.setLinkedMenuItem(&item_);
  EXPECT_TRUE(list.option("UsualConstName")->isSelected());
  // The names share one integer key, so choosing type 3 overwrites type 1 in a single write, with
  // one event and none for the name that lost its mark.
  press(list, "Abbreviations");
  EXPECT_EQ(settings_.integerForKey(kConstellationNameType), 3);
  EXPECT_FALSE(list.option("UsualConstName")->isSelected());
  // Pressing the chosen name again stores 0, which stands for no names at all.
  press(list, "Abbreviations");
  EXPECT_EQ(settings_.integerForKey(kConstellationNameType), 0);
  EXPECT_TRUE(item_.isSelected());  // the lines are still on
  EXPECT_EQ(events_->events, (std::vector<std::string>{"ConstellationNameType 3", "ConstellationNameType 0"}));
}

TEST_F(SettingsListsTest, HorizonWritesTwoKeysAndTwoListsAgree) {
  settings_.setBool(kVisibleOnly, false);
  // The twin is never pressed, so its marks can change only by following what the presses on the
  // first list do.
  HorizonsSelectionList list, twin;
  list.setLinkedMenuItem(&item_);
  EXPECT_TRUE(list.option("None")->isSelected());
  press(list, "Arizona");
  EXPECT_TRUE(settings_.boolForKey(kVisibleOnly));
  EXPECT_EQ(settings_.integerForKey(kHorizonSilhouetteType), 1);
  // One touch reports both keys, the silhouette type before the visibility switch.
  EXPECT_EQ(events_->events, (std::vector<std::string>{"HorizonSilhouetteType 1", "VisibleOnly 1"}));
  for (HorizonsSelectionList* l : {&list, &twin})
    for (const auto& o : l->options()) EXPECT_EQ(o->isSelected(), o.get() == l->option("Arizona"));
  EXPECT_TRUE(item_.isSelected());
  // None leaves the silhouette type at 1, so the stored type alone does not tell which option is
  // marked.
  press(list, "None");
  EXPECT_EQ(settings_.integerForKey(kHorizonSilhouetteType), 1);
  EXPECT_TRUE(twin.option("None")->isSelected());
  EXPECT_FALSE(item_.isSelected());
  // The stored type is already 1, so the twin has to follow although that key keeps its value.
  press(list, "Arizona");
  EXPECT_TRUE(twin.option("Arizona")->isSelected());
  EXPECT_FALSE(twin.option("None")->isSelected());
}

TEST_F(SettingsListsTest, StoredSilhouetteOutOfRangeMarksNothing) {
  // With this key on, None does not apply, and 7 matches no silhouette, so the list is built with
  // no mark instead of falling back to some option.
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
  // A grid option writes its key without asking for new map colours, so the count stays at 1.
  press(grids, "Galactic");
  EXPECT_EQ(refreshes, 1);
  // Both keys being stored shows that both presses took effect, so the unchanged count does not
  // come from a press that did nothing.
  EXPECT_TRUE(settings_.boolForKey("CometsTrajectories"));
  EXPECT_TRUE(settings_.boolForKey("GalacticGrid"));
}

}  // namespace
}  // namespace velmora::testing
