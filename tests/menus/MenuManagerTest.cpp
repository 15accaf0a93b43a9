#include <gtest/gtest.h>

#include "MenuFrameTestSupport.h"
#include "menus/HelpDisplayManager.h"
#include "menus/Icon.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"
#include "support/LogCapture.h"

namespace velmora::testing {
namespace {

class ManagerCatalogueMenu : public MenuFrameTestMenu, public CatalogObjectDisplay {
 public:
  ManagerCatalogueMenu() : MenuFrameTestMenu(0) {}
  void displayObject(const Value& object, char kind, bool shortView) override {
    shown.push_back(object["name"].toString() + " " + kind + (shortView ? " short" : " long"));
  }
  std::vector<std::string> shown;
};

struct ManagerViewRequests : ViewModeDelegate {
  std::vector<std::string> asked;
  bool sky = true;
  void skyViewRequested() override {
    asked.push_back("sky");
    sky = true;
  }
  void spaceViewRequested() override {
    asked.push_back("space");
    sky = false;
  }
  bool skyViewIsDisplayed() const override { return sky; }
  bool spaceViewIsDisplayed() const override { return !sky; }
};

// The manager as the window's root, its helps seen, with test menus for tags 0 to 3 (the
// menu of tag 3 carries tag 5, as a menu whose own tag differs from its icon's).
struct ManagerFixture {
  ManagerFixture() : env(ui::UserInterfaceIdiom::Pad), manager(std::make_shared<MenuManager>()) {
    auto& settings = SettingsManager::sharedManager();
    for (const char* key : {kHelpIconSwipeKey, kHelpCompassToggleKey, kHelpDoubleTapKey}) settings.setBool(key, true);
    env.window().setRootViewController(manager);
    manager->setViewModeDelegate(&views);
    for (int tag = 0; tag <= 3; ++tag)
      manager->setMenuMaker(tag, [this, tag] {
        ++made;
        return std::make_shared<MenuFrameTestMenu>(tag == 3 ? 5 : tag);
      });
  }
  MenuContainer& container() { return manager->menuContainer(); }
  Icon* icon(int tag) {
    for (auto& set : container().iconContainer().iconsSets())
      for (auto& i : set)
        if (i->tag() == tag) return i.get();
    return nullptr;
  }
  void press(int tag) {
    Icon* i = icon(tag);
    ASSERT_NE(i, nullptr) << tag;
    i->sendActionsForControlEvents(ui::kTouchUpInside);
  }
  std::vector<int> selected() {
    std::vector<int> tags;
    for (auto& set : container().iconContainer().iconsSets())
      for (auto& i : set)
        if (i->isSelected()) tags.push_back(i->tag());
    return tags;
  }
  MenuFrameEnvironment env;
  ManagerViewRequests views;
  std::shared_ptr<MenuManager> manager;
  int made = 0;
};

TEST(MenuManager, APressOpensTheSameIconClosesAndAnotherReplaces) {
  ManagerFixture f;
  f.press(1);
  ASSERT_EQ(f.container().displayedTag(), 1);
  EXPECT_EQ(f.selected(), std::vector<int>{1});
  ASSERT_EQ(f.manager->childViewControllers().size(), 1u);
  auto* first = static_cast<MenuFrameTestMenu*>(f.container().menu());
  EXPECT_EQ(f.manager->childViewControllers()[0].get(), first);
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(kMenuIconsHaveBeenSwappedOnce));
  EXPECT_FALSE(f.container().iconContainer().swipesEnabled()) << "until 0.5 s after the press";
  f.env.advance(0.6);
  EXPECT_TRUE(f.container().iconContainer().swipesEnabled());

  std::vector<std::string> firstCalls;
  f.press(2);  // replaces at once
  EXPECT_EQ(f.container().displayedTag(), 2);
  EXPECT_EQ(f.selected(), std::vector<int>{2});
  EXPECT_EQ(f.manager->childViewControllers().size(), 1u);

  f.press(2);  // closes with the slide
  EXPECT_EQ(f.container().displayedTag(), 2);
  f.env.advance(0.3);
  EXPECT_EQ(f.container().displayedTag(), -1);
  EXPECT_TRUE(f.selected().empty());
  EXPECT_TRUE(f.manager->childViewControllers().empty());

  // Only the tag decides: the menu of icon 3 carries tag 5, so pressing 3 again makes a new one.
  f.press(3);
  f.press(3);
  EXPECT_EQ(f.made, 4);
  EXPECT_EQ(f.container().displayedTag(), 5);

