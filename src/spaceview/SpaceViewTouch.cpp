// Touch navigation of the space view: one finger turns the camera around its target,
// two fingers (or the mouse wheel) move it nearer or farther (switching scale at the
// limits), a one-finger double tap flies back to the view of the inner solar system and
// a short still tap selects the solar-system body under the finger, in every view mode.
#include <algorithm>
#include <cmath>

#include "projection/SpaceProjectionManager.h"
#include "skymap/TouchSpeed.h"
#include "spaceview/SolarSystemObjectManager.h"
#include "spaceview/SpaceView.h"

namespace velmora {

namespace {
constexpr float kSlowestDrag = 6.0f;     // points per second
constexpr float kFastestDrag = 1500.0f;  // points per second
constexpr double kShortestTap = 0.08;    // seconds
constexpr double kLongestTap = 0.9;      // seconds
}  // namespace

void SpaceView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  const std::size_t n = touches.size();
  const int t = touches.empty() ? 0 : touches.front()->tapCount();
  if (touchState_ == kTouchOneFinger) {
    touchState_ = kTouchTwoFingers;
  } else if (touchState_ == kTouchIdle) {
    if (n == 2 && t == 2) {
      touchState_ = kTouchTwoFingersDoubleTap;
    } else if (n == 2 && t == 1) {
      touchState_ = kTouchTwoFingers;
    } else if (n == 1 && t == 2) {
      fullZoomOut();
      touchState_ = kTouchDoubleTapDone;
    } else if (n == 1 && t == 1) {
      touchState_ = kTouchOneFinger;
    }
  }
  touchtStartTime_ = event.timestamp();
}

void SpaceView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  hasMoved_ = true;
  if (touches.empty()) return;
  switch (touchState_) {
    case kTouchTwoFingers: pinchAndZoom(touches); break;
    case kTouchOneFinger: {
      TouchSpeed s = speed(*touches.front());
      if (s.magnitude >= kSlowestDrag && s.magnitude <= kFastestDrag) mapMove(*touches.front());
      break;
    }
    case kTouchIdle:
      mapMove(*touches.front());
      touchState_ = kTouchOneFinger;
      break;
    default: break;
  }
}

void SpaceView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  const std::size_t n = touches.size();
  switch (touchState_) {
    case kTouchOneFinger: {
      const double held = event.timestamp() - touchtStartTime_;
      if (held > kShortestTap && held < kLongestTap && !hasMoved_ && !touches.empty())
        processSingleTap(*touches.front());
      touchState_ = kTouchIdle;
      break;
    }
    case kTouchTwoFingers:
    case kTouchTwoFingersDoubleTap:
      if (n == 2)
        touchState_ = kTouchIdle;
      else if (n == 1)
        touchState_ = kTouchOneFinger;  // the finger left down drags on
      break;
    case kTouchDoubleTapDone:
      if (n == 1 || n == 2) touchState_ = kTouchIdle;
      break;
    default: break;
  }
  hasMoved_ = false;
}

void SpaceView::touchesCancelled(const ui::TouchSet&, const ui::Event&) {
  // No lift follows a cancel: without this the next touch would be read as the
  // second finger of a gesture that is long gone.
  touchState_ = kTouchIdle;
  hasMoved_ = false;
}

TouchSpeed SpaceView::speed(const ui::Touch& touch) { return touchSpeed(touch, this, lastTouchedTimestamp_); }

void SpaceView::mapMove(const ui::Touch& touch) {
  ui::Point previous = touch.previousLocationInView(this), current = touch.locationInView(this);
  projectionManager_->moveEyeViewByPixelsDX(float(current.x - previous.x), float(previous.y - current.y), current);
  dispatchEyeViewChange();
  updateViewsAfterTouch();
}

bool SpaceView::animationAllowsTouch() {
  if (!animationTimer_) return true;
  if (!animationCanBeInterruptedByTouches_) return false;
  stopAnimationTimer();
  return true;
}

void SpaceView::pinchAndZoom(const ui::TouchSet& touches) {
  if (!animationAllowsTouch()) return;
  if (touches.size() < 2) return;
  const ui::Touch& a = *touches[0];
  const ui::Touch& b = *touches[1];
  ui::Point a0 = a.previousLocationInView(this), a1 = a.locationInView(this);
  ui::Point b0 = b.previousLocationInView(this), b1 = b.locationInView(this);
  const double previousDistance = std::hypot(double(a0.x) - b0.x, double(a0.y) - b0.y);
  const double currentDistance = std::hypot(double(a1.x) - b1.x, double(a1.y) - b1.y);
  zoomByFactor(previousDistance / currentDistance);
}

bool SpaceView::scrollWheel(const ui::WheelInput& wheel) {
  if (!std::isfinite(wheel.dy) || wheel.dy == 0) return true;
  if (!animationAllowsTouch()) return true;
  const double notches = std::clamp(wheel.dy, -kMostWheelNotches, kMostWheelNotches);
  zoomByFactor(std::pow(kWheelZoomStep, notches));
  return true;
}

void SpaceView::zoomByFactor(double factor) {
  // The camera refuses a ratio that is not a positive number (fingers on one point).
  projectionManager_->pinchAndZoomAction(float(factor));
  dispatchFovChange();
  dispatchEyeViewChange();
  updateViewsAfterTouch();
}

void SpaceView::updateViewsAfterTouch() {
  if (animationCanBeInterruptedByTouches_) stopAnimationTimer();
  drawView();
}

void SpaceView::fullZoomOut() {
  updateViewsAfterTouch();
  if (SolarSystemObjectManager* solar = solarSystemObjectManager()) solar->resetToFarView();
}

void SpaceView::processSingleTap(const ui::Touch& touch) {
  if (!animationAllowsTouch()) return;
  displayTouchedObject(touch);
}

void SpaceView::displayTouchedObject(const ui::Touch& touch) {
  SolarSystemObjectManager* solar = solarSystemObjectManager();
  if (!solar) return;
  solar->touchedObjectAtPixel(projectionManager_->flatCoordForPixel(touch.locationInView(this)));
  drawView();
}

}  // namespace velmora
