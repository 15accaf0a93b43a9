#pragma once
// Two small icon controls drawn like the icon bar's icons, as masks in the shared look's
// colours.
//
//   TargetButton     a plain icon button in the base colour; touch-down on touch-began;
//                    it does not follow night vision
//   MapTargetIcon    the icon of the map's target tools: the actuator colour, the title
//                    colour while selected; the target hears iconPressed on touch-down;
//                    repainted in the actuator colour on a NightVision change. Its border
//                    picture is loaded and sized but not shown.
// Targets are not owned. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "menus/ColoredImageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Control.h"

namespace velmora {

class TargetButton : public ui::Control {
 public:
  explicit TargetButton(ui::Rect frame);
  void setIconName(const std::string& name);
  const ColoredImageView& icon() const { return *icon_; }

  void layoutSubviews() override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  std::shared_ptr<ColoredImageView> icon_;
};

class MapTargetIcon : public ui::Control {
 public:
  // `pressed` is called with the icon on touch-down.
  MapTargetIcon(std::function<void(MapTargetIcon&)> pressed, const std::string& iconName, const std::string& borderName,
                int tag);

  void setIconName(const std::string& name);
  void setBorderName(const std::string& name);
  void setSelected(bool on) override;
  void updateAppearance();
  const ColoredImageView& iconImage() const { return *iconImage_; }
  const std::string& iconName() const { return iconName_; }
  const std::string& borderName() const { return borderName_; }

  void layoutSubviews() override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override {}
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override {}

 private:
  std::shared_ptr<ColoredImageView> iconImage_;
  std::shared_ptr<graphics::Image> border_;
  std::string iconName_, borderName_;
  ObserverToken nightVision_;
};

}  // namespace velmora