  f.manager->setMenuMaker(1, nullptr);
  f.press(1);  // no menu for it: nothing opens, no icon stays selected
  EXPECT_TRUE(f.selected().empty());
}

// Esc backs out of what is open, one thing a press, topmost first: a help (acknowledged),
// a step inside the menu, then the menu; with nothing open it does nothing (and so the
// program does not quit).
TEST(MenuManager, BackingOutClosesTheTopmostThingOpenOneAPress) {
  ManagerFixture f;
  struct SteppedMenu : MenuFrameTestMenu {
    using MenuFrameTestMenu::MenuFrameTestMenu;
    int steps = 1;  // pages above the first
    bool goBack() override { return steps > 0 && steps-- > 0; }
  };
  std::shared_ptr<SteppedMenu> stepped;
  f.manager->setMenuMaker(1, [&] { return stepped = std::make_shared<SteppedMenu>(1); });
  f.press(1);
  f.env.advance(0.6);
  ASSERT_EQ(f.container().displayedTag(), 1);
  struct Acknowledged : HelpContentProvider {
    int count = 0;
    void helpHasBeenAcknownleged(int) override {
      ++count;
      HelpDisplayManager::sharedManager()->clearHelpScreen();
    }
  } helpDelegate;
  HelpDisplayManager::sharedManager()->displayHelp("Slide the orange bar", ui::Point{300, 300}, 0, 0, &helpDelegate, 3);
  EXPECT_TRUE(f.manager->backOut());
  EXPECT_EQ(helpDelegate.count, 1);
  EXPECT_EQ(f.container().displayedTag(), 1) << "the help first";
  EXPECT_TRUE(f.manager->backOut());
  EXPECT_EQ(stepped->steps, 0);
  EXPECT_EQ(f.container().displayedTag(), 1) << "a page back inside the menu first";
  EXPECT_TRUE(f.manager->backOut());
  f.env.advance(0.3);
  EXPECT_EQ(f.container().displayedTag(), -1);
  EXPECT_TRUE(f.selected().empty());
  EXPECT_FALSE(f.manager->backOut()) << "nothing left open";
}

TEST(MenuManager, ViewIconsSwitchViewsAndIconSets) {
  ManagerFixture f;
  f.press(1);
  f.press(MenuManager::kSpaceViewIconTag);
  EXPECT_EQ(f.views.asked, std::vector<std::string>{"space"});
  EXPECT_FALSE(f.manager->showsSkyViewIcons());
  ASSERT_EQ(f.container().iconContainer().iconsSets().size(), 2u);
  EXPECT_NE(f.icon(MenuManager::kTimeControlIconTag), nullptr);
  EXPECT_EQ(f.icon(MenuManager::kSpaceViewIconTag), nullptr);
  f.env.advance(0.3);
  EXPECT_EQ(f.container().displayedTag(), -1) << "the menu closed with its slide";

  MenuFramePostings slider({kTargetToolRequestTimeSlider});
  f.press(MenuManager::kTimeControlIconTag);
  ASSERT_EQ(slider.posted.size(), 1u);
  EXPECT_EQ(slider.posted[0].userInfo["tag"].toInteger(), 8);

  f.press(MenuManager::kSkyViewIconTag);
  EXPECT_EQ(f.views.asked, (std::vector<std::string>{"space", "sky"}));
  EXPECT_EQ(f.container().iconContainer().iconsSets().size(), 3u);

  // Without a delegate a switch is ignored and the menu stays.
  f.manager->setViewModeDelegate(nullptr);
  f.press(0);
  f.press(MenuManager::kSpaceViewIconTag);
  EXPECT_EQ(f.container().displayedTag(), 0);
  EXPECT_TRUE(f.manager->showsSkyViewIcons());
}

TEST(MenuManager, NotificationsOpenCloseAndHideWhatTheyAskFor) {
  ManagerFixture f;
  auto& center = NotificationCenter::defaultCenter();
  center.post("MAP_SEARCH_REQUESTED", nullptr);  // no menu: nothing
  EXPECT_EQ(f.container().displayedTag(), -1);
  f.press(2);
  center.post("MAP_SEARCH_REQUESTED", nullptr);
  f.env.advance(0.3);
  EXPECT_EQ(f.container().displayedTag(), -1);
  EXPECT_TRUE(f.selected().empty());

  // A telescope request without its tag is logged and opens nothing (it used to read 0,
  // the catalogue menu).
  {
    LogCapture log;
    center.post("TARGET_TOOL_REQUEST_TELESCOPE", nullptr, Value(Value::Dictionary{}));
    center.post("TARGET_TOOL_REQUEST_TELESCOPE", nullptr, Value(Value::Dictionary{{"tag", "six"}}));
    EXPECT_EQ(f.container().displayedTag(), -1);
    EXPECT_EQ(log.count("without a telescope menu tag"), 2u);
  }
  f.press(0);
  EXPECT_EQ(f.container().displayedTag(), 0);
  center.post("TARGET_TOOL_REQUEST_TELESCOPE_CONTROL", nullptr, Value(Value::Dictionary{{"tag", 7}}));
  EXPECT_EQ(f.container().displayedTag(), 0) << "no menu for 7: the shown one stays";
  EXPECT_TRUE(f.selected().empty());

  // The book reader takes the screen: the menu goes at once and the bar slides out; its
  // end brings the bar back without the menu.
  center.post("SHOW_BOOK_READER", nullptr);
  EXPECT_EQ(f.container().displayedTag(), -1);
  EXPECT_TRUE(f.container().iconContainer().iconsHidden());
  center.post("HIDE_BOOK_READER", nullptr);
  EXPECT_FALSE(f.container().iconContainer().iconsHidden());
  EXPECT_EQ(f.container().displayedTag(), -1);

  // The time slider's request closes the menu and slides the slider up in the bar's
  // place; its closing brings the bar back.
  f.press(1);
  center.post(kTargetToolRequestTimeSlider, nullptr);
  EXPECT_EQ(f.container().displayedTag(), -1);
  EXPECT_TRUE(f.container().iconContainer().iconsHidden());
  EXPECT_FALSE(f.container().timeSliderContainer().isHidden());
  center.post(kTargetToolRequestTimeSliderClosed, nullptr);
  f.env.advance(0.4);
  EXPECT_FALSE(f.container().iconContainer().iconsHidden());
  EXPECT_TRUE(f.container().timeSliderContainer().isHidden());

  LogCapture log;
  center.post("SHOW_CATALOG_OBJECT", nullptr, Value(Value::Dictionary{{"Kind", int('S')}}));
  center.post("SHOW_CATALOG_OBJECT", nullptr);
  EXPECT_EQ(log.count("SHOW_CATALOG_OBJECT"), 2u);
  EXPECT_EQ(f.container().displayedTag(), -1);
}

TEST(MenuManager, ShowingAMenuPausesAPlayingMapAnimationAndClosingResumesIt) {
  ManagerFixture f;
  MenuFramePostings timers({kStopAnimationTimer, kStartAnimationTimer});
  f.press(1);
  f.press(2);  // a replacement lets it run for an instant and stops it again
  f.press(2);
  f.env.advance(0.3);
  EXPECT_EQ(timers.names(), (std::vector<std::string>{kStopAnimationTimer, kStartAnimationTimer, kStopAnimationTimer,
                                                      kStartAnimationTimer}));
}

TEST(MenuManager, AnObjectFromTheMapOpensTheCatalogueMenuOrGoesToTheOpenOne) {
  ManagerFixture f;
  std::vector<std::string> opened;
  ManagerCatalogueMenu* catalogue = nullptr;
  f.manager->setCatalogObjectMenuMaker([&](const Value& object, char kind, bool shortView) {
    opened.push_back(object["name"].toString() + " " + kind + (shortView ? " short" : " long"));
    auto m = std::make_shared<ManagerCatalogueMenu>();
    catalogue = m.get();
    return m;
  });
  auto show = [](const char* name, char kind) {
    NotificationCenter::defaultCenter().post(
        "SHOW_CATALOG_OBJECT", nullptr,
        Value(Value::Dictionary{{"Object", Value(Value::Dictionary{{"name", name}})}, {"Kind", int(kind)}}));
  };
  f.press(1);  // the settings menu is open
  show("Vega", 'S');
  EXPECT_EQ(opened, std::vector<std::string>{"Vega S short"});
  ASSERT_EQ(f.container().displayedTag(), 0);
  EXPECT_TRUE(f.selected().empty()) << "no icon: the object came from the map";
  EXPECT_EQ(f.manager->childViewControllers().size(), 1u);
  show("M 31", 'D');
  EXPECT_EQ(opened.size(), 1u) << "no second catalogue menu";
  EXPECT_EQ(catalogue->shown, std::vector<std::string>{"M 31 D short"});
  // A double tap on the map drops the selection: the page its first tap opened closes.
  NotificationCenter::defaultCenter().post(kMapSelectionDropped, nullptr);
  f.env.advance(0.3);
  EXPECT_EQ(f.container().displayedTag(), -1);
  // A catalogue menu the user opened stays.
  f.press(0);
  f.env.advance(0.6);
  ASSERT_EQ(f.container().displayedTag(), 0);
  NotificationCenter::defaultCenter().post(kMapSelectionDropped, nullptr);
  f.env.advance(0.3);
  EXPECT_EQ(f.container().displayedTag(), 0);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// On a new home the first help (swipe the icon bar) would be drawn over an open story
// and hide the reader's icons: it waits until the story closes, and one on display when
// a story opens goes.
TEST(MenuManager, FirstUseHelpWaitsWhileAStoryIsOpen) {
  ManagerFixture f;
  SettingsManager::sharedManager().setBool(kHelpIconSwipeKey, false);
  HelpDisplayManager& help = *HelpDisplayManager::sharedManager();
  const auto relayout = [&] {
    f.container().setNeedsLayout();
    f.container().layoutIfNeeded();
  };
  relayout();
  ASSERT_TRUE(help.isDisplayingHelp()) << "a new home shows the help";
  auto& center = NotificationCenter::defaultCenter();
  center.post("SHOW_BOOK_READER", nullptr);
  relayout();
  EXPECT_FALSE(help.isDisplayingHelp()) << "the story has the screen";
  f.env.advance(1.0);
  relayout();
  EXPECT_FALSE(help.isDisplayingHelp());
  center.post("HIDE_BOOK_READER", nullptr);
  relayout();
  EXPECT_TRUE(help.isDisplayingHelp()) << "the help comes once the story is over";
  EXPECT_FALSE(SettingsManager::sharedManager().boolForKey(kHelpIconSwipeKey)) << "not yet acknowledged";
  help.clearHelpScreen();
}

}  // namespace
}  // namespace velmora::testing
