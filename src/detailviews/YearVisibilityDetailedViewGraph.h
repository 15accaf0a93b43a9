#pragma once
// An object's altitude at local midnight over the months of the map year: January at the
// left edge, December at the right, one dot per half month. Embedded in an object page a
// touch opens the full-screen page; in full screen a draggable cursor with a date dial and
// an altitude dial and a legend naming the best period are added.
//
// Contents
//   YearVisibilityDetailedViewGraph(frame, fullScreenMode)   hidden until it has samples
//   setAltitudesAtMidnight   {altitudes [{altitude (radians), date}] x 24, maximumIndex,
//                            hourOfAltitude}; missing or non-finite samples leave gaps
//   xForMonth / monthForX / yForAltitude   coordinates (picture coordinates)
//   dateForMonth             1 January of the map year + m twelfths of 365 days
//   mapTimeMonth             the month position of a date: day of the year over the year
//   setTargetToMonth         the cursor, interpolated between half-month samples
//   legendText               "Altitudes at midnight" / "Altitudes at %d:00" and the best period
// Main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/GraphCursor.h"
#include "detailviews/GraphDotsAnimation.h"
#include "platform/foundation/Value.h"

namespace velmora {

class GraphDateDial;
class GraphAltitudeDial;
namespace ui {
class Label;
}
namespace graphics {
class Image;
}

class YearVisibilityDetailedViewGraph : public DetailedViewElement {
 public:
  YearVisibilityDetailedViewGraph(const ui::Rect& frame, bool fullScreenMode);
  ~YearVisibilityDetailedViewGraph() override;

  void setAltitudesAtMidnight(const Value& altitudes);
  const Value& altitudesAtMidnight() const { return altitudes_; }
  void setObjectName(const std::string& name) { objectName_ = name; }
  bool staysUnderTheHorizon() const { return staysUnderTheHorizon_; }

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

  double xForMonth(double month) const { return month * curveRect_.size.width / 12; }
  double monthForX(double x) const { return curveRect_.size.width > 0 ? x / (curveRect_.size.width / 12) : 0; }
  double yForAltitude(double altitude) const;
  Date dateForMonth(float month) const;
  // Month position (0..12) of a date in its own year, from the day of the year and the
  // time of day; 31 December stays in December.
  static double mapTimeMonth(Date date);
  const ui::Rect& curveRect() const { return curveRect_; }
  const std::array<std::optional<ui::Point>, 24>& dotPositions() const { return dots_; }
  // Where the dots are drawn now: gliding for 0.4 s after new samples, then dotPositions().
  std::array<std::optional<ui::Point>, 24> drawnDotPositions() const { return dotsAnimation_.positions(dots_); }
  std::string legendText() const;

  void setTargetToMonth(double month);
  bool hasTarget() const { return hasTarget_; }
  ui::Point target() const { return {targetX_, targetY_}; }
  const std::shared_ptr<GraphDateDial>& dateDial() const { return dateDial_; }
  const std::shared_ptr<GraphAltitudeDial>& altitudeDial() const { return altitudeDial_; }
  const std::shared_ptr<ui::Label>& legendLabel() const { return legendLabel_; }
  const std::shared_ptr<graphics::Image>& graphicsImage() const { return graphicsImage_; }

 private:
  void defineDrawingRects();
  void definePointsPosition();
  void createGraphicsImage();
  void setTargetToMapTimeFirstTimeOnly();
  std::optional<double> altitude(int index) const;

  GraphCursorPictures cursorPictures_;  // full screen only
  bool nightVision_, fullScreenMode_;
  Value altitudes_;
  std::string objectName_;
  bool staysUnderTheHorizon_ = true;
  ui::Rect curveRect_, dotsContainerRect_, plusButtonRect_, legendRect_, dateDialRect_, altitudeDialRect_;
  bool targetFirstTimeSetting_ = false, targetIsMoving_ = false, hasTarget_ = false;
  double targetX_ = 0, targetY_ = 0;
  std::array<std::optional<ui::Point>, 24> dots_{};
  GraphDotsAnimation dotsAnimation_;
  std::shared_ptr<graphics::Image> graphicsImage_;
  std::shared_ptr<GraphDateDial> dateDial_;
  std::shared_ptr<GraphAltitudeDial> altitudeDial_;
  std::shared_ptr<ui::Label> legendLabel_;
};

}  // namespace velmora
