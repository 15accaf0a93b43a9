// Touch navigation of the sky view: one finger drags the sky, two fingers zoom and
// roll (or step through the optics in the eyepiece view), a one-finger double tap
// zooms out to the whole sky and a short tap selects the object under the finger.
#include <algorithm>
#include <cmath>

#include "catalogues/CatalogPlace.h"
#include "catalogues/RootCatalog.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/SkyMapTools.h"
#include "skymap/Skyview.h"
#include "skymap/TouchSpeed.h"

namespace velmora {

namespace {
constexpr float kMoveThreshold = 5.0f;  // points from where the finger came down
constexpr float kSlowestMove = 6.0f;    // points per second
constexpr float kFlickSpeed = 1500.0f;  // points per second
constexpr double kShortestTap = 0.09;   // seconds
constexpr double kLongestTap = 0.9;     // seconds
constexpr float kLargerOpticsRatio = 1.2f;
constexpr float kSmallerOpticsRatio = 0.8f;
constexpr double kPinchMidpointSlop = 1.0;  // points the fingers' midpoint may wander and still hold its sky

// Fingers of the event still on the screen once `leaving` (ended or cancelled) are gone.
std::size_t fingersStillDown(const ui::TouchSet& leaving, const ui::Event& event) {
  std::size_t down = 0;
  for (const auto& t : event.allTouches()) {
    bool leavesNow = std::find(leaving.begin(), leaving.end(), t) != leaving.end();
    if (!leavesNow && t->phase() != ui::TouchPhase::Ended && t->phase() != ui::TouchPhase::Cancelled) ++down;
  }
  return down;
}

Skyview::TouchedObjectSearch& touchedObjectSearch() {
  static auto& search = *new Skyview::TouchedObjectSearch();
  return search;
}
}  // namespace

void Skyview::setTouchedObjectSearch(TouchedObjectSearch search) { touchedObjectSearch() = std::move(search); }

// ------------------------------------------------------------------ responder

void Skyview::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  attitudeManager_->pauseForTouch();
  pinchHold_.reset();
  bool toTools =
      mapTargetTools_ && !projectionManager_->eyePieceIsDisplayed() && !bookReaderIsActive_ && !timeSliderIsActive_;
  if (toTools) mapTargetTools_->touchesBegan(touches, event);
  panFromSet_ = false;

  std::size_t n = touches.size();
  int t = touches.empty() ? 0 : touches.front()->tapCount();
  switch (touchState_) {
    case kTouchIdle:
      if (n == 3) {
        touchState_ = kTouchIgnored;
      } else if (n == 2) {
        if (t == 2) {
          touchState_ = kTouchTwoFingersDoubleTap;
        } else if (t == 1) {
          sliding_ = false;
          touchState_ = kTouchTwoFingers;
        }
      } else if (n == 1) {
        if (t == 2) {
          fullZoomOut();
          touchState_ = kTouchDoubleTapDone;
        } else if (t == 1) {
          touchState_ = kTouchOneFinger;
          touchStartPoint_ = panFrom_ = touches.front()->locationInView(this);
          panFromSet_ = true;
        }
      }
      break;
    case kTouchOneFinger:
      if (n == 2) {
        touchState_ = kTouchIgnored;
      } else if (n == 1) {
        sliding_ = false;
        touchState_ = kTouchTwoFingers;
      }
      break;
    case kTouchTwoFingers:
      if (n == 1) touchState_ = kTouchIgnored;
      break;
    default: break;
  }
  touchtStartTime_ = event.timestamp();
}

void Skyview::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
  bool toTools =
      mapTargetTools_ && !projectionManager_->eyePieceIsDisplayed() && !bookReaderIsActive_ && !timeSliderIsActive_;
  if (toTools) mapTargetTools_->touchesMoved(touches, event);
  if (touches.empty()) return;

  const ui::Touch& m = *touches.front();
  // A finger that left the tap slop drags, however slowly it got there (a slow drag
  // moves a point or two per event).
  ui::Point current = m.locationInView(this);
  if (touchState_ != kTouchOneFinger ||
      std::hypot(current.x - touchStartPoint_.x, current.y - touchStartPoint_.y) > kMoveThreshold)
    hasMoved_ = true;

  switch (touchState_) {
    case kTouchTwoFingers: pinchAndZoom(touches); break;
    case kTouchOneFinger: {
      TouchSpeed s = speed(m);
      if (sliding_) break;
      // A resting finger's jitter moves nothing; once the finger drags, every move does:
      // moves read at one instant (a burst a busy frame queued) measure no speed.
      if (s.magnitude < kSlowestMove && !hasMoved_) break;

      bool flicksStop = settingsManager_->boolForKey(kFingerSwipesEnabled) || projectionManager_->eyePieceIsDisplayed();
      if (s.magnitude > kFlickSpeed && flicksStop)
        mapSlide(s);
      else
        mapMove(m);
      break;
    }
    case kTouchIdle:
      mapMove(m);
      touchState_ = kTouchOneFinger;
      break;
    default: break;
  }
}

