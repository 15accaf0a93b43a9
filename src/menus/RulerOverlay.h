#pragma once
// The ruler of the sky map: two round handles joined by a line, with the angle between
// the sky directions under the handles written along the line (never upside down). It
// shows while the settings key showRuler is set; a finger within 20 points of a handle
// drags it, everywhere else touches reach the map.
//
//   RulerOverlay(frame, projection)   transparent, covers the map overlay
//   setFrame                          every layout puts the handles back 50 points either
//                                     side of the centre
//   handlePoint1 / handlePoint2       the handles (view points)
//   distanceString                    the angle, "+DD° MM' SS\"", empty while unknown
//   rulerIsDisplayed                  the last value of showRuler
//   pointInside                       a handle of a shown ruler
//   touches*                          a drag follows the previous touch location; a
//                                     cancelled touch ends the drag like a lift
// Main thread only.
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Text.h"
#include "platform/ui/View.h"

namespace velmora {

class ProjectionManager;

class RulerOverlay : public ui::View {
 public:
  static constexpr double kGrabRadius = 20;      // points around a handle that take a finger
  static constexpr double kHandleHalfSpan = 50;  // points from the centre to each handle after a layout

  explicit RulerOverlay(ui::Rect frame, ProjectionManager& projection = sharedProjection());

  ui::Point handlePoint1() const { return handle1_; }
  ui::Point handlePoint2() const { return handle2_; }
  const std::string& distanceString() const { return distanceString_; }
  bool rulerIsDisplayed() const { return rulerIsDisplayed_; }
  bool handleIsMoved(int which) const { return which == 1 ? handle1IsMoved_ : handle2IsMoved_; }
  // The angle at which the text runs along the line (radians, within ±pi/2).
  double textAngle() const;
  static bool handleIsTouched(ui::Point p, ui::Point handle);

  void setFrame(const ui::Rect& frame) override;
  void updateDistanceString();
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;
  bool pointInside(ui::Point p, const ui::Event* event) const override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  static ProjectionManager& sharedProjection();
  graphics::TextAttributes textAttributes() const;
  void endDrag();

  ProjectionManager& projection_;
  ui::Point handle1_, handle2_;
  bool handle1IsMoved_ = false, handle2IsMoved_ = false, rulerIsDisplayed_ = false;
  std::string distanceString_;
  ObserverToken projectionChanged_, showRuler_, nightVision_;
};

}  // namespace velmora
