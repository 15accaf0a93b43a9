#pragma once
// Fonts, attributed strings and text layout with measuring.
//
// Contents
//   Font                 a face by the name the views use ("HelveticaNeue-Light", the system
//                        faces, the marker face) and a size in points; faceFor() tells which
//                        installed face stands for it
//   TextAlignment, LineBreakMode, ParagraphStyle
//   TextAttributes       font, colours, kerning, stroke (outline) width, paragraph style
//   AttributedString     UTF-8 text with attribute runs over byte ranges
//   TextLayout           lays an attributed string out in a width, measures it, draws it
//                        (Context::drawText uses it)
//
// Faces: Liberation Sans and Liberation Mono for the classic sans and mono faces, DejaVu
// Sans ExtraLight for the ultra-light weight, DejaVu Sans Condensed for the light weight,
// Comic Neue Bold for the handwriting (marker) face.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace velmora::graphics {

struct Font {
  std::string name = "HelveticaNeue";  // a face name as the views give it
  double size = 17;                    // points

  static Font named(std::string name, double size) { return {std::move(name), size}; }
  static Font systemFont(double size) { return {"System", size}; }
  static Font boldSystemFont(double size) { return {"System-Bold", size}; }
  static Font italicSystemFont(double size) { return {"System-Italic", size}; }
  Font withSize(double s) const { return {name, s}; }
  friend bool operator==(const Font&, const Font&) = default;

  // The installed face that draws this font.
  struct Face {
    std::string family;
    int weight = 400;  // 100..900 (400 regular, 700 bold)
    bool italic = false;
    bool condensed = false;
  };
  static Face faceFor(const std::string& name);
  // Line metrics in points: ascender (above the baseline), descender (below, positive), line height.
  double ascender() const;
  double descender() const;
  double lineHeight() const;
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
enum class LineBreakMode {
  WordWrap = 0,
  CharWrap = 1,
  Clip = 2,
  TruncateHead = 3,
  TruncateTail = 4,
  TruncateMiddle = 5
};

struct ParagraphStyle {
  double lineSpacing = 0;  // extra points between lines; negative values count as 0
  TextAlignment alignment = TextAlignment::Natural;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

struct TextAttributes {
  std::optional<Font> font;              // absent: the system font of 12 points
  std::optional<Color> foregroundColor;  // absent: black
  double kern = 0;                       // extra points between characters
  // Outline width in per cent of the font size: 0 fills, > 0 outlines only, < 0 fills and outlines.
  double strokeWidth = 0;
  std::optional<Color> strokeColor;  // absent: the foreground colour
  bool underline = false;
  std::optional<ParagraphStyle> paragraphStyle;  // the first run's style applies to the whole text
};

class AttributedString {
 public:
  struct Run {
    std::size_t start = 0, length = 0;  // byte range of the text
    TextAttributes attributes;
  };

  AttributedString() = default;
  AttributedString(std::string text, TextAttributes attributes = {});
  void append(const std::string& text, const TextAttributes& attributes);
  void append(const AttributedString& other);

  const std::string& string() const { return text_; }
  const std::vector<Run>& runs() const { return runs_; }
  bool empty() const { return text_.empty(); }
  // Attributes at a byte offset (the last run's past the end; defaults when there are none).
  TextAttributes attributesAt(std::size_t offset) const;
  ParagraphStyle paragraphStyle() const;
  // The bytes [start, end) with their attributes (clamped to the text).
  AttributedString substring(std::size_t start, std::size_t end) const;

 private:
  std::string text_;
  std::vector<Run> runs_;
};

// A laid-out text: wraps in `width` (no wrapping when width <= 0), at most `maxLines`
// lines (0 = any number). Sizes in points; (0, 0) is the top left of the first line's box.
class TextLayout {
 public:
  TextLayout(const AttributedString& text, double width = 0, int maxLines = 0);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  Size size() const;        // extent of the laid-out lines (width of the widest line)
  int lineCount() const;    // lines drawn (after the maxLines limit)
  double baseline() const;  // first line's baseline from the top
  const AttributedString& text() const { return text_; }

  // The laid-out lines: their byte range in the text (the break after a line, a newline
  // or the blanks at a wrap, belongs to it) and their logical box, from the layout's top left.
  struct Line {
    std::size_t start = 0, length = 0;
    Rect box;
    double baseline = 0;  // from the layout's top
  };
  std::vector<Line> lines() const;

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  AttributedString text_;
  std::unique_ptr<Impl> impl_;
};

// Convenience: size of a text laid out in `width` (<= 0: one unbounded line per paragraph).
Size measureText(const AttributedString& text, double width = 0, int maxLines = 0);

}  // namespace velmora::graphics
