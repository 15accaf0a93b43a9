/*
 * Turns attributed text into Pango layouts and measures them in points. Font names are mapped to a
 * family and weight by keyword, runs become Pango attributes over the same byte ranges, and the
 * TextLayout constructor settles wrapping, truncation and alignment once. Sizes and line boxes are
 * then read back from that layout, divided by PANGO_SCALE. Contexts come from a font map owned by
 * the calling thread, so a layout belongs on the thread that built it.
 */
#include "platform/graphics/Text.h"

#include <algorithm>
#include <cctype>

#include "platform/graphics/FontSetup.h"
#include "platform/graphics/internal/TextLayoutImpl.h"

namespace velmora::graphics {

namespace {

std::string lowered(const std::string& s) {
  std::string out = s;
  // The cast matters: tolower is undefined for negative values, which the bytes of non-ASCII UTF-8
  // text can be where char is signed.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

PangoFontMap* threadFontMap() {
  // One font map per thread: Pango objects are not shared between threads.
  thread_local PangoFontMap* map = pango_cairo_font_map_new();
  return map;
}

const Font& fontOf(const TextAttributes& a) {
  // Allocated once and not destroyed, so the returned reference stays valid even while statics are
  // torn down at exit.
  static const Font& fallback = *new Font(Font::systemFont(12));
  return a.font ? *a.font : fallback;
}

}  // namespace

// A new font map reads the font configuration on a thread of its own; its first use
// waits for that.
void startLoadingFonts() { (void)threadFontMap(); }

// Matches keywords in the lowered name, first hit wins, so the order of the tests is part of the
// mapping. "HelveticaNeue-Light" reaches the light test and gives condensed DejaVu Sans at weight
// 400; "System-Bold" falls through to Liberation Sans at 700. Italic is set before the tests and
// so survives each early return.
Font::Face Font::faceFor(const std::string& name) {
  std::string n = lowered(name);
  Face face;
  bool bold = has(n, "bold") || has(n, "heavy") || has(n, "black") || has(n, "wide");
  face.italic = has(n, "italic") || has(n, "oblique");
  if (has(n, "noteworthy") || has(n, "marker") || has(n, "chalk")) {
    face.family = "Comic Neue";
    face.weight = bold ? 700 : 400;
    return face;
  }
  if (has(n, "courier") || has(n, "menlo") || has(n, "mono")) {
    face.family = "Liberation Mono";
    face.weight = bold ? 700 : 400;
    return face;
  }
  // Has to come before the light test, since "ultralight" also contains "light". A bold keyword
  // rules out both thin faces.
  if (!bold && (has(n, "ultralight") || has(n, "thin"))) {
    face.family = "DejaVu Sans";
    face.weight = 200;
    return face;
  }
  if (!bold && has(n, "light")) {
    face.family = "DejaVu Sans";
    face.condensed = true;
    return face;
  }
  face.family = "Liberation Sans";
  face.weight = bold ? 700 : 400;
  return face;
}

// The caller owns the returned context and releases it with g_object_unref.
PangoContext* newPangoContext() {
  PangoContext* ctx = pango_font_map_create_context(threadFontMap());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(ctx, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(ctx, 72);
  // Keeps fractional glyph positions; rounding them to whole units would make widths depend on the
  // size drawn at.
  pango_context_set_round_glyph_positions(ctx, FALSE);
  return ctx;
}

// The caller owns the description and frees it with pango_font_description_free.
PangoFontDescription* newFontDescription(const Font& font) {
  Font::Face face = Font::faceFor(font.name);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, face.family.c_str());
  pango_font_description_set_weight(desc, PangoWeight(face.weight));
  pango_font_description_set_style(desc, face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_stretch(desc, face.condensed ? PANGO_STRETCH_CONDENSED : PANGO_STRETCH_NORMAL);
  double size = std::clamp(font.size, 0.5, 2000.0);
  // An absolute size is in device units and skips the resolution conversion: 12 points become 12 *
  // 1024 = 12288 Pango units.
  pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
  return desc;
}

namespace {

struct Metrics {
  double ascent, descent;
};

Metrics metricsOf(const Font& font) {
  // One context per thread is kept for metrics, as making one for each query would be costly; the
  // description and metrics are released on every call.
  thread_local PangoContext* ctx = newPangoContext();
  PangoFontDescription* desc = newFontDescription(font);
  PangoFontMetrics* m = pango_context_get_metrics(ctx, desc, nullptr);
  Metrics out{pango_font_metrics_get_ascent(m) / double(PANGO_SCALE),
              pango_font_metrics_get_descent(m) / double(PANGO_SCALE)};
  pango_font_metrics_unref(m);
  pango_font_description_free(desc);
  return out;
}

}  // namespace

double Font::ascender() const { return metricsOf(*this).ascent; }
double Font::descender() const { return metricsOf(*this).descent; }
double Font::lineHeight() const {
  Metrics m = metricsOf(*this);
  return m.ascent + m.descent;
}

// --- AttributedString --------------------------------------------------------

AttributedString::AttributedString(std::string text, TextAttributes attributes) { append(text, attributes); }

void AttributedString::append(const std::string& text, const TextAttributes& attributes) {
  // Skipping empty text keeps each run non-empty and the runs back to back over the whole text,
  // which the lookups by offset count on.
  if (text.empty()) return;
  // The start is the text's size before it grows, so the run has to be recorded before the bytes
  // are added.
  runs_.push_back({text_.size(), text.size(), attributes});
  text_ += text;
}

void AttributedString::append(const AttributedString& other) {
  for (const Run& r : other.runs_) append(other.text_.substr(r.start, r.length), r.attributes);
}

TextAttributes AttributedString::attributesAt(std::size_t offset) const {
  for (const Run& r : runs_)
    if (offset >= r.start && offset < r.start + r.length) return r.attributes;
  return runs_.empty() ? TextAttributes{} : runs_.back().attributes;
}

ParagraphStyle AttributedString::paragraphStyle() const {
  // The first run that carries a style decides, even when runs before it have none.
  for (const Run& r : runs_)
    if (r.attributes.paragraphStyle) return *r.attributes.paragraphStyle;
  return {};
}

AttributedString AttributedString::substring(std::size_t start, std::size_t end) const {
  AttributedString out;
  end = std::min(end, text_.size());
  if (start >= end) return out;
  for (const Run& r : runs_) {
    // Intersects the run with the range asked for. With runs [0,5) and [5,9), substring(3,7) takes
    // [3,5) and [5,7), which append renumbers to start at 0 and 2.
    std::size_t a = std::max(start, r.start), b = std::min(end, r.start + r.length);
    if (a < b) out.append(text_.substr(a, b - a), r.attributes);
  }
  return out;
}

// --- TextLayout ----------------------------------------------------------------

TextLayout::Impl::~Impl() {
  if (layout) g_object_unref(layout);
  if (context) g_object_unref(context);
}

TextLayout::TextLayout(const AttributedString& text, double width, int maxLines) : text_(text), impl_(new Impl) {
  impl_->context = newPangoContext();
  impl_->layout = pango_layout_new(impl_->context);
  impl_->width = width;
  PangoLayout* layout = impl_->layout;
  pango_layout_set_text(layout, text_.string().c_str(), int(text_.string().size()));

  PangoAttrList* list = pango_attr_list_new();
  // Without runs there is no font attribute, so the layout's own font is set; it still gives an
  // empty text a baseline.
  if (text_.runs().empty()) {
    PangoFontDescription* desc = newFontDescription(Font::systemFont(12));
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
  }
  for (const auto& run : text_.runs()) {
    PangoFontDescription* desc = newFontDescription(fontOf(run.attributes));
    PangoAttribute* a = pango_attr_font_desc_new(desc);
    // The attribute holds its own copy of the description, so this one can go at once.
    pango_font_description_free(desc);
    // Pango counts attribute ranges in bytes, as runs do, so the offsets carry over unchanged for
    // multi-byte characters.
    a->start_index = guint(run.start);
    a->end_index = guint(run.start + run.length);
    pango_attr_list_insert(list, a);
    if (run.attributes.kern != 0) {
      PangoAttribute* k = pango_attr_letter_spacing_new(int(run.attributes.kern * PANGO_SCALE));
      k->start_index = guint(run.start);
      k->end_index = guint(run.start + run.length);
      pango_attr_list_insert(list, k);
    }
  }
  pango_layout_set_attributes(layout, list);
  // The layout keeps its own reference to the list.
  pango_attr_list_unref(list);

  ParagraphStyle style = text_.paragraphStyle();
  pango_layout_set_spacing(layout, int(std::max(0.0, style.lineSpacing) * PANGO_SCALE));
  // Natural and Justified both map to left here; Justified is then stretched by the justify flag.
  PangoAlignment align = style.alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                         : style.alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                   : PANGO_ALIGN_LEFT;
  pango_layout_set_alignment(layout, align);
  pango_layout_set_justify(layout, style.alignment == TextAlignment::Justified);

  // TruncateTail with maxLines 2 truncates, with maxLines 0 it wraps. Clip does neither, so Pango
  // gets no width and only newlines break the text.
  bool wraps = style.lineBreakMode == LineBreakMode::WordWrap || style.lineBreakMode == LineBreakMode::CharWrap;
  // Truncation shortens the last allowed line; with no line limit the text wraps by words.
  bool truncates = !wraps && style.lineBreakMode != LineBreakMode::Clip && maxLines > 0;
  if (!wraps && style.lineBreakMode != LineBreakMode::Clip && maxLines == 0) wraps = true;
  if (width > 0 && (wraps || truncates)) {
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout,
                          style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (truncates) {
      pango_layout_set_ellipsize(layout, style.lineBreakMode == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
                                         : style.lineBreakMode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                                : PANGO_ELLIPSIZE_END);
      // A negative height is a number of lines for each paragraph, not for the whole text, so
      // visibleLines below still has to cap the total.
      pango_layout_set_height(layout, -maxLines);
    }
  }
  int lines = pango_layout_get_line_count(layout);
  impl_->visibleLines = maxLines > 0 ? std::min(lines, maxLines) : lines;

  // An unwrapped block (no width given to Pango) is aligned inside the given width here.
  if (width > 0 && pango_layout_get_width(layout) < 0) {
    // size() reads the layout and visibleLines, so both have to be settled by now. In a width of
    // 100, a block 40 wide is shifted by 30 when centred and by 60 when right-aligned.
    double w = size().width;
    if (style.alignment == TextAlignment::Center) impl_->blockOffsetX = (width - w) / 2;
    if (style.alignment == TextAlignment::Right) impl_->blockOffsetX = width - w;
  }
}

TextLayout::~TextLayout() = default;

int TextLayout::lineCount() const { return impl_->visibleLines; }

Size TextLayout::size() const {
  double w = 0, h = 0;
  // Pango gives even an empty text one line with a height; here it measures as zero.
  if (text_.empty()) return {};
  PangoLayoutIter* it = pango_layout_get_iter(impl_->layout);
  int line = 0;
  do {
    if (line >= impl_->visibleLines) break;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    w = std::max(w, logical.width / double(PANGO_SCALE));
    // The bottom edge of the latest visible line, so the spacing between lines is included without
    // being added up.
    h = (logical.y + logical.height) / double(PANGO_SCALE);
    ++line;
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  return {w, h};
}

// Walks all the Pango lines, hidden ones too, because a line's length depends on where the next
// one starts. For "ab\ncd" the starts 0 and 3 give lengths 3 and 2, the newline going to the first
// line.
std::vector<TextLayout::Line> TextLayout::lines() const {
  std::vector<Line> out;
  if (text_.empty()) return out;
  PangoLayoutIter* it = pango_layout_get_iter(impl_->layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    Line l;
    l.start = std::size_t(line->start_index);
    l.box = {logical.x / double(PANGO_SCALE) + impl_->blockOffsetX, logical.y / double(PANGO_SCALE),
             logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
    l.baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
    out.push_back(l);
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  // Each line runs to the next one's start, so that the breaks belong to the line before.
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i].length = (i + 1 < out.size() ? out[i + 1].start : text_.string().size()) - out[i].start;
  // Cut only after the lengths are known; otherwise the last visible line would claim all the
  // hidden text.
  if (int(out.size()) > impl_->visibleLines) out.resize(std::size_t(impl_->visibleLines));
  return out;
}

double TextLayout::baseline() const { return pango_layout_get_baseline(impl_->layout) / double(PANGO_SCALE); }

Size measureText(const AttributedString& text, double width, int maxLines) {
  // Builds and discards a full layout on each call, so a caller that also draws the text does
  // better to keep a TextLayout.
  return TextLayout(text, width, maxLines).size();
}

}  // namespace velmora::graphics
