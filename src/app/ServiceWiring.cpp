#include "app/ServiceWiring.h"

#include <algorithm>
#include <cmath>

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
  // The angle of a pixel at the map's centre, measured on the projection itself.
  limits.pixelAngle = [] {
    const ProjectionManager& projection = ProjectionManager::sharedManager();
    const double x = projection.viewWidth() / 2, y = projection.viewHeight() / 2, step = 10;
    bool validA = false, validB = false;
    const RaDec a = projection.raDecFromPixel({x, y}, &validA);
    const RaDec b = projection.raDecFromPixel({x + step, y}, &validB);
    if (!validA || !validB) return 0.0f;
    const double c = std::sin(a.de) * std::sin(b.de) + std::cos(a.de) * std::cos(b.de) * std::cos(a.ra - b.ra);
    const double angle = std::acos(std::clamp(c, -1.0, 1.0)) / step;
    return std::isfinite(angle) ? static_cast<float>(angle) : 0.0f;
  };
  // The star disc as the map draws it: its point size (a diameter) for the magnitude.
  limits.drawnRadius = [](float magnitude) {
    if (!std::isfinite(magnitude)) return 0.0f;
    const int index = std::clamp(static_cast<int>(std::lround(magnitude * 255.0f / 16.0f)), 0, 255);
    return ProjectionManager::sharedManager().magnitudeTables().magnitudeToStarSize()[index] / 2;
  };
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
