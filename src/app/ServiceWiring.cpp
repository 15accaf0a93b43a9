#include "app/ServiceWiring.h"

#include "catalogues/SkyHorizon.h"
#include "catalogues/TouchedObjectSearch.h"
#include "content/share/VelmoraShareMapImageSource.h"
#include "detailviews/ObjectPageMakers.h"
#include "ephemeris/SolarSystemComputer.h"
#include "menus/MapOverlay.h"
#include "menus/MenuAppearanceProxy.h"
#include "projection/ProjectionManager.h"
#include "reader/BookReader.h"
#include "services/TimeManager.h"
#include "skymap/SkyviewAnimation.h"
#include "stories/Animator.h"
#include "telescope/OpticsManager.h"

namespace velmora {

void wireSharedServices() {
  // Every solar-system computer follows the map time (the place: the stored present
  // location, which the geolocation manager keeps).
  SolarSystemEnvironment environment;
  environment.mapDate = [] { return TimeManager::sharedManager().date(); };
  SolarSystemComputer::setEnvironment(std::move(environment));

  SkyHorizon::setSharedProvider([]() -> const SkyHorizon* { return &ProjectionManager::sharedManager(); });
  TouchedObjectSearch::MapLimits limits;
  limits.maximumDisplayedMagnitude = [] { return ProjectionManager::sharedManager().maximumDisplayedMagnitude(); };
  limits.starMagnitudeLimitForSelection = [] {
    return ProjectionManager::sharedManager().starMagnitudeLimitForSelection();
  };
  limits.fov = [] { return ProjectionManager::sharedManager().fov(); };
  TouchedObjectSearch::setMapLimits(std::move(limits));

  ProjectionManager::setSharedEyepieceServices(&OpticsManager::sharedManager().eyepieceOptics(),
                                               [] { return MenuAppearanceProxy::proxy().menuItemsMargin(); });

  // The sky view plays the stories' animations with their animator.
  SkyviewAnimation::setFactory([](const std::string& bookFolder) { return std::make_unique<Animator>(bookFolder); });

  // The sky map shows shared photos through the photo-sharing client.
  VelmoraShareImageSource::setShared(&VelmoraShareMapImageSource::shared());

  // The map overlay's story readers.
  MapOverlay::setBookReaderFactory([](ui::Rect frame, const std::string& folder) -> std::shared_ptr<BookReaderView> {
    return BookReader::create(frame, folder);
  });
  installObjectPageMakers();
}

}  // namespace velmora
