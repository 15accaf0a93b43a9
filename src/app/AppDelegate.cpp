#include "app/AppDelegate.h"

#include "app/ServiceWiring.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "stories/BookSettingsManager.h"

namespace velmora {

AppDelegate::AppDelegate(MainViewController::PlaceServices services) : services_(std::move(services)) {}

bool AppDelegate::didFinishLaunching() {
  // A first run or a requested full reset clears the settings and the caches
  // before any service reads them.
  SettingsManager::resetDefaultsIfNeeded();
  // A story the last run never closed (a crash, a kill) left the user's settings
  // changed: they come back before anything reads them.
  BookSettingsManager::restoreSettingsLeftByInterruptedStory();
  MainViewController::trace("resetDefaultsIfNeeded");
  wireSharedServices();
  setWindow(std::make_shared<ui::Window>(ui::Screen::main().bounds()));
  mainViewController_ = std::make_shared<MainViewController>(services_);
  window_->setRootViewController(mainViewController_);
  window_->makeKeyAndVisible();
  return true;
}

}  // namespace velmora
