#pragma once
// A small picture of the optics views: an image of the bundle used as a mask and painted
// in one colour, so one set of icons serves every tint (day, night, selected).
//
//   opticsImage(name)          the bundle's image of that file name (downloaded copy first),
//                              loaded once; null when there is none
//   OpticsIconView             setImageName / setImage, setTintColor; the image fills the bounds
// Main thread only.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace velmora {

std::shared_ptr<graphics::Image> opticsImage(const std::string& name);

class OpticsIconView : public ui::View {
 public:
  explicit OpticsIconView(ui::Rect frame = {});
  // The image of that bundle file; an empty name or a missing file shows nothing.
  void setImageName(const std::string& name);
  const std::string& imageName() const { return imageName_; }
  void setImage(std::shared_ptr<graphics::Image> image);
  const std::shared_ptr<graphics::Image>& image() const { return image_; }
  void setTintColor(graphics::Color color);
  graphics::Color tintColor() const { return tint_; }

 protected:
  void renderContent(graphics::Context& context) override;

 private:
  std::string imageName_;
  std::shared_ptr<graphics::Image> image_;
  graphics::Color tint_ = graphics::Color::whiteColor();
};

}  // namespace velmora
