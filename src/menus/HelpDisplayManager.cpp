/*
 * Records what a help should show and leaves its placing to the layout pass: the display methods
 * store text, anchor, delegate and tag, rebuild the subviews and ask for a layout, and
 * layoutSubviews then measures, places and reveals them. The subviews themselves are the state: a
 * label with an arrow is laid out around a target, a label alone at a point, and with no label,
 * arrow or pictogram the overlay hides. Delegate and tag together identify a help, so calls that
 * share both can add a pictogram to a text, while a different pair first clears the old pieces.
 */
#include "menus/HelpDisplayManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "menus/MenuImages.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {

using graphics::TextAlignment;

// Serves both the placement table and the textAlignment callers pass; a value other than 1 or 2
// falls back to left.
TextAlignment alignmentOf(int a) {
  return a == 1 ? TextAlignment::Center : a == 2 ? TextAlignment::Right : TextAlignment::Left;
}

// Where the text goes for an arrow orientation, and how the arrow picture is turned.
struct ArrowPlacement {
  int alignment;    // 0 left, 1 centre, 2 right
  // The arrow is scaled and turned about its centre, so a mirrored one still fills the same box,
  // whose top left lands at the target plus (dx, dy).
  double dx, dy;    // arrow translation from the target
  double rotation;  // radians, clockwise on screen
  double sx, sy;    // arrow scale (a negative one mirrors)
};

constexpr double kHalfTurn = std::numbers::pi;
// Indexed by the orientation without a check at layout, so displayHelp must let only 0 to 7
// through. Each row has to stay in step with the same case in labelOrigin, or text and arrow part.
constexpr ArrowPlacement kPlacements[8] = {
    {0, 0, 0, 0, 1, 1},
    {2, -50, 0, 0, -1, 1},
    {0, 0, -100, 0, 1, -1},
    {2, -50, -100, 0, -1, -1},
    {1, -50, -100, kHalfTurn, 1, 1},
    {1, 0, 0, 0, 1, 1},
    {0, 50, -50, -kHalfTurn / 2, 1, 1},
    {2, -75, -50, kHalfTurn / 2, 1, 1},
};

// The text's frame origin for an orientation, from the target (x, y) and the text size.
ui::Point labelOrigin(int orientation, double x, double y, double w, double h) {
  // For orientation 4, a target at (200, 300) and a text of 120 x 40, the origin is (140, 160):
  // centred on the target, with the text's bottom edge 100 points above it.
  switch (orientation) {
    case 0: return {x, y + 100};
    case 1: return {x - w, y + 100};
    case 2: return {x, y - 100 - h};
    case 3: return {x - w, y - 100 - h};
    case 4: return {x - w / 2, y - 100 - h};
    case 5: return {x - w / 2, y + 100};
    case 6: return {x + 150, y - h / 2};
    default: return {x - 100 - w, y - h / 2};
  }
}

}  // namespace

const std::shared_ptr<HelpDisplayManager>& HelpDisplayManager::sharedManager() {
  static std::atomic<std::shared_ptr<HelpDisplayManager>*> shared{nullptr};
  return SharedInstances::obtain(shared, [] {
    return new std::shared_ptr<HelpDisplayManager>(
        std::make_shared<HelpDisplayManager>(SettingsManager::sharedManager()));
  });
}

// Only a reference to the settings is kept, so they must outlive the overlay.
HelpDisplayManager::HelpDisplayManager(SettingsManager& settings) : ui::View(ui::Rect{}), settings_(settings) {
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setHidden(true);
  paragraphStyle_.lineSpacing = -20;  // tighter than the text system draws: counts as 0
  paragraphStyle_.lineBreakMode = graphics::LineBreakMode::WordWrap;
  paragraphStyle_.alignment = TextAlignment::Left;
  for (auto* backing : {&textBacking_, &touchDescriptorBacking_}) {
    *backing = makeBacking();
    (*backing)->setHidden(true);
    // The backings go in before any label or pictogram exists, so those, added later, are drawn
    // over them.
    addSubview(*backing);
  }
}

std::shared_ptr<ui::View> HelpDisplayManager::makeBacking(double alpha) {
  auto backing = std::make_shared<ui::View>(ui::Rect{});
  backing->setBackgroundColor(graphics::Color{0, 0, 0, alpha});
  // The radius follows the padding: 8 * 1.5 gives 12 points.
  backing->setCornerRadius(kBackingPadding * 1.5);
  backing->setUserInteractionEnabled(false);
  return backing;
}

