/*
 * Draws text centred vertically in a view that takes no touches. The setters store a value and
 * mark the view for redraw; measuring waits until sizeThatFits or drawRect runs. Both get their
 * string from displayText, which turns plain or attributed text into runs with font, colour and
 * paragraph style filled in, so measuring and drawing agree.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui {

Label::Label(Rect frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

void Label::setText(const std::string& text) {
  // The attributed_ test matters: the same string set over attributed text must still drop the
  // attributes.
  if (text == text_ && !attributed_) return;  // a reused row given its own text again draws nothing new
  text_ = text;
  attributed_.reset();
  setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  attributed_ = std::move(text);
  // Passing nullopt empties the label; an earlier plain text does not come back.
  text_ = attributed_ ? attributed_->string() : std::string();
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}
void Label::setTextColor(Color c) {
  textColor_ = c;
  setNeedsDisplay();
}
void Label::setHighlightedTextColor(std::optional<Color> c) {
  highlightedColor_ = c;
  setNeedsDisplay();
}
void Label::setHighlighted(bool on) {
  if (on == highlighted_) return;
  highlighted_ = on;
  setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  setNeedsDisplay();
}
void Label::setNumberOfLines(int n) {
  lines_ = std::max(0, n);
  setNeedsDisplay();
}
void Label::setLineBreakMode(LineBreakMode m) {
  breakMode_ = m;
  setNeedsDisplay();
}
void Label::setAdjustsFontSizeToFitWidth(bool on) {
  adjusts_ = on;
  setNeedsDisplay();
}
void Label::setMinimumScaleFactor(double f) {
  minimumScale_ = std::clamp(f, 0.0, 1.0);
  setNeedsDisplay();
}

AttributedString Label::displayText(double fontScale) const {
  Color color = highlighted_ && highlightedColor_ ? *highlightedColor_ : textColor_;
  graphics::ParagraphStyle style{
      0, alignment_, lines_ == 1 && breakMode_ == LineBreakMode::WordWrap ? LineBreakMode::Clip : breakMode_};
  AttributedString out;
  auto complete = [&](graphics::TextAttributes a) {
    Font f = a.font.value_or(font_);
    a.font = f.withSize(f.size * fontScale);
    // While highlighted with a highlight colour set, that colour replaces even the runs' own
    // colours.
    if (!a.foregroundColor || (highlighted_ && highlightedColor_)) a.foregroundColor = color;
    if (!a.paragraphStyle) a.paragraphStyle = style;
    return a;
  };
  if (attributed_) {
    for (const auto& run : attributed_->runs())
      out.append(attributed_->string().substr(run.start, run.length), complete(run.attributes));
  } else {
    out.append(text_, complete({}));
  }
  return out;
}

Size Label::sizeThatFits(Size size) const {
  // A single line is measured without a width limit, so the result can be wider than `size`.
  double width = lines_ == 1 ? 0 : size.width;
  Size s = graphics::measureText(displayText(), width, lines_);
  return {std::ceil(s.width), std::ceil(s.height)};
}

void Label::drawRect(graphics::Context& context, const Rect&) {
  Rect b = bounds();
  double scale = 1;
  if (adjusts_ && lines_ == 1) {
    double natural = graphics::measureText(displayText(), 0, 1).width;
    // Text 200 points wide in a 150-point label is drawn at 0.75; in an 80-point label 0.4 would
    // fit, but a minimum scale of 0.5 wins and the line break mode handles the rest.
    if (natural > b.width() && natural > 0) scale = std::max(minimumScale_, b.width() / natural);
  }
  AttributedString text = displayText(scale);
  if (text.empty()) return;
  graphics::TextLayout layout(text, b.width(), lines_);
  Size s = layout.size();
  // Text taller than the label starts at the top edge instead of above it.
  double y = b.y() + std::max(0.0, (b.height() - s.height) / 2);
  context.save();
  context.clipToRect(b);
  context.drawLayout(layout, {b.x(), y});
  context.restore();
}

}  // namespace velmora::ui
