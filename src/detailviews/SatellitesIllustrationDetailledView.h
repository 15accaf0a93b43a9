#pragma once
// The world map heading an artificial satellite's page: the map, the satellite's icon at
// its sub-satellite point, its ground track over one revolution and a ring of dots around
// the region from which it stands above the horizon.
//
// Contents
//   SatellitesIllustrationDetailledView
//     setLongitude(lon, lat)  the sub-satellite point, degrees (east and north positive;
//                             longitudes in -180..180 or 0..360)
//     setVisibilityAngle      the ring's angular radius on the Earth, degrees; 0 or less: none
//     setTrajectory           {nbPoints, latitudes, longitudes (data of floats, degrees)};
//                             anything else, or fewer than 2 points, draws no track
//     pointForLat             degrees -> point of the map (without the vertical shift)
//     verticalShift           the shift of every drawn element, from the satellite's latitude
//     trajectorySegments      the track as polylines, broken where it crosses the 180° meridian
//     ringPoints              the ring's 72 dots, shift included
//     satIconFrame            20 x 20 around the satellite (shift included)
//     neededHeight            160 / 239 on a phone, 246 / 320 on a tablet (portrait / landscape)
//
// The map picture is stretched over `illustration`, whose height is close to half its
// width; the map's own band is W/2 high, so the drawing slides up as the satellite goes
// south, by W/2 - H at the south pole. Main thread only.
#include <memory>
#include <vector>

#include "detailviews/DetailedViewElement.h"

namespace velmora {

class ColoredImageView;

class SatellitesIllustrationDetailledView : public DetailedViewElement {
 public:
  SatellitesIllustrationDetailledView();
  ~SatellitesIllustrationDetailledView() override;

  void setLongitude(float longitude, float latitude);
  float satLat() const { return satLat_; }
  float satLon() const { return satLon_; }
  void setVisibilityAngle(float degrees) { visibilityAngle_ = degrees; }
  float visibilityAngle() const { return visibilityAngle_; }
  void setTrajectory(const Value& trajectory);
  const Value& trajectory() const { return trajectory_; }

  ui::Point pointForLat(double latitude, double longitude) const;
  double verticalShift() const;
  const std::vector<std::vector<ui::Point>>& trajectorySegments() const { return segments_; }
  std::vector<ui::Point> ringPoints() const;
  ui::Rect satIconFrame() const;

  const std::shared_ptr<ui::View>& illustration() const { return illustration_; }
  const std::shared_ptr<ColoredImageView>& worldMap() const { return worldMap_; }
  const std::shared_ptr<ColoredImageView>& satIcon() const { return satIcon_; }

  float neededHeight() const override;
  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  void refreshTrajectoryPath();
  void layoutSatIcon();

  std::shared_ptr<ui::View> illustration_;
  std::shared_ptr<ColoredImageView> worldMap_, satIcon_;
  std::shared_ptr<ui::View> bottomLineView_;
  float satLat_ = 0, satLon_ = 0, visibilityAngle_ = 0;
  Value trajectory_;
  std::vector<std::vector<ui::Point>> segments_;
  bool nightVision_ = false;
};

}  // namespace velmora