bool HelpDisplayManager::helpNeededForKey(const std::string& key) const {
  Value v = settings_.objectForKey(key);
  // A missing key is the ordinary state before the first acknowledgement, so it is not logged.
  if (v.isNull()) return true;
  if (!v.isNumber()) {
    logLine("HelpDisplayManager: the help key %s holds no boolean; the help is shown again", key.c_str());
    return true;
  }
  return !v.toBool();
}

// Nothing in this class calls it: showing a help does not by itself store its key.
void HelpDisplayManager::helpHasBeenDisplayedForKey(const std::string& key) { settings_.setBool(key, true); }

// Built afresh from text_, textSize_ and paragraphStyle_. A change to one of them shows only once
// the result is given to the label again, as fittedText does.
graphics::AttributedString HelpDisplayManager::attributedText() const {
  graphics::TextAttributes a;
  a.font = graphics::Font::named("Noteworthy-Bold", textSize_);
  a.foregroundColor = graphics::Color::whiteColor();
  a.paragraphStyle = paragraphStyle_;
  return {text_, a};
}

// The widest a help's lines run: the screen less its margins, and on a wide screen not
// much more than half of it, so that the text stays by its target. Before the overlay
// is sized, one line.
double HelpDisplayManager::wrapWidth() const {
  const double w = bounds().width();
  if (w <= 2 * kMargin) return 0;
  // A width of 400 gives min(380, max(240, 300)) = 300, and 1000 gives min(980, 600) = 600; at 300
  // the margins win, with 280.
  return std::min(w - 2 * kMargin, std::max(w * 0.6, 300.0));
}

ui::Size HelpDisplayManager::measuredText() const {
  ui::Size s = graphics::measureText(attributedText(), wrapWidth());
  // Rounded up so that the label's frame is never narrower or lower than the measured text, which
  // could otherwise wrap once more or lose an edge.
  return {std::ceil(s.width), std::ceil(s.height)};
}

// The text's size once wrapped; a text too tall for the screen (a phone held sideways)
// takes a smaller face until it fits.
ui::Size HelpDisplayManager::fittedText() {
  // Each fitting starts again from the full size, so a text shrunk for a low screen grows back
  // when there is room.
  textSize_ = kTextSize;
  ui::Size s = measuredText();
  const double room = bounds().height() - 2 * kMargin;
  // Steps of 2 lead from 30 to 16 in at most seven rounds; a text still too tall then keeps the
  // smallest size. An overlay without a size has no room to compare with and skips the loop.
  while (room > 0 && s.height > room && textSize_ > kSmallestTextSize) {
    textSize_ = std::max(kSmallestTextSize, textSize_ - 2);
    s = measuredText();
  }
  if (textLabel_) textLabel_->setAttributedText(attributedText());
  return s;
}

// A text frame moved, not resized, into the screen less its margins; the arrow keeps
// pointing at its target.
ui::Rect HelpDisplayManager::keptOnScreen(ui::Rect frame) const {
  const ui::Rect b = bounds();
  if (b.width() <= 2 * kMargin || b.height() <= 2 * kMargin) return frame;
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires; a text too wide thus starts at the left margin. On a screen 400 wide, a frame 120
  // wide at x = 350 moves to 270.
  double x = std::clamp(frame.x(), b.x() + kMargin, std::max(b.x() + kMargin, b.maxX() - kMargin - frame.width()));
  double y = std::clamp(frame.y(), b.y() + kMargin, std::max(b.y() + kMargin, b.maxY() - kMargin - frame.height()));
  return {x, y, frame.width(), frame.height()};
}

void HelpDisplayManager::replaceLabel(const std::string& text) {
  if (textLabel_) textLabel_->removeFromSuperview();
  text_ = text;
  textLabel_ = std::make_shared<ui::Label>(bounds());
  textLabel_->setBackgroundColor(std::nullopt);
  textLabel_->setOpaque(false);
  textLabel_->setNumberOfLines(0);
  textLabel_->setAttributedText(attributedText());
  addSubview(textLabel_);
}

void HelpDisplayManager::forgetOtherHelp(HelpContentProvider* delegate, int helpTag) {
  // Compares with the stored pair, so callers must run this before they overwrite delegate_ and
  // helpTag_.
  if (delegate == delegate_ && helpTag == helpTag_) return;
  // One help at a time: nothing of the last one (its pictogram, its arrow) stays.
  for (auto* v : {&touchDescriptor_, &helpArrow_}) {
    if (*v) (*v)->removeFromSuperview();
    v->reset();
  }
  if (textLabel_) textLabel_->removeFromSuperview();
  textLabel_.reset();
}

