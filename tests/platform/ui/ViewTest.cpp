// The view tree: geometry with transforms, hierarchy and deferred release, layout,
// hit-testing, drawing and composition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "UiTestSupport.h"
#include "platform/ui/View.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;
using graphics::RGBA8;

namespace {

void expectPoint(Point got, Point want, double tol = 1e-9) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

class CountingView : public View {
 public:
  using View::View;
  int draws = 0, layouts = 0;
  void drawRect(graphics::Context& c, const Rect& r) override {
    ++draws;
    c.setFillColor(Color::rgba(0, 0, 1));
    c.fillRect({r.x(), r.y(), r.width() / 2, r.height()});
  }
  void layoutSubviews() override { ++layouts; }
};

// An overlay that shows a green bar only while it has something to show; otherwise its
// drawing leaves every pixel clear.
class OverlayView : public View {
 public:
  using View::View;
  bool showing = false;
  int draws = 0;
  void drawRect(graphics::Context& c, const Rect& r) override {
    ++draws;
    if (showing) {
      c.setFillColor(Color::rgba(0, 1, 0));
      c.fillRect({r.x(), r.y(), r.width(), 10});
    }
  }
};

}  // namespace

TEST(View, FrameFollowsCentreBoundsAndTransform) {
  View v(Rect{10, 20, 100, 50});
  EXPECT_EQ(v.frame(), (Rect{10, 20, 100, 50}));
  expectPoint(v.center(), {60, 45});
  EXPECT_EQ(v.bounds(), (Rect{0, 0, 100, 50}));
  v.setTransform(AffineTransform::scale(2, 2));
  Rect f = v.frame();  // scaled about the centre
  EXPECT_NEAR(f.x(), -40, 1e-9);
  EXPECT_NEAR(f.y(), -5, 1e-9);
  EXPECT_NEAR(f.width(), 200, 1e-9);
  v.setTransform(AffineTransform::rotation(M_PI / 2));
  f = v.frame();
  EXPECT_NEAR(f.width(), 50, 1e-9);
  EXPECT_NEAR(f.height(), 100, 1e-9);
  expectPoint(f.center(), {60, 45});
  v.setTransform({});
  v.setBounds({30, 0, 100, 50});  // scrolling the bounds moves what is inside, not the frame
  EXPECT_EQ(v.frame(), (Rect{10, 20, 100, 50}));
}

TEST(View, ConvertsPointsThroughTransformsBothWays) {
  auto root = std::make_shared<View>(Rect{0, 0, 400, 400});
  auto a = std::make_shared<View>(Rect{100, 100, 100, 100});
  auto b = std::make_shared<View>(Rect{10, 10, 20, 20});
  root->addSubview(a);
  a->addSubview(b);
  a->setTransform(AffineTransform::rotation(M_PI / 2));  // about a's centre (150, 150)
  // b's origin (a's local 10,10) turns a quarter: local (-40,-40) from the centre -> (40,-40).
  expectPoint(b->convertPointTo({0, 0}, root.get()), {190, 110});
  expectPoint(b->convertPointFrom({190, 110}, root.get()), {0, 0});
  expectPoint(root->convertPointTo({5, 5}, b.get()), b->convertPointFrom({5, 5}, root.get()));
  Rect r = b->convertRectTo(b->bounds(), root.get());
  EXPECT_NEAR(r.x(), 170, 1e-9);
  EXPECT_NEAR(r.y(), 110, 1e-9);
  EXPECT_NEAR(r.width(), 20, 1e-9);
}

