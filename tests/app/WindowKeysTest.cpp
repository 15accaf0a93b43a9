// The program's window as a desktop user types on it (xdotool on a virtual X server, the
// keys going through the window host's translation): a name typed in the catalogue's
// search, Return, then Esc one step at a time (the results give way to the catalogue
// chosen, then the menu closes); a name typed on the map then opens the search, its
// letters never acting as commands (the R of "orion" turns nothing), and Esc backs out of
// it to the map, through no page the menu did not show. And Esc walked back
// through every menu and page that opens another, one step a press, on a tablet and on a
// phone: option lists, the panel's pages, the catalogue's pages, the telescope's modes, a
// row's picker, a playing story.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "browser/CatalogListView.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPad.h"
#include "browser/CatalogsMenuIPhone.h"
#include "catalogues/CatalogSearch.h"
#include "content/CentralProductManager.h"
#include "detailviews/ObjectDetailedView.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "menus/HelpDisplayManager.h"
#include "menus/MapOverlay.h"
#include "menus/ModalViewController.h"
#include "platform/host/internal/WindowSession.h"
#include "platform/ui/Keyboard.h"
#include "reader/BookReader.h"
#include "settingsmenus/LocationMenu.h"
#include "settingsmenus/MapAppearanceMenu.h"
#include "settingsmenus/SettingsMenu.h"
#include "settingsmenus/TimeZonesRegionSelector.h"
#include "settingsmenus/TimeZonesSelector.h"
#include "shopmenus/DownloadsMenu.h"
#include "shopmenus/StoriesMenu.h"
#include "support/PastFirstUseHelps.h"
#include "support/VirtualDisplay.h"
#include "telescope/ConnectionManagerPage.h"
#include "telescope/TelescopeControlMenu.h"
#include "telescope/TelescopeMenu.h"
#include "telescope/TelescopeProtocolSelector.h"
#include "telescope/WifiSerialConnection.h"

namespace velmora::testing {
namespace {

constexpr char kXdotool[] = "/usr/bin/xdotool";

class WindowKeysTest : public AppFixture {
 protected:
  // Runs xdotool with `arguments` over the window while the window turns (on the manual
  // clock, 0.02 s a turn), until it has typed everything; false when it failed.
  bool xdotool(const std::string& arguments) {
    pid_t pid = fork();
    if (pid == 0) {
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      const std::string script = std::string(kXdotool) + " " + arguments;
      execl("/bin/sh", "sh", "-c", script.c_str(), nullptr);
      _exit(127);
    }
    if (pid < 0) return false;
    int status = -1;
    for (int k = 0; k < 800 && pid > 0; ++k) {
      turns(1);
      if (waitpid(pid, &status, WNOHANG) == pid) pid = -1;
    }
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, &status, 0);
    }
    turns(40);  // the last keys' effects: a menu's transitions, its panel
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  void turns(int n) {
    for (int k = 0; k < n; ++k) {
      clock->advance(0.02);
      session->turn(0.01);
    }
  }
  CatalogsMenuIPad* catalogueMenu() { return shown<CatalogsMenuIPad>(); }
  template <class M>
  M* shown() {
    return dynamic_cast<M*>(controller->menuManager()->menuContainer().menu());
  }
  // The modal panel on show, or nullptr.
  ModalViewController* panel() {
    return dynamic_cast<ModalViewController*>(controller->menuManager()->presentedViewController());
  }
  template <class Page>
  bool panelShows() {
    return panel() && dynamic_cast<Page*>(panel()->displayedViewContent()) && panel()->viewContents().size() &&
           panel()->viewContents().back().get() == panel()->displayedViewContent();
  }
  // Nothing open over the map: no menu, no panel, no story, no keyboard.
  bool bareMap() {
    return !controller->menuManager()->menuContainer().menu() && !panel() && !controller->mapOverlay()->bookReader() &&
           !ui::Keyboard::shared().isVisible();
  }