void Skyview::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  bool toTools =
      mapTargetTools_ && !projectionManager_->eyePieceIsDisplayed() && !bookReaderIsActive_ && !timeSliderIsActive_;
  if (toTools) mapTargetTools_->touchesEnded(touches, event);
  panFromSet_ = false;
  pinchHold_.reset();

  std::size_t n = touches.size();
  auto& center = NotificationCenter::defaultCenter();
  switch (touchState_) {
    case kTouchOneFinger: {
      double held = event.timestamp() - touchtStartTime_;
      if (held > kShortestTap && held < kLongestTap && !hasMoved_ && !touches.empty())
        processSingleTap(*touches.front());
      sliding_ = false;
      touchState_ = kTouchIdle;
      break;
    }
    case kTouchTwoFingers:
    case kTouchTwoFingersDoubleTap:
      center.post(kShowStatusBarTime, this);
      if (n == 2)
        touchState_ = kTouchIdle;
      else if (n == 1)
        touchState_ = kTouchOneFinger;
      break;
    case kTouchDoubleTapDone:
      center.post(kShowStatusBarTime, this);
      if (n == 1 || n == 2) touchState_ = kTouchIdle;
      break;
    case kTouchIgnored: touchState_ = kTouchIdle; break;
    default: break;
  }
  // No finger left: the gesture is over whatever state a cancelled finger left behind.
  if (touchState_ != kTouchIdle && fingersStillDown(touches, event) == 0) {
    touchState_ = kTouchIdle;
    sliding_ = false;
  }
  if (touchState_ == kTouchIdle) hasMoved_ = false;
  attitudeManager_->restartAfterTouch();
}

void Skyview::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  panFromSet_ = false;
  pinchHold_.reset();
  // Without this the gesture would never end (no lift follows a cancel) and the
  // map would stop following the device for good.
  if (fingersStillDown(touches, event) == 0) {
    touchState_ = kTouchIdle;
    sliding_ = false;
    hasMoved_ = false;
  }
  attitudeManager_->restartAfterTouch();
}

// ------------------------------------------------------------------ gestures

TouchSpeed Skyview::speed(const ui::Touch& touch) { return touchSpeed(touch, this, lastTouchedTimestamp_); }

void Skyview::mapMove(const ui::Touch& touch) {
  if (timeSliderIsActive_ && timeSliderHasSelectedCoordinates_) timeSliderHasSelectedCoordinates_ = false;
  // From where the map last followed the finger: the moves of a resting finger it let
  // pass count once the finger drags, so the sky first grabbed stays under it.
  ui::Point current = touch.locationInView(this);
  ui::Point previous = panFromSet_ ? panFrom_ : touch.previousLocationInView(this);
  panFrom_ = current;
  panFromSet_ = true;
  projectionManager_->moveEyeViewByPixelsDX(float(current.x - previous.x), float(current.y - previous.y), current);
  dispatchEyeViewChange();
  drawView();
}

void Skyview::mapSlide(const TouchSpeed&) {
  // The map stays where it is until the fingers are lifted: there is no inertia.
  sliding_ = true;
  drawView();
}