TEST(View, HitTestingHonoursTransformsVisibilityAndInteraction) {
  auto root = std::make_shared<View>(Rect{0, 0, 300, 300});
  auto bar = std::make_shared<View>(Rect{100, 140, 100, 20});  // a horizontal bar
  root->addSubview(bar);
  EXPECT_EQ(root->hitTest({110, 150}, nullptr), bar.get());
  EXPECT_EQ(root->hitTest({150, 110}, nullptr), root.get());
  bar->setTransform(AffineTransform::rotation(M_PI / 2));  // now vertical through (150, 150)
  EXPECT_EQ(root->hitTest({110, 150}, nullptr), root.get());
  EXPECT_EQ(root->hitTest({150, 110}, nullptr), bar.get());
  auto top = std::make_shared<View>(Rect{140, 100, 20, 20});
  root->addSubview(top);
  EXPECT_EQ(root->hitTest({150, 110}, nullptr), top.get());  // the later sibling is on top
  for (auto change : std::vector<std::function<void(bool)>>{[&](bool on) { top->setHidden(on); },
                                                            [&](bool on) { top->setAlpha(on ? 0 : 1); },
                                                            [&](bool on) { top->setUserInteractionEnabled(!on); }}) {
    change(true);
    EXPECT_EQ(root->hitTest({150, 110}, nullptr), bar.get());
    change(false);
  }
  // A subview outside its superview's bounds is not hit; a mask path limits the hit area.
  auto outside = std::make_shared<View>(Rect{-50, -50, 40, 40});
  bar->addSubview(outside);
  EXPECT_NE(root->hitTest({5, 5}, nullptr), outside.get());
  graphics::Path triangle;
  triangle.addPolygon({{0, 0}, {20, 0}, {0, 20}});
  top->setMaskPath(triangle);
  EXPECT_EQ(root->hitTest({142, 102}, nullptr), top.get());
  EXPECT_EQ(root->hitTest({158, 118}, nullptr), bar.get());
}

TEST(View, RemovedViewsAreReleasedAtTheEndOfTheRunLoopTurn) {
  auto root = std::make_shared<View>(Rect{0, 0, 10, 10});
  std::weak_ptr<View> weak;
  {
    auto child = std::make_shared<View>(Rect{0, 0, 5, 5});
    weak = child;
    root->addSubview(child);
  }
  ASSERT_FALSE(weak.expired());  // the superview owns it
  weak.lock()->removeFromSuperview();
  EXPECT_FALSE(weak.expired());  // not inside the caller
  EXPECT_TRUE(root->subviews().empty());
  RunLoop::main().runFor(0);
  EXPECT_TRUE(weak.expired());
}

TEST(View, HierarchyOrderAndReparenting) {
  auto a = std::make_shared<View>(), b = std::make_shared<View>();
  auto x = std::make_shared<View>(), y = std::make_shared<View>(), z = std::make_shared<View>();
  a->addSubview(x);
  a->addSubview(y);
  a->insertSubviewBelow(z, x.get());
  EXPECT_EQ(a->subviews(), (std::vector<std::shared_ptr<View>>{z, x, y}));
  a->bringSubviewToFront(z.get());
  EXPECT_EQ(a->subviews().back(), z);
  b->addSubview(x);  // moving takes it from its old superview
  EXPECT_EQ(x->superview(), b.get());
  EXPECT_EQ(a->subviews().size(), 2u);
  x->addSubview(b);  // a cycle is refused
  EXPECT_EQ(b->superview(), nullptr);
  y->setTag(7);
  EXPECT_EQ(a->viewWithTag(7), y.get());
}

TEST(View, AutoresizingFollowsTheSuperviewsSize) {
  auto root = std::make_shared<View>(Rect{0, 0, 200, 100});
  auto fill = std::make_shared<View>(Rect{10, 10, 180, 80});
  fill->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  auto corner = std::make_shared<View>(Rect{170, 70, 20, 20});
  corner->setAutoresizingMask(kFlexibleLeftMargin | kFlexibleTopMargin);
  auto centred = std::make_shared<View>(Rect{50, 40, 100, 20});
  centred->setAutoresizingMask(kFlexibleLeftMargin | kFlexibleRightMargin);
  auto fixed = std::make_shared<View>(Rect{5, 5, 10, 10});
  for (auto& v : {fill, corner, centred, fixed}) root->addSubview(v);
  root->setFrame({0, 0, 300, 150});
  EXPECT_EQ(fill->frame(), (Rect{10, 10, 280, 130}));
  EXPECT_EQ(corner->frame(), (Rect{270, 120, 20, 20}));
  EXPECT_EQ(centred->frame(), (Rect{100, 40, 100, 20}));
  EXPECT_EQ(fixed->frame(), (Rect{5, 5, 10, 10}));
}

