// Fonts and attributed text: faces, measuring, wrapping and drawing.
#include <gtest/gtest.h>

#include "platform/graphics/Context.h"

using namespace velmora::graphics;

namespace {

// Checks font lookup, measuring, wrapping and rasterising against real installed fonts, so the
// numbers hold only where those faces are present. The tests share this helper, which puts a
// string in one white run. Strings then go to measureText for their natural size, to TextLayout
// for wrapping in a width, or to a Context, whose pixels are read after a flush. Many expected
// sizes derive from another measurement, with a tolerance for rounding.
AttributedString text(const std::string& s, Font font, TextAlignment align = TextAlignment::Left,
                      LineBreakMode mode = LineBreakMode::WordWrap) {
  TextAttributes a;
  a.font = font;
  a.foregroundColor = Color::rgba(1, 1, 1);
  a.paragraphStyle = ParagraphStyle{0, align, mode};
  return AttributedString(s, a);
}

}  // namespace

TEST(Text, FaceNamesMapToTheInstalledFaces) {
  // The ultra-light and light names resolve to one family, so weight and condensed must tell them
  // apart: 200 uncondensed against 400 condensed.
  struct Case {
    const char* name;
    const char* family;
    int weight;
    bool condensed;
  } cases[] = {
      {"HelveticaNeue-UltraLight", "DejaVu Sans", 200, false},
      {"HelveticaNeue-Light", "DejaVu Sans", 400, true},
      {"HelveticaNeue", "Liberation Sans", 400, false},
      {"System-Bold", "Liberation Sans", 700, false},
      {"ArialMT", "Liberation Sans", 400, false},
      {"Noteworthy-Bold", "Comic Neue", 700, false},
      {"Courier", "Liberation Mono", 400, false},
  };
  for (const auto& c : cases) {
    Font::Face f = Font::faceFor(c.name);
    EXPECT_EQ(f.family, c.family) << c.name;
    EXPECT_EQ(f.weight, c.weight) << c.name;
    EXPECT_EQ(f.condensed, c.condensed) << c.name;
  }
  EXPECT_TRUE(Font::faceFor("System-Italic").italic);
}

TEST(Text, MeasuresWithTheMetricsOfTheInstalledFaces) {
  // Liberation Sans keeps the classic sans advances: M = 1706/2048 em, i = 455/2048 em.
  EXPECT_NEAR(measureText(text("M", Font::named("HelveticaNeue", 100))).width, 83.30, 0.05);
  EXPECT_NEAR(measureText(text("iiii", Font::named("HelveticaNeue", 100))).width, 4 * 22.22, 0.1);
  // Widths scale with the size; the condensed light face is narrower than the ultra-light one.
  double w20 = measureText(text("Andromeda Galaxy", Font::named("HelveticaNeue-UltraLight", 20))).width;
  double w40 = measureText(text("Andromeda Galaxy", Font::named("HelveticaNeue-UltraLight", 40))).width;
  EXPECT_NEAR(w40, 2 * w20, 0.1);
  double light = measureText(text("Andromeda Galaxy", Font::named("HelveticaNeue-Light", 20))).width;
  EXPECT_LT(light, w20 * 0.95);
  // A different width shows that another face was really used; falling back to the ultra-light one
  // would give no difference.
  double marker = measureText(text("Andromeda Galaxy", Font::named("Noteworthy-Bold", 20))).width;
  EXPECT_GT(std::abs(marker - w20), 1.0);
  // Kerning adds its points between characters.
  TextAttributes kerned;
  kerned.font = Font::named("HelveticaNeue", 100);
  kerned.kern = 10;
  // Four characters have three gaps, so a kern of 10 adds 30, not 40.
  EXPECT_NEAR(measureText(AttributedString("iiii", kerned)).width, 4 * 22.22 + 30, 0.2);
  Font f = Font::named("HelveticaNeue", 100);
  EXPECT_NEAR(f.lineHeight(), f.ascender() + f.descender(), 1e-9);
  EXPECT_GT(f.ascender(), 80);
  EXPECT_EQ(measureText(AttributedString()).width, 0);
}

