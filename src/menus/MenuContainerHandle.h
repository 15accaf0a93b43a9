#pragma once
// The drag handle of the menu panel: a line across the seam of the panel (along its top
// edge in portrait, its right edge in landscape) broken in the middle by a chevron whose
// height follows the panel (pointing out while the panel can open further, in when it can
// close), with glow lines either side. Lit (the line in the actuator colour) while the
// finger holds it.
//
//   setTouched        lit or not; redraws
//   setArrowHeight    clamped to +-(menuHandleHeight/2 - 1); redraws
//   updateAppearance  on a NightVision change: glows and drawing recoloured
// Main thread only.
#include <memory>

#include "menus/ColoredImageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

namespace velmora {

class MenuContainerHandle : public ui::View {
 public:
  explicit MenuContainerHandle(ui::Rect frame = {});

  bool isTouched() const { return touched_; }
  void setTouched(bool on);
  float arrowHeight() const { return arrowHeight_; }
  void setArrowHeight(float height);
  void updateAppearance();
  // Glow length in points: 348 on a tablet, 140 on a phone.
  static double glowLength();

  void layoutSubviews() override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  std::shared_ptr<ColoredImageView> barGlowLeft_, barGlowRight_, barGlowUp_, barGlowDown_;
  bool touched_ = false;
  float arrowHeight_ = 0;
  ObserverToken nightVision_;
};

}  // namespace velmora
