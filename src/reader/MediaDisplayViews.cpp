/*
 * Builds the views that show a story's pictures and texts, and computes their frames by hand for
 * tablet and phone. In the image view and the book card, a new frame or image leads back to
 * layoutSubviews, which recomputes the frames from the current bounds, device and label texts.
 * Showing a caption sets the label texts first, then lays out, because the labels are sized from
 * what they contain, and then fades the text block in. The image view's full layout also restarts
 * its zoom, so its caption path lays out the text alone. The two containers at the end merely set
 * a background or a position.
 */
#include "reader/MediaDisplayViews.h"

#include <numbers>

#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Screen.h"

namespace velmora {
namespace {

// The labels and the measuring code both take their font from here, so attributes without a font
// fall back to the same 12 point system font in both and the measured size matches what is drawn.
graphics::Font fontOf(const graphics::TextAttributes& attributes) {
  return attributes.font.value_or(graphics::Font::systemFont(12));
}

// The bounding size of a text in a box of `width` x `height` points.
ui::Size measured(const std::string& text, const graphics::TextAttributes& attributes, double width, double height,
                  int lines) {
  // An empty text has zero size, so a missing subtitle adds no height to the block below the
  // caption.
  if (text.empty()) return {};
  graphics::TextAttributes a = attributes;
  a.font = fontOf(attributes);
  ui::Size s = graphics::measureText(graphics::AttributedString(text, a), width, lines);
  // The measured size can exceed the box, so both sides are capped: a caption measured 26 points
  // high in a 20 point box is given 20.
  s.width = std::min(s.width, width);
  s.height = std::min(s.height, height);
  return s;
}

std::shared_ptr<ui::Label> captionLabel(ui::Color color, const graphics::TextAttributes& attributes, int lines,
                                        ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>();
  label->setBackgroundColor(std::nullopt);
  label->setOpaque(false);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setNumberOfLines(lines);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setFont(fontOf(attributes));
  return label;
}

// Places a view, turned a quarter turn or not, so that it covers `rect` of its superview.
void place(ui::View& view, const ui::Rect& rect, bool turned) {
  if (!turned) {
    // The transform is reset before the frame is set, so a quarter turn left by an earlier
    // landscape layout does not affect the new placement.
    view.setTransform(ui::AffineTransform::identity());
    view.setFrame(rect);
    return;
  }
  view.setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
  // Width and height are swapped because the turn swaps them back: for a 480 x 320 rect the view
  // gets bounds of 320 x 480, and turned about the rect's centre it covers 480 x 320 again.
  view.setBounds(ui::Rect(0, 0, rect.height(), rect.width()));
  view.setCenter(rect.center());
}

}  // namespace

// ------------------------------------------------------------------ image

ImageMediaDisplayView::ImageMediaDisplayView(ui::Rect frame) : ui::View(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const bool pad = proxy.isIPad();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  imageViewContainer_ = std::make_shared<ui::View>();
  // The zoom starts with the picture larger than this container; clipping keeps the overhang from
  // showing outside the border.
  imageViewContainer_->setClipsToBounds(true);
  imageViewContainer_->setBorderWidth(1.0);
  imageViewContainer_->setBorderColor(proxy.baseColor());
  imageView_ = std::make_shared<ui::ImageView>();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageViewContainer_->addSubview(imageView_);
  addSubview(imageViewContainer_);

  imageTitleContainer_ = std::make_shared<ui::View>();
  imageTitleContainer_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
  // The block stays transparent until showImageCaption has a text to fade in.
  imageTitleContainer_->setAlpha(0);
  imageTitleContainer_->setAutoresizingMask(pad ? ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin |
                                                      ui::kFlexibleTopMargin | ui::kFlexibleBottomMargin
                                                : ui::kFlexibleWidth | ui::kFlexibleBottomMargin);
  imageCaption_ = captionLabel(ui::Color::gray(),
                               pad ? proxy.smallerMenuTitleFontAttributes() : proxy.selectionListFontAttributes(), 1,
                               ui::TextAlignment::Right);
  imageSubtitle_ =
      captionLabel(ui::Color::whiteColor(), proxy.smallerMenuTitleFontAttributes(), 2, ui::TextAlignment::Right);
  imageTitleContainer_->addSubview(imageCaption_);
  imageTitleContainer_->addSubview(imageSubtitle_);
  // The title block is a sibling of the picture's container, added after it so that it lies on
  // top. Its frame is therefore in this view's coordinates, and it is neither clipped by the
  // container nor turned with the picture.
  addSubview(imageTitleContainer_);
  // This comes last because the layout dereferences all the subviews and labels created above.
  layoutSubviews();
}

void ImageMediaDisplayView::setFrame(const ui::Rect& frame) {
  // The base class must take the new frame first, since the layout reads bounds().
  ui::View::setFrame(frame);
  layoutSubviews();
}

void ImageMediaDisplayView::setImage(std::shared_ptr<graphics::Image> image) {
  imageView_->setImage(std::move(image));
  // Laying out again starts the zoom afresh for the new picture when a duration is set.
  layoutSubviews();
}

void ImageMediaDisplayView::layoutSubviews() { layOut(true); }

void ImageMediaDisplayView::layOut(bool layOutPicture) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const ui::Rect b = bounds();
  const double W = b.width(), H = b.height();
  const bool pad = proxy.isIPad();
  const bool turned = !pad && ui::mainScreenIsLandscape();
  const graphics::TextAttributes font =
      pad ? proxy.smallerMenuTitleFontAttributes() : proxy.selectionListFontAttributes();
  ui::Rect container, title;
  double measureWidth;
  if (pad) {
    // Centres the fixed frame: in a 1024 x 768 view it starts at (352, 144). In a view smaller
    // than 320 x 480 the origin turns negative and the frame overhangs equally on opposite sides.
    container = ui::Rect((W - 320) / 2, (H - 480) / 2, 320, 480);
    measureWidth = 320;
  } else if (!turned) {
    container = ui::Rect(0, 0, 320, 480);
    measureWidth = W;
  } else {
    // Aligned to the right edge: a view 568 points wide puts the frame at x = 88.
    container = ui::Rect(W - 480, 0, 480, 320);
    measureWidth = 480;
  }
  if (layOutPicture) {
    imageViewContainer_->setFrame(container);
    // This is the resting place, in the container's own coordinates. Without a duration the
    // picture simply stays here.
    place(*imageView_, ui::Rect(0, 0, container.width(), container.height()), turned);
  }

