#pragma once
// Two views that draw the interface's pictures in the colours of the shared look.
//
//   ColoredImageView       the image is a mask: its shape painted in one colour (the tint),
//                          stretched over the bounds. setColor redraws; setImage waits for
//                          the next redraw (a frame change or setNeedsDisplay). Without a
//                          colour (all 0 at creation) it draws nothing visible.
//   NightVisionImageView   a photograph filling the view with its proportions kept, centred
//                          (cut when the view clips); in night vision painted red: a red
//                          fill under the image in the plus-darker mode keeps the image's
//                          red and drops green and blue. Night vision is read once, at
//                          creation.
// Neither draws while hidden, fully transparent or without an image. Main thread only.
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace velmora {

class ColoredImageView : public ui::View {
 public:
  explicit ColoredImageView(ui::Rect frame = {});

  void setColor(graphics::Color color);
  graphics::Color color() const { return {red_, green_, blue_, alpha_}; }
  void setImage(std::shared_ptr<graphics::Image> image) { image_ = std::move(image); }
  const std::shared_ptr<graphics::Image>& image() const { return image_; }
  void setFrame(const ui::Rect& frame) override;

  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
  std::shared_ptr<graphics::Image> image_;
};

class NightVisionImageView : public ui::View {
 public:
  explicit NightVisionImageView(ui::Rect frame = {});

  void setImage(std::shared_ptr<graphics::Image> image) { image_ = std::move(image); }
  const std::shared_ptr<graphics::Image>& image() const { return image_; }
  bool nightVision() const { return nightVision_; }
  void setFrame(const ui::Rect& frame) override;

  // Where the image goes in a view of `frameSize`: filling it, proportions kept, centred.
  static ui::Rect targetRect(graphics::Size imageSize, graphics::Size frameSize);

  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  std::shared_ptr<graphics::Image> image_;
  bool nightVision_;
};

}  // namespace velmora
