#pragma once
// The application delegate: at launch it lets the settings store reset itself when
// asked (before anything reads a setting), then makes the main window and the root
// view controller. The life-cycle handlers do nothing: state is saved when it
// changes, not when the application goes to the background.
#include <memory>

#include "app/MainViewController.h"
#include "platform/ui/Window.h"

namespace velmora {

class AppDelegate {
 public:
  explicit AppDelegate(MainViewController::PlaceServices services = MainViewController::defaultPlaceServices());
  // Always true.
  bool didFinishLaunching();
  void applicationWillResignActive() {}
  void applicationDidEnterBackground() {}
  void applicationWillEnterForeground() {}
  void applicationDidBecomeActive() {}
  void applicationWillTerminate() {}

  MainViewController* mainViewController() const { return mainViewController_.get(); }
  ui::Window* window() const { return window_.get(); }
  void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }

 private:
  MainViewController::PlaceServices services_;
  std::shared_ptr<MainViewController> mainViewController_;
  std::shared_ptr<ui::Window> window_;
};

}  // namespace velmora