  // Both labels are measured before either is placed, because the subtitle starts where the
  // caption's real height ends and the block is as tall as the two together: a 15 point caption
  // and a 30 point subtitle give a 45 point block.
  const ui::Size ch = measured(imageCaption_->text(), font, measureWidth, kCaptionHeight, 1);
  const ui::Size sh = measured(imageSubtitle_->text(), font, measureWidth, kSubtitleHeight, 2);
  imageCaption_->setFrame(ui::Rect(0, 0, ch.width, ch.height));
  imageSubtitle_->setFrame(ui::Rect(0, ch.height, sh.width, sh.height));
  if (pad)
    title = ui::Rect((W - 320) / 2, (H - 480) / 2, 320, ch.height + sh.height);
  else if (!turned)
    title = ui::Rect(0, 0, W, ch.height + sh.height);
  else
    title = ui::Rect(W - 480, 0, 480, ch.height + sh.height);
  imageTitleContainer_->setFrame(title);
  // A caption-only layout stops here, so a zoom already running carries on undisturbed.
  if (!layOutPicture || duration_ == 0) return;
  const double w = container.width(), h = container.height();
  if (w <= 0) return;
  // The vertical margin keeps the picture's proportions while it is enlarged. For 320 x 480 it is
  // 50 * 480 / 320 = 75, so the zoom starts at 420 x 630, still 2:3; for 480 x 320 it is about
  // 33.3.
  const double k = kZoomMargin * h / w;
  // Drops a zoom still running from an earlier layout before the enlarged start position is set.
  imageView_->removeAllAnimations();
  place(*imageView_, ui::Rect(-kZoomMargin, -k, w + 2 * kZoomMargin, h + 2 * k), turned);
  // The sizes and the turn are captured by value because they are locals of this call. The end
  // position equals the resting place set above, so the picture finishes exactly filling its
  // container.
  ui::View::animate(
      duration_, [this, w, h, turned] { place(*imageView_, ui::Rect(0, 0, w, h), turned); }, {}, 0,
      ui::AnimationOptions{ui::AnimationCurve::EaseInOut});
}