TEST(View, LayoutRunsOnceWhenAskedAndAfterSizeChanges) {
  auto v = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
  v->layoutIfNeeded();
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 1);
  v->setCenter({50, 50});  // moving needs no layout
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 1);
  v->setFrame({0, 0, 20, 10});
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 2);
  v->setNeedsLayout();
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 3);
}

TEST(View, ComposesBackgroundsDrawingsAlphaAndClipping) {
  auto window = screenWindow();
  window->setBackgroundColor(Color::rgba(0, 0, 0));
  auto red = std::make_shared<View>(Rect{0, 0, 100, 100});
  red->setBackgroundColor(Color::rgba(1, 0, 0));
  auto drawn = std::make_shared<CountingView>(Rect{10, 10, 40, 20});  // left half blue
  red->addSubview(drawn);
  auto faded = std::make_shared<View>(Rect{60, 0, 40, 40});
  faded->setBackgroundColor(Color::rgba(1, 1, 1));
  faded->setAlpha(0.5);
  red->addSubview(faded);
  auto clipper = std::make_shared<View>(Rect{0, 60, 20, 20});
  clipper->setClipsToBounds(true);
  auto big = std::make_shared<View>(Rect{0, 0, 60, 60});
  big->setBackgroundColor(Color::rgba(0, 1, 0));
  clipper->addSubview(big);
  red->addSubview(clipper);
  window->addSubview(red);
  auto screen = Application::shared().composeScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->pixel(15, 15), (RGBA8{0, 0, 255, 255}));
  EXPECT_EQ(screen->pixel(45, 15), (RGBA8{255, 0, 0, 255}));
  RGBA8 half = screen->pixel(70, 10);
  EXPECT_NEAR(half.g, 128, 2);
  EXPECT_EQ(screen->pixel(10, 70), (RGBA8{0, 255, 0, 255}));
  EXPECT_EQ(screen->pixel(30, 70), (RGBA8{255, 0, 0, 255}));  // clipped
  EXPECT_EQ(screen->pixel(150, 150), (RGBA8{0, 0, 0, 255}));
  // The drawing is cached until asked for again.
  Application::shared().composeScreen();
  EXPECT_EQ(drawn->draws, 1);
  drawn->setNeedsDisplay();
  Application::shared().composeScreen();
  EXPECT_EQ(drawn->draws, 2);
  drawn->setFrame({10, 10, 60, 20});  // a new size draws again
  Application::shared().composeScreen();
  EXPECT_EQ(drawn->draws, 3);
}

// The screen is composed at every frame of a drag: the last composition's pixels are
// drawn over once the caller has let them go, instead of a fresh screen of memory each
// frame, and never while the caller still holds them. Drawn over, a composition shows
// what a fresh one shows, also where a fractional scale leaves the edge pixels partly
// covered.
TEST(View, TheComposedScreenIsDrawnOverOnlyOnceLetGo) {
  for (double scale : {1.0, 1.3}) {
    SCOPED_TRACE(scale);
    Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, scale);
    auto window = screenWindow();
    window->setBackgroundColor(Color::rgba(0, 0, 0.5, 0.5));
    auto square = std::make_shared<View>(Rect{10, 10, 20, 20});
    square->setBackgroundColor(Color::rgba(1, 0, 0));
    window->addSubview(square);
    const int x = int(20 * scale);

    auto held = Application::shared().composeScreen();
    ASSERT_NE(held, nullptr);
    const int right = held->pixelWidth() - 1, bottom = held->pixelHeight() - 1;
    const RGBA8 edge = held->pixel(right, bottom), background = held->pixel(int(110 * scale), x);
    square->setFrame({100, 10, 20, 20});
    std::weak_ptr<graphics::Image> next = Application::shared().composeScreen();
    // Composed while the first was held: the first keeps what it showed.
    EXPECT_EQ(held->pixel(x, x), (RGBA8{255, 0, 0, 255}));
    ASSERT_FALSE(next.expired());
    EXPECT_NE(next.lock(), held);

    held.reset();
    square->setFrame({10, 10, 20, 20});
    auto again = Application::shared().composeScreen();
    EXPECT_EQ(again, next.lock());  // the let-go pixels, drawn over
    EXPECT_EQ(again->pixel(x, x), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(again->pixel(int(110 * scale), x), background);
    EXPECT_EQ(again->pixel(right, bottom), edge);
  }
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 1);
}

