#pragma once
// The catalogue pages' vertical shading: a top, a centre and a bottom band, each a mask
// tinted with the shared look's background colour. The bands are 50 points high in
// landscape and 90 in portrait, the centre takes the rest. `isLeftAligned` (default true)
// chooses the set that favours the left side, false the right. It takes no touches.
// Main thread only.
#include <memory>
#include <string>

#include "menus/ColoredImageView.h"
#include "platform/ui/View.h"

namespace velmora {

class CatalogGradientBackground : public ui::View {
 public:
  enum class Band { Top, Center, Bottom };

  explicit CatalogGradientBackground(ui::Rect frame);

  bool isLeftAligned() const { return isLeftAligned_; }
  void setIsLeftAligned(bool left);
  // The picture of a band for a side and the current interface orientation.
  static std::string bandImageName(Band band, bool left, bool landscape);
  void setGradientImages();
  void layoutSubviews() override;

  const std::shared_ptr<ColoredImageView>& band(Band band) const;

 private:
  std::shared_ptr<ColoredImageView> top_, center_, bottom_;
  bool isLeftAligned_ = true;
};

}  // namespace velmora
