/*
 * Builds a tinted silhouette picture and a matching fade from one setup, and works out where on
 * the sky a search should put the mark. The picture and the fade take the same colour and alpha
 * slots, so the two agree. Search notifications reach the owner of the mark through two callbacks,
 * which can pass the userInfo to the static helpers to get a place or an angle.
 */
#include "skymap/MapMark.h"

#include <cmath>
#include <utility>

#include "catalogues/AsteroidCatalog.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "services/SettingsManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/Skyview.h"

namespace velmora {

// Only the pointer setup.key is kept, not a copy of the text, so the string must outlive the mark;
// a literal does.
MapMark::MapMark(OpenGLRenderer& owner, const Setup& setup)
    : owner_(owner), key_(setup.key), image_(std::make_unique<DynamicImageRenderer>()) {
  image_->setSilhouetteImageName(setup.image);
  image_->setColorR(OpenGLRenderer::mapAppearanceValue(238 + setup.colour));
  image_->setColorG(OpenGLRenderer::mapAppearanceValue(146 + setup.colour));
  image_->setColorB(OpenGLRenderer::mapAppearanceValue(54 + setup.colour));
  image_->setColorA(OpenGLRenderer::mapAppearanceValue(setup.alphaSlot));
  image_->setWidth(setup.width);
  image_->setHeight(setup.height);
  image_->setInsertionPoint({{0, 0, 0}});
  // The three slots shift together: a colour of 7 gives 245, 153 and 61.
  GridLineFade::Setup fade{setup.key, setup.alphaSlot, 238 + setup.colour, 146 + setup.colour, 54 + setup.colour};
  fade.fovFactor = false;
  fade_ = std::make_unique<GridLineFade>(owner, fade);
}

MapMark::~MapMark() {
  // The observers go before the fade, so that no search callback can reach a fade already
  // destroyed.
  searchToken_ = ObserverToken();
  stopToken_ = ObserverToken();
  fade_.reset();
}

// Both callbacks are called unchecked and must not be empty; what they capture must stay valid
// while the tokens are held. A second call replaces both observers.
void MapMark::observeMapSearch(std::function<void(const Value& userInfo)> requested, std::function<void()> stopped) {
  NotificationCenter& centre = NotificationCenter::defaultCenter();
  searchToken_ =
      centre.addObserver(kMapSearchRequested, nullptr,
                         [requested = std::move(requested)](const Notification& n) { requested(n.userInfo); });
  stopToken_ = centre.addObserver(kMapSearchRequestStop, nullptr,
                                  [stopped = std::move(stopped)](const Notification&) { stopped(); });
}

void MapMark::setKey(bool on) { owner_.settingsManager().setBool(key_, on); }

float MapMark::angleOf(const Value& userInfo, const char* key) {
  const double v = userInfo[key].toDouble(0);
  return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
}

std::optional<RaDec> MapMark::placeOfMovingObject(const Value& object) {
  if (!object.isDictionary() || !object["index"].isNumber()) return std::nullopt;
  const std::string kind = object["kind"].toString();
  const std::int64_t index = object["index"].toInteger(-1);
  // A missing index reads as -1 and fails here too; the upper bound keeps the casts below from
  // changing the value.
  if (index < 0 || index > 0x7FFFFFFF) return std::nullopt;
  Value now;
  if (kind == "P")
    now = SolarSystemCatalog::sharedCatalog().planetForIndex(static_cast<std::uint32_t>(index));
  else if (kind == "K")
    now = CometCatalog::sharedCatalog().cometForIndex(static_cast<std::int32_t>(index));
  else if (kind == "A")
    now = AsteroidCatalog::sharedCatalog().asteroidForIndex(static_cast<std::int32_t>(index));
  else
    return std::nullopt;
  // The NAN defaults make a missing coordinate fail the finite test instead of passing as 0.
  const double ra = now["rightAscension"].toDouble(NAN), de = now["declination"].toDouble(NAN);
  if (!std::isfinite(ra) || !std::isfinite(de)) return std::nullopt;
  return RaDec{static_cast<float>(ra), static_cast<float>(de)};
}

std::optional<RaDec> MapMark::searchedPlace(const Value& userInfo) {
  // A moving object without a usable place falls through to the coordinates carried by the search.
  if (std::optional<RaDec> moving = placeOfMovingObject(userInfo["searchedObject"])) return moving;
  const Value &ra = userInfo["rightAscension"], &de = userInfo["declination"];
  if (!ra.isNumber() || !de.isNumber() || !std::isfinite(ra.toDouble()) || !std::isfinite(de.toDouble()))
    return std::nullopt;
  return RaDec{static_cast<float>(ra.toDouble()), static_cast<float>(de.toDouble())};
}

}  // namespace velmora
