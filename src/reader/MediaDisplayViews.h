#pragma once
// The views in which the reader shows a story's pictures:
//   ImageMediaDisplayView          one image in a bordered frame with a caption block along
//                                  its top edge (placed there by every layout and by
//                                  showImageCaption alike); with a duration the picture starts enlarged
//                                  (50 points wider on each side, proportionally taller) and
//                                  settles over the duration, ease in and out; every layout
//                                  starts that zoom again
//   BookThumbnailMediaDisplayView  a rounded card: another story's cover, its title and
//                                  subtitle; a touch reports the story's reference (only once
//                                  a titled card was shown)
//   MediaDisplayContainer          the opaque backdrop that hides the map behind images and movies
//   ThumbnailDisplayContainer      the box at the bottom left holding the card (10 points from
//                                  the left edge, 60 above the bottom)
// Layout tables by device: a tablet shows a 320 x 480 picture centred; a phone fills
// 320 x 480 at the top left, or, turned to landscape, a picture turned a quarter turn
// in a 480 x 320 frame at the right edge. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace velmora {

class ImageMediaDisplayView : public ui::View {
 public:
  static constexpr double kZoomMargin = 50;      // points the picture starts enlarged by on each side
  static constexpr double kCaptionFadeIn = 0.5;  // seconds
  // The caption block's lines are at most this tall: it covers at most the top 60 points
  // of the picture (the bundled story's chart keeps its names below).
  static constexpr double kCaptionHeight = 20, kSubtitleHeight = 40;

  explicit ImageMediaDisplayView(ui::Rect frame);
  void setFrame(const ui::Rect& frame) override;
  void setImage(std::shared_ptr<graphics::Image> image);
  void setDuration(float seconds) { duration_ = seconds; }
  float duration() const { return duration_; }
  void showImageCaption(const std::optional<std::string>& caption, const std::optional<std::string>& subTitle);
  void layoutSubviews() override;

  ui::View& imageViewContainer() const { return *imageViewContainer_; }
  ui::ImageView& imageView() const { return *imageView_; }
  ui::View& imageTitleContainer() const { return *imageTitleContainer_; }
  const ui::Label& imageCaption() const { return *imageCaption_; }
  const ui::Label& imageSubtitle() const { return *imageSubtitle_; }

 private:
  // The layout of the caption block, and of the picture (its zoom starting again) when
  // layOutPicture.
  void layOut(bool layOutPicture);

  float duration_ = 0;  // seconds; 0 for no zoom
  std::shared_ptr<ui::View> imageViewContainer_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::View> imageTitleContainer_;
  std::shared_ptr<ui::Label> imageCaption_, imageSubtitle_;
};

class BookThumbnailMediaDisplayView;

class BookThumbnailMediaDisplayDelegate {
 public:
  virtual void BookThumbail(BookThumbnailMediaDisplayView& view, const std::string& bookReference) = 0;

 protected:
  ~BookThumbnailMediaDisplayDelegate() = default;
};

class BookThumbnailMediaDisplayView : public ui::View {
 public:
  explicit BookThumbnailMediaDisplayView(ui::Rect frame);
  void setFrame(const ui::Rect& frame) override;
  void setImage(std::shared_ptr<graphics::Image> image);
  void setDuration(float seconds) { duration_ = seconds; }
  float duration() const { return duration_; }
  void showThumbnail(const std::string& reference, const std::optional<std::string>& title,
                     const std::optional<std::string>& subTitle);
  void setDelegate(BookThumbnailMediaDisplayDelegate* delegate) { delegate_ = delegate; }
  BookThumbnailMediaDisplayDelegate* delegate() const { return delegate_; }
  const std::optional<std::string>& bookReference() const { return bookReference_; }
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void layoutSubviews() override;

  ui::View& imageContainer() const { return *imageContainer_; }
  ui::ImageView& imageView() const { return *imageView_; }
  ui::View& imageTitleContainer() const { return *imageTitleContainer_; }
  const ui::Label& imageCaption() const { return *imageCaption_; }
  const ui::Label& imageSubtitle() const { return *imageSubtitle_; }

 private:
  float duration_ = 0;
  std::shared_ptr<ui::View> imageContainer_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::View> imageTitleContainer_;
  std::shared_ptr<ui::Label> imageCaption_, imageSubtitle_;
  std::optional<std::string> bookReference_;
  BookThumbnailMediaDisplayDelegate* delegate_ = nullptr;
};

class MediaDisplayContainer : public ui::View {
 public:
  explicit MediaDisplayContainer(ui::Rect frame);
};

class ThumbnailDisplayContainer : public ui::View {
 public:
  explicit ThumbnailDisplayContainer(ui::Rect frame);
};

}  // namespace velmora