void HelpDisplayManager::displayHelp(const std::string& text, ui::Point arrowTarget, int arrowOrientation,
                                     HelpContentProvider* delegate, int helpTag) {
  forgetOtherHelp(delegate, helpTag);
  // The corrected value is used as an index into kPlacements, so this check must come before it is
  // stored.
  if (arrowOrientation < 0 || arrowOrientation > 7) {
    logLine("HelpDisplayManager: unknown arrow orientation %d, the text goes above the target", arrowOrientation);
    arrowOrientation = 2;
  }
  paragraphStyle_.alignment = TextAlignment::Right;  // until the layout sets the orientation's
  replaceLabel(text);
  if (helpArrow_) helpArrow_->removeFromSuperview();
  helpArrow_ = std::make_shared<ui::ImageView>(menuImage("helpArrow.png"));
  if (helpArrow_->image()) helpArrow_->setFrame({{0, 0}, helpArrow_->image()->size()});
  addSubview(helpArrow_);
  arrowTarget_ = arrowTarget;
  helpTextArrowOrientation_ = arrowOrientation;
  delegate_ = delegate;
  helpTag_ = helpTag;
  // The overlay may still be hidden here; the layout pass reveals it.
  setNeedsLayout();
}

void HelpDisplayManager::displayHelp(const std::string& text, ui::Point textPosition, int textAlignment,
                                     int verticalTextAlignment, HelpContentProvider* delegate, int helpTag) {
  forgetOtherHelp(delegate, helpTag);
  // Kept in the paragraph style, this one value later decides both how the lines align and which
  // edge of the text sits at textPosition.
  paragraphStyle_.alignment = alignmentOf(textAlignment);
  replaceLabel(text);
  textPosition_ = textPosition;
  helpTextVerticalAlignment_ = verticalTextAlignment;
  delegate_ = delegate;
  helpTag_ = helpTag;
  setNeedsLayout();
}

std::string HelpDisplayManager::touchDescriptorImageName(int type) {
  static const char* const names[] = {"helpSlideFingerHorizontally.png",
                                      "helpSlideFingerVertically.png",
                                      "helpSlideDownFinger.png",
                                      "helpSlideLeftFinger.png",
                                      "helpDoubleTap.png",
                                      "helpSingleTouch.png",
                                      "helpGoPortrait.png",
                                      "helpPinchAndZoom.png"};
  // Types count from 1, the array from 0. The empty name tells displayTouchDescriptor to create no
  // view.
  return type >= 1 && type <= 8 ? names[type - 1] : "";
}

ui::Rect HelpDisplayManager::touchDescriptorFrame(int type, ui::Point c) {
  switch (type) {
    case kSlideFingerHorizontally: return {c.x - 100, c.y - 50, 200, 100};
    case kSlideFingerVertically: return {c.x - 50, c.y - 100, 100, 200};
    // The two one-way slides are not centred on the point: for c = (200, 200) this one spans y
    // from 150 to 300, and the next does the same along x.
    case kSlideDownFinger: return {c.x - 50, c.y - 50, 100, 150};
    case kSlideLeftFinger: return {c.x - 50, c.y - 50, 150, 100};
    case kDoubleTap:
    case kSingleTouch:
    case kGoPortrait: return {c.x - 50, c.y - 50, 100, 100};
    case kPinchAndZoom: return {c.x - 75, c.y - 50, 150, 100};
    default: return {};
  }
}

void HelpDisplayManager::displayTouchDescriptor(int type, ui::Point center, HelpContentProvider* delegate,
                                                int helpTag) {
  forgetOtherHelp(delegate, helpTag);
  // With the same delegate and tag forgetOtherHelp keeps the old pictogram, so it is removed here;
  // an unknown type then leaves none.
  if (touchDescriptor_) touchDescriptor_->removeFromSuperview();
  touchDescriptor_.reset();
  touchDescriptorCenter_ = center;
  touchDescriptorType_ = type;
  delegate_ = delegate;
  helpTag_ = helpTag;
  std::string name = touchDescriptorImageName(type);
  if (!name.empty()) {
    touchDescriptor_ = std::make_shared<ui::ImageView>(menuImage(name));
    addSubview(touchDescriptor_);
  }
  setNeedsLayout();
}

void HelpDisplayManager::clearHelpScreen() {
  for (auto* v : {&touchDescriptor_, &helpArrow_}) {
    if (*v) (*v)->removeFromSuperview();
    v->reset();
  }
  if (textLabel_) textLabel_->removeFromSuperview();
  textLabel_.reset();
  setNeedsLayout();
  // Runs the layout now, so the overlay is already hidden when this returns and no longer takes
  // touches.
  layoutIfNeeded();
}

