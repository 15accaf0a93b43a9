#pragma once
// A read-only text view: one or more lines of plain or attributed text, vertically
// centred in its bounds, optionally shrinking its font to fit one line.
#include <optional>
#include <string>

#include "platform/graphics/Text.h"
#include "platform/ui/View.h"

namespace velmora::ui {

using graphics::AttributedString;
using graphics::Font;
using graphics::LineBreakMode;
using graphics::TextAlignment;

class Label : public View {
 public:
  explicit Label(Rect frame = {});

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  // Attributed text replaces the plain text; runs without a font or colour take the label's.
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(std::optional<AttributedString> text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color c);
  std::optional<Color> highlightedTextColor() const { return highlightedColor_; }
  void setHighlightedTextColor(std::optional<Color> c);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a);
  int numberOfLines() const { return lines_; }  // 0: as many as needed
  void setNumberOfLines(int n);
  LineBreakMode lineBreakMode() const { return breakMode_; }
  void setLineBreakMode(LineBreakMode m);
  bool adjustsFontSizeToFitWidth() const { return adjusts_; }
  void setAdjustsFontSizeToFitWidth(bool on);
  double minimumScaleFactor() const { return minimumScale_; }
  void setMinimumScaleFactor(double f);

  Size sizeThatFits(Size size) const override;
  void drawRect(graphics::Context& context, const Rect& rect) override;

  // The text as drawn: runs completed with the label's font, colour, alignment and
  // line breaking, the font sizes multiplied by `fontScale`.
  AttributedString displayText(double fontScale = 1) const;

 private:
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  std::optional<Color> highlightedColor_;
  bool highlighted_ = false, adjusts_ = false;
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
  LineBreakMode breakMode_ = LineBreakMode::TruncateTail;
  double minimumScale_ = 0;
};

}  // namespace velmora::ui