// A drawing that leaves every pixel clear holds no image (a screen-sized overlay would
// keep megabytes to show nothing), yet is not drawn again until asked or resized.
TEST(View, ABlankDrawingIsNotKeptNorRedrawn) {
  auto window = screenWindow();
  window->setBackgroundColor(Color::rgba(0, 0, 0));
  auto overlay = std::make_shared<OverlayView>(Rect{0, 0, 100, 100});
  window->addSubview(overlay);
  auto screen = Application::shared().composeScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->pixel(50, 5), (RGBA8{0, 0, 0, 255}));
  EXPECT_FALSE(overlay->holdsDrawing());
  Application::shared().composeScreen();
  EXPECT_EQ(overlay->draws, 1);

  overlay->showing = true;
  overlay->setNeedsDisplay();
  screen = Application::shared().composeScreen();
  EXPECT_EQ(screen->pixel(50, 5), (RGBA8{0, 255, 0, 255}));
  EXPECT_TRUE(overlay->holdsDrawing());
  EXPECT_EQ(overlay->draws, 2);

  overlay->showing = false;
  overlay->setNeedsDisplay();
  screen = Application::shared().composeScreen();
  EXPECT_EQ(screen->pixel(50, 5), (RGBA8{0, 0, 0, 255}));
  EXPECT_FALSE(overlay->holdsDrawing());
  EXPECT_EQ(overlay->draws, 3);

  overlay->showing = true;  // without a request, only a new size draws again
  Application::shared().composeScreen();
  EXPECT_EQ(overlay->draws, 3);
  overlay->setFrame({0, 0, 80, 100});
  screen = Application::shared().composeScreen();
  EXPECT_EQ(overlay->draws, 4);
  EXPECT_EQ(screen->pixel(50, 5), (RGBA8{0, 255, 0, 255}));
  EXPECT_EQ(screen->pixel(90, 5), (RGBA8{0, 0, 0, 255}));
}

// A view drawing straight into the composition shows what its cached twin shows (its
// bounds' origin applied, clipped to its bounds), holds no picture, and draws at every
// composition.
TEST(View, ADrawingIntoTheCompositionMatchesTheCachedOne) {
  auto window = screenWindow();
  window->setBackgroundColor(Color::rgba(0, 0, 0));
  class Marks : public View {
   public:
    using View::View;
    int draws = 0;
    void drawRect(graphics::Context& c, const Rect&) override {
      ++draws;
      c.setFillColor(Color::rgba(1, 0, 0, 0.5));
      c.fillRect({-20, 10, 200, 6});  // wider than the view on both sides
      c.setFillColor(Color::rgba(0, 0, 1));
      c.fillEllipseInRect({15, 20, 20, 20});
    }
  };
  auto cached = std::make_shared<Marks>(Rect{10, 10, 60, 50});
  auto direct = std::make_shared<Marks>(Rect{110, 10, 60, 50});
  for (auto& v : {cached, direct}) {
    v->setOpaque(false);
    v->setBackgroundColor(std::nullopt);
    v->setBounds({5, 3, 60, 50});
    window->addSubview(v);
  }
  direct->setDrawsIntoComposition(true);
  auto screen = Application::shared().composeScreen();
  ASSERT_NE(screen, nullptr);
  // Blended once instead of twice, a channel may round one step apart.
  int differing = 0;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 90; ++x) {
      RGBA8 a = screen->pixel(x, y), b = screen->pixel(x + 100, y);
      differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(screen->pixel(5, 17), (RGBA8{0, 0, 0, 255})) << "the band stops at the view's edge";
  EXPECT_NE(screen->pixel(110 + 10, 17).r, 0);
  EXPECT_FALSE(direct->holdsDrawing());
  Application::shared().composeScreen();
  EXPECT_EQ(direct->draws, 2);
  EXPECT_EQ(cached->draws, 1);
}