  // A window on a new home for a user past the first-use helps, which Esc would
  // acknowledge first (set once the first start's settings are written).
  void openWindow(ui::UserInterfaceIdiom idiom) {
    host::HostOptions options;
    options.idiom = idiom;
    session = host::WindowSession::open(options, [&] {
      markFirstUseHelpsSeen();
      controller = &launch();
    });
  }

  // A window with the pointer over it, which gives it the keys (no window manager does).
  bool openWindowForKeys(ui::UserInterfaceIdiom idiom) {
    openWindow(idiom);
    if (!session || !controller) return false;
    turns(50);
    return xdotool("mousemove 300 300 sleep 0.2");
  }

  // The menu of an icon, as its press opens it (on a phone some icons of the bar are
  // turned out of view).
  void openMenu(int tag) {
    for (auto& set : controller->menuManager()->menuContainer().iconContainer().iconsSets())
      for (auto& icon : set)
        if (icon->tag() == tag) {
          controller->menuManager()->iconPressed(*icon);
          return;
        }
    ADD_FAILURE() << "no icon of tag " << tag;
  }
  // A help a page shows on its first opening, touched away as a user does.
  void touchHelpsAway() {
    for (int k = 0; k < 20 && HelpDisplayManager::sharedManager()->acknowledgeShownHelp(); ++k) turns(10);
  }

  // One step of a walk: an action (none: Esc through the window), then what must show.
  struct Step {
    std::string what;
    std::function<void()> act;
    std::function<bool()> shows;
  };
  void walk(const std::string& name, const std::vector<Step>& steps) {
    SCOPED_TRACE(name);
    // What a failed walk before left open is closed, so that each walk tells of itself.
    for (int k = 0; k < 20 && !bareMap(); ++k) {
      if (ui::Keyboard::shared().isVisible()) ui::Keyboard::shared().hide();
      if (!ui::Application::shared().goBack() && controller->mapOverlay()->bookReader())
        NotificationCenter::defaultCenter().post(HIDE_BOOK_READER);
      turns(40);
    }
    ASSERT_TRUE(bareMap()) << "the walk starts on the bare map";
    for (const Step& step : steps) {
      if (step.act) {
        step.act();
        turns(40);
        touchHelpsAway();
      } else {
        ASSERT_TRUE(xdotool("key Escape"));
      }
      ASSERT_TRUE(step.shows()) << (step.act ? "after " : "Esc back to ") << step.what;
    }
    ASSERT_TRUE(bareMap()) << "the walk ends on the bare map";
  }
  // Esc back to what `shows` says.
  static Step esc(const std::string& what, std::function<bool()> shows) { return {what, nullptr, std::move(shows)}; }
  Step escToMap() {
    return esc("the map", [this] { return bareMap(); });
  }
  // A list page's row chosen as a tap chooses it.
  static void chooseRow(const std::shared_ptr<CatalogsMenuContent>& page, int row) {
    auto* list = dynamic_cast<CatalogListView*>(page.get());
    ASSERT_NE(list, nullptr) << (page ? page->className() : "no page") << " is no list";
    list->didSelectRowAtIndexPath(*list->tableView(), {0, row});
  }
  int rootRow(CatalogRootView& root, const std::string& id) {
    for (std::size_t i = 0; i < root.rows().size(); ++i)
      if (root.rows()[i]["id"].toString() == id) return int(i);
    ADD_FAILURE() << "no root row " << id;
    return 0;
  }

