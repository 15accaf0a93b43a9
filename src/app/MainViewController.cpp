#include "app/MainViewController.h"

#include "analytics/Analytics.h"
#include "app/KeyboardNightVisionCover.h"
#include "app/MapCoverings.h"
#include "browser/CatalogBrowser.h"
#include "catalogues/SolarSystemCatalog.h"
#include "content/CentralProductManager.h"
#include "content/ExtensionsProductManager.h"
#include "content/share/VelmoraSharePhotoSlider.h"
#include "menus/IconContainer.h"
#include "menus/MapOverlay.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/TimeAndDistanceOverlay.h"
#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "projection/SpaceProjectionManager.h"
#include "services/AttitudeManager.h"
#include "services/Reachability.h"
#include "services/SettingsManager.h"
#include "settingsmenus/SettingsMenus.h"
#include "shopmenus/ShopMenus.h"
#include "skymap/Skyview.h"
#include "spaceview/SpaceView.h"
#include "telescope/ConnectionManager.h"
#include "telescope/TelescopeMenus.h"

namespace velmora {

namespace {
std::function<void(const std::string&)>& startupTrace() {
  static auto& trace = *new std::function<void(const std::string&)>();
  return trace;
}
}  // namespace

void MainViewController::setStartupTrace(std::function<void(const std::string&)> trace) {
  startupTrace() = std::move(trace);
}

void MainViewController::trace(const std::string& step) {
  if (startupTrace()) startupTrace()(step);
}

MainViewController::PlaceServices MainViewController::defaultPlaceServices() {
  PlaceServices s;
  // Its creation reads the stored places, asks for location authorisation and
  // starts the heading.
  s.attachGeolocation = [](MainViewController& c) { GeolocationManager::sharedManager().addObserver(&c); };
  s.detachGeolocation = [](MainViewController& c) { GeolocationManager::sharedManager().removeObserver(&c); };
  // Its creation starts the magnetometer and the device-motion updates.
  s.createAttitude = [] { AttitudeManager::sharedManager(); };
  s.createReachability = [] { Reachability::sharedReachability().setNetworkStatusNotificationsEnabled(true); };
  s.startGeolocation = [] { GeolocationManager::sharedManager().startGeolocation(); };
  s.startAttitudeEvents = [] { AttitudeManager::sharedManager().startEvents(); };
  s.pauseAttitudeEvents = [] { AttitudeManager::sharedManager().pauseEvents(); };
  return s;
}

MainViewController::MainViewController(PlaceServices services) : services_(std::move(services)) {
  trace("MainViewController");
  // Menus first: they are a child controller whose view goes on top of the stack.
  menuManager_ = std::make_shared<MenuManager>();
  addChildViewController(menuManager_);
  menuManager_->setViewModeDelegate(this);
  registerCatalogBrowser(*menuManager_);
  registerSettingsMenus(*menuManager_);
  registerTelescopeMenus(*menuManager_);
  registerShopMenus(*menuManager_);
  // Esc on a computer closes what the menus have open, one thing a press, then the map's
  // ring of tools, then the story being read (as its own close control does).
  std::weak_ptr<MenuManager> menus = menuManager_;
  ui::Application::shared().setBackHandler([this, menus] {
    auto shown = menus.lock();
    if (shown && shown->backOut()) return true;
    SkyMapTools* tools = skyview_ ? skyview_->mapTargetTools() : nullptr;
    if (tools && tools->close()) return true;
    return mapOverlay_ && mapOverlay_->closeBookReader();
  });
  trace("MenuManager");

  timeManager_ = &TimeManager::sharedManager();
  timeManager_->addObserver(this);
  trace("TimeManager");

  if (services_.attachGeolocation) services_.attachGeolocation(*this);
  trace("GeolocationManager");

  solarSystemCatalog_ = &SolarSystemCatalog::sharedCatalog();
  solarSystemCatalog_->refreshEphemeris();
  trace("SolarSystemCatalog");

  if (services_.createAttitude) services_.createAttitude();
  trace("AttitudeManager");

  ConnectionManager::sharedManager();
  trace("ConnectionManager");

  if (services_.createReachability) services_.createReachability();
  trace("Reachability");

  CentralProductManager::sharedManager().extensionsProductManager().requestProducts();
  trace("ExtensionsProductManager");
  // The stories that come with the program are listed and played like downloaded ones,
  // with or without the content server.
  CentralProductManager::sharedManager().storiesProductManager().installBundledStories();

  Analytics& analytics = Analytics::sharedInstance();
  analytics.setDispatchInterval(120.0);
  analytics.setTrackUncaughtExceptions(true);
  analytics.trackerWithTrackingId(kTrackingIdentifier);
  trace("Analytics");

  auto& center = NotificationCenter::defaultCenter();
  skyviewReleased_ = center.addObserver(kSkyviewHasBeenReleased, nullptr,
                                        [this](const Notification& n) { skyViewHasBeenReleased(n); });
  spaceviewReleased_ = center.addObserver(kSpaceviewHasBeenReleased, nullptr,
                                          [this](const Notification& n) { spaceViewHasBeenReleased(n); });
  trace("ReleaseNotifications");
}

MainViewController::~MainViewController() {
  if (spaceView_) spaceView_->setCoverings({});
  if (skyview_) skyview_->setCoverings({});
  ui::Application::shared().setAfterLayout(nullptr);
  skyviewReleased_.reset();
  spaceviewReleased_.reset();
  keyboardNightVisionCover_.reset();
  if (timeManager_) timeManager_->removeObserver(this);
  if (services_.detachGeolocation) services_.detachGeolocation(*this);
  if (menuManager_) menuManager_->setViewModeDelegate(nullptr);
  ui::Application::shared().setBackHandler(nullptr);
  ui::Application::shared().setDefaultTypingTarget(nullptr);
}

void MainViewController::loadView() {
  ui::Rect bounds = ui::Screen::main().bounds();
  auto root = std::make_shared<ui::View>(bounds);
  root->setBackgroundColor(graphics::Color::black());
  setView(root);
  bounds = root->bounds();

  // Without OpenGL ES the screen still comes up, with the overlay and menus over black.
  if (auto sky = Skyview::create(bounds)) {
    root->addSubview(sky);
    skyview_ = sky.get();
  }
  trace("Skyview");

  auto overlay = std::make_shared<MapOverlay>(bounds);
  root->addSubview(overlay);
  mapOverlay_ = overlay.get();
  mapOverlay_->setDelegate(this);
  if (skyview_) skyview_->setMapTargetTools(mapOverlay_->mapTargetToolsSkyView());
  trace("MapOverlay");

  keyboardNightVisionCover_ = std::make_unique<KeyboardNightVisionCover>();
  mapOverlay_->setHidden(false);
  SettingsManager::sharedManager().setObject(kMapDisplayMode, Value("skyview"));

  auto& menus = menuManager_->view();
  menus->setFrame(bounds);
  root->addSubview(menus);
  // The shared photos' strip; the photo-sharing client is made when it first shows.
  menuManager_->menuContainer().setPhotoSliderContainer(std::make_shared<VelmoraShareSliderContainer>());
  trace("MenuManagerView");
  // The sky map's names keep off what the overlay and the menus draw over it.
  if (skyview_) skyview_->setCoverings([this](std::vector<Skyview::Covering>& covers) { addSkyviewCoverings(covers); });
  // What covers the map changes as the overlay and the menus are laid out (the icon bar
  // back after a help, a story's buttons): the map draws again when its names' last
  // layout no longer keeps off them.
  ui::Application::shared().setAfterLayout([this] {
    if (skyview_) skyview_->redrawIfCoveringsMoved();
  });

  if (services_.startAttitudeEvents) services_.startAttitudeEvents();
  trace("AttitudeEvents");
}

void MainViewController::viewWillAppear(bool) {
  if (SettingsManager::sharedManager().objectForKey(kPresentLocationKey).isNull()) {
    debugLine("no place stored: the location source is asked for one");
    if (services_.startGeolocation) services_.startGeolocation();
  }
}

void MainViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  if (mapOverlay_ && isViewLoaded()) mapOverlay_->setFrame(view()->bounds());
}

