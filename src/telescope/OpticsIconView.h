#pragma once
// A small picture of the optics views: a tinted image view (the image is a mask painted
// in one colour, so one set of icons serves every tint: day, night, selected) that is
// given the name of a bundle file.
//
//   opticsImage(name)          the bundle's image of that file name (downloaded copy first),
//                              loaded once; null when there is none
//   OpticsIconView             setImageName, setTintColor; the image fills the bounds
// Main thread only.
#include <memory>
#include <string>

#include "menus/ColoredImageView.h"
#include "platform/graphics/Image.h"

namespace velmora {

std::shared_ptr<graphics::Image> opticsImage(const std::string& name);

class OpticsIconView : public ColoredImageView {
 public:
  explicit OpticsIconView(ui::Rect frame = {});
  // The image of that bundle file; an empty name or a missing file shows nothing.
  void setImageName(const std::string& name);
  const std::string& imageName() const { return imageName_; }
  void setTintColor(graphics::Color color) { setColor(color); }
  graphics::Color tintColor() const { return color(); }

 private:
  std::string imageName_;
};

}  // namespace velmora
