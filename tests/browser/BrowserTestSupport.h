#pragma once
// What the catalogue browser's tests share: a fresh home (the settings file is the test's
// own), the real bundle, a screen of a given idiom and orientation, and a manual clock
// driving the main run loop; the find icon's menu opened in a window as the icon opens it.
#include <gtest/gtest.h>

#include <memory>

#include "browser/CatalogBrowser.h"
#include "catalogues/FavoritesCatalog.h"
#include "menus/MenuManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/TemporaryFolder.h"

namespace velmora::testing {

class BrowserEnvironment {
 public:
  explicit BrowserEnvironment(ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Phone,
                              ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait)
      : home_("browser"), clock_(std::make_shared<ManualClock>(0.0)) {
    Paths::setBundle(VELMORA_BUNDLE_DIR);
    Clock::setCurrent(clock_);
    ui::Screen::main().configure(idiom, orientation, 1);
  }
  ~BrowserEnvironment() {
    RunLoop::main().runFor(0);
    Clock::setCurrent(nullptr);
  }
  // Moves time on in `steps` equal steps, turning the main loop after each.
  void advance(double seconds, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      clock_->advance(seconds / steps);
      RunLoop::main().runFor(0);
    }
  }

 private:
  TemporaryHome home_;
  std::shared_ptr<ManualClock> clock_;
};

// The recent objects live for the process: the entries a test's choices file go again when
// it ends. Made after the test's environment (the list is read from the test's home).
class RecentObjectsKept {
 public:
  RecentObjectsKept() : before_(FavoritesCatalog::sharedCatalog().recentObjects().size()) {}
  ~RecentObjectsKept() {
    FavoritesCatalog& favorites = FavoritesCatalog::sharedCatalog();
    while (favorites.recentObjects().size() > before_) favorites.deleteObjectFromRecent(0);
  }

 private:
  std::size_t before_;
};

// The find icon's menu (the catalogue browser of the screen's idiom, Menu) set in the
// menu container of a manager shown in a key window, as a press of the icon sets it.
template <class Menu>
struct FindMenu {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<MenuManager> manager;
  std::shared_ptr<Menu> menu;  // null when the manager made another kind of menu
};
template <class Menu>
FindMenu<Menu> openFindMenu() {
  FindMenu<Menu> opened;
  opened.window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  opened.window->makeKeyAndVisible();
  opened.manager = std::make_shared<MenuManager>();
  opened.window->addSubview(opened.manager->view());
  registerCatalogBrowser(*opened.manager);
  opened.menu = std::dynamic_pointer_cast<Menu>(opened.manager->menuForTag(MenuManager::kFindIconTag));
  if (!opened.menu) return opened;
  opened.manager->menuContainer().setMenu(opened.menu);
  opened.manager->addChildViewController(opened.menu);
  return opened;
}

}  // namespace velmora::testing