void HelpDisplayManager::layoutSubviews() {
  if (textLabel_ && helpArrow_) {
    const ArrowPlacement& a = kPlacements[helpTextArrowOrientation_];
    // Must precede fittedText, which hands the label its text with this alignment.
    paragraphStyle_.alignment = alignmentOf(a.alignment);
    ui::Size s = fittedText();
    double x = arrowTarget_.x, y = arrowTarget_.y;
    // The arrow lies at the overlay's origin with its picture's size, and turns about its
    // centre: scaled, then rotated, then moved.
    helpArrow_->setTransform(ui::AffineTransform::identity());
    // The frame is set while the transform is the identity, so repeated layouts do not build on
    // the last turn or shift.
    if (helpArrow_->image()) helpArrow_->setFrame({{0, 0}, helpArrow_->image()->size()});
    helpArrow_->setTransform(ui::AffineTransform::scale(a.sx, a.sy)
                                 .concat(ui::AffineTransform::rotation(a.rotation))
                                 .concat(ui::AffineTransform::translation(x + a.dx, y + a.dy)));
    textLabel_->setFrame(keptOnScreen({labelOrigin(helpTextArrowOrientation_, x, y, s.width, s.height), s}));
  } else if (textLabel_) {
    ui::Size s = fittedText();
    double w = s.width, h = s.height;
    double dx = paragraphStyle_.alignment == TextAlignment::Center  ? -w / 2
                : paragraphStyle_.alignment == TextAlignment::Right ? -w
                                                                    : 0;
    // A text of 120 x 40 at (200, 300), centred and with vertical alignment 2, gets dx = -60 and
    // dy = -40, so its frame starts at (140, 260).
    double dy = helpTextVerticalAlignment_ == 1 ? -h / 2 : helpTextVerticalAlignment_ == 2 ? -h : 0;
    textLabel_->setFrame(keptOnScreen({textPosition_.x + dx, textPosition_.y + dy, w, h}));
  }
  if (touchDescriptor_) touchDescriptor_->setFrame(touchDescriptorFrame(touchDescriptorType_, touchDescriptorCenter_));
  textBacking_->setHidden(!textLabel_);
  // Taken from the label's final frame, after keptOnScreen may have moved it. The negative inset
  // enlarges it: 120 x 40 becomes 136 x 56.
  if (textLabel_) textBacking_->setFrame(textLabel_->frame().insetBy(-kBackingPadding, -kBackingPadding));
  touchDescriptorBacking_->setHidden(!touchDescriptor_);
  if (touchDescriptor_)
    touchDescriptorBacking_->setFrame(touchDescriptor_->frame().insetBy(-kBackingPadding, -kBackingPadding));
  setHidden(!isDisplayingHelp());
}

ui::View* HelpDisplayManager::hitTest(ui::Point p, const ui::Event* event) {
  // Every touch on the shown overlay is its own: nothing under it is reached.
  if (isHidden() || !isUserInteractionEnabled() || !pointInside(p, event)) return nullptr;
  // The subviews are not asked, so a touch on the label or arrow also arrives in touchesBegan
  // below.
  return this;
}

bool HelpDisplayManager::acknowledgeShownHelp() {
  if (!isDisplayingHelp()) return false;
  // With a delegate the help stays up until the delegate changes or clears it; without one nobody
  // else would, so it is cleared here.
  if (delegate_)
    delegate_->helpHasBeenAcknownleged(helpTag_);
  else
    clearHelpScreen();
  return true;
}

bool HelpDisplayManager::scrollWheel(const ui::WheelInput& wheel) {
  ui::Window* window = this->window();
  if (!window) return false;
  // The view the wheel would reach without the help: found with the overlay out of
  // the hit test for the moment.
  const bool interactive = isUserInteractionEnabled();
  // hitTest returns null while interaction is off, which lets the window's search pass through to
  // the view beneath.
  setUserInteractionEnabled(false);
  ui::View* under = window->hitTest(wheel.location, nullptr);
  setUserInteractionEnabled(interactive);
  // Forwarding to itself would call this method again without end.
  if (!under || under == this) return false;
  std::shared_ptr<ui::View> hold = under->shared_from_this();  // it may leave while it scrolls
  return hold->scrollWheel(wheel);
}

void HelpDisplayManager::touchesBegan(const ui::TouchSet&, const ui::Event&) {
  // Acknowledges as the touch begins, not when it lifts; moves and lifts are ignored.
  if (delegate_) delegate_->helpHasBeenAcknownleged(helpTag_);
}

}  // namespace velmora