// A view taken off the screen (kept by its owner) gives its drawing up, and draws the
// same picture again when it is put back.
TEST(View, AViewOffTheScreenHoldsNoDrawing) {
  auto window = screenWindow();
  window->setBackgroundColor(Color::rgba(0, 0, 0));
  auto holder = std::make_shared<View>(Rect{0, 0, 100, 100});
  auto overlay = std::make_shared<OverlayView>(Rect{0, 0, 100, 100});
  overlay->showing = true;
  holder->addSubview(overlay);
  window->addSubview(holder);
  auto screen = Application::shared().composeScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->pixel(50, 5), (RGBA8{0, 255, 0, 255}));
  EXPECT_TRUE(overlay->holdsDrawing());
  EXPECT_EQ(overlay->draws, 1);

  holder->removeFromSuperview();  // the overlay leaves the screen with its superview
  EXPECT_FALSE(overlay->holdsDrawing());
  screen = Application::shared().composeScreen();
  EXPECT_EQ(screen->pixel(50, 5), (RGBA8{0, 0, 0, 255}));

  window->addSubview(holder);
  screen = Application::shared().composeScreen();
  EXPECT_EQ(screen->pixel(50, 5), (RGBA8{0, 255, 0, 255}));
  EXPECT_EQ(overlay->draws, 2);
  Application::shared().composeScreen();
  EXPECT_EQ(overlay->draws, 2) << "drawn once back, then cached";
}

namespace {

// Dots drawn straight into the composition, each moved by hand; it tells the screen
// which parts changed, as a drifting star field does.
class Dots : public View {
 public:
  using View::View;
  std::vector<Point> dots;
  static constexpr double kSide = 5.5;
  static Rect square(Point p) { return {p.x, p.y, kSide, kSide}; }
  void drawRect(graphics::Context& c, const Rect&) override {
    c.setFillColor(Color::rgba(1, 1, 0.6, 0.8));
    for (Point p : dots) c.fillEllipseInRect(square(p));
  }
  // Every dot `dx` to the left: the parts before and after are marked.
  void step(double dx) {
    std::vector<Rect> changed;
    for (Point& p : dots) {
      p.x -= dx;
      changed.push_back({p.x - 1, p.y - 1, kSide + dx + 2, kSide + 2});  // with the smoothed edges
    }
    setNeedsDisplayInRects(changed);
  }
};

std::vector<std::uint32_t> pixelsOf(const graphics::Image& image) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const RGBA8 p = image.pixel(x, y);
      out.push_back(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b);
    }
  return out;
}

}  // namespace

