#pragma once
// One icon of the icon bar: a picture drawn as a mask in the shared look's colours, a
// glow behind it while selected, and a black border drawn around it while the map is
// bare (no menu open), so that it stands out from a bright sky.
//
//   Icon(target, iconName, blackBorderName, tag)   the pictures by bundle name; the target
//                                  hears iconPressed once per completed touch (touch-up
//                                  inside, wherever the finger lifted); tag says which menu
//   setSelected                    selected: glow, the glyph light on it (dark at night); else
//                                  base colour, no glow
//   showIconsBorder                the black border shown or hidden
//   updateAppearance               on a NightVision change: base colour, glow recoloured,
//                                  whatever the selection (a selected icon looks unselected
//                                  until it is selected again)
//   drawnDisc                      the disc its drawing hides what lies behind under: the
//                                  glow's, where it is half opaque or more, while it shows;
//                                  else the glyph's, round in its bounds
// The target is not owned. Main thread only.
#include <memory>
#include <string>

#include "menus/ColoredImageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Control.h"

namespace velmora {

class IconTarget;

class Icon : public ui::Control {
 public:
  Icon(IconTarget* target, const std::string& iconName, const std::string& blackBorderName, int tag);

  void setIconName(const std::string& name);
  void setBlackBorderName(const std::string& name);
  // The glyph's colour, lit (selected) or not, in the present day or night colours.
  static graphics::Color glyphColor(bool lit);
  void setSelected(bool on) override;
  void showIconsBorder(bool on);
  void updateAppearance();

  const ColoredImageView& iconImage() const { return *iconImage_; }
  const ColoredImageView& glowImage() const { return *glowImage_; }
  const ColoredImageView& blackBorder() const { return *blackBorder_; }
  // The square round that disc, in the icon's own points (its corners' radius half its
  // side); the glow's soft rim beyond it lets the sky through more than it covers it.
  ui::Rect drawnDisc() const;
  // How far from the centre of a round glow's picture, as a share of its half width, its
  // alpha stays half opaque or more (0 without a picture).
  static double halfOpaqueReach(const graphics::Image* glow);

  void layoutSubviews() override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  std::shared_ptr<ColoredImageView> glowImage_, blackBorder_, iconImage_;
  double glowReach_ = 0;  // halfOpaqueReach of the glow's picture
  ObserverToken nightVision_;
};

}  // namespace velmora