void MainViewController::spaceViewRequested() {
  if (!skyview_) return;
  if (services_.pauseAttitudeEvents) services_.pauseAttitudeEvents();
  NotificationCenter::defaultCenter().post(kViewModeWillChangeToSpaceview, nullptr);
  // The view tree is the only owner: the sky view goes when the tree lets go of it,
  // and its release notification brings the space view.
  Skyview* leaving = skyview_;
  skyview_ = nullptr;
  leaving->removeFromSuperview();
}

void MainViewController::skyViewRequested() {
  if (!spaceView_) return;
  NotificationCenter::defaultCenter().post(kViewModeWillChangeToSkyview, nullptr);
  spaceView_->stopAnimationTimer();
  spaceViewFinds_ = spaceView_->finds();
  SpaceView* leaving = spaceView_;
  spaceView_ = nullptr;
  leaving->removeFromSuperview();
}

void MainViewController::skyViewHasBeenReleased(const Notification&) {
  // A sky view that was never shown here (or a stray notification while a main
  // view is up) must not stack a second main view.
  if (!isViewLoaded() || skyview_ || spaceView_) return;
  auto space = SpaceView::create(view()->bounds());
  if (!space) return;
  space->replayFinds(spaceViewFinds_);
  view()->insertSubviewBelow(space, mapOverlay_);
  spaceView_ = space.get();
  // The space view's names keep off what the overlay and the menus draw over it.
  spaceView_->setCoverings([this](std::vector<ui::Rect>& covers) { addSpaceViewCoverings(covers); });
  SettingsManager::sharedManager().setObject(kMapDisplayMode, Value("spaceview"));
}