void Skyview::pinchAndZoom(const ui::TouchSet& touches) {
  if (touches.size() < 2) return;
  const ui::Touch& a = *touches[0];
  const ui::Touch& b = *touches[1];
  ui::Point a0 = a.previousLocationInView(this), a1 = a.locationInView(this);
  ui::Point b0 = b.previousLocationInView(this), b1 = b.locationInView(this);
  double dx0 = a0.x - b0.x, dy0 = a0.y - b0.y, dx1 = a1.x - b1.x, dy1 = a1.y - b1.y;
  double previousDistance = std::hypot(dx0, dy0), currentDistance = std::hypot(dx1, dy1);
  // Fingers on the same point give no ratio (and no angle).
  if (!(previousDistance > 0) || !(currentDistance > 0)) return;
  float f = float(previousDistance / currentDistance);

  if (projectionManager_->eyePieceIsDisplayed()) {
    cumulatedScaleFactor_ *= f;
    if (cumulatedScaleFactor_ > kLargerOpticsRatio || cumulatedScaleFactor_ < kSmallerOpticsRatio) {
      if (EyepieceOptics* optics = projectionManager_->optics()) {
        if (cumulatedScaleFactor_ > kLargerOpticsRatio)
          optics->selectLargerFovElement();
        else
          optics->selectSmallerFovElement();
      }
      projectionManager_->applyOpticsConfiguration();
      cumulatedScaleFactor_ = 1.0f;
    }
    drawView();
    return;
  }
  // The turn of the fingers, taken the short way round (a pair crossing the
  // horizontal would otherwise turn the map by a whole revolution more).
  double turnAngle = std::remainder(std::atan2(dy1, dx1) - std::atan2(dy0, dx0), kTwoPi);
  // The sky between the fingers stays between them: the direction grabbed where the
  // midpoint came to rest, as long as it rests there.
  const ui::Point mid{(a1.x + b1.x) / 2, (a1.y + b1.y) / 2};
  if (pinchHold_ && std::hypot(mid.x - pinchHold_->at.x, mid.y - pinchHold_->at.y) > kPinchMidpointSlop)
    pinchHold_.reset();
  if (!pinchHold_) {
    bool valid = false;
    const vecteur3d<float> under = projectionManager_->localVectorForPixel(mid, &valid);
    if (valid) pinchHold_ = PinchHold{mid, under};
  }
  float turn = float(turnAngle) * projectionManager_->flipHorizontal() * projectionManager_->flipVertical();
  projectionManager_->setPsi(projectionManager_->psi() - turn);
  if (pinchHold_)
    zoomHolding(pinchHold_->direction, mid, f);
  else
    projectionManager_->setFov(projectionManager_->fov() * f);  // beyond the rim of a whole-sky map
  dispatchFovChange();
  dispatchEyeViewChange();
  drawView();
}

void Skyview::zoomAbout(ui::Point at, float factor) {
  bool valid = false;
  const vecteur3d<float> held = projectionManager_->localVectorForPixel(at, &valid);
  const AltAz before = projectionManager_->eyeView();
  projectionManager_->setFov(projectionManager_->fov() * factor);
  if (!valid) return;
  bringBackUnder(held, at);
  // The wheel has no turn. Keeping the sky under the pointer asks the view to turn in
  // azimuth, which also turns the map about its middle by that turn times the sine of the
  // view's height: near the zenith the whole of it (where the middle cannot follow, a
  // pointer a few points off spun the map). The view follows the pointer in azimuth only
  // as far as the map turns by kWheelMostTurn a notch, and not at all once the field
  // reaches the whole sky's, which then keeps the ground the user faced at its bottom.
  const AltAz after = projectionManager_->eyeView();
  const double notches = std::max(1.0, std::fabs(std::log(double(factor)) / std::log(double(kWheelZoomStep))));
  const double wholeSky = isIPad_ ? kFullZoomOutFovPad : kFullZoomOutFovPhone;
  const double lift = std::fabs(std::sin(double(after.alt)));
  double allowed = projectionManager_->fov() >= wholeSky - 1e-4 ? 0.0 : kWheelMostTurn * notches / std::max(lift, 1e-3);
  const double turned = std::remainder(double(after.az) - before.az, kTwoPi);
  if (std::fabs(turned) > allowed)
    projectionManager_->setEyeView({after.alt, float(before.az + std::copysign(allowed, turned))});
}

void Skyview::zoomHolding(const vecteur3d<float>& held, ui::Point at, float factor) {
  projectionManager_->setFov(projectionManager_->fov() * factor);
  bringBackUnder(held, at);
}

void Skyview::bringBackUnder(const vecteur3d<float>& held, ui::Point at) {
  // The held direction moved towards or away from the centre (or turned about it with a
  // roll): the map is dragged back under the point, again while the projection's
  // curvature leaves it off by a point.
  for (int pass = 0; pass < 12; ++pass) {
    const vecteur3d<float> flat = projectionManager_->flatVectorFromLocalVec(held);
    if (!(flat[2] > 0) || !std::isfinite(flat[0]) || !std::isfinite(flat[1])) return;
    const ui::Point now{bounds().width() / 2 + flat[0], bounds().height() / 2 - flat[1]};
    if (std::hypot(now.x - at.x, now.y - at.y) < 0.5) return;
    projectionManager_->moveEyeViewByPixelsDX(float(at.x - now.x), float(at.y - now.y), at);
  }
}

bool Skyview::scrollWheel(const ui::WheelInput& wheel) {
  if (bookReaderIsActive_ || !std::isfinite(wheel.dy) || wheel.dy == 0) return true;
  if (projectionManager_->eyePieceIsDisplayed()) {
    // A notch steps the optics as a pinch past its threshold does.
    if (EyepieceOptics* optics = projectionManager_->optics()) {
      if (wheel.dy > 0)
        optics->selectLargerFovElement();
      else
        optics->selectSmallerFovElement();
    }
    projectionManager_->applyOpticsConfiguration();
    drawView();
    return true;
  }
  zoomAbout(convertPointFrom(wheel.location, nullptr), std::pow(kWheelZoomStep, float(wheel.dy)));
  dispatchFovChange();
  dispatchEyeViewChange();
  drawView();
  return true;
}

