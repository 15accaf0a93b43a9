#include "skymap/MapMark.h"

#include <cmath>
#include <utility>

#include "services/SettingsManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"
#include "skymap/Skyview.h"

namespace velmora {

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
  GridLineFade::Setup fade{setup.key, setup.alphaSlot, 238 + setup.colour, 146 + setup.colour, 54 + setup.colour};
  fade.fovFactor = false;
  fade_ = std::make_unique<GridLineFade>(owner, fade);
}

MapMark::~MapMark() {
  searchToken_ = ObserverToken();
  stopToken_ = ObserverToken();
  fade_.reset();
}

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

}  // namespace velmora
