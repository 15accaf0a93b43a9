/*
 * Shows the state of a product as text, picture and outline, and turns a touch into the product's
 * action. setProduct links button and product both ways; updateAppearance then sets the label and
 * pictures from the product's transition, content and version states, and drawRect reads those
 * states again for the outline. A touch that touchCounts accepts is sent as kTouchDown to the
 * handler added in the ProductButton constructor, which calls the product. The cases in
 * updateAppearance and drawRect must therefore change together. CircleProgressView is separate: it
 * draws a percentage handed to it and knows no product.
 */
#include "content/ProductButton.h"

#include <cmath>
#include <numbers>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Localized.h"
#include "platform/graphics/Context.h"

namespace velmora {

namespace {

// The second character, U+FE0E, asks for the plain text form of the sign, so that it takes the
// label's text colour instead of appearing as a colour emoji.
constexpr const char* kWarningSign = "\u26A0\uFE0E";

MenuAppearanceProxy& look() { return MenuAppearanceProxy::proxy(); }

// The label keeps its own font when the look's attributes hold none.
std::shared_ptr<ui::Label> makeCentredLabel() {
  auto label = std::make_shared<ui::Label>();
  label->setBackgroundColor(std::nullopt);
  label->setTextAlignment(graphics::TextAlignment::Center);
  label->setTextColor(look().actuatorColor());
  const auto attributes = look().isIPad() ? look().standardFontAttributes() : look().catalogListSmallFontAttributes();
  if (attributes.font) label->setFont(*attributes.font);
  return label;
}

// A line is drawn half on each side of its path, so the margin of 1 keeps a line of width 1 whole:
// a side of 40 gives a path from 1 to 39 and ink from 0.5 to 39.5.
ui::Rect inset(double side) { return ui::Rect{{1, 1}, {side - 2, side - 2}}; }

// Angle 0 points right, so the arc starts a quarter turn before it: a fraction of 0.25 ends at
// angle 0. The radius, 19 for a side of 40, puts the arc exactly on the ellipse that inset gives.
// Fractions above 1 are cut to one full turn.
void strokeArc(graphics::Context& context, double side, double fraction) {
  const double start = -std::numbers::pi / 2;
  context.setStrokeColor(look().titleColor());
  context.beginPath();
  context.addArc({side / 2, side / 2}, side / 2 - 1, start, start + 2 * std::numbers::pi * std::min(fraction, 1.0),
                 true);
  context.strokePath();
}

}  // namespace

// Rounds to the nearest whole number, halves upwards: 0.5 gives 49.5 and so "50%".
std::string productPercentText(float downloadProgress) {
  return std::to_string(std::lround(static_cast<double>(downloadProgress) * 99.0)) + "%";
}

CircleProgressView::CircleProgressView(ui::Rect frame) : ui::View(frame), label_(makeCentredLabel()) {
  setBackgroundColor(std::nullopt);
  addSubview(label_);
}

// While the error flag is set the label keeps the sign, but the progress is still stored for the
// ring. 37.5 shows "38%" and stores 0.375; a value above 1 is stored as it is and cut in
// strokeArc.
void CircleProgressView::setPercent(float percent) {
  label_->setText(showError_ ? std::string(kWarningSign) : std::to_string(std::lround(percent)) + "%");
  label_->setTextColor(look().titleColor());
  progress_ = percent / 100.0f;
  setNeedsDisplay();
}

// The stored progress is left alone, so clearing the flag brings the arc back at once, while the
// number returns with the next setPercent.
void CircleProgressView::setShowError(bool showError) {
  showError_ = showError;
  label_->setText(kWarningSign);
  setNeedsDisplay();
}

// The size comes from the look, as in drawRect, and not from the view's frame, so text and ring
// share one centre.
void CircleProgressView::layoutSubviews() {
  const double s = look().shopButtonWidth();
  label_->setFrame(ui::Rect{{0, 0}, {s, s}});
}

void CircleProgressView::drawRect(graphics::Context& context, const ui::Rect&) {
  const double s = look().shopButtonWidth();
  context.setLineWidth(1);
  context.setStrokeColor(look().baseColor());
  context.strokeEllipseInRect(inset(s));
  if (!showError_) strokeArc(context, s, progress_);
}

ProductButton::ProductButton(ui::Rect frame) : ui::Control(frame), label_(makeCentredLabel()) {
  const bool pad = look().isIPad();
  successDownloadCheck_ = std::make_shared<ColoredImageView>();
  neededDownloadArrow_ = std::make_shared<ColoredImageView>();
  struct Picture {
    ColoredImageView& view;
    const char* name;
    graphics::Size& size;
  };
  for (Picture p : {Picture{*successDownloadCheck_, pad ? "downloadSuccesButtonIpad.png" : "succesButtonIphone.png",
                            successDownloadCheckSize_},
                    Picture{*neededDownloadArrow_, pad ? "downloadButtonIpad.png" : "downloadButtonIphone.png",
                            neededDownloadArrowSize_}}) {
    auto image = menuImage(p.name);
    // The size must be read before the image is moved into the view on the next line. A missing
    // picture gets a zero size and so an empty frame in layoutSubviews.
    p.size = image ? image->size() : graphics::Size{};
    p.view.setImage(std::move(image));
  }
  setBackgroundColor(std::nullopt);
  addSubview(label_);
  addSubview(successDownloadCheck_);
  addSubview(neededDownloadArrow_);
  // The handler reads product_ at the moment of the touch, so binding another product needs no new
  // target, and an unbound button does nothing.
  addTarget(
      [this](ui::Control&) {
        if (product_) product_->productButtonhasBeenTouched();
      },
      ui::kTouchDown);
}

// The product is told to forget this button, or it would go on calling a destroyed one. The
// comparison spares a product that another button has taken over since.
ProductButton::~ProductButton() {
  if (product_ && product_->productButton() == this) product_->setProductButton(nullptr);
}

// The old product is released before the new one is bound, so passing the same product again ends
// with it bound. Null leaves the button unbound, showing "...".
void ProductButton::setProduct(Product* product) {
  if (product_ && product_->productButton() == this) product_->setProductButton(nullptr);
  product_ = product;
  if (product_) product_->setProductButton(this);
  updateAppearance();
}

// Only the pointer is dropped: the product is being destroyed and is not called back.
void ProductButton::productGoesAway(Product& product) {
  if (product_ == &product) product_ = nullptr;
}

double ProductButton::side() const { return look().shopButtonWidth(); }

// Each picture is centred at its own size: 24 by 20 in a side of 40 starts at (8, 10).
void ProductButton::layoutSubviews() {
  const double s = side();
  label_->setFrame(ui::Rect{{0, 0}, {s, s}});
  for (auto [view, size] : {std::pair{successDownloadCheck_.get(), successDownloadCheckSize_},
                            std::pair{neededDownloadArrow_.get(), neededDownloadArrowSize_}})
    view->setFrame(ui::Rect{{(s - size.width) / 2, (s - size.height) / 2}, {size.width, size.height}});
}

// The first matching case wins, so the order matters. A running transfer hides everything else,
// and a failure or an available update is tested before completeness: state 3 with version status
// 1 shows the arrow, not the check mark.
void ProductButton::updateAppearance() {
  successDownloadCheck_->setColor(look().titleColor());
  neededDownloadArrow_->setColor(look().actuatorColor());
  auto show = [this](bool check, bool arrow) {
    successDownloadCheck_->setHidden(!check);
    neededDownloadArrow_->setHidden(!arrow);
    if (check) successDownloadCheck_->setNeedsDisplay();
    if (arrow) neededDownloadArrow_->setNeedsDisplay();
  };
  if (!product_) {
    label_->setText("...");
  } else if (product_->productTransitionStatus() == 0) {
    label_->setText(productPercentText(product_->downloadProgress()));
    label_->setTextColor(look().titleColor());
    show(false, false);
  } else if (product_->productState() == 2 || product_->productTransitionStatus() == 1) {
    // After a failure the arrow alone offers the retry (the cell says why it failed):
    // the share the cut transfer had reached is no progress any more.
    label_->setText(product_->productTransitionStatus() == 1 ? "" : productPercentText(product_->downloadProgress()));
    label_->setTextColor(look().actuatorColor());
    show(false, true);
  } else if (product_->productVersionStatus() == 1) {
    label_->setText("");
    label_->setTextColor(look().actuatorColor());
    show(false, true);
  } else if (product_->productState() == 3) {
    label_->setText("");
    show(true, false);
  } else if (product_->productShopState() == 1) {
    // Listed but not on the device: an offer to fetch it, not a transfer stuck at its start.
    label_->setText(localized("Get"));
    label_->setTextColor(look().actuatorColor());
    show(false, false);
  } else {
    label_->setText("...");
  }
  setAlpha(1);
  setNeedsDisplay();
  if (appearanceHandler_) appearanceHandler_();
}

// The arc is drawn after the outline, on the same circle, so it covers the part already
// transferred. Callers set the line width first.
void ProductButton::drawProgressRing(graphics::Context& context, graphics::Color outline) const {
  context.setStrokeColor(outline);
  context.strokeEllipseInRect(inset(side()));
  strokeArc(context, side(), product_ ? product_->downloadProgress() : 0.0);
}

// Follows the order of updateAppearance: a ring during a transfer, nothing around the arrow, a
// circle when complete, and a square behind "Get" and "...".
void ProductButton::drawRect(graphics::Context& context, const ui::Rect&) {
  context.setLineWidth(1);
  const double s = side();
  if (product_ && product_->productTransitionStatus() == 0) {
    drawProgressRing(context, look().baseColor());
  } else if (product_ && (product_->productState() == 2 || product_->productTransitionStatus() == 1 ||
                          product_->productVersionStatus() == 1)) {
    // The arrow stands alone.
  } else if (product_ && product_->productState() == 3) {
    context.setStrokeColor(look().titleColor());
    context.strokeEllipseInRect(inset(s));
  } else {
    context.setStrokeColor(look().actuatorColor());
    context.strokeRect(inset(s));
  }
}

// A complete product counts only when an update is available; an incomplete or failed one with
// state 1 or 2 counts once no transfer is running, which allows the retry.
bool ProductButton::touchCounts() const {
  if (!product_) return false;
  return (product_->productTransitionStatus() != 0 && product_->productState() != 3) ||
         product_->productVersionStatus() == 1;
}

// The base class is not called, so the action is sent from here only when touchCounts, which
// StoryProductButton overrides, agrees.
void ProductButton::touchesBegan(const ui::TouchSet&, const ui::Event&) {
  // The touch is taken here and goes no further.
  if (touchCounts()) sendActionsForControlEvents(ui::kTouchDown);
}

// Unlike the base version, the check mark stays hidden and the version status is not consulted: a
// complete story shows "Play" even when an update is available. A failed transfer shows the arrow
// only in state 2; in state 1 a listed story goes back to "Get".
void StoryProductButton::updateAppearance() {
  successDownloadCheck_->setColor(look().titleColor());
  neededDownloadArrow_->setColor(look().actuatorColor());
  auto show = [this](bool arrow) {
    successDownloadCheck_->setHidden(true);
    neededDownloadArrow_->setHidden(!arrow);
    if (arrow) neededDownloadArrow_->setNeedsDisplay();
  };
  if (!product_) {
    label_->setText("...");
  } else if (product_->productTransitionStatus() == 0) {
    label_->setText(productPercentText(product_->downloadProgress()));
    label_->setTextColor(look().titleColor());
    show(false);
  } else if (product_->productState() == 2) {
    label_->setText(product_->productTransitionStatus() == 1 ? "" : productPercentText(product_->downloadProgress()));
    label_->setTextColor(look().actuatorColor());
    show(true);
  } else if (product_->productState() == 3) {
    label_->setText(localized("Play"));
    label_->setTextColor(look().actuatorColor());
    show(false);
  } else if (product_->productShopState() == 1) {
    label_->setText(localized("Get"));
    label_->setTextColor(look().actuatorColor());
    show(false);
  } else {
    label_->setText("...");
  }
  setNeedsDisplay();
  if (appearanceHandler_) appearanceHandler_();
}

// Each shape is filled before its outline is drawn, because a later fill would paint over the
// inner half of the line.
void StoryProductButton::drawRect(graphics::Context& context, const ui::Rect&) {
  context.setLineWidth(1);
  const double s = side();
  if (product_ && product_->productTransitionStatus() == 0) {
    context.setFillColor(look().backgroundColorWithAlpha());
    context.fillEllipseInRect(inset(s));
    drawProgressRing(context, look().baseColor());
  } else if (product_ && product_->productState() == 2) {
    // The arrow stands alone.
  } else {
    context.setFillColor(look().backgroundColorWithAlpha());
    context.fillRect(inset(s));
    context.setStrokeColor(look().actuatorColor());
    context.strokeRect(inset(s));
  }
}

// A complete story counts too, since its touch opens the book.
bool StoryProductButton::touchCounts() const { return product_ && product_->productTransitionStatus() != 0; }

}  // namespace velmora
