#include "settingsmenus/WorldLocationView.h"

#include <algorithm>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "services/GeolocationManager.h"

namespace velmora {

namespace {

constexpr double kMarkerSide = 6;
constexpr double kLineHeight = 2;

std::shared_ptr<ColoredImageView> makeMap(MenuAppearanceProxy& proxy) {
  auto map = std::make_shared<ColoredImageView>();
  map->setImage(menuImage(idiomImageName("catalogSatelliteMapLandscape")));
  map->setColor(proxy.holo1Color());
  return map;
}

std::shared_ptr<ui::View> makeLine(MenuAppearanceProxy& proxy) {
  auto line = std::make_shared<ui::View>();
  line->setBackgroundColor(proxy.baseColor());
  return line;
}

std::shared_ptr<ui::View> makeMarker(MenuAppearanceProxy& proxy) {
  auto marker = std::make_shared<ui::View>(ui::Rect{0, 0, kMarkerSide, kMarkerSide});
  marker->setBackgroundColor(proxy.actuatorColor());
  marker->setCornerRadius(kMarkerSide / 2);
  return marker;
}

void placeMarker(ui::View& marker, ui::Point at) {
  marker.setFrame({at.x - kMarkerSide / 2, at.y - kMarkerSide / 2, kMarkerSide, kMarkerSide});
}

}  // namespace

// --- grid -------------------------------------------------------------------------------------

ui::Point WorldMapGrid::pointFromCoordinates(WorldMapPlace place, double width) {
  const float lon = drawnLongitude(place.lon);
  const float y = static_cast<float>((kEquatorUnits - kUnitsPerDegree * place.lat) * (width / 512.0));
  return {width * lon / 360.0 + width / 2, y};
}

WorldMapPlace WorldMapGrid::coordinatesFromPoint(ui::Point point, double width) {
  if (width <= 0) return {};
  double lat = (kEquatorUnits - 512.0 * point.y / width) / kUnitsPerDegree;
  // The poles' lines lie a fraction of a unit inside the map's edges: what lies beyond is
  // the pole, not a latitude no place has.
  lat = std::clamp(lat, -90.0, 90.0);
  const double lon = std::clamp(360.0 * (point.x - width / 2) / width, -180.0, 180.0);
  return {static_cast<float>(lat), static_cast<float>(lon)};
}

// --- whole map ----------------------------------------------------------------------------------

WorldLocationView::WorldLocationView(ui::Rect frame) : ui::Control(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  worldMap_ = makeMap(proxy);
  worldMap_->setUserInteractionEnabled(false);
  addSubview(worldMap_);
  bottomLineview_ = makeLine(proxy);
  bottomLineview_->setUserInteractionEnabled(false);
  addSubview(bottomLineview_);
  userLocationTarget_ = makeMarker(proxy);
  userLocationTarget_->setUserInteractionEnabled(false);
  addSubview(userLocationTarget_);
}

void WorldLocationView::setUserLocation(WorldMapPlace place) {
  userLocation_ = place;
  setNeedsLayout();
}

ui::Point WorldLocationView::pointFromCoordinates(WorldMapPlace place) const {
  return WorldMapGrid::pointFromCoordinates(place, bounds().width());
}

WorldMapPlace WorldLocationView::coordinatesFromPoints(ui::Point point) const {
  return WorldMapGrid::coordinatesFromPoint(point, bounds().width());
}

void WorldLocationView::layoutSubviews() {
  const double w = bounds().width();
  worldMap_->setFrame({0, 0, w, w / 2});
  bottomLineview_->setFrame({0, w / 2 - kLineHeight, w, kLineHeight});
  placeMarker(*userLocationTarget_, pointFromCoordinates(userLocation_));
}

void WorldLocationView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (touches.empty()) return;
  const ui::Point at = touches.front()->locationInView(this);
  const ui::Rect b = bounds();
  // A finger that slid off the map before lifting changes nothing.
  if (at.x < b.x() || at.y < b.y() || at.x > b.x() + b.width() || at.y > b.y() + b.height()) return;
  const WorldMapPlace place = coordinatesFromPoints(at);
  GeolocationManager::sharedManager().updatePresentLocationFromMap(place.lat, place.lon);
}

// --- strip --------------------------------------------------------------------------------------

PartialWorldLocationView::PartialWorldLocationView(ui::Rect frame) : ui::Control(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setUserInteractionEnabled(false);
  worldMap_ = makeMap(proxy);
  addSubview(worldMap_);
  bottomLineview_ = makeLine(proxy);
  addSubview(bottomLineview_);
  userLocationTarget_ = makeMarker(proxy);
  addSubview(userLocationTarget_);
}

void PartialWorldLocationView::setUserLocation(WorldMapPlace place) {
  userLocation_ = place;
  setNeedsLayout();
}

ui::Point PartialWorldLocationView::pointFromCoordinates(WorldMapPlace place) const {
  const ui::Rect f = worldMap_->frame();
  const float lon = WorldMapGrid::drawnLongitude(place.lon);
  const float y = static_cast<float>((WorldMapGrid::kEquatorUnits - WorldMapGrid::kUnitsPerDegree * place.lat) *
                                     (f.height() / 256.0));
  return {f.x() + f.width() * lon / 360.0 + f.width() / 2, y};
}

void PartialWorldLocationView::layoutSubviews() {
  const double wv = bounds().width(), hv = bounds().height();
  // The picture at the view's full height, its proportions kept (twice as wide as high
  // when the bundle has none).
  double g = 2 * hv;
  if (const auto& image = worldMap_->image(); image && image->size().height > 0)
    g = image->size().width * hv / image->size().height;
  // The map slides left as the longitude grows: its left edge at the view's left edge for
  // -180, its right edge at the view's right edge for 180.
  const double lon = WorldMapGrid::drawnLongitude(userLocation_.lon);
  worldMap_->setFrame({(wv - g) * (lon + 180) / 360, 0, g, hv});
  bottomLineview_->setFrame({0, hv - kLineHeight, wv, kLineHeight});
  placeMarker(*userLocationTarget_, pointFromCoordinates(userLocation_));
}

}  // namespace velmora
