#pragma once
// The thumb wheel of the time slider: graduations that the finger drags left and right
// and that a fling sets spinning at a constant speed (no friction). It turns the motion
// into one number, its phase in points (positive to the right), and hands every new
// phase to its delegate. A spinning wheel advances when it is drawn.
//
//   FlyWheelView(frame)            160 x 50 points until its owner sets the frame
//   phase / setPhase / resetPhase  the accumulated phase; setting it calls nobody
//   wheelSpeed                     points per second while it spins, 0 when still
//   startWheel / stopWheel         the 0.011 s spin timer
//   turnBy(points)                 a mouse wheel's turn: a spin stops, the phase moves on by
//                                  that much and the delegate hears it, as after a slow drag
//   touches*                       slow moves drive the phase directly; a release at
//                                  500 points/s or more flings (speed += finger / 30);
//                                  a finger resting 0.1 s stops a spin; a cancelled
//                                  touch ends the gesture without a fling
// The owner stops the wheel before it lets it go. Main thread only.
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Path.h"
#include "platform/ui/View.h"

namespace velmora {

class FlyWheelView;

class FlyWheelViewDelegate {
 public:
  // `phase`: the wheel's accumulated phase in points (not a step).
  virtual void flywheelHasMovedBy(FlyWheelView& wheel, float phase) = 0;

 protected:
  ~FlyWheelViewDelegate() = default;
};

class FlyWheelView : public ui::View {
 public:
  static constexpr double kSpinInterval = 0.011;  // seconds between spin steps
  static constexpr double kRestToStop = 0.1;      // seconds a resting finger takes to stop a spin
  static constexpr float kFlingSpeed = 500;       // points per second
  static constexpr float kMaxForwardStep = 24;    // points per drawing, forward only

  explicit FlyWheelView(ui::Rect frame);
  ~FlyWheelView() override;

  void setDelegate(FlyWheelViewDelegate* delegate) { delegate_ = delegate; }
  float phase() const { return phase_; }
  void setPhase(float phase);
  void resetPhase() { setPhase(0); }
  float wheelSpeed() const { return wheelSpeed_; }
  float fingerSpeed() const { return fingerSpeed_; }
  bool isSpinning() const { return animationTimer_ != nullptr; }
  void startWheel();
  void stopWheel();
  void turnBy(float points);

  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  void refreshTimerAction();
  void startSliderStopTimer();
  void stopSliderStopTimer();

  FlyWheelViewDelegate* delegate_ = nullptr;
  std::shared_ptr<Timer> animationTimer_, sliderStopTimer_;
  graphics::Path graduationPath_;
  float wheelSpeed_ = 0, phase_ = 0, fingerSpeed_ = 0, lastTouchPosition_ = 0;
  double lastTouchTime_ = 0, lastDisplayTime_ = 0;
  bool flywheelIsRunning_ = true;
};

}  // namespace velmora
