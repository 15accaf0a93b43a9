#pragma once
// The eyepiece view over the sky map: the map covered in the menu background colour
// except for a clear circle (outlined in the base colour), and, while a reticle element
// is selected, a single or double cross-hair the user turns by dragging one of its four
// handles. Two dots on the circle mark the equatorial and the alt-azimuth frames at the
// centre of view; turned within 10 degrees (modulo 90) of a frame, the cross-hair is drawn
// exactly along it, the equatorial frame first.
//
//   EyepieceMasking(frame)      reads the reticle angle (settings "reticleAngle", radians)
//                               and the selected reticle; observes the optics manager and
//                               SKYMAP_PROJECTION_HAS_CHANGED
//   ~EyepieceMasking            writes the reticle angle back
//   circleCenter / circleRadius the screen's centre in the mask shifted by the mask's own
//                               offset (the circle slides with the mask), and half the
//                               smaller side less a margin on each side
//   drawAngle                   the angle the cross-hair is drawn at (snapped)
//   pointInside(windowPoint)    outside the circle: every touch; inside: only a handle's,
//                               so that the map under the clear circle takes the rest
//   missingOpticsLabel          while the selected optics give no field of view: the map
//                               covered whole, no circle, and in its place what is missing
//                               (OpticsManager::missingOpticsText)
//   reticleHandleIsTouched(p)   within 20 points of the circle and of a handle
// Main thread only.
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "telescope/OpticsManager.h"

namespace velmora {

inline constexpr char kReticleAngleKey[] = "reticleAngle";

class EyepieceMasking : public ui::View, public OpticsManagerObserver {
 public:
  explicit EyepieceMasking(ui::Rect frame = {}, OpticsManager& optics = OpticsManager::sharedManager());
  ~EyepieceMasking() override;

  void setFrame(const ui::Rect& frame) override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;
  bool pointInsideWindow(ui::Point windowPoint) const;
  bool reticleHandleIsTouched(ui::Point p) const;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
  void opticsManagerHasUpdatedConfiguration() override;
  void skymapProjectionHasChanged();

  ui::Point circleCenter() const { return circleCenter_; }
  double circleRadius() const { return circleRadius_; }
  bool hasCircle() const { return circleRadius_ > 0; }
  float reticleAngle() const { return reticleAngle_; }
  void setReticleAngle(float angle) { reticleAngle_ = angle; }
  bool showReticle() const { return showReticle_; }
  int reticleKind() const { return reticleKind_; }
  float equatorialAngle() const { return equatorialAngle_; }
  float azimuthalAngle() const { return azimuthalAngle_; }
  void setFrameAngles(float equatorial, float azimuthal);
  // The angle the cross-hair is drawn at: a frame's when within 10 degrees of it.
  float drawAngle() const;
  bool hasField() const { return hasField_; }
  const ui::Label& missingOpticsLabel() const { return *missingLabel_; }

 private:
  void readReticle();
  // While the selected optics give no field of view the mask covers the map whole and
  // says what is missing (with a log line).
  void readField();
  void layoutMissingLabel();
  void readFrameAngles();

  OpticsManager& opticsManager_;
  ObserverToken projectionToken_;
  ui::Point circleCenter_{};
  double circleRadius_ = 0;
  float reticleAngle_ = 0;
  bool isRotated_ = false;
  int reticleKind_ = 0;
  bool showReticle_ = false;
  bool hasField_ = true;
  float equatorialAngle_ = 0, azimuthalAngle_ = 0;
  std::shared_ptr<ui::Label> missingLabel_;
};

}  // namespace velmora
