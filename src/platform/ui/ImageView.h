#pragma once
// A view showing an image (its highlighted image while highlighted), placed by its
// content mode.
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace velmora::ui {

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

// Where an image of `imageSize` goes in `bounds` for a content mode.
Rect imageRectForContentMode(ContentMode mode, Size imageSize, const Rect& bounds);

class ImageView : public View {
 public:
  explicit ImageView(Rect frame = {});
  explicit ImageView(std::shared_ptr<graphics::Image> image);

  const std::shared_ptr<graphics::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<graphics::Image> image);
  const std::shared_ptr<graphics::Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<graphics::Image> image);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on);
  ContentMode contentMode() const { return mode_; }
  void setContentMode(ContentMode mode);

  Size sizeThatFits(Size size) const override;

 protected:
  void renderContent(graphics::Context& context) override;

 private:
  std::shared_ptr<graphics::Image> image_, highlightedImage_;
  bool highlighted_ = false;
  ContentMode mode_ = ContentMode::ScaleToFill;
};

}  // namespace velmora::ui