  // The walks a tablet and a phone share.
  std::vector<Step> settingsWalk() {
    auto settings = [this] { return shown<SettingsMenu>(); };
    return {
        {"the settings menu", [this] { openMenu(SettingsMenu::kTag); },
         [=] { return settings() && !settings()->expandedItem(); }},
        {"its Grids option list", [=] { settings()->itemPressed(*settings()->entry("Grids")); },
         [=] { return settings() && settings()->expandedItem(); }},
        esc("the settings menu, its list closed", [=] { return settings() && !settings()->expandedItem(); }),
        escToMap(),
    };
  }
  std::vector<Step> telescopeRemoteWalk() {
    auto remote = [this] { return shown<TelescopeControlMenu>(); };
    auto page = [this]() -> ModalViewContent* { return panel()->displayedViewContent(); };
    return {
        {"the telescope remote",
         [] {
           NotificationCenter::defaultCenter().post("TARGET_TOOL_REQUEST_TELESCOPE_CONTROL", nullptr,
                                                    Value(Value::Dictionary{{"tag", Value(std::int64_t(7))}}));
         },
         [=, this] { return remote() && !panel(); }},
        {"the chooser of the telescope's link", [=] { remote()->settingsButtonPressed(); },
         [this] { return panelShows<ConnectionManagerPage>(); }},
        {"the Wi-Fi page", [=] { dynamic_cast<ConnectionManagerPage*>(page())->serialWifiButtonPressed(); },
         [this] { return panelShows<WifiSerialConnection>(); }},
        {"the Wi-Fi page's protocols", [=] { dynamic_cast<WifiSerialConnection*>(page())->protocolFieldTouched(); },
         [this] { return panelShows<TelescopeProtocolSelector>(); }},
        esc("the Wi-Fi page", [this] { return panelShows<WifiSerialConnection>(); }),
        esc("the chooser", [this] { return panelShows<ConnectionManagerPage>(); }),
        esc("the remote", [=, this] { return remote() && !panel(); }),
        escToMap(),
    };
  }
  std::vector<Step> telescopeViewWalk() {
    auto view = [this] { return shown<TelescopeMenu>(); };
    auto mode = [=](int m) { return [=] { return view() && view()->telescopeMenuMode() == m; }; };
    return {
        {"the telescope's view",
         [] {
           NotificationCenter::defaultCenter().post("TARGET_TOOL_REQUEST_TELESCOPE", nullptr,
                                                    Value(Value::Dictionary{{"tag", Value(std::int64_t(6))}}));
         },
         mode(TelescopeMenu::kMapMode)},
        {"its optics list", [=] { view()->selectionButtonPressed(); }, mode(TelescopeMenu::kSelectionMode)},
        {"the list edited", [=] { view()->opticsConfigurationSelectorRequiresEdition(); },
         mode(TelescopeMenu::kEditionMode)},
        esc("the optics list", mode(TelescopeMenu::kSelectionMode)),
        esc("the view", mode(TelescopeMenu::kMapMode)),
        escToMap(),
    };
  }
  std::vector<Step> storyWalk() {
    return {
        {"the stories menu",
         [] {
           NotificationCenter::defaultCenter().post(STORY_SHOP_DISPLAY_REQUEST, nullptr,
                                                    Value(Value::Dictionary{{"reference", Value("orion")}}));
         },
         [this] { return shown<StoriesMenu>() != nullptr; }},
        esc("the map", [this] { return bareMap(); }),
        {"the sample story playing",
         [this] {
           openMenu(StoriesMenu::kTag);
           turns(40);
           Product* orion = nullptr;
           for (int k = 0; k < 400 && !orion && shown<StoriesMenu>(); ++k) {
             turns(2);
             for (Product* p : shown<StoriesMenu>()->products())
               if (p->identifier() == "com.velmora.stories.orion") orion = p;
           }
           ASSERT_NE(orion, nullptr);
           orion->productButtonhasBeenTouched();  // "Play"
           turns(5);
           ASSERT_NE(BookReader::shown(), nullptr);
           ASSERT_NE(BookReader::shown()->bookReaderModeView(), nullptr);
           BookReader::shown()->bookReaderModeView()->couchModeButtonPressed();
           BookReader::shown()->bookReaderModeView()->playButtonPressed();
           turns(50);
         },
         [] { return BookReader::shown() && BookReader::shown()->isPlaying(); }},
        esc("the map, the story left", [this] { return bareMap() && !BookReader::shown(); }),
    };
  }
  std::vector<Step> downloadsWalk() {
    return {
        {"the downloads menu", [this] { openMenu(DownloadsMenu::kTag); },
         [this] { return shown<DownloadsMenu>() != nullptr; }},
        escToMap(),
        {"the map themes", [this] { openMenu(MapAppearanceMenu::kTag); },
         [this] { return shown<MapAppearanceMenu>() != nullptr; }},
        escToMap(),
    };
  }