void MainViewController::addSpaceViewCoverings(std::vector<ui::Rect>& covers) const {
  if (!spaceView_) return;
  // The overlay's texts (the scale's legend at the top right, the time at the top left) and
  // the scale slider along the right edge.
  if (mapOverlay_ && !mapOverlay_->isHidden()) {
    if (const TimeAndDistanceOverlay* texts = mapOverlay_->timeAndDistanceOverlay(); texts && !texts->isHidden())
      for (const ui::Rect& r : texts->textFrames()) covers.push_back(texts->convertRectTo(r, spaceView_));
    const ui::View* slider = mapOverlay_->spaceViewSlider();
    if (slider && !slider->isHidden() && !mapOverlay_->spaceSliderIsHidden())
      covers.push_back(slider->convertRectTo(slider->bounds(), spaceView_));
  }
  // The icons of the menus' icon bar on display.
  if (menuManager_ && menuManager_->isViewLoaded() && !menuManager_->view()->isHidden()) {
    const IconContainer& bar = menuManager_->menuContainer().iconContainer();
    const ui::Rect icons = bar.shownIconsFrame();
    if (!icons.isEmpty()) covers.push_back(bar.convertRectTo(icons, spaceView_));
  }
}

void MainViewController::addSkyviewCoverings(std::vector<Skyview::Covering>& covers) const {
  if (skyview_) addSkyMapCoverings(mapOverlay_, menuManager_.get(), *skyview_, covers);
}

void MainViewController::spaceViewHasBeenReleased(const Notification&) {
  if (!isViewLoaded() || skyview_ || spaceView_) return;
  // The new sky view's layers register their field-of-view factors afresh.
  FOVComputer::sharedComputer().clear();
  auto sky = Skyview::create(view()->bounds());
  if (!sky) return;
  sky->setMapTargetTools(mapOverlay_->mapTargetToolsSkyView());
  view()->insertSubviewBelow(sky, mapOverlay_);
  skyview_ = sky.get();
  skyview_->setCoverings([this](std::vector<Skyview::Covering>& covers) { addSkyviewCoverings(covers); });
  SettingsManager::sharedManager().setObject(kMapDisplayMode, Value("skyview"));
  if (services_.startAttitudeEvents) services_.startAttitudeEvents();
}

void MainViewController::timeManagerRequestMapComputing(TimeManager&, Date, int mode) {
  recomputeMap(mode == TimeManager::kTimeModeFastTime, mode == TimeManager::kTimeModeRealTime);
}

void MainViewController::geolocationManagerHasUpdatedPresentLocation(GeolocationManager&, const Value&) {
  // A new place never re-points the map.
  recomputeMap(false, false);
}

void MainViewController::recomputeMap(bool ellipticSolution, bool keepEyeDirection) {
  ProjectionManager& projection = ProjectionManager::sharedManager();
  solarSystemCatalog_->updateSolarSystem(ellipticSolution);
  // Read before anything moves: in real time the map keeps pointing at the same
  // right ascension and declination while the sky turns.
  RaDec eye = projection.eyeViewEq();
  projection.refreshAfterTimeChange();
  SpaceProjectionManager::sharedManager().computeProjectionMatrices();
  solarSystemCatalog_->refreshEphemeris();
  if (skyview_) {
    if (keepEyeDirection) projection.setEyeViewEq(eye);
    skyview_->refreshAfterTimeChange();
  } else if (spaceView_) {
    spaceView_->refreshAfterTimeChange();
  }
}

}  // namespace velmora