void ImageMediaDisplayView::showImageCaption(const std::optional<std::string>& caption,
                                             const std::optional<std::string>& subTitle) {
  // Without a caption the whole block is hidden, even if a subtitle was passed; the labels keep
  // their old texts, unseen.
  if (!caption || caption->empty()) {
    imageTitleContainer_->setAlpha(0);
    return;
  }
  imageCaption_->setText(*caption);
  // An absent subtitle is written as empty text, so that the one from an earlier caption does not
  // remain.
  imageSubtitle_->setText(subTitle.value_or(""));
  // The block goes where every layout puts it, along the picture's top edge and measured
  // in the labels' own fonts (not once at the view's bottom left, in another font, until
  // the next layout moves it); the picture and its zoom are left as they are.
  layOut(false);
  // Set outside the animation, so the fade starts from transparent even when an earlier caption is
  // still visible.
  imageTitleContainer_->setAlpha(0);
  ui::View::animate(
      kCaptionFadeIn, [this] { imageTitleContainer_->setAlpha(1); }, {}, 0,
      ui::AnimationOptions{ui::AnimationCurve::EaseIn});
}

// ------------------------------------------------------------------ book thumbnail

BookThumbnailMediaDisplayView::BookThumbnailMediaDisplayView(ui::Rect frame) : ui::View(frame) {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const bool pad = proxy.isIPad();
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  const unsigned allMargins =
      ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin | ui::kFlexibleBottomMargin;
  imageContainer_ = std::make_shared<ui::View>();
  imageContainer_->setClipsToBounds(true);
  imageContainer_->setCornerRadius(7);
  imageContainer_->setBackgroundColor(ui::Color::white(0.2, 1));
  imageContainer_->setAutoresizingMask(pad ? allMargins : ui::kFlexibleWidth | ui::kFlexibleHeight);
  imageView_ = std::make_shared<ui::ImageView>();
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageView_->setAutoresizingMask(allMargins);
  imageContainer_->addSubview(imageView_);
  imageTitleContainer_ = std::make_shared<ui::View>();
  imageTitleContainer_->setBackgroundColor(std::nullopt);
  imageTitleContainer_->setOpaque(false);
  imageTitleContainer_->setAlpha(0);
  imageTitleContainer_->setAutoresizingMask(pad ? allMargins : ui::kFlexibleWidth | ui::kFlexibleBottomMargin);
  imageCaption_ =
      captionLabel(ui::Color::white(0.9, 1), proxy.catalogListSmallFontAttributes(), 2, ui::TextAlignment::Left);
  imageSubtitle_ =
      captionLabel(ui::Color::whiteColor(), proxy.detailedViewMiniFontAttributes(), 4, ui::TextAlignment::Left);
  imageCaption_->setAutoresizingMask(ui::kFlexibleWidth);
  imageSubtitle_->setAutoresizingMask(ui::kFlexibleWidth);
  imageTitleContainer_->addSubview(imageCaption_);
  imageTitleContainer_->addSubview(imageSubtitle_);
  // Here the text block is a child of the card, unlike in the image view, so its frame is relative
  // to the card and the rounded corners clip it too.
  imageContainer_->addSubview(imageTitleContainer_);
  addSubview(imageContainer_);
  layoutSubviews();
}

void BookThumbnailMediaDisplayView::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  layoutSubviews();
}