  // The settings' walk, the device's own walks, then the walks both devices share.
  using Walks = std::vector<std::pair<std::string, std::vector<Step>>>;
  void walkAll(const Walks& own) {
    Walks walks = {{"settings", settingsWalk()}};
    walks.insert(walks.end(), own.begin(), own.end());
    walks.insert(walks.end(), {{"telescope remote", telescopeRemoteWalk()},
                               {"telescope view", telescopeViewWalk()},
                               {"downloads and themes", downloadsWalk()},
                               {"story", storyWalk()}});
    for (const auto& [name, steps] : walks) walk(name, steps);
  }

  std::unique_ptr<host::WindowSession> session;
  MainViewController* controller = nullptr;
};

TEST_F(WindowKeysTest, EscBacksOutOfASearchOneStepAndANameTypedOnTheMapSearchesIt) {
  if (access(kXdotool, X_OK) != 0) GTEST_SKIP() << "typing in the window not tested: xdotool is not installed";
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  openWindow(ui::UserInterfaceIdiom::Pad);
  ASSERT_NE(session, nullptr);
  ASSERT_NE(controller, nullptr);
  turns(50);
  const ui::InterfaceOrientation upright = ui::Screen::main().orientation();

  // The catalogue open (the find icon), a name typed and Return: its results.
  ASSERT_TRUE(pressMenuIcon(*controller, MenuManager::kFindIconTag));
  turns(40);
  CatalogsMenuIPad* menu = catalogueMenu();
  ASSERT_NE(menu, nullptr);
  // No window manager gives the focus: the pointer over the window takes it.
  ASSERT_TRUE(
      xdotool("mousemove 400 400 sleep 0.2 type --delay 30 albireo && " + std::string(kXdotool) + " key Return"));
  for (int k = 0; k < 3000 && CatalogSearch::sharedCatalog().isSearching(); ++k) turns(1);
  turns(40);
  ASSERT_EQ(catalogueMenu(), menu);
  EXPECT_EQ(menu->searchBar()->text(), "albireo");
  EXPECT_FALSE(menu->searchBarIsOpen());
  ASSERT_EQ(menu->listViewContent(), menu->catalogSearchListView());

  // Esc: back one step, to the catalogue chosen in the root list (the stars at first).
  ASSERT_TRUE(xdotool("key Escape"));
  ASSERT_EQ(catalogueMenu(), menu) << "Esc closed the whole catalogue";
  ASSERT_NE(menu->listViewContent(), nullptr);
  EXPECT_EQ(menu->listViewContent()->className(), "CatalogMainStarsView");
  EXPECT_EQ(menu->mode(), 1);
  // Esc again: the menu closes.
  ASSERT_TRUE(xdotool("key Escape"));
  EXPECT_EQ(catalogueMenu(), nullptr);
  EXPECT_EQ(controller->menuManager()->menuContainer().menu(), nullptr);

  // The next name typed on the map: its letters are no commands (its R turns nothing), it
  // opens the catalogue's search and goes into it whole.
  ASSERT_TRUE(xdotool("type --delay 30 orion"));
  EXPECT_EQ(ui::Screen::main().orientation(), upright) << "a letter turned the device";
  menu = catalogueMenu();
  ASSERT_NE(menu, nullptr) << "the name typed on the map opened nothing";
  EXPECT_TRUE(menu->searchBarIsOpen());
  EXPECT_EQ(menu->searchBar()->text(), "orion");
  EXPECT_EQ(menu->listViewContent(), menu->catalogSearchListView());

  // Esc from there: the editing ends, the bar closes on the search's page, then the menu
  // closes. It opened on its search: the stars' list, never shown, is no step back.
  ASSERT_TRUE(xdotool("key Escape"));
  ASSERT_TRUE(xdotool("key Escape"));
  ASSERT_EQ(catalogueMenu(), menu);
  EXPECT_FALSE(menu->searchBarIsOpen());
  EXPECT_EQ(menu->listViewContent(), menu->catalogSearchListView());
  ASSERT_TRUE(xdotool("key Escape"));
  EXPECT_EQ(catalogueMenu(), nullptr) << "Esc showed "
                                      << (catalogueMenu() && menu->listViewContent()
                                              ? menu->listViewContent()->className()
                                              : std::string("the menu still"));
  session.reset();
}

TEST_F(WindowKeysTest, EscWalksBackOneStepAPressThroughEveryMenuAndPageOnATablet) {
  if (access(kXdotool, X_OK) != 0) GTEST_SKIP() << "typing in the window not tested: xdotool is not installed";
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  ASSERT_TRUE(openWindowForKeys(ui::UserInterfaceIdiom::Pad));
  const ui::InterfaceOrientation start = ui::Screen::main().orientation();

  auto menu = [this] { return catalogueMenu(); };
  auto root = [=] { return dynamic_cast<CatalogRootView*>(menu()->catalogRootView().get()); };
  auto listIs = [=](const char* name) {
    return [=] { return menu() && menu()->listViewContent() && menu()->listViewContent()->className() == name; };
  };
  auto mode = [=](int m) { return [=] { return menu() && menu()->mode() == m; }; };
  const Walks walks = {
      {"place and time: a row's picker",
       {
           // The rows show only upright (on its side the menu sums them up).
           {"the device upright", [this] { ASSERT_TRUE(xdotool("key ctrl+r")); },
            [this] { return bareMap() && !ui::mainScreenIsLandscape(); }},
           {"the place and time menu", [this] { openMenu(LocationMenu::kTag); },
            [this] { return shown<LocationMenu>() && !ui::Keyboard::shared().isVisible(); }},
           {"the date's picker",
            [this] {
              ASSERT_NE(shown<LocationMenu>()->dateLabel(), nullptr);
              shown<LocationMenu>()->dateLabelPressed();
              shown<LocationMenu>()->dateLabel()->fakeTextfield()->becomeFirstResponder();
            },
            [this] { return shown<LocationMenu>() && ui::Keyboard::shared().inputView(); }},
           esc("the menu, the picker closed",
               [this] {
                 return shown<LocationMenu>() && !ui::Keyboard::shared().isVisible() &&
                        !shown<LocationMenu>()->dateLabel()->isSelected();
               }),
           escToMap(),
           {"the device on its side again", [this] { ASSERT_TRUE(xdotool("key ctrl+r key ctrl+r key ctrl+r")); },
            [this, start] { return bareMap() && ui::Screen::main().orientation() == start; }},
       }},
      {"catalogue: a list's sub-list and an object",
       {
           {"the catalogue", [this] { openMenu(MenuManager::kFindIconTag); }, mode(1)},
           {"the lunar features", [=, this] { root()->selectRow(rootRow(*root(), "MoonElements")); },
            listIs("CatalogMoonElementsView")},
           {"a kind of feature", [=] { chooseRow(menu()->listViewContent(), 0); },
            [=] { return mode(1)() && menu()->listViewContent()->hasBackButton(); }},
           {"a feature's page", [=] { chooseRow(menu()->listViewContent(), 0); }, mode(2)},
           esc("the kind's list", [=] { return mode(1)() && menu()->listViewContent()->hasBackButton(); }),
           esc("the lunar features", listIs("CatalogMoonElementsView")),
           escToMap(),
       }},
      {"catalogue: a search over the Moon's page",
       {
           {"the catalogue", [this] { openMenu(MenuManager::kFindIconTag); }, mode(1)},
           {"the Moon's page", [=, this] { root()->selectRow(rootRow(*root(), "Moon")); },
            [=] { return mode(3)() && menu()->objectViewContent()->view()->frame() == menu()->rects().object; }},
           {"the Moon's visibility over the screen",
            [=] {
              auto* page = dynamic_cast<ObjectDetailedView*>(menu()->objectViewContent().get());
              ASSERT_TRUE(page && page->visibilityGraph());
              page->detailedViewElementRequestsFullScreen(*page->visibilityGraph());
            },
            [=] { return mode(3)() && menu()->presentedViewController(); }},
           esc("the Moon's page", [=] { return mode(3)() && !menu()->presentedViewController(); }),
           {"the search's results",
            [=, this] {
              menu()->searchBarRequiresOpenning();
              turns(20);
              menu()->searchBar()->searchedText()->setText("vega");
              menu()->searchBar()->textFieldShouldReturn(*menu()->searchBar()->searchedText());
              for (int k = 0; k < 3000 && CatalogSearch::sharedCatalog().isSearching(); ++k) turns(1);
            },
            [=] { return menu() && menu()->listViewContent() == menu()->catalogSearchListView(); }},
           esc("the Moon's page over the pane",
               [=] {
                 return mode(3)() && !menu()->listViewContent() &&
                        menu()->objectViewContent()->view()->frame() == menu()->rects().object;
               }),
           escToMap(),
       }},
  };
  walkAll(walks);
  session.reset();
}

TEST_F(WindowKeysTest, EscWalksBackOneStepAPressThroughEveryMenuAndPageOnAPhone) {
  if (access(kXdotool, X_OK) != 0) GTEST_SKIP() << "typing in the window not tested: xdotool is not installed";
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  ASSERT_TRUE(openWindowForKeys(ui::UserInterfaceIdiom::Phone));

  auto menu = [this] { return shown<CatalogsMenuIPhone>(); };
  auto shownIs = [=](const char* name) {
    return
        [=] { return menu() && menu()->displayedViewContent() && menu()->displayedViewContent()->className() == name; };
  };
  const Walks walks = {
      {"place and time: the time zone's pages",
       {
           {"the place and time menu", [this] { openMenu(LocationMenu::kTag); },
            [this] { return shown<LocationMenu>() && !panel(); }},
           {"the time zone's regions", [this] { shown<LocationMenu>()->timeZoneLabelPressed(); },
            [this] { return panelShows<TimeZonesRegionSelector>(); }},
           {"a region's zones",
            [this] {
              auto* regions = dynamic_cast<TimeZonesRegionSelector*>(panel()->displayedViewContent());
              regions->didSelectRowAtIndexPath(regions->tableView(), {0, 0});
            },
            [this] { return panelShows<TimeZonesSelector>(); }},
           esc("the regions", [this] { return panelShows<TimeZonesRegionSelector>(); }),
           esc("the menu", [this] { return shown<LocationMenu>() && !panel(); }),
           escToMap(),
       }},
      {"catalogue: a list's sub-list and an object",
       {
           {"the catalogue", [this] { openMenu(MenuManager::kFindIconTag); }, shownIs("CatalogRootView")},
           {"the lunar features",
            [=, this] {
              auto* root = menu()->catalogRootView();
              root->selectRow(rootRow(*root, "MoonElements"));
            },
            shownIs("CatalogMoonElementsView")},
           {"a kind of feature", [=] { chooseRow(menu()->displayedViewContent(), 0); },
            [=] {
              return menu() && menu()->displayedViewContent()->parentViewContent() &&
                     menu()->displayedViewContent()->parentViewContent()->className() == "CatalogMoonElementsView";
            }},
           {"a feature's page", [=] { chooseRow(menu()->displayedViewContent(), 0); },
            [=] { return menu() && menu()->displayedViewContent()->isObjectDetailedView(); }},
           esc("the kind's list",
               [=] {
                 return menu() && menu()->displayedViewContent()->parentViewContent() &&
                        menu()->displayedViewContent()->parentViewContent()->className() == "CatalogMoonElementsView";
               }),
           esc("the lunar features", shownIs("CatalogMoonElementsView")),
           esc("the catalogues", shownIs("CatalogRootView")),
           escToMap(),
       }},
  };
  walkAll(walks);
  session.reset();
}

}  // namespace
}  // namespace velmora::testing
