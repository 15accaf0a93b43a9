#pragma once
// The small compass in the top right corner of the sky view's text overlay: a ring and
// a needle turned to the azimuth of the centre of view. Its pointing half is filled in
// the actuator colour while the map follows the device's attitude (compass mode), in
// the ring's colour otherwise, and only outlined while the device lies flat. A touch
// toggles compass mode through the settings key CompassIsActivated; on a machine without
// the sensors (a desktop) the mode is not offered: the touch does nothing and the
// needle shows the mode off.
//
//   CompassIconView(frame, attitude)   square, of the look's compassIconSize
//   azimuth / setAzimuth               radians from north through east
//   compassIsActing                    the last value of CompassIsActivated, false without sensors
//   drawnDisc                          the disc its ring holds, the needle across it
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Path.h"
#include "platform/ui/View.h"
#include "services/AttitudeManager.h"

namespace velmora {

class MenuAppearanceProxy;
class SettingsManager;

class CompassIconView : public ui::View, public AttitudeManagerObserver {
 public:
  explicit CompassIconView(ui::Rect frame, AttitudeManager& attitude = AttitudeManager::sharedManager());
  ~CompassIconView() override;
  CompassIconView(const CompassIconView&) = delete;
  CompassIconView& operator=(const CompassIconView&) = delete;

  float azimuth() const { return azimuth_; }
  void setAzimuth(float azimuth);
  bool compassIsActing() const { return compassIsActing_; }
  // The square round its ring, in its own points (its corners' radius half its side).
  ui::Rect drawnDisc() const { return bounds().insetBy(kRingInset, kRingInset); }
  static constexpr double kRingInset = 10;  // points from the bounds to the ring

  void drawRect(graphics::Context& context, const ui::Rect& rect) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override {}
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}

  void attitudeManagerHasUpdatedAttitude(AttitudeManager&, AltAz) override {}
  void attitudeManagerUpdatedStatus(AttitudeManager&, int) override { setNeedsDisplay(); }

 private:
  MenuAppearanceProxy& proxy_;
  SettingsManager& settings_;
  AttitudeManager& attitude_;
  graphics::Path topNeedlePath_, bottomNeedlePath_;
  float azimuth_ = 0;
  bool compassIsActing_ = false;
  ObserverToken activation_, nightVision_;
};

}  // namespace velmora
