#include "app/AppDelegate.h"

#include "core/SettingsManager.h"
#include "core/TimeManager.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/ui/Screen.h"

namespace velmora {

AppDelegate::AppDelegate(MainViewController::PlaceServices services) : services_(std::move(services)) {}

bool AppDelegate::didFinishLaunching() {
  // A first run or a requested full reset clears the settings and the caches
  // before any service reads them.
  SettingsManager::resetDefaultsIfNeeded();
  MainViewController::trace("resetDefaultsIfNeeded");
  // Every solar-system computer follows the map time (the place: the stored present
  // location, which the geolocation manager keeps).
  SolarSystemEnvironment environment;
  environment.mapDate = [] { return TimeManager::sharedManager().date(); };
  SolarSystemComputer::setEnvironment(std::move(environment));
  setWindow(std::make_shared<ui::Window>(ui::Screen::main().bounds()));
  mainViewController_ = std::make_shared<MainViewController>(services_);
  window_->setRootViewController(mainViewController_);
  window_->makeKeyAndVisible();
  return true;
}

}  // namespace velmora
