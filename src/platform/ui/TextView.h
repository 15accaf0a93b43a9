#pragma once
// A read-only view of text that wraps over many lines and flows around exclusion
// rectangles (a picture, a button set into the text).
//
// Contents
//   TextView         plain or attributed text, font, colour, alignment, text container inset,
//                    exclusion rectangles (in the text container's coordinates: the bounds less
//                    the inset), line fragments as laid out, the height the text needs
//
// Text layout goes line by line: at each height the container's width less the exclusion
// rectangles that cross the line leaves free spans, filled left to right; a span narrower
// than a character is skipped, and where no span is left the line moves below the
// rectangle. A newline ends the paragraph: the next one starts on a new line. The flags
// editable, selectable and scroll-enabled are kept for callers; the view never edits
// and never scrolls.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Text.h"
#include "platform/ui/View.h"

namespace velmora::ui {

class TextView : public View {
 public:
  explicit TextView(Rect frame = {});
  ~TextView() override;

  const std::string& text() const { return text_; }
  void setText(const std::string& text);
  // Replaces the plain text; runs without a font or colour take the view's.
  const std::optional<graphics::AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(std::optional<graphics::AttributedString> text);
  const graphics::Font& font() const { return font_; }
  void setFont(const graphics::Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color c);
  graphics::TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(graphics::TextAlignment a);
  EdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(EdgeInsets inset);
  const std::vector<Rect>& exclusionRects() const { return exclusions_; }
  void setExclusionRects(std::vector<Rect> rects);

  bool isEditable() const { return editable_; }
  void setEditable(bool on) { editable_ = on; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool on) { selectable_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on) { scrollEnabled_ = on; }

  // One laid-out line piece: the bytes of the text it holds (with the blanks or the newline
  // that end it) and the box of its characters in the text container's coordinates.
  struct LineFragment {
    std::size_t start = 0, length = 0;
    Rect box;
  };
  // The fragments for the current bounds (laid out when first asked after a change).
  const std::vector<LineFragment>& lineFragments();
  // Height the text takes in the container, from its top to the last line's bottom.
  double usedHeight();

  // The height that shows the whole text at `size.width`, insets included.
  Size sizeThatFits(Size size) const override;
  void setBounds(const Rect& bounds) override;
  void drawRect(graphics::Context& context, const Rect& rect) override;

 private:
  struct Laid;
  struct Result;
  graphics::AttributedString displayText() const;
  static std::unique_ptr<Result> layOut(const graphics::AttributedString& text, double width,
                                        const std::vector<Rect>& exclusions, graphics::TextAlignment alignment);
  void invalidate();
  void ensureLayout();
  std::string text_;
  std::optional<graphics::AttributedString> attributed_;
  graphics::Font font_ = graphics::Font::systemFont(12);
  Color textColor_ = Color::black();
  graphics::TextAlignment alignment_ = graphics::TextAlignment::Left;
  EdgeInsets inset_{8, 0, 8, 0};
  std::vector<Rect> exclusions_;
  bool editable_ = false, selectable_ = true, scrollEnabled_ = true;
  std::unique_ptr<Result> layout_;
  double laidWidth_ = -1;
};

}  // namespace velmora::ui
