// Read-only text views: text flowing line by line around exclusion rectangles; toolbars.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;

namespace {

const std::string kAbstract =
    "The package brings the deep sky to the map: galaxies, nebulae and clusters with their "
    "pictures, a description of each, and the tours that show them at their best. Pictures come "
    "from the great survey telescopes and are drawn at their true size and place, so that a "
    "galaxy seen through the eyepiece looks as it does on the screen. Update it as new objects "
    "arrive.\nA second paragraph starts on a line of its own.";

// Every byte of the text is in exactly one fragment, in order.
void expectWholeTextInOrder(const std::vector<TextView::LineFragment>& fragments, std::size_t size) {
  std::size_t next = 0;
  for (const auto& f : fragments) {
    EXPECT_EQ(f.start, next);
    next = f.start + f.length;
  }
  EXPECT_EQ(next, size);
}

int inkIn(const graphics::Image& image, const Rect& r) {
  int n = 0;
  for (int y = std::max(0, int(r.y())); y < std::min(image.pixelHeight(), int(r.maxY())); ++y)
    for (int x = std::max(0, int(r.x())); x < std::min(image.pixelWidth(), int(r.maxX())); ++x)
      n += image.pixel(x, y).a > 40;
  return n;
}

}  // namespace

// The product row's abstract: a thumbnail reaching in from above at the left, a button at the
// right; text wraps round both and fills the width below them.
TEST(TextView, TextFlowsAroundTwoRectanglesAndNoGlyphMeetsThem) {
  ManualTime time;
  auto view = std::make_shared<TextView>(Rect{0, 0, 300, 400});
  view->setTextContainerInset({0, 0, 0, 0});
  view->setFont(graphics::Font::systemFont(13));
  view->setText(kAbstract);
  const std::vector<Rect> rects{{0, -20, 114, 114}, {247, 0, 53, 53}};
  view->setExclusionRects(rects);
  const auto& fragments = view->lineFragments();
  ASSERT_GT(fragments.size(), 6u);
  expectWholeTextInOrder(fragments, kAbstract.size());
  int beside = 0, below = 0;
  for (const auto& f : fragments) {
    SCOPED_TRACE(kAbstract.substr(f.start, f.length));
    for (const Rect& r : rects) EXPECT_FALSE(f.box.intersects(r)) << "box " << f.box.x() << "," << f.box.y();
    EXPECT_GE(f.box.x(), 0);
    EXPECT_LE(f.box.maxX(), 300.5);
    if (f.box.maxY() <= 94) {
      ++beside;
      EXPECT_GE(f.box.x(), 114);  // right of the thumbnail
      if (f.box.y() < 53) {
        EXPECT_LE(f.box.maxX(), 247);  // left of the button
      }
    } else if (f.box.y() >= 94) {
      ++below;
    }
  }
  EXPECT_GE(beside, 4) << "lines beside the thumbnail";
  EXPECT_GE(below, 2) << "lines under it";
  // Below the thumbnail the lines start at the left edge again, and take the full width.
  bool wide = false;
  for (const auto& f : fragments)
    if (f.box.y() >= 94 && f.box.x() < 1 && f.box.width() > 200) wide = true;
  EXPECT_TRUE(wide);
  // The paragraph break starts a line of its own.
  std::size_t second = kAbstract.find("A second");
  bool starts = false;
  for (const auto& f : fragments) starts = starts || f.start == second;
  EXPECT_TRUE(starts);

  // What is drawn agrees: no ink inside the rectangles, ink beside and below them.
  auto shot = view->snapshot();
  ASSERT_NE(shot, nullptr);
  for (const Rect& r : rects) EXPECT_EQ(inkIn(*shot, r), 0);
  EXPECT_GT(inkIn(*shot, {114, 0, 133, 53}), 100);
  EXPECT_GT(inkIn(*shot, {0, 94, 300, 40}), 100);
  // The height it needs grows by the rectangles' room.
  double free = view->sizeThatFits({300, 0}).height;
  view->setExclusionRects({});
  EXPECT_LT(view->sizeThatFits({300, 0}).height, free);
  expectWholeTextInOrder(view->lineFragments(), kAbstract.size());
}