// A view drawing straight into the composition that marks only the parts it changed (a
// drifting star field): the composition draws those parts alone over the last one, and
// the screen is then the very one a whole composition gives, pixel for pixel (views
// under and over it, a translucent one, its bounds' origin, at whole and fractional
// pixels a point). While a view above it moves, or while it is hidden, it marks nothing
// partial.
TEST(View, ACompositionOfTheChangedPartsAloneMatchesAWholeOne) {
  for (double scale : {1.0, 0.97, 2.0}) {
    SCOPED_TRACE(scale);
    ManualTime time;
    auto window = screenWindow();
    window->setBackgroundColor(Color::rgba(0, 0, 0));
    auto under = std::make_shared<CountingView>(Rect{0, 0, 400, 300});
    auto holder = std::make_shared<View>(Rect{30, 40, 320, 220});
    holder->setBackgroundColor(Color::rgba(0.1, 0.2, 0.3));
    auto dots = std::make_shared<Dots>(Rect{10, 10, 300, 200});
    dots->setOpaque(false);
    dots->setBackgroundColor(std::nullopt);
    dots->setBounds({5, 3, 300, 200});
    dots->setDrawsIntoComposition(true);
    for (int i = 0; i < 60; ++i) dots->dots.push_back({20 + (i * 37) % 260 + 0.3 * i, 10 + (i * 53) % 170 + 0.7});
    auto over = std::make_shared<View>(Rect{100, 60, 120, 90});
    over->setBackgroundColor(Color::rgba(1, 0, 0));
    over->setAlpha(0.5);
    auto label = std::make_shared<OverlayView>(Rect{40, 150, 200, 30});
    label->showing = true;
    // Dots at the screen's right edge, a fraction of a pixel at 0.97.
    auto edge = std::make_shared<Dots>(Rect{990, 300, 60, 60});
    edge->setOpaque(false);
    edge->setBackgroundColor(std::nullopt);
    edge->setDrawsIntoComposition(true);
    edge->dots = {{36, 10}, {40, 30}};
    window->addSubview(under);
    window->addSubview(edge);
    window->addSubview(holder);
    holder->addSubview(dots);
    holder->addSubview(over);
    holder->addSubview(label);
    Application::shared().setScreenScale(scale);
    Application::shared().composeScreen();
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      takeScreenNeedsDisplay();
      dots->step(1.3 + 0.25 * k);
      edge->step(0.6);
      ASSERT_TRUE(takeScreenNeedsDisplay()) << "the screen is not marked";
      std::vector<std::uint32_t> partial = pixelsOf(*Application::shared().composeScreen());
      const auto& parts = Application::shared().lastComposedParts();
      ASSERT_TRUE(parts.has_value()) << "the whole screen was composed again";
      double area = 0;
      for (const auto& p : *parts) area += double(p.width) * p.height;
      EXPECT_LT(area, 0.1 * Screen::main().bounds().width() * Screen::main().bounds().height() * scale * scale);
      setScreenNeedsDisplay();
      std::vector<std::uint32_t> whole = pixelsOf(*Application::shared().composeScreen());
      EXPECT_FALSE(Application::shared().lastComposedParts().has_value());
      ASSERT_EQ(partial.size(), whole.size());
      std::size_t differing = 0;
      // An edge smoothed over a part's edge at a fraction of a pixel may round a channel one
      // step apart; a pixel kept from before, or drawn amiss, is further off.
      for (std::size_t i = 0; i < whole.size(); ++i)
        for (int shift : {0, 8, 16})
          if (std::abs(int((partial[i] >> shift) & 0xFF) - int((whole[i] >> shift) & 0xFF)) > 1) {
            ++differing;
            break;
          }
      EXPECT_EQ(differing, 0u) << "pixels left from before, or drawn amiss";
    }
    // A view above moving: its place is none; the whole screen is composed.
    View::animate(1, [&] { holder->setCenter({200, 160}); });
    time.advance(0.1);
    dots->step(1);
    Application::shared().composeScreen();
    EXPECT_FALSE(Application::shared().lastComposedParts().has_value());
    time.advance(1);
    Application::shared().composeScreen();
    // Hidden: nothing of it shows, nothing is marked.
    dots->setHidden(true);
    Application::shared().composeScreen();
    takeScreenNeedsDisplay();
    dots->step(1);
    EXPECT_FALSE(takeScreenNeedsDisplay());
    Application::shared().setScreenScale(1);
  }
}
