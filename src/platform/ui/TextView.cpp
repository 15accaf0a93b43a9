#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Context.h"

namespace velmora::ui {

using graphics::AttributedString;
using graphics::TextAttributes;
using graphics::TextLayout;

struct TextView::Laid {
  LineFragment fragment;
  std::unique_ptr<TextLayout> layout;  // the fragment's characters, drawn at box.origin
  Point origin;
};

struct TextView::Result {
  std::vector<Laid> laid;
  std::vector<LineFragment> fragments;
  double height = 0;
};

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Moves `i` forward to the start of a UTF-8 character.
std::size_t charBoundary(const std::string& s, std::size_t i) {
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

struct Span {
  double x0, x1;
};

// The container's width [0, width) less the exclusions that cross the band [y0, y1).
std::vector<Span> freeSpans(double width, double y0, double y1, const std::vector<Rect>& exclusions) {
  std::vector<Span> spans{{0, width}};
  for (const Rect& r : exclusions) {
    if (r.width() <= 0 || r.height() <= 0 || r.maxY() <= y0 || r.minY() >= y1) continue;
    std::vector<Span> next;
    for (Span s : spans) {
      if (r.maxX() <= s.x0 || r.minX() >= s.x1) {
        next.push_back(s);
        continue;
      }
      if (r.minX() > s.x0) next.push_back({s.x0, r.minX()});
      if (r.maxX() < s.x1) next.push_back({r.maxX(), s.x1});
    }
    spans = std::move(next);
  }
  return spans;
}

// The first line of the text from `start` wrapped in `width`: its byte length (0 when the
// span takes not even one character) and whether it ends its paragraph.
std::size_t lineLength(const AttributedString& text, std::size_t start, double width, double fontSize,
                       bool& endsParagraph) {
  const std::string& s = text.string();
  std::size_t n = s.size();
  // A slice long enough for a few lines; taken longer when it fits on one line.
  std::size_t guess = std::size_t(std::max(16.0, 2 * width / std::max(1.0, fontSize * 0.3)));
  for (;;) {
    std::size_t end = charBoundary(s, std::min(n, start + guess));
    std::size_t newline = s.find('\n', start);
    if (newline != std::string::npos && newline < end) end = newline + 1;
    TextLayout layout(text.substring(start, end), width);
    auto lines = layout.lines();
    if (lines.empty()) return 0;
    bool wholeSlice = lines.size() == 1 || (lines.size() == 2 && lines[1].length == 0);
    if (wholeSlice && end < n && s[end - 1] != '\n') {
      guess *= 2;
      continue;
    }
    std::size_t len = lines.front().length;
    // A line wider than the span holds one character that did not fit: the span is too narrow.
    if (lines.front().box.width() > width + 0.5) return 0;
    endsParagraph = start + len >= n || s[start + len - 1] == '\n';
    return len;
  }
}

}  // namespace

TextView::TextView(Rect frame) : View(frame) {
  setOpaque(false);
  setBackgroundColor(std::nullopt);
}

TextView::~TextView() = default;

void TextView::invalidate() {
  layout_.reset();
  setNeedsDisplay();
}

void TextView::setText(const std::string& text) {
  text_ = text;
  attributed_.reset();
  invalidate();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
  attributed_ = std::move(text);
  text_ = attributed_ ? attributed_->string() : std::string();
  invalidate();
}

void TextView::setFont(const graphics::Font& font) {
  font_ = font;
  invalidate();
}

void TextView::setTextColor(Color c) {
  textColor_ = c;
  invalidate();
}

void TextView::setTextAlignment(graphics::TextAlignment a) {
  alignment_ = a;
  invalidate();
}

void TextView::setTextContainerInset(EdgeInsets inset) {
  inset_ = inset;
  invalidate();
}

void TextView::setExclusionRects(std::vector<Rect> rects) {
  exclusions_ = std::move(rects);
  invalidate();
}

void TextView::setBounds(const Rect& bounds) {
  bool resized = bounds.width() != this->bounds().width();
  View::setBounds(bounds);
  if (resized) invalidate();
}

AttributedString TextView::displayText() const {
  TextAttributes base;
  base.font = font_;
  base.foregroundColor = textColor_;
  if (!attributed_) return AttributedString(text_, base);
  AttributedString out;
  for (const auto& run : attributed_->runs()) {
    TextAttributes a = run.attributes;
    if (!a.font) a.font = font_;
    if (!a.foregroundColor) a.foregroundColor = textColor_;
    out.append(attributed_->string().substr(run.start, run.length), a);
  }
  return out;
}

std::unique_ptr<TextView::Result> TextView::layOut(const AttributedString& text, double width,
                                                   const std::vector<Rect>& exclusions,
                                                   graphics::TextAlignment alignment) {
  auto result = std::make_unique<Result>();
  const std::string& s = text.string();
  std::size_t n = s.size(), pos = 0;
  if (!(width > 0) || !std::isfinite(width)) return result;
  double y = 0;
  // Guards against a text that never fits (every band blocked): at most this many bands.
  for (int band = 0; pos < n && band < 100000; ++band) {
    TextAttributes a = text.attributesAt(pos);
    graphics::Font font = a.font.value_or(graphics::Font::systemFont(12));
    double h = font.lineHeight();
    std::vector<Span> spans = freeSpans(width, y, y + h, exclusions);
    double bandHeight = 0;
    bool paragraphEnded = false;
    for (const Span& span : spans) {
      if (pos >= n || paragraphEnded) break;
      double w = span.x1 - span.x0;
      if (w < font.size * 0.6) continue;  // narrower than a character
      bool endsParagraph = false;
      std::size_t len = lineLength(text, pos, w, font.size, endsParagraph);
      if (len == 0) continue;
      // Drawn without the blanks that end the line.
      std::size_t shown = len;
      while (shown > 0 && isBlank(s[pos + shown - 1])) --shown;
      Laid laid;
      laid.fragment.start = pos;
      laid.fragment.length = len;
      double lineHeight = h;
      if (shown > 0) {
        AttributedString piece = text.substring(pos, pos + shown);
        graphics::ParagraphStyle style = piece.paragraphStyle();
        style.alignment = alignment;
        style.lineBreakMode = graphics::LineBreakMode::Clip;
        AttributedString aligned;
        for (const auto& run : piece.runs()) {
          TextAttributes ra = run.attributes;
          ra.paragraphStyle = style;
          aligned.append(piece.string().substr(run.start, run.length), ra);
        }
        laid.layout = std::make_unique<TextLayout>(aligned, w, 1);
        auto lines = laid.layout->lines();
        Rect box = lines.empty() ? Rect{0, 0, 0, h} : lines.front().box;
        laid.origin = {span.x0, y};
        laid.fragment.box = {span.x0 + box.x(), y + box.y(), box.width(), box.height()};
        lineHeight = std::max(lineHeight, box.height());
      } else {
        laid.fragment.box = {span.x0, y, 0, h};
      }
      bandHeight = std::max(bandHeight, lineHeight);
      result->laid.push_back(std::move(laid));
      pos += len;
      paragraphEnded = endsParagraph;
    }
    if (bandHeight > 0) {
      y += bandHeight;
      result->height = y;
      continue;
    }
    // Nothing fitted beside the rectangles: go down to where the next one ends. Nothing
    // fitting a line that no rectangle crosses (a container narrower than a character)
    // will fit any further down: the rest of the text is not shown.
    double next = y + h;
    bool crossed = false;
    for (const Rect& r : exclusions)
      if (r.maxY() > y && r.minY() < y + h && r.width() > 0 && r.height() > 0) {
        next = std::min(next, r.maxY());
        crossed = true;
      }
    if (!crossed) break;
    y = std::max(next, y + 1);
  }
  for (const Laid& l : result->laid) result->fragments.push_back(l.fragment);
  return result;
}

void TextView::ensureLayout() {
  double width = bounds().width() - inset_.left - inset_.right;
  if (layout_ && laidWidth_ == width) return;
  layout_ = layOut(displayText(), width, exclusions_, alignment_);
  laidWidth_ = width;
}

const std::vector<TextView::LineFragment>& TextView::lineFragments() {
  ensureLayout();
  return layout_->fragments;
}

double TextView::usedHeight() {
  ensureLayout();
  return layout_->height;
}

Size TextView::sizeThatFits(Size size) const {
  double width = size.width - inset_.left - inset_.right;
  auto result = layOut(displayText(), width, exclusions_, alignment_);
  return {size.width, std::ceil(result->height + inset_.top + inset_.bottom)};
}

void TextView::drawRect(graphics::Context& context, const Rect&) {
  ensureLayout();
  Rect b = bounds();
  context.save();
  context.clipToRect(b);
  for (const Laid& l : layout_->laid)
    if (l.layout) context.drawLayout(*l.layout, {b.x() + inset_.left + l.origin.x, b.y() + inset_.top + l.origin.y});
  context.restore();
}

}  // namespace velmora::ui
