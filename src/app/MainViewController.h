#pragma once
// The root view controller: it owns the screen. From bottom to top it stacks the
// shown main view (the sky map or the space view), the map overlay and the menus;
// it switches between the two main views so that only one of them exists at a
// time; and, as observer of the time and place, it has the bodies and both
// projections recomputed when either changes. Main thread only.
//
//   MainViewController()        creates the services in start-up order
//   loadView / viewWillAppear   the view stack; geolocation at first launch
//   ViewModeDelegate            skyViewRequested / spaceViewRequested and their state
//   timeManagerRequestMapComputing, geolocationManagerHasUpdatedPresentLocation
//                               the recomputation on a change of time or place
//   PlaceServices               how the controller reaches geolocation and attitude
#include <functional>
#include <memory>
#include <string>

#include "menus/ViewModeDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"
#include "services/GeolocationManager.h"
#include "services/TimeManager.h"
#include "skymap/Skyview.h"
#include "spaceview/SpaceViewFinds.h"

namespace velmora {

class Skyview;
class SpaceView;
class MenuManager;
class MapOverlay;
class KeyboardNightVisionCover;
class SolarSystemCatalog;

inline constexpr char kMapDisplayMode[] = "MapDisplayMode";
inline constexpr char kTrackingIdentifier[] = "UA-24681357-2";

class MainViewController : public ui::ViewController,
                           public TimeManagerObserver,
                           public GeolocationManagerObserver,
                           public ViewModeDelegate {
 public:
  // The geolocation, attitude and reachability services, reached through these
  // calls (the shared managers; tests watch the calls go by).
  struct PlaceServices {
    std::function<void(MainViewController&)> attachGeolocation;  // create, observe
    std::function<void(MainViewController&)> detachGeolocation;
    std::function<void()> createAttitude;
    std::function<void()> createReachability;  // with network-status notifications on
    std::function<void()> startGeolocation;
    std::function<void()> startAttitudeEvents;
    std::function<void()> pauseAttitudeEvents;
  };
  static PlaceServices defaultPlaceServices();

  // Each start-up step names itself here as it runs (for diagnostics and tests).
  static void setStartupTrace(std::function<void(const std::string&)> trace);
  static void trace(const std::string& step);

  explicit MainViewController(PlaceServices services = defaultPlaceServices());
  ~MainViewController() override;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) override {}

  // --- ViewModeDelegate ---------------------------------------------------------
  void skyViewRequested() override;
  void spaceViewRequested() override;
  bool skyViewIsDisplayed() const override { return skyview_ != nullptr; }
  bool spaceViewIsDisplayed() const override { return spaceView_ != nullptr; }

  // --- TimeManagerObserver -------------------------------------------------------
  void timeManagerHasChangedTimeMode(TimeManager&, int) override {}
  void timeManagerTimeHasChanged(TimeManager&, Date, int) override {}
  void timeManagerRequestMapComputing(TimeManager& manager, Date date, int mode) override;

  // --- GeolocationManagerObserver (the other callbacks do nothing) ----------------
  void geolocationManagerHasUpdatedPresentLocation(GeolocationManager& manager, const Value& location) override;

  // The shown views (nullptr when not shown) and the parts of the stack.
  Skyview* skyview() const { return skyview_; }
  SpaceView* spaceView() const { return spaceView_; }
  MenuManager* menuManager() const { return menuManager_.get(); }
  MapOverlay* mapOverlay() const { return mapOverlay_; }
  KeyboardNightVisionCover* keyboardNightVisionCover() const { return keyboardNightVisionCover_.get(); }

 private:
  void skyViewHasBeenReleased(const Notification&);
  void spaceViewHasBeenReleased(const Notification&);
  void recomputeMap(bool ellipticSolution, bool keepEyeDirection);
  // Adds what the map overlay and the menus draw over the space view now, in its points.
  void addSpaceViewCoverings(std::vector<ui::Rect>& covers) const;
  // The same over the sky view (addSkyMapCoverings).
  void addSkyviewCoverings(std::vector<Skyview::Covering>& covers) const;

  PlaceServices services_;
  Skyview* skyview_ = nullptr;      // owned by the view tree
  SpaceView* spaceView_ = nullptr;  // owned by the view tree
  // What the last space view's finds marked: the next one, made where it left off (the
  // camera is shared), marks them again.
  SpaceViewFinds spaceViewFinds_;
  std::shared_ptr<MenuManager> menuManager_;
  TimeManager* timeManager_ = nullptr;
  SolarSystemCatalog* solarSystemCatalog_ = nullptr;
  MapOverlay* mapOverlay_ = nullptr;  // owned by the view tree
  std::unique_ptr<KeyboardNightVisionCover> keyboardNightVisionCover_;
  ObserverToken skyviewReleased_, spaceviewReleased_;
};

}  // namespace velmora