void BookThumbnailMediaDisplayView::setImage(std::shared_ptr<graphics::Image> image) {
  imageView_->setImage(std::move(image));
  layoutSubviews();
}

void BookThumbnailMediaDisplayView::layoutSubviews() {
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const bool pad = proxy.isIPad();
  // The text box is what the card leaves beside the square cover with 5 point gaps: 135 + 5 + 175
  // + 5 = 320 on a tablet, 70 + 5 + 220 + 5 = 300 on a phone. These sizes must agree with the
  // title container's frame below.
  const double textW = pad ? 175 : 220, textH = pad ? 125 : 60;
  imageContainer_->setFrame(pad ? ui::Rect(0, 0, 320, 135) : ui::Rect(0, 0, 300, 70));
  imageView_->setFrame(pad ? ui::Rect(0, 0, 135, 135) : ui::Rect(0, 0, 70, 70));
  imageTitleContainer_->setFrame(pad ? ui::Rect(140, 5, 175, 125) : ui::Rect(75, 5, 220, 60));
  // Each text may take the full box height by itself, so the sum can exceed the box; on a phone a
  // 30 point caption with a 40 point subtitle makes 70 against 60, and the subtitle is hidden. The
  // test runs again at each layout, so a shorter subtitle reappears.
  const ui::Size ch = measured(imageCaption_->text(), proxy.catalogListSmallFontAttributes(), textW, textH, 2);
  const ui::Size sh = measured(imageSubtitle_->text(), proxy.detailedViewMiniFontAttributes(), textW, textH, 4);
  imageCaption_->setFrame(ui::Rect(0, 0, ch.width, ch.height));
  imageSubtitle_->setFrame(ui::Rect(0, ch.height, sh.width, sh.height));
  // A subtitle that does not fit under the caption would be cut mid-line.
  imageSubtitle_->setHidden(ch.height + sh.height > textH);
}

void BookThumbnailMediaDisplayView::showThumbnail(const std::string& reference, const std::optional<std::string>& title,
                                                  const std::optional<std::string>& subTitle) {
  // Without a title only the text block is hidden. The stored reference is left unchanged, so a
  // touch still reports the story of the last titled card, if there was one.
  if (!title || title->empty()) {
    imageTitleContainer_->setAlpha(0);
    return;
  }
  bookReference_ = reference;
  imageCaption_->setText(*title);
  imageSubtitle_->setText(subTitle.value_or(""));
  layoutSubviews();
  imageTitleContainer_->setAlpha(0);
  ui::View::animate(
      ImageMediaDisplayView::kCaptionFadeIn, [this] { imageTitleContainer_->setAlpha(1); }, {}, 0,
      ui::AnimationOptions{ui::AnimationCurve::EaseIn});
}

void BookThumbnailMediaDisplayView::touchesBegan(const ui::TouchSet&, const ui::Event&) {
  // Reports as soon as a finger goes down, not on release. The delegate is a plain pointer that
  // this view does not own, so whoever sets it must keep it alive or reset it to null first.
  if (bookReference_ && delegate_) delegate_->BookThumbail(*this, *bookReference_);
}

// ------------------------------------------------------------------ containers

MediaDisplayContainer::MediaDisplayContainer(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(MenuAppearanceProxy::proxy().backgroundColor());
}

ThumbnailDisplayContainer::ThumbnailDisplayContainer(ui::Rect frame) : ui::View(frame) {
  const bool pad = MenuAppearanceProxy::proxy().isIPad();
  const double h = frame.height();
  // Only the height of the frame passed in is used, so callers hand over the area in which the
  // card should sit. With a height of 768 a tablet card starts at y = 573 and ends at 708, 60
  // above the bottom.
  setFrame(pad ? ui::Rect(10, h - 135 - 60, 320, 135) : ui::Rect(10, h - 70 - 60, 300, 70));
  // With the right and top margins flexible, the distances to the left and bottom edges stay fixed
  // when the superview is resized.
  setAutoresizingMask(ui::kFlexibleRightMargin | ui::kFlexibleTopMargin);
}

}  // namespace velmora
