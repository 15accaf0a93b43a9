#pragma once
// The picture that stands for the list page on display, tinted in the shared look's
// second holographic colour, in the bottom-right corner of the view at its natural size,
// floating with the device's tilt by up to 20 points. It takes no touches.
//
//   setDisplayedImageName(name)   nullopt: forget the name, fade out over 0.4 s (the image
//                                 stays, invisible); the name shown: nothing; another name
//                                 while one is shown: keep the new name at once, fade out
//                                 over 0.25 s, then show the picture of the name kept at
//                                 that moment (a later change wins) and fade in over 0.25 s;
//                                 a name while none is shown: fade in over 0.5 s
//   layoutSubviews                the picture back into the corner at its current size
//
// A name the bundle has no picture for gives an empty picture of zero size in the corner.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "menus/ColoredImageView.h"
#include "platform/ui/View.h"

namespace velmora {

class CatalogHologramView : public ui::View {
 public:
  static constexpr double kFadeOutSeconds = 0.4;
  static constexpr double kSwapHalfSeconds = 0.25;
  static constexpr double kFadeInSeconds = 0.5;
  static constexpr double kTiltPoints = 20;

  explicit CatalogHologramView(ui::Rect frame);

  const std::optional<std::string>& displayedImageName() const { return displayedImageName_; }
  void setDisplayedImageName(const std::optional<std::string>& name);
  void layoutSubviews() override;

  const std::shared_ptr<ColoredImageView>& hologram() const { return hologram_; }

 private:
  void showStoredImage();

  std::shared_ptr<ColoredImageView> hologram_;
  std::optional<std::string> displayedImageName_;
};

}  // namespace velmora
