// Choosing the present place's time zone: the region lists, the two-wheel picker and the
// region and zone pages of the modal panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "InputsTestSupport.h"
#include "menus/ModalViewNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "settingsmenus/TimeZoneListCell.h"
#include "settingsmenus/TimeZoneLists.h"
#include "settingsmenus/TimeZonePickerView.h"
#include "settingsmenus/TimeZonesRegionSelector.h"
#include "settingsmenus/TimeZonesSelector.h"

using namespace velmora;

namespace {

std::vector<std::string> fullNames(const std::vector<Value>& zones) {
  std::vector<std::string> names;
  for (const Value& z : zones) names.push_back(z["FullName"].string());
  return names;
}

int rowOf(const std::vector<Value>& zones, const std::string& name) {
  auto names = fullNames(zones);
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : int(it - names.begin());
}

class ZoneChoice : public velmora::testing::InputsTest {
 protected:
  ZoneChoice() {
    hidden_ = NotificationCenter::defaultCenter().addObserver(kHideModalView, nullptr, [this](const Notification& n) {
      ++hideRequests_;
      EXPECT_EQ(n.object, nullptr);
    });
  }
  std::string presentZone() {
    return GeolocationManager::sharedManager().presentLocation()["TimeZone"]["FullName"].string();
  }
  int hideRequests_ = 0;
  ObserverToken hidden_;
};

TEST_F(ZoneChoice, RegionListsHoldTheDatabaseZonesInItsOrder) {
  auto america = timeZonesOfRegion("America");
  const int buenosAires = rowOf(america, "America/Argentina/Buenos_Aires");
  ASSERT_GE(buenosAires, 0);
  EXPECT_EQ(america[std::size_t(buenosAires)]["DisplayedName"].string(), "Argentina - Buenos Aires");
  EXPECT_EQ(america[std::size_t(buenosAires)]["TimeZoneRegion"].string(), "America");
  EXPECT_EQ(rowOf(america, "America/Buenos_Aires"), -1) << "an old name of the same zone";
  auto names = fullNames(america);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "the database's order";
  // Over a given list: its order kept, case aside, and names of no region in no list.
  const std::vector<std::string> given{"Europe/Paris",     "GMT",           "europe/Berlin", "Etc/GMT+2",
                                       "Europe/Amsterdam", "Indian/Reunion"};
  EXPECT_EQ(fullNames(timeZonesOfRegion("Europe", given)),
            (std::vector<std::string>{"Europe/Paris", "europe/Berlin", "Europe/Amsterdam"}));
  for (const std::string& region : timeZoneRegions()) {
    EXPECT_EQ(rowOf(timeZonesOfRegion(region, given), "GMT"), -1) << region;
    EXPECT_EQ(rowOf(timeZonesOfRegion(region), "GMT"), -1) << region;
  }
}

TEST_F(ZoneChoice, PickerShowsAZoneAndARegionTurnChoosesOneWithinTheNewList) {
  auto picker = std::make_shared<TimeZonePickerView>(ui::Rect{0, 0, 768, 180});
  picker->setFrame({0, window().bounds().height() - 180, window().bounds().width(), 180});
  window().addSubview(picker);
  picker->layoutIfNeeded();
  EXPECT_EQ(picker->pickers().numberOfRowsInComponent(1), 0) << "a new picker's zone wheel is empty";
  EXPECT_TRUE(picker->timeZoneInfo().isNull());
  std::vector<std::string> told;
  picker->setTargetForChange([&](PickerFrameView& p) {
    told.push_back(static_cast<TimeZonePickerView&>(p).timeZoneInfo()["FullName"].string());
  });

  // A stored old name shows the zone it stands for.
  for (const char* name : {"America/Argentina/Buenos_Aires", "America/Buenos_Aires"}) {
    picker->setTimeZoneInfo(GeolocationManager::timeZoneDescription(name));
    EXPECT_EQ(picker->pickers().selectedRowInComponent(0), 1);
    const int row = rowOf(picker->timeZoneLocations(), "America/Argentina/Buenos_Aires");
    EXPECT_EQ(picker->pickers().selectedRowInComponent(1), row) << name;
    EXPECT_EQ(picker->timeZoneInfo()["FullName"].string(), "America/Argentina/Buenos_Aires");
  }
  EXPECT_TRUE(told.empty()) << "what code shows is not told";

  // From far down America's long list to Antarctica: the row comes within the shorter list
  // and its zone is chosen and told without a turn of the zone wheel.
  const std::size_t antarctica = timeZonesOfRegion("Antarctica").size();
  ASSERT_GT(antarctica, 0u);
  picker->pickers().selectRow(int(picker->timeZoneLocations().size()) - 1, 1, false);
  turnOneRowDown(*picker, 0);
  EXPECT_EQ(picker->timeZoneLocations().size(), antarctica);
  const int row = picker->pickers().selectedRowInComponent(1);
  EXPECT_EQ(row, int(antarctica) - 1);
  EXPECT_EQ(picker->timeZoneInfo()["FullName"].string(),
            picker->timeZoneLocations()[std::size_t(row)]["FullName"].string());
  EXPECT_EQ(told, (std::vector<std::string>{picker->timeZoneInfo()["FullName"].string()}));

  // A region without zones of its own chooses nothing and tells nothing.
  if (timeZonesOfRegion("Arctic").empty()) {
    const std::string before = picker->timeZoneInfo()["FullName"].string();
    turnOneRowDown(*picker, 0);
    EXPECT_EQ(picker->timeZoneInfo()["FullName"].string(), before);
    EXPECT_EQ(told.size(), 1u);
  }
  // A zone turn tells the zone.
  turnTo(*picker, 0, 7);  // Europe
  turnTo(*picker, 1, rowOf(picker->timeZoneLocations(), "Europe/Paris"));
  EXPECT_EQ(told.back(), "Europe/Paris");

  // Unknown and region-less zones select nothing and read "unknown".
  for (const char* name : {"unknown", "Mars/Olympus_Mons", "GMT"}) {
    picker->setTimeZoneInfo(GeolocationManager::timeZoneDescription(name));
    EXPECT_EQ(picker->timeZoneInfo()["DisplayedName"].string(), "unknown") << name;
    EXPECT_EQ(picker->pickers().selectedRowInComponent(1), -1) << name;
  }
}

// Stands for the panel showing the page: keeps what the page pushes.
class ZoneChoicePushRecorder : public ModalViewContentManager {
 public:
  void pushModalViewContent(std::shared_ptr<ModalViewContent> page) override { pushed = std::move(page); }
  void popModalViewContent() override {}
  std::shared_ptr<ModalViewContent> pushed;
};

TEST_F(ZoneChoice, PagesWriteTheChosenZoneAndCloseTheBackButtonWritesNothing) {
  GeolocationManager::sharedManager().setLocationTimezoneName("Europe/Paris");
  TimeZonesRegionSelector regions;
  EXPECT_EQ(regions.title(), "Time zone");
  EXPECT_FALSE(regions.hasBackButton());
  ZoneChoicePushRecorder panel;
  std::shared_ptr<ModalViewContent>& pushed = panel.pushed;
  regions.setModalViewContentManager(&panel);
  window().addSubview(regions.view());
  window().layoutIfNeeded();
  EXPECT_EQ(regions.tableView().numberOfRowsInSection(0), 10);
  auto* cell = dynamic_cast<TimeZoneRegionSelectorCell*>(regions.tableView().cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->label().attributedText()->string(), "Antarctica");

  // The user touches "Antarctica": its zones' page is pushed.
  tap(regions.tableView(), regions.tableView().rectForRowAtIndexPath({0, 2}).center());
  advance(0.5, 10);
  auto zones = std::dynamic_pointer_cast<TimeZonesSelector>(pushed);
  ASSERT_TRUE(zones);
  EXPECT_EQ(zones->title(), "Antarctica");
  EXPECT_TRUE(zones->hasBackButton());
  EXPECT_EQ(fullNames(zones->timeZones()), fullNames(timeZonesOfRegion("Antarctica")));

  // Back: the page goes, nothing written, the panel stays.
  regions.view()->removeFromSuperview();
  window().addSubview(zones->view());
  window().layoutIfNeeded();
  zones->view()->removeFromSuperview();
  pushed.reset();
  zones.reset();
  EXPECT_EQ(presentZone(), "Europe/Paris");
  EXPECT_EQ(hideRequests_, 0);

  // A zone touched on the page: the present place takes it, saved, and the panel closes.
  TimeZonesSelector america("America");
  window().addSubview(america.view());
  window().layoutIfNeeded();
  const int first = 0;
  tap(america.tableView(), america.tableView().rectForRowAtIndexPath({0, first}).center());
  advance(0.5, 10);
  const std::string chosen = america.timeZones()[first]["FullName"].string();
  EXPECT_EQ(presentZone(), chosen);
  EXPECT_EQ(SettingsManager::sharedManager().objectForKey(kPresentLocationKey)["TimeZone"]["FullName"].string(),
            chosen);
  EXPECT_EQ(hideRequests_, 1);
}

}  // namespace
