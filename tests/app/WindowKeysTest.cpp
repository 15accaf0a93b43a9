// The program's window as a desktop user types on it (xdotool on a virtual X server, the
// keys going through the window host's translation): a name typed in the catalogue's
// search, Return, then Esc one step at a time (the results give way to the catalogue
// chosen, then the menu closes); a name typed on the map then opens the search, its
// letters never acting as commands (the R of "orion" turns nothing).
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "AppTestSupport.h"
#include "browser/CatalogRootView.h"
#include "browser/CatalogsMenuIPad.h"
#include "browser/CatalogsMenuIPhone.h"
#include "catalogues/CatalogSearch.h"
#include "menus/HelpDisplayManager.h"
#include "platform/host/internal/WindowSession.h"
#include "services/SettingsManager.h"
#include "support/VirtualDisplay.h"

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
  CatalogsMenuIPad* catalogueMenu() {
    return dynamic_cast<CatalogsMenuIPad*>(controller->menuManager()->menuContainer().menu());
  }

  std::unique_ptr<host::WindowSession> session;
  MainViewController* controller = nullptr;
};

TEST_F(WindowKeysTest, EscBacksOutOfASearchOneStepAndANameTypedOnTheMapSearchesIt) {
  if (access(kXdotool, X_OK) != 0) GTEST_SKIP() << "typing in the window not tested: xdotool is not installed";
  VELMORA_OPEN_VIRTUAL_DISPLAY(x);
  session = host::WindowSession::open(host::HostOptions{}, [&] {
    // A user past the first-use helps, which Esc would acknowledge first (set once the
    // first start's settings are written).
    SettingsManager::resetDefaultsIfNeeded();
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key : {kMenuIconsHaveBeenSwappedOnce, kHelpIconSwipeKey, kHelpCompassToggleKey, kHelpDoubleTapKey,
                            kMenuCloseOrangeBarHelp, kMenuCloseActiveIconHelp, kCatalogsMenuTextualSearchHelp})
      settings.setBool(key, true);
    controller = &launch();
  });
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
  session.reset();
}

}  // namespace
}  // namespace velmora::testing
