#pragma once
// The altitude of one sky object over 24 hours of local clock time, midnight in the
// middle and noon at both edges, over shaded bands of day, the three twilights and night.
// Embedded in an object page it shows the bands, the axes and 24 hourly dots, and a
// touch asks the page for the full-screen page; in full screen it adds the Sun's and the
// Moon's paths, twilight ticks, a draggable cursor with hour, azimuth and altitude dials
// and a legend of the set and rise times.
//
// Contents
//   VisibilityDetailedViewGraph(frame, fullScreenMode)   hidden until it has samples
//   setRiseAndSetTimes       {altOrbit, azOrbit (radians, the hourly samples of the night, noon
//                            to noon, that holds the map time: sample k at the clock hour k + 1
//                            hours after the map time's), altOrbitEdges, azOrbitEdges (the hour
//                            before the first and after the last, for the cursor), neverVisible};
//                            the dots move, missing or non-finite samples leave gaps
//   setTwilights             {sunSetTime, sunRiseTime, civil..., nautical..., astronomical...}
//                            of the graph's night (RiseSetComputer::twilightsOfNight): a pair counts
//                            when both dates exist; each edge at the clock's reading at its instant,
//                            a pair absent while a deeper one is present spans the night; bands at
//                            the next setFrame
//   xForHour / hourForX / yForAltitude   the graph's coordinates (picture coordinates)
//   twilightBands            the nine bands with their alphas, empty ones left out
//   sunPath / moonPath       full screen: the Sun's and the Moon's altitudes over the same night
//   setTargetToHour          the cursor at a clock hour (or an hour relative to midnight)
//   cursorText               "%dh%dm" of the cursor
//   fullScreenContent        a full-screen page with copies of the data
// Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/GraphCursor.h"
#include "detailviews/GraphDotsAnimation.h"
#include "platform/foundation/Value.h"

namespace velmora {

class GraphHourDial;
class GraphAzimuthDial;
class GraphAltitudeDial;
namespace ui {
class Label;
}
namespace graphics {
class Image;
}

class VisibilityDetailedViewGraph : public DetailedViewElement {
 public:
  struct Band {
    ui::Rect rect;  // picture coordinates
    double alpha;
  };

  VisibilityDetailedViewGraph(const ui::Rect& frame, bool fullScreenMode);
  ~VisibilityDetailedViewGraph() override;

  void setRiseAndSetTimes(const Value& times);
  const Value& riseAndSetTimes() const { return riseAndSetTimes_; }
  void setTwilights(const Value& twilights);
  const Value& twilights() const { return twilights_; }
  void setObjectName(const std::string& name) { objectName_ = name; }
  const std::string& objectName() const { return objectName_; }
  bool fullScreenMode() const { return fullScreenMode_; }

  float neededHeight() const override { return 200; }
  std::shared_ptr<ui::ViewController> fullScreenContent() override;
  void setFrame(const ui::Rect& frame) override;
  void setHidden(bool hidden) override;
  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

  // --- geometry (picture coordinates: add curveRect's origin for the view's) ---------------
  double xForHour(double hour) const;
  double hourForX(double x) const;
  double yForAltitude(double altitude) const;
  const ui::Rect& curveRect() const { return curveRect_; }
  const ui::Rect& dotsContainerRect() const { return dotsContainerRect_; }
  std::vector<Band> twilightBands() const;
  // Full screen: the Sun's and the Moon's paths, 27 points an hour apart on the local clock
  // from an hour before the night's opening noon (picture coordinates); empty otherwise.
  const std::vector<ui::Point>& sunPath() const { return sunPath_; }
  const std::vector<ui::Point>& moonPath() const { return moonPath_; }
  // Dot k's centre in view coordinates; none for a missing or non-finite sample.
  const std::array<std::optional<ui::Point>, 24>& dotPositions() const { return dots_; }
  // Where the dots are drawn now: gliding for 0.4 s after new samples, then dotPositions().
  std::array<std::optional<ui::Point>, 24> drawnDotPositions() const { return dotsAnimation_.positions(dots_); }
  // The clock hour of the map time (0..24, seconds included) when the graph was made.
  double hourNowOrigin() const { return hourNowOrigin_; }

  // --- cursor ---------------------------------------------------------------------------------
  void setTargetToHour(double hour);
  bool hasTarget() const { return hasTarget_; }
  ui::Point target() const { return {targetX_, targetY_}; }
  std::string cursorText() const;
  const std::shared_ptr<GraphHourDial>& hourDial() const { return hourDial_; }
  const std::shared_ptr<GraphAzimuthDial>& azimuthDial() const { return azimuthDial_; }
  const std::shared_ptr<GraphAltitudeDial>& altitudeDial() const { return altitudeDial_; }
  const std::shared_ptr<ui::Label>& legendLabel() const { return legendLabel_; }
  const std::shared_ptr<graphics::Image>& graphicsImage() const { return graphicsImage_; }

 private:
  struct TwilightHours {
    bool present = false;
    double set = 0, rise = 0;  // the clock's readings, hours from the night's midnight (-12..12)
  };
  void defineDrawingRects();
  void definePointsPosition();
  void computeSunAndMoonAltitudes(Date now);
  void computeSunAndMoonPath();
  void createGraphicsImage();
  void updateLegendLabel();
  void setTargetToMapTimeFirstTimeOnly();
  std::optional<double> sample(const char* key, int index) const;
  double nightHourOf(Date date) const;

  GraphCursorPictures cursorPictures_;  // full screen only
  bool nightVision_;
  bool fullScreenMode_;
  Value riseAndSetTimes_, twilights_;
  std::string objectName_;
  std::optional<Date> moonRiseTime_, moonSetTime_;
  ui::Rect curveRect_, dotsContainerRect_, plusButtonRect_, legendRect_;
  std::array<ui::Rect, 3> dialRects_{};
  // Sun, civil, nautical, astronomical.
  std::array<TwilightHours, 4> twilightHours_{};
  double hourNowOrigin_ = 0;
  Date nightMidnight_ = 0;  // the midnight of the night the graph shows (the map time's)
  bool targetFirstTimeSetting_ = false, targetIsMoving_ = false, hasTarget_ = false;
  double targetHour_ = 0;  // the cursor's clock hour
  double targetX_ = 0, targetY_ = 0;
  std::array<std::optional<ui::Point>, 24> dots_{};
  GraphDotsAnimation dotsAnimation_;
  static constexpr int kPathHours = 27;
  std::vector<double> sunAltitudes_, moonAltitudes_;  // degrees, the night's kPathHours clock hours (full screen)
  std::vector<ui::Point> sunPath_, moonPath_;         // picture coordinates
  std::shared_ptr<graphics::Image> graphicsImage_;
  std::shared_ptr<GraphHourDial> hourDial_;
  std::shared_ptr<GraphAzimuthDial> azimuthDial_;
  std::shared_ptr<GraphAltitudeDial> altitudeDial_;
  std::shared_ptr<ui::Label> legendLabel_;
};

// Cubic Bézier segments through the points, tangents along the neighbours' chord; empty for
// no points. Shared by the graphs that draw smooth paths.
void addSmoothGraphPath(graphics::Context& context, const std::vector<ui::Point>& points);

}  // namespace velmora
