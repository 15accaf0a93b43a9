/*
 * Turns touches into control events and lays out and draws a button by its state. The touch
 * methods update tracking and highlight first, then send the events as one mask to the matching
 * targets. The state bits computed from the enabled, selected and highlighted flags choose the
 * button's title, colour and images at each draw, so changing a flag needs only a redraw. Image
 * and title rectangles are computed on demand from the bounds, insets and measured text.
 */
#include "platform/ui/Control.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"

namespace velmora::ui {

namespace {
constexpr double kTrackingSlack = 70;  // points around the bounds that still count as inside
}

// --- Control -----------------------------------------------------------------------------------

Control::Control(Rect frame) : View(frame) { setOpaque(false); }

int Control::addTarget(Action action, unsigned events) {
  // Ids count up from 1 and are not reused, so an old id cannot remove a newer target.
  targets_.push_back({nextId_, events, std::move(action)});
  return nextId_++;
}

void Control::removeTarget(int id) {
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](auto& t) { return t.id == id; }), targets_.end());
}

void Control::sendActionsForControlEvents(unsigned events) {
  auto keep = shared_from_this();  // an action may remove the control
  // Works on a copy because an action may add or remove targets during the loop. A target removed
  // by an earlier action is still called in this pass, and one added waits for the next. A target
  // whose mask matches several of the sent events is called once.
  auto targets = targets_;
  for (auto& t : targets)
    if (t.events & events) t.action(*this);
}

void Control::setEnabled(bool on) {
  enabled_ = on;
  setNeedsDisplay();
}
void Control::setSelected(bool on) {
  selected_ = on;
  setNeedsDisplay();
}
void Control::setHighlighted(bool on) {
  highlighted_ = on;
  setNeedsDisplay();
}

unsigned Control::state() const {
  unsigned s = kStateNormal;
  if (highlighted_) s |= kStateHighlighted;
  if (!enabled_) s |= kStateDisabled;
  if (selected_) s |= kStateSelected;
  return s;
}

// The negative inset grows the bounds by the slack on each side: for a control 100 points wide, a
// touch at x = -60 still counts as inside, one at x = -80 does not.
bool Control::insideWithSlack(const Touch& touch) const {
  return bounds().insetBy(-kTrackingSlack, -kTrackingSlack).contains(touch.locationInView(this));
}

