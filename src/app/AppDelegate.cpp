#include "app/AppDelegate.h"

#include "app/ServiceWiring.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

namespace velmora {

AppDelegate::AppDelegate(MainViewController::PlaceServices services) : services_(std::move(services)) {}

bool AppDelegate::didFinishLaunching() {
  // A first run or a requested full reset clears the settings and the caches
  // before any service reads them.
  SettingsManager::resetDefaultsIfNeeded();
  MainViewController::trace("resetDefaultsIfNeeded");
  wireSharedServices();
  setWindow(std::make_shared<ui::Window>(ui::Screen::main().bounds()));
  mainViewController_ = std::make_shared<MainViewController>(services_);
  window_->setRootViewController(mainViewController_);
  window_->makeKeyAndVisible();
  return true;
}

}  // namespace velmora
