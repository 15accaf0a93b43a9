/*
 * Lays out and draws one table row as stacked layers: background view, selected background,
 * content view, then the delete button. Setters mostly record state and then either ask for layout
 * or call updateLooks; layoutSubviews turns swipeOffset_ and the cell style into frames. Selected
 * and highlighted share one look, so updateLooks works from the two flags together. Labels, the
 * image view, the default selected background and the delete button are made only when needed, so
 * code here checks those pointers before use.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/graphics/Context.h"

namespace velmora::ui {

namespace {

constexpr double kSlideSeconds = 0.25;

// The cell's highlight reaches the labels and images of its content, as their own highlight.
void highlightContent(View& v, bool on) {
  for (auto& s : v.subviews()) {
    if (auto* label = dynamic_cast<Label*>(s.get()))
      label->setHighlighted(on);
    else if (auto* image = dynamic_cast<ImageView*>(s.get()))
      image->setHighlighted(on);
    // Recursion goes below labels and image views too, so nested ones at any depth follow the
    // cell.
    highlightContent(*s, on);
  }
}

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::whiteColor());
  // Made here and not on first use, because contentView() and layoutSubviews dereference it
  // unchecked.
  contentView_ = std::make_shared<View>(bounds());
  // Left clear so that the background views lying beneath it show through.
  contentView_->setBackgroundColor(std::nullopt);
  contentView_->setOpaque(false);
  addSubview(contentView_);
}

void TableViewCell::prepareForReuse() {
  // The button goes at once, without the slide of hideDeleteConfirmation. Label texts, images and
  // the separator keep their old values, so whoever reuses the cell must set them again.
  if (deleteButton_) {
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
  }
  swipeOffset_ = 0;
  setHighlighted(false);
  setSelected(false);
  setNeedsLayout();
}

// --- content ------------------------------------------------------------------------------------

Label& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setBackgroundColor(std::nullopt);
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return *textLabel_;
}

Label& TableViewCell::detailTextLabel() {
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    detailTextLabel_->setBackgroundColor(std::nullopt);
    detailTextLabel_->setFont(graphics::Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
    detailTextLabel_->setTextColor(Color::gray());
    if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(TextAlignment::Right);
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return *detailTextLabel_;
}

ImageView& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    imageView_->setBackgroundColor(std::nullopt);
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return *imageView_;
}

// --- looks --------------------------------------------------------------------------------------

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 puts it below the selected background and the content, whichever was added first.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

const std::shared_ptr<View>& TableViewCell::selectedBackgroundView() {
  if (!selectedBackgroundView_) {
    auto v = std::make_shared<View>(bounds());
    v->setBackgroundColor(selectionStyle_ == TableViewCellSelectionStyle::Blue ? Color::rgba(0, 0.48, 1)
                                                                               : Color::white(0.85));
    // The setter stores the view before it calls updateLooks, which may call back into this
    // getter; the nested call then finds the view and the recursion ends.
    setSelectedBackgroundView(std::move(v));
  }
  return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  if (selectedBackgroundView_) {
    // Over the background, under the content.
    if (backgroundView_)
      insertSubviewAbove(selectedBackgroundView_, backgroundView_.get());
    else
      insertSubview(selectedBackgroundView_, 0);
  }
  // Hides the new view unless the cell is lit. Passing null while it is lit makes updateLooks
  // build a default view straight away.
  updateLooks();
  setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  selectionStyle_ = style;
  updateLooks();
}

// --- state --------------------------------------------------------------------------------------

void TableViewCell::setSelected(bool selected, bool) {
  if (selected == selected_) return;
  bool was = selected_ || highlighted_;
  selected_ = selected;
  // Looks change only when "selected or highlighted" flips. A tap that highlights, then selects,
  // then drops the highlight repaints once, at the first step.
  if (was != (selected_ || highlighted_)) updateLooks();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  if (highlighted == highlighted_) return;
  bool was = selected_ || highlighted_;
  highlighted_ = highlighted;
  if (was != (selected_ || highlighted_)) updateLooks();
}

void TableViewCell::updateLooks() {
  // Selection style None turns off the background and also the highlight of labels and images,
  // though the flags themselves are still kept.
  bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  if (on)
    selectedBackgroundView()->setHidden(false);
  else if (selectedBackgroundView_)
    selectedBackgroundView_->setHidden(true);
  highlightContent(*contentView_, on);
}

// --- delete button ------------------------------------------------------------------------------

Button& TableViewCell::showDeleteConfirmation(const std::string& title, bool animated) {
  if (!deleteButton_) {
    // Starts with no width at the right edge, so the slide widens it from there; clipping keeps
    // the title inside while it is narrow.
    deleteButton_ = std::make_shared<Button>(Rect{bounds().maxX(), 0, 0, bounds().height()});
    deleteButton_->setBackgroundColor(Color::rgba(1, 0.23, 0.19));
    deleteButton_->setTitleColor(Color::whiteColor());
    deleteButton_->setClipsToBounds(true);
    addSubview(deleteButton_);
  }
  deleteButton_->setTitle(title);
  auto slide = [this] {
    swipeOffset_ = -kDeleteButtonWidth;
    // Called directly so that the frames change inside the animation block and not in a later
    // layout pass.
    layoutSubviews();
  };
  if (animated)
    View::animate(kSlideSeconds, slide);
  else
    View::performWithoutAnimation(slide);
  return *deleteButton_;
}

void TableViewCell::hideDeleteConfirmation(bool animated) {
  if (!deleteButton_) return;
  // Emptying the member first makes layoutSubviews leave this button alone, and lets a new one be
  // made while the old one is still shrinking.
  auto button = std::move(deleteButton_);
  Rect f = button->frame();
  // The content slides back and the button shrinks away to the right edge.
  auto slide = [&] {
    swipeOffset_ = 0;
    layoutSubviews();
    button->setFrame({f.maxX(), f.y(), 0, f.height()});
  };
  if (!animated) {
    View::performWithoutAnimation(slide);
    button->removeFromSuperview();
    return;
  }
  // The completion holds only a weak pointer, so it does nothing if the button has gone by then.
  std::weak_ptr<Button> weak = button;
  View::animate(kSlideSeconds, slide, [weak](bool) {
    if (auto b = weak.lock()) b->removeFromSuperview();
  });
}

void TableViewCell::setSwipeOffset(double offset) {
  // Rightward offsets become 0. The offset moves the content only while a delete button exists,
  // since layoutSubviews ignores it otherwise.
  swipeOffset_ = std::min(0.0, offset);
  setNeedsLayout();
  layoutIfNeeded();
}

void TableViewCell::setSeparator(std::optional<Color> color) {
  if (color == separator_) return;
  separator_ = color;
  setScreenNeedsDisplay();
}

// --- layout and drawing -------------------------------------------------------------------------

void TableViewCell::layoutSubviews() {
  Rect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
  // With a 320-point cell and a shift of -82, the content starts at -82 and the button covers 238
  // to 320, so the two always meet.
  double shift = deleteButton_ ? swipeOffset_ : 0;
  contentView_->setFrame({b.x() + shift, b.y(), b.width(), b.height()});
  if (deleteButton_) deleteButton_->setFrame({b.maxX() + shift, b.y(), -shift, b.height()});

  Rect c = contentView_->bounds();
  double x = kLabelMargin;
  if (imageView_ && imageView_->image()) {
    Size s = imageView_->image()->size();
    // Images shrink to the row height but never grow. A 100 by 88 image in a 44-point row becomes
    // 50 by 44, and the labels start at 15 + 50 + 15 = 80. The height test avoids dividing by
    // zero.
    double h = std::min(s.height, c.height());
    double w = s.height > 0 ? s.width * h / s.height : 0;
    imageView_->setFrame({x, (c.height() - h) / 2, w, h});
    x += w + kLabelMargin;
  } else if (imageView_) {
    // Without an image it takes no room, and the labels keep the plain left margin.
    imageView_->setFrame({x, 0, 0, 0});
  }
  double w = std::max(0.0, c.width() - x - kLabelMargin);
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame({x, 0, w, c.height()});
      // This style has no second label, so one that was asked for anyway gets no size.
      if (detailTextLabel_) detailTextLabel_->setFrame({x, 0, 0, 0});
      break;
    case TableViewCellStyle::Subtitle:
      if (textLabel_) textLabel_->setFrame({x, 0, w, c.height() * 0.6});
      if (detailTextLabel_) detailTextLabel_->setFrame({x, c.height() * 0.55, w, c.height() * 0.4});
      break;
    case TableViewCellStyle::Value1:
      // Each label gets 60% of the width, so they share the middle fifth. At 320 points without an
      // image, w is 290: the text spans 15 to 189 and the right-aligned detail 131 to 305.
      if (textLabel_) textLabel_->setFrame({x, 0, w * 0.6, c.height()});
      if (detailTextLabel_) detailTextLabel_->setFrame({x + w * 0.4, 0, w * 0.6, c.height()});
      break;
  }
}

void TableViewCell::renderOverlay(graphics::Context& context) {
  if (!separator_ || separator_->isClear()) return;
  Rect b = bounds();
  double line = 1 / contentScaleFactor();  // one pixel
  context.save();
  context.setFillColor(*separator_);
  // At a scale of 2 the line is half a point high, at 43.5 in a 44-point row. The width stops at 0
  // for cells narrower than the inset.
  context.fillRect({b.minX() + kSeparatorInset, b.maxY() - line, std::max(0.0, b.width() - kSeparatorInset), line});
  context.restore();
}

}  // namespace velmora::ui