// Rectangles that leave no room on some lines, or a span narrower than a character.
TEST(TextView, BlockedLinesMoveBelowTheRectangles) {
  auto view = std::make_shared<TextView>(Rect{0, 0, 200, 300});
  view->setTextContainerInset({4, 6, 4, 6});
  view->setText("Polaris Vega Deneb Altair Capella Rigel Betelgeuse Sirius");
  struct Case {
    std::vector<Rect> rects;
    double firstLineTop;  // at least
  } cases[] = {
      {{{0, 0, 188, 50}}, 50},                  // the whole width blocked
      {{{0, 0, 90, 40}, {92, 0, 96, 40}}, 40},  // a 2-point gap between two rectangles
      {{{-50, -50, 400, 10}}, 0},               // above the container: no effect on lines below it
  };
  for (const Case& c : cases) {
    view->setExclusionRects(c.rects);
    const auto& fragments = view->lineFragments();
    ASSERT_FALSE(fragments.empty());
    EXPECT_GE(fragments.front().box.y(), c.firstLineTop - 1e-9);
    for (const auto& f : fragments)
      for (const Rect& r : c.rects) EXPECT_FALSE(f.box.intersects(r));
    expectWholeTextInOrder(fragments, view->text().size());
  }
  // A rectangle covering everything below the first line: the text still ends (below it).
  view->setExclusionRects({{0, 15, 188, 5000}});
  expectWholeTextInOrder(view->lineFragments(), view->text().size());
  EXPECT_GE(view->lineFragments().back().box.y(), 5015 - 1e-9);
  view->setText("");
  EXPECT_TRUE(view->lineFragments().empty());
  EXPECT_EQ(view->usedHeight(), 0);
}

// Centred lines are centred in the span they are laid out in, beside a rectangle or below it.
TEST(TextView, CentredLinesStayCentredInTheirSpan) {
  auto view = std::make_shared<TextView>(Rect{0, 0, 300, 400});
  view->setTextContainerInset({0, 0, 0, 0});
  view->setTextAlignment(graphics::TextAlignment::Center);
  view->setText(kAbstract);
  view->setExclusionRects({{0, 0, 100, 60}});
  int beside = 0;
  for (const auto& f : view->lineFragments()) {
    if (f.box.width() < 1) continue;
    bool besideRect = f.box.y() < 60;  // its line crosses the rectangle
    beside += besideRect;
    double spanCentre = besideRect ? 200 : 150;
    EXPECT_NEAR(f.box.midX(), spanCentre, 1.5) << view->text().substr(f.start, f.length);
  }
  EXPECT_GE(beside, 3);
  // A container narrower than any character shows nothing, and says so at once.
  view->setExclusionRects({});
  view->setFont(graphics::Font::systemFont(40));
  view->setFrame({0, 0, 6, 400});
  EXPECT_TRUE(view->lineFragments().empty());
}

TEST(Toolbar, FillsWithItsStyleOrTintAndLaysItemsOut) {
  auto bar = std::make_shared<Toolbar>(Rect{0, 0, 320, 44});
  bar->setTranslucent(false);
  bar->setBarStyle(BarStyle::Black);
  auto dark = bar->snapshot()->pixel(160, 22);
  EXPECT_LT(dark.r, 60);
  bar->setBarTintColor(Color::rgba(0, 0, 1));
  EXPECT_EQ(bar->snapshot()->pixel(160, 22), (graphics::RGBA8{0, 0, 255, 255}));
  bar->setTranslucent(true);
  EXPECT_LT(bar->snapshot()->pixel(160, 22).a, 255) << "what lies under shows through";
  auto left = std::make_shared<View>(Rect{0, 0, 30, 30}), right = std::make_shared<View>(Rect{0, 0, 40, 20});
  bar->setItems({left, nullptr, right});
  bar->layoutIfNeeded();
  EXPECT_EQ(left->frame(), (Rect{Toolbar::kItemSpacing, 7, 30, 30}));
  EXPECT_EQ(right->frame(), (Rect{320 - Toolbar::kItemSpacing - 40, 12, 40, 20}));
}
