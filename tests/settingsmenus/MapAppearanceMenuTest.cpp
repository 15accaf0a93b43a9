// The map themes' menu: one round preview per theme of the bundle, the night-vision
// previews, a touch loading the theme with its transition and reporting it, and the strip
// turned between portrait and landscape.
#include <gtest/gtest.h>

#include <algorithm>

#include "InputsTestSupport.h"
#include "analytics/Analytics.h"
#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "services/SettingsManager.h"
#include "settingsmenus/MapAppearanceMenu.h"
#include "settingsmenus/SettingsMenus.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/MapAppearanceProxy.h"
#include "support/RecordingTracker.h"

namespace velmora::testing {
namespace {

// The events sent on the default tracker: category, action, label and value.
class ThemeEventRecorder : public RecordingTracker {
 public:
  std::vector<std::string> events;

 protected:
  void record(const HitParameters& hit) override {
    if (isEvent(hit))
      events.push_back(field(hit, "&ec") + " " + field(hit, "&ea") + " " + field(hit, "&el") + " " + field(hit, "&ev"));
  }
};

class MapThemesMenu : public InputsTest {
 protected:
  MapThemesMenu() : recorder_(std::make_shared<ThemeEventRecorder>()) {
    Analytics::sharedInstance().setDefaultTracker(recorder_);
  }
  ~MapThemesMenu() override { Analytics::sharedInstance().setDefaultTracker(nullptr); }
  // The menu shown as the panel shows it: its view in the window at the menu's size.
  std::shared_ptr<MapAppearanceMenu> show(ui::Rect frame) {
    auto menu = std::make_shared<MapAppearanceMenu>();
    menu->view()->setFrame(frame);
    window().addSubview(menu->view());
    menu->layoutSubviews();
    window().layoutIfNeeded();
    return menu;
  }
  std::shared_ptr<ThemeEventRecorder> recorder_;
};

TEST_F(MapThemesMenu, OneRowPerThemeOfTheBundleWithDayOrNightPreviews) {
  auto menu = show({0, 724, 768, 300});
  EXPECT_EQ(menu->tag(), 3);
  EXPECT_TRUE(menu->alwaysHidesIcons());
  EXPECT_FALSE(menu->hasMenuHandle());
  const Value& catalogue = MapAppearanceProxy::sharedProxy().availableThemes();
  ASSERT_GT(catalogue.array().size(), 0u);
  ASSERT_EQ(menu->availableThemes().size(), catalogue.array().size());
  ASSERT_EQ(menu->tableView().numberOfRowsInSection(0), static_cast<int>(catalogue.array().size()));
  // Portrait: five previews along the strip's length (the menu's width), the strip turned.
  EXPECT_DOUBLE_EQ(menu->heightForRowAtIndexPath(menu->tableView(), {0, 0}), 768.0 / 5);
  EXPECT_NEAR(menu->tableView().transform().b, -1, 1e-6);
  auto cell = std::dynamic_pointer_cast<MapAppearanceCell>(menu->cellForRowAtIndexPath(menu->tableView(), {0, 0}));
  ASSERT_TRUE(cell);
  const std::string base = catalogue[size_t{0}]["fileBaseName"].string();
  EXPECT_EQ(cell->previewName(), base + ".jpg");
  EXPECT_EQ(cell->label().text(), catalogue[size_t{0}]["name"].string());
  EXPECT_TRUE(cell->appearanceIcon().image()) << "the bundle's preview";
  // Rows configured in night vision show the red previews.
  SettingsManager::sharedManager().setBool(kNightVision, true);
  auto night = std::dynamic_pointer_cast<MapAppearanceCell>(menu->cellForRowAtIndexPath(menu->tableView(), {0, 0}));
  EXPECT_EQ(night->previewName(), base + "_NV.jpg");
  EXPECT_TRUE(night->appearanceIcon().image());
  SettingsManager::sharedManager().setBool(kNightVision, false);
}

TEST_F(MapThemesMenu, TouchLoadsTheThemeAnimatedAndReportsItEveryTime) {
  auto menu = show({0, 724, 768, 300});
  const Value& catalogue = MapAppearanceProxy::sharedProxy().availableThemes();
  ASSERT_GE(catalogue.array().size(), 2u);
  const std::string second = catalogue[size_t{1}]["fileBaseName"].string();
  menu->didSelectRowAtIndexPath(menu->tableView(), {0, 1});
  advance(2.0, 40);  // the transition runs its course
  EXPECT_EQ(SettingsManager::sharedManager().objectForKey(kSelectedMapAppearanceKey).string(), second);
  // The theme in use, touched again: loaded and reported again.
  menu->didSelectRowAtIndexPath(menu->tableView(), {0, 1});
  advance(2.0, 40);
  EXPECT_EQ(recorder_->events, (std::vector<std::string>{"ui_action button_press MapAppearance 1",
                                                         "ui_action button_press MapAppearance 1"}));
}

// The theme in use stands out: its preview ringed in the actuator colour, its name too;
// a touch moves the mark to the theme chosen.
TEST_F(MapThemesMenu, TheThemeInUseIsMarked) {
  auto menu = show({0, 724, 768, 300});
  ASSERT_GE(menu->availableThemes().size(), 2u);
  const MenuAppearanceProxy& look = MenuAppearanceProxy::proxy();
  auto marks = [&] {
    std::vector<bool> chosen;
    for (int row = 0; row < static_cast<int>(menu->availableThemes().size()); ++row) {
      auto cell =
          std::dynamic_pointer_cast<MapAppearanceCell>(menu->cellForRowAtIndexPath(menu->tableView(), {0, row}));
      chosen.push_back(cell->isChosen());
      EXPECT_EQ(cell->appearanceIcon().borderColor(), cell->isChosen() ? look.actuatorColor() : look.baseColor());
      EXPECT_EQ(cell->appearanceIcon().borderWidth(), cell->isChosen() ? MapAppearanceCell::kChosenBorderWidth : 1);
      EXPECT_EQ(cell->label().textColor(), cell->isChosen() ? look.actuatorColor() : look.textColor());
    }
    return chosen;
  };
  const std::string inUse = MapAppearanceProxy::sharedProxy().loadedTheme();
  std::vector<bool> before = marks();
  EXPECT_EQ(std::count(before.begin(), before.end(), true), 1) << inUse;
  const int other = before[0] ? 1 : 0;
  menu->didSelectRowAtIndexPath(menu->tableView(), {0, other});
  advance(2.0, 40);
  std::vector<bool> after = marks();
  EXPECT_EQ(std::count(after.begin(), after.end(), true), 1);
  EXPECT_TRUE(after[static_cast<size_t>(other)]);
}

TEST_F(MapThemesMenu, LandscapeStripRunsDownTheMenu) {
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeLeft, 2);
  auto menu = show({0, 0, 170, 320});
  EXPECT_DOUBLE_EQ(menu->heightForRowAtIndexPath(menu->tableView(), {0, 0}), 320.0 / 2);
  EXPECT_EQ(menu->tableView().transform(), ui::AffineTransform{});
  EXPECT_EQ(menu->tableView().frame(), ui::Rect(0, 0, 170, 320));
}

TEST_F(MapThemesMenu, ThemesIconOpensTheMenuAndClosesItWhenPressedAgain) {
  auto& settings = SettingsManager::sharedManager();
  for (const char* key : {kHelpIconSwipeKey, kHelpCompassToggleKey, kHelpDoubleTapKey}) settings.setBool(key, true);
  auto manager = std::make_shared<MenuManager>();
  window().setRootViewController(manager);
  registerSettingsMenus(*manager);
  auto press = [&] {
    for (auto& set : manager->menuContainer().iconContainer().iconsSets())
      for (auto& icon : set)
        if (icon->tag() == MapAppearanceMenu::kTag) return icon->sendActionsForControlEvents(ui::kTouchUpInside);
    ADD_FAILURE() << "no icon of tag 3";
  };
  press();
  advance(1.0, 20);
  EXPECT_EQ(manager->menuContainer().displayedTag(), MapAppearanceMenu::kTag);
  EXPECT_TRUE(dynamic_cast<MapAppearanceMenu*>(manager->menuContainer().menu()));
  press();
  advance(1.0, 20);
  EXPECT_EQ(manager->menuContainer().displayedTag(), -1);
}

}  // namespace
}  // namespace velmora::testing