void Control::touchesBegan(const TouchSet& touches, const Event&) {
  if (!enabled_ || touches.empty()) return;
  tracking_ = true;
  // The touch starts as inside, so a first move within the slack sends no drag-enter event.
  wasInside_ = true;
  setHighlighted(true);
  unsigned events = kTouchDown;
  if (touches.front()->tapCount() > 1) events |= kTouchDownRepeat;
  sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event&) {
  if (!tracking_ || touches.empty()) return;
  bool inside = insideWithSlack(*touches.front());
  unsigned events = inside ? kTouchDragInside : kTouchDragOutside;
  // Enter and exit go out together with the plain drag event, only on the move that crosses the
  // edge: leaving sends outside and exit, coming back sends inside and enter.
  if (inside != wasInside_) events |= inside ? kTouchDragEnter : kTouchDragExit;
  wasInside_ = inside;
  if (highlighted_ != inside) setHighlighted(inside);
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event&) {
  if (!tracking_ || touches.empty()) return;
  // Tracking and highlight are cleared before the actions run, so an action sees the control
  // already at rest.
  tracking_ = false;
  bool inside = insideWithSlack(*touches.front());
  setHighlighted(false);
  sendActionsForControlEvents(inside ? kTouchUpInside : kTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const Event&) {
  if (!tracking_) return;
  tracking_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(kTouchCancel);
}

// --- Button ------------------------------------------------------------------------------------

Button::Button(Rect frame) : Control(frame) {}

template <class T>
T Button::lookup(const std::map<unsigned, T>& m, unsigned state, T fallback) const {
  // The exact state, then its selected or highlighted part alone, then normal.
  for (unsigned s : {state, state & kStateSelected, state & kStateHighlighted, state & kStateDisabled, 0u}) {
    auto it = m.find(s);
    if (it != m.end()) return it->second;
  }
  return fallback;
}

void Button::setTitle(const std::string& title, unsigned state) {
  titles_[state] = title;
  setNeedsDisplay();
}
std::string Button::title(unsigned state) const { return lookup(titles_, state, std::string()); }
void Button::setTitleColor(Color color, unsigned state) {
  titleColors_[state] = color;
  setNeedsDisplay();
}
Color Button::titleColor(unsigned state) const { return lookup(titleColors_, state, Color::whiteColor()); }
void Button::setImage(std::shared_ptr<graphics::Image> image, unsigned state) {
  images_[state] = std::move(image);
  setNeedsDisplay();
}
std::shared_ptr<graphics::Image> Button::image(unsigned state) const {
  return lookup(images_, state, std::shared_ptr<graphics::Image>());
}
void Button::setBackgroundImage(std::shared_ptr<graphics::Image> image, unsigned state) {
  backgrounds_[state] = std::move(image);
  setNeedsDisplay();
}
std::shared_ptr<graphics::Image> Button::backgroundImage(unsigned state) const {
  return lookup(backgrounds_, state, std::shared_ptr<graphics::Image>());
}
void Button::setFont(const graphics::Font& font) {
  font_ = font;
  setNeedsDisplay();
}
void Button::setContentEdgeInsets(EdgeInsets e) {
  contentInsets_ = e;
  setNeedsDisplay();
}
void Button::setImageEdgeInsets(EdgeInsets e) {
  imageInsets_ = e;
  setNeedsDisplay();
}
void Button::setTitleEdgeInsets(EdgeInsets e) {
  titleInsets_ = e;
  setNeedsDisplay();
}
void Button::setEnabled(bool on) { Control::setEnabled(on); }
void Button::setSelected(bool on) { Control::setSelected(on); }
void Button::setHighlighted(bool on) { Control::setHighlighted(on); }

graphics::AttributedString Button::titleText() const {
  graphics::TextAttributes a;
  a.font = font_;
  a.foregroundColor = titleColor(state());
  a.paragraphStyle = graphics::ParagraphStyle{0, graphics::TextAlignment::Left, graphics::LineBreakMode::Clip};
  return graphics::AttributedString(currentTitle(), a);
}

// Uses the image's full size, before any fitting, and leaves the image and title insets out;
// sizeThatFits adds the content insets and rounds up to whole points.
Size Button::contentSize() const {
  Size image = currentImage() ? currentImage()->size() : Size{};
  Size title = currentTitle().empty() ? Size{} : graphics::measureText(titleText());
  return {image.width + title.width, std::max(image.height, title.height)};
}

// Image and title side by side, centred as a group in the bounds less the content insets.
// The image insets narrow the image's own room before the image is fitted into it (scaled
// down, never up, keeping its proportions) and move it by half their difference: a
// button whose insets leave less room than its picture shows the picture smaller, never
// a rectangle of negative size (which would draw it mirrored).
namespace {
// In a room of 100 x 40 with a 30 point title and no insets, an image of 100 x 20 has 70 points of
// width, so fit is 0.7 and it becomes 70 x 14 at x = 0, y = 13. With no title, a 20 point wide
// image and a left inset of 10, x is 10 + (90 - 20) / 2 = 45, 5 more than without the inset.
Rect layImage(const Rect& room, const Size& imageSize, double titleWidth, const EdgeInsets& insets) {
  const double roomW = std::max(0.0, room.width() - titleWidth - insets.left - insets.right);
  const double roomH = std::max(0.0, room.height() - insets.top - insets.bottom);
  double fit = 1.0;
  // The zero checks avoid dividing by an empty image's side.
  if (imageSize.width > 0) fit = std::min(fit, roomW / imageSize.width);
  if (imageSize.height > 0) fit = std::min(fit, roomH / imageSize.height);
  fit = std::max(fit, 0.0);
  const Size size{imageSize.width * fit, imageSize.height * fit};
  const double total = size.width + titleWidth;
  const double x = room.minX() + insets.left + std::max(0.0, roomW + titleWidth - total) / 2;
  const double y = room.minY() + insets.top + std::max(0.0, roomH - size.height) / 2;
  return {x, y, size.width, size.height};
}
}  // namespace

Rect Button::imageRect() const {
  auto img = currentImage();
  if (!img) return {};
  Rect room = bounds().inset(contentInsets_);
  double title = currentTitle().empty() ? 0 : graphics::measureText(titleText()).width;
  return layImage(room, img->size(), title, imageInsets_);
}

// Without an image the title is centred in the room; with one it starts at the image's right edge.
// The title insets are applied last, so they do not affect the image.
Rect Button::titleRect() const {
  if (currentTitle().empty()) return {};
  Rect room = bounds().inset(contentInsets_);
  Size title = graphics::measureText(titleText());
  // The title follows the image as laid out without its insets: they move the image only.
  double x = room.midX() - title.width / 2;
  if (auto img = currentImage()) x = layImage(room, img->size(), title.width, {}).maxX();
  Rect r{x, room.midY() - title.height / 2, title.width, title.height};
  return r.inset(titleInsets_);
}

Size Button::sizeThatFits(Size) const {
  Size c = contentSize();
  return {std::ceil(c.width + contentInsets_.left + contentInsets_.right),
          std::ceil(c.height + contentInsets_.top + contentInsets_.bottom)};
}

void Button::drawRect(graphics::Context& context, const Rect&) {
  if (auto bg = backgroundImage(state())) context.drawImage(*bg, bounds());
  if (auto img = currentImage()) {
    // The saved state confines the half alpha of a disabled button to its image; the title is
    // drawn at its own colour's alpha.
    context.save();
    if (!isEnabled()) context.setAlpha(0.5);
    context.drawImage(*img, imageRect());
    context.restore();
  }
  // Only the origin is passed on, so the size of titleRect does not limit the text.
  if (!currentTitle().empty()) context.drawText(titleText(), titleRect().origin);
}

}  // namespace velmora::ui
