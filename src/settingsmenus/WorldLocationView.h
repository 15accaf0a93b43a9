#pragma once
// The world map of the location menu, with the present place marked.
//
// Contents
//   WorldMapPlace             a place on the map: latitude and longitude in degrees, north
//                             and east positive
//   WorldLocationView         the whole map (portrait face): W wide, W/2 high; a touch that
//                             ends on the map makes the touched point the present place
//   PartialWorldLocationView  a strip of the map at the view's height (landscape face), slid
//                             sideways with the place's longitude; takes no touch
//
// The map picture is an equirectangular world twice as wide as high, drawn in the look's
// holo1 colour. Its grid: in a map 512 units wide the equator lies 127.818 units from the
// top and a degree of latitude is 1.41683 units (so the poles sit just inside the edges);
// longitude -180 is the left edge, 0 the centre, 180 the right edge. The bundle's map
// is drawn on the same grid, so the marker meets the coasts.
//
// A touch above latitude 90 or below -90 (the thin band between a pole's line and the
// map's edge) is taken as the pole itself. Main thread only.
#include <memory>

#include "menus/ColoredImageView.h"
#include "platform/ui/Control.h"

namespace velmora {

class MenuAppearanceProxy;

struct WorldMapPlace {
  float lat = 0;
  float lon = 0;
};

// The grid of the map picture, for a map `width` units wide.
struct WorldMapGrid {
  static constexpr double kEquatorUnits = 127.818;  // from the top, of 512
  static constexpr double kUnitsPerDegree = 1.41683;
  // Longitudes past 180 (0..360 stored places) are drawn west of Greenwich.
  static float drawnLongitude(float lon) { return lon > 180 ? lon - 360 : lon; }
  static ui::Point pointFromCoordinates(WorldMapPlace place, double width);
  static WorldMapPlace coordinatesFromPoint(ui::Point point, double width);
};

class WorldLocationView : public ui::Control {
 public:
  explicit WorldLocationView(ui::Rect frame = {});

  void setUserLocation(WorldMapPlace place);
  WorldMapPlace userLocation() const { return userLocation_; }

  ui::Point pointFromCoordinates(WorldMapPlace place) const;
  WorldMapPlace coordinatesFromPoints(ui::Point point) const;

  ColoredImageView& worldMap() const { return *worldMap_; }
  ui::View& userLocationTarget() const { return *userLocationTarget_; }
  ui::View& bottomLineview() const { return *bottomLineview_; }

  void layoutSubviews() override;
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}

 private:
  std::shared_ptr<ColoredImageView> worldMap_;
  std::shared_ptr<ui::View> bottomLineview_, userLocationTarget_;
  WorldMapPlace userLocation_;
};

class PartialWorldLocationView : public ui::Control {
 public:
  explicit PartialWorldLocationView(ui::Rect frame = {});

  void setUserLocation(WorldMapPlace place);
  WorldMapPlace userLocation() const { return userLocation_; }
  // On the map as it lies now (its frame follows the longitude at each layout).
  ui::Point pointFromCoordinates(WorldMapPlace place) const;

  ColoredImageView& worldMap() const { return *worldMap_; }
  ui::View& userLocationTarget() const { return *userLocationTarget_; }
  ui::View& bottomLineview() const { return *bottomLineview_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ColoredImageView> worldMap_;
  std::shared_ptr<ui::View> bottomLineview_, userLocationTarget_;
  WorldMapPlace userLocation_;
};

}  // namespace velmora
