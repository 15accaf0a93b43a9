#pragma once
// One visible pass of an artificial satellite as a sky track: azimuth along the width
// (north-west at both edges, north at W/8), altitude 0° to 90° upward, a dot per computed
// step, the Sun where it stands at the start of the pass when it is up, and a two-line
// legend with the rise time and the duration.
//
// Contents
//   setTrajectory     a pass of the satellites computer: {altitudes, azimuths (data of floats,
//                     degrees), sunAltitude, sunAzimuth (degrees, -180..180), risingDate,
//                     visibilityTime (s)}; steps that do not parse are left out
//   pointForAltAz     degrees -> view point; azimuths are brought into 0..360 first
//   durationString    "1 hour 2 minutes", "5 minutes"
//   sunIconFrame      25 x 25 around the Sun, or the zero rect when the Sun is down or unknown
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"
#include "platform/foundation/Value.h"

namespace velmora {

namespace ui {
class Label;
}

class SatellitePassageGraphDetailedView : public DetailedViewElement {
 public:
  explicit SatellitePassageGraphDetailedView(const ui::Rect& frame = {});
  ~SatellitePassageGraphDetailedView() override;

  void setTrajectory(const Value& pass);
  const Value& trajectory() const { return trajectory_; }
  float neededHeight() const override { return 240; }
  void setFrame(const ui::Rect& frame) override;
  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  ui::Point pointForAltAz(double altitude, double azimuth) const;
  static std::string durationString(double seconds);
  const ui::Rect& sunIconFrame() const { return sunIconFrame_; }
  // The points of the track that get a dot (the first step gets none), view coordinates.
  std::vector<ui::Point> trackPoints() const;
  const std::shared_ptr<ui::Label>& legendLabel() const { return legendLabel_; }

 private:
  void layoutSunIcon();
  void setLegend();

  bool nightVision_;
  std::shared_ptr<graphics::Image> sunIcon_;  // null: the Sun is drawn
  Value trajectory_;
  std::vector<float> altitudes_, azimuths_;
  ui::Rect sunIconFrame_;
  std::shared_ptr<ui::Label> legendLabel_;
};

}  // namespace velmora
