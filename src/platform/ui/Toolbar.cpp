/*
 * Lays a row of item views across a bar and paints the bar's fill and top hairline. The setters
 * store a value and ask for a redraw, and barColor() derives the fill from those values when
 * drawRect() runs. setItems() swaps the subviews and asks for a layout, in which layoutSubviews()
 * measures the items in one pass and places them in a second.
 */
#include "platform/ui/Toolbar.h"

#include <algorithm>

#include "platform/graphics/Context.h"

namespace velmora::ui {

Toolbar::Toolbar(Rect frame) : View(frame) {
  setOpaque(false);
  setBackgroundColor(std::nullopt);
}

void Toolbar::setBarStyle(BarStyle style) {
  style_ = style;
  setNeedsDisplay();
}

void Toolbar::setBarTintColor(std::optional<Color> color) {
  tint_ = color;
  setNeedsDisplay();
}

void Toolbar::setTranslucent(bool on) {
  translucent_ = on;
  setNeedsDisplay();
}

Color Toolbar::barColor() const {
  Color c = tint_ ? *tint_ : style_ == BarStyle::Black ? Color::white(0.1) : Color::white(0.97);
  return translucent_ ? c.withAlpha(c.alpha * kTranslucentAlpha) : c;
}

void Toolbar::setItems(std::vector<std::shared_ptr<View>> items) {
  // An item that has since moved to another superview stays there.
  for (auto& v : items_)
    if (v && v->superview() == this) v->removeFromSuperview();
  items_ = std::move(items);
  for (auto& v : items_)
    if (v) addSubview(v);
  setNeedsLayout();
}

void Toolbar::layoutSubviews() {
  Rect b = bounds();
  double fixed = 0;
  int flexible = 0, shown = 0;
  for (auto& v : items_) {
    if (v) {
      fixed += v->frame().width();
      ++shown;
    } else {
      ++flexible;
    }
  }
  double room = b.width() - fixed - kItemSpacing * (shown + 1);
  // In a bar 320 wide, two items of 50 and one null leave 320 - 100 - 30 = 190 for the space. With
  // too little room the spaces shrink to 0 and the items keep their widths.
  double space = flexible > 0 ? std::max(0.0, room) / flexible : 0;
  double x = b.x() + kItemSpacing;
  for (auto& v : items_) {
    if (!v) {
      x += space;
      continue;
    }
    Rect f = v->frame();
    v->setFrame({x, b.y() + (b.height() - f.height()) / 2, f.width(), f.height()});
    x += f.width() + kItemSpacing;
  }
}

void Toolbar::drawRect(graphics::Context& context, const Rect&) {
  Rect b = bounds();
  context.setFillColor(barColor());
  context.fillRect(b);
  // A hairline along the top edge parts the bar from what lies above it.
  context.setFillColor(style_ == BarStyle::Black ? Color::white(0, 0.6) : Color::white(0.7));
  context.fillRect({b.x(), b.y(), b.width(), 0.5});
}

}  // namespace velmora::ui