TEST(Text, WrapsInAWidthAndLimitsTheLines) {
  auto t = text("one two three four five six seven", Font::named("HelveticaNeue", 20));
  Size line = measureText(t);
  // Two lines of this width hold only about 2 / 2.5 = 80% of the text, so at least three are
  // needed.
  TextLayout wrapped(t, line.width / 2.5);
  EXPECT_GE(wrapped.lineCount(), 3);
  EXPECT_LE(wrapped.size().width, line.width / 2.5 + 0.01);
  EXPECT_NEAR(wrapped.size().height, wrapped.lineCount() * line.height, 1.0);
  TextLayout two(t, line.width / 2.5, 2);
  EXPECT_EQ(two.lineCount(), 2);
  EXPECT_NEAR(two.size().height, 2 * line.height, 1.0);
  // Truncation keeps one line no wider than the box.
  TextLayout truncated(text("one two three four five six seven", Font::named("HelveticaNeue", 20), TextAlignment::Left,
                            LineBreakMode::TruncateTail),
                       60, 1);
  EXPECT_EQ(truncated.lineCount(), 1);
  EXPECT_LE(truncated.size().width, 60.01);
  // Line spacing adds between lines; a negative spacing counts as none.
  auto spaced = t;
  // The helper has set paragraphStyle on the string's single run, which makes the dereference
  // below valid.
  TextAttributes a = t.runs()[0].attributes;
  a.paragraphStyle->lineSpacing = 7;
  TextLayout spacedLayout(AttributedString(t.string(), a), line.width / 2.5, 2);
  // Two lines have one gap between them, so 7 is added once.
  EXPECT_NEAR(spacedLayout.size().height, 2 * line.height + 7, 1.0);
  a.paragraphStyle->lineSpacing = -5;
  TextLayout negative(AttributedString(t.string(), a), line.width / 2.5, 2);
  EXPECT_NEAR(negative.size().height, two.size().height, 0.01);
}

TEST(Text, DrawsAlignedColouredAndOutlinedRuns) {
  // Returns the first and last columns holding a pixel with alpha above 100, which leaves out
  // faint antialiased edges, or {-1, -1} for a blank image. One hit settles a column, so the break
  // ends only the inner loop.
  auto inkColumns = [](const Image& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.pixelWidth(); ++x)
      for (int y = 0; y < image.pixelHeight(); ++y)
        if (image.pixel(x, y).a > 100) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return std::pair{first, last};
  };
  auto left = Context::create({200, 30});
  left->drawText(text("Vega", Font::named("HelveticaNeue", 20)), Rect{0, 0, 200, 30});
  auto centred = Context::create({200, 30});
  centred->drawText(text("Vega", Font::named("HelveticaNeue", 20), TextAlignment::Center), Rect{0, 0, 200, 30});
  auto right = Context::create({200, 30});
  right->drawText(text("Vega", Font::named("HelveticaNeue", 20), TextAlignment::Right, LineBreakMode::Clip),
                  Rect{0, 0, 200, 30});
  left->flush(), centred->flush(), right->flush();
  auto [l0, l1] = inkColumns(*left->image());
  auto [c0, c1] = inkColumns(*centred->image());
  auto [r0, r1] = inkColumns(*right->image());
  ASSERT_GE(l0, 0);
  EXPECT_LT(l0, 3);
  EXPECT_NEAR((c0 + c1) / 2.0, 100, 3);
  EXPECT_GT(r1, 195);
  EXPECT_NEAR(r1 - r0, l1 - l0, 2);
  // Colour per run; an outlined run (positive stroke width) leaves the inside of the glyph empty.
  TextAttributes red, outline;
  red.font = outline.font = Font::named("HelveticaNeue", 60);
  red.foregroundColor = Color::rgba(1, 0, 0);
  outline.foregroundColor = Color::rgba(0, 0, 1);
  outline.strokeWidth = 3;
  AttributedString two("I", red);
  two.append("I", outline);
  auto ctx = Context::create({100, 80});
  Size drawn = ctx->drawText(two, Point{10, 0});
  ctx->flush();
  EXPECT_GT(drawn.width, 20);
  int reds = 0, blues = 0;
  double stemMiddle = 10 + measureText(AttributedString("I", red)).width * 1.5;
  for (int x = 0; x < 100; ++x) {
    RGBA8 p = ctx->image()->pixel(x, 40);
    // Only nearly opaque pixels count. The outline leaves just two thin edges, so blue has the
    // lower threshold.
    reds += p.r > 200 && p.a > 200;
    blues += p.b > 200 && p.a > 200;
  }
  EXPECT_GT(reds, 3);
  EXPECT_GT(blues, 1);
  EXPECT_LT(ctx->image()->pixel(int(stemMiddle), 40).a, 100);  // hollow stem
}