void Skyview::fullZoomOut() {
  if (projectionManager_->eyePieceIsDisplayed()) {
    SkyviewLayerCalls::deselect(*this);
    projectionManager_->objectHasBeenDeselected();
    drawView();
    timeSliderHasSelectedCoordinates_ = false;
    return;
  }
  if (!bookReaderIsActive_) {
    SkyviewLayerCalls::deselect(*this);
    projectionManager_->objectHasBeenDeselected();
  }
  auto& center = NotificationCenter::defaultCenter();
  center.post(kMapSearchRequestStop, nullptr);
  center.post(kRequestVelmorashareSliderClosed, nullptr);
  if (!bookReaderIsActive_) center.post(kMapSelectionDropped, nullptr);
  // Out to the whole sky: a view already wider stays as it is.
  projectionManager_->setFov(std::max(projectionManager_->fov(), isIPad_ ? kFullZoomOutFovPad : kFullZoomOutFovPhone));
  dispatchFovChange();
  dispatchEyeViewChange();
  drawView();
  timeSliderHasSelectedCoordinates_ = false;
}

void Skyview::processSingleTap(const ui::Touch& touch) {
  NotificationCenter::defaultCenter().post(kMapSearchRequestStop, nullptr);
  if (mapTargetTools_ && mapTargetTools_->isActive()) return;
  if (projectionManager_->eyePieceIsDisplayed()) return;
  displayTouchedObject(touch);
}

void Skyview::displayTouchedObject(const ui::Touch& touch) {
  if (bookReaderIsActive_ || projectionManager_->eyePieceIsDisplayed()) return;
  bool valid = false;
  RaDec position = projectionManager_->raDecFromPixel(touch.locationInView(this), &valid);
  if (!valid) {
    // Outside the sky (beyond the rim of a whole-sky map) there is nothing to select.
    SkyviewLayerCalls::deselect(*this);
    if (timeSliderIsActive_) timeSliderHasSelectedCoordinates_ = false;
    drawView();
    return;
  }

  unsigned char kind = '-';
  Value object;
  if (touchedObjectSearch()) {
    object = touchedObjectSearch()(position.ra, position.de, &kind);
  } else {
    char found = '-';
    object = RootCatalog::sharedCatalog().touchedObjectForRightAscension(position.ra, position.de, &found);
    kind = static_cast<unsigned char>(found);
  }
  bool found = object.isDictionary() && kind != '-';
  if (!found) kind = '-';

  if (found && !timeSliderIsActive_) {
    Value::Dictionary info;
    info.set("Object", object);
    info.set("Kind", Value(int(kind)));
    NotificationCenter::defaultCenter().post(kShowCatalogObject, this, Value(std::move(info)));
  }
  if (timeSliderIsActive_) {
    if (found) {
      timeSliderSelectedCoordinates_ = {float(object["rightAscension"].toDouble()),
                                        float(object["declination"].toDouble())};
      // The catalogues give J2000 places; the Sun, Moon, planets, comet and asteroid
      // come computed for the map date.
      timeSliderSelectedIsJ2000_ = kind != 'P' && kind != 'K' && kind != 'A';
      timeSliderHasSelectedCoordinates_ = true;
    } else {
      timeSliderHasSelectedCoordinates_ = false;
    }
  }

  switch (kind) {
    case 'C':
    case 'M':
      SkyviewLayerCalls::deselect(*this);
      projectionManager_->objectHasBeenDeselected();
      break;
    case 'A':
    case 'D':
    case 'G':
    case 'K':
    case 'N':
    case 'P':
    case 'S':
    case 'W': {
      const Value& place = kind == 'W' ? object["objectCoordinates"] : object;
      RaDec at{float(place["rightAscension"].toDouble()), float(place["declination"].toDouble())};
      // Catalogue places are J2000; the marks and the eyepiece centre go on the map of
      // date. The Sun, Moon, planets, comets and asteroids are computed of date.
      if (kind != 'P' && kind != 'K' && kind != 'A') at = CatalogPlace::shared().toDate(at.ra, at.de);
      SkyviewLayerCalls::select(*this, at, object);
      projectionManager_->objectHasBeenSelectedAt(at);
      break;
    }
    default: break;
  }
  drawView();
}

}  // namespace velmora
