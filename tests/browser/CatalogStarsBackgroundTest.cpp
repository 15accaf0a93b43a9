// The drifting star field: its stars by device, their drift and wrap, and the tick timer
// through pauses, restarts, hiding and the field's destruction.
#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "browser/CatalogArtwork.h"
#include "browser/CatalogStarsBackground.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Window.h"

using namespace velmora;
using Group = CatalogStarsBackground::Group;

namespace {

// A little more than one tick: each step fires exactly one one-shot timer.
constexpr double kStarsTick = CatalogStarsBackground::kTickSeconds * 1.001;

// Checks that the field moved by exactly `ticks` steps since `before` (the drift may wrap
// once a tick, back to the area's side at the same height).
void starsExpectMoved(const CatalogStarsBackground& field, const std::vector<CatalogStarsBackground::Star>& before,
                      int ticks) {
  ASSERT_EQ(field.stars().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    double x = before[i].position.x;
    for (int t = 0; t < ticks; ++t) {
      x -= before[i].drift;
      if (x < 0) x = field.areaSize();
    }
    ASSERT_DOUBLE_EQ(field.stars()[i].position.x, x) << "star " << i << " after " << ticks << " ticks";
    ASSERT_EQ(field.stars()[i].position.y, before[i].position.y) << "star " << i;
    ASSERT_EQ(field.stars()[i].size, before[i].size) << "star " << i;
  }
}

}  // namespace

TEST(CatalogStarsBackground, HoldsTheDevicesStarsAndDriftsAndWrapsEveryOne) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    int halo, flare, standard;
    double area;
  };
  for (const Case& c :
       {Case{ui::UserInterfaceIdiom::Pad, 2, 40, 400, 1024}, Case{ui::UserInterfaceIdiom::Phone, 2, 20, 200, 568}}) {
    velmora::testing::BrowserEnvironment env(c.idiom);
    auto field = CatalogStarsBackground::make({0, 0, 320, 480});
    EXPECT_EQ(field->areaSize(), c.area);
    ASSERT_EQ(field->stars().size(), std::size_t(c.halo + c.flare + c.standard));
    for (std::size_t i = 0; i < field->stars().size(); ++i) {
      const auto& s = field->stars()[i];
      Group want = int(i) < c.halo ? Group::Halo : int(i) < c.halo + c.flare ? Group::Flare : Group::Standard;
      ASSERT_EQ(s.group, want) << i;
      ASSERT_GE(s.position.x, 0);
      ASSERT_LT(s.position.x, c.area);
      ASSERT_GE(s.position.y, 0);
      ASSERT_LT(s.position.y, c.area);
      switch (s.group) {
        case Group::Halo:
          ASSERT_GT(s.size, 20);
          ASSERT_LE(s.size, 21);
          ASSERT_DOUBLE_EQ(s.drift, s.size / 24);
          break;
        case Group::Flare:
          ASSERT_GT(s.size, 5);
          ASSERT_LE(s.size, 15);
          ASSERT_DOUBLE_EQ(s.drift, s.size / 12);
          break;
        case Group::Standard:
          ASSERT_GT(s.size, 0);
          ASSERT_LE(s.size, 6);
          ASSERT_DOUBLE_EQ(s.drift, s.size / 6);
          break;
      }
    }
    // Long enough for the fast standard stars to cross the left edge and come back.
    auto before = field->stars();
    for (int t = 0; t < 120; ++t) env.advance(kStarsTick);
    starsExpectMoved(*field, before, 120);
    bool wrapped = false;
    for (std::size_t i = 0; i < before.size(); ++i) wrapped |= field->stars()[i].position.x > before[i].position.x;
    EXPECT_TRUE(wrapped);
    // A new frame keeps the field as it is.
    before = field->stars();
    field->setFrame({0, 0, 1024, 768});
    EXPECT_EQ(field->areaSize(), c.area);
    starsExpectMoved(*field, before, 0);
    // Every sprite is drawn.
    auto shot = field->snapshot();
    ASSERT_TRUE(shot);
    int lit = 0;
    for (int y = 0; y < shot->pixelHeight(); ++y)
      for (int x = 0; x < shot->pixelWidth(); ++x) lit += shot->pixel(x, y).a > 0;
    EXPECT_GT(lit, 0);
  }
}

// On screen, a tick draws again only the stars' places before and after: the screen so
// composed is the one a whole composition gives (no star left where it was, none cut
// short), at whole and fractional pixels a point; stars drifting less than a visible step
// are left where they are drawn until they have drifted one.
TEST(CatalogStarsBackground, EachTickRedrawsOnlyThePlacesOfItsStarsAndTheScreenStaysWhole) {
  for (double scale : {1.0, 0.97}) {
    SCOPED_TRACE(scale);
    velmora::testing::BrowserEnvironment env(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight);
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setBackgroundColor(graphics::Color::rgba(0.05, 0.08, 0.12));
    window->makeKeyAndVisible();
    auto field = CatalogStarsBackground::make({96, 70, 945, 698});
    field->pauseAnimation();  // ticked by hand below
    window->addSubview(field);
    auto& app = ui::Application::shared();
    app.setScreenScale(scale);
    app.composeScreen();
    auto pixels = [](const graphics::Image& image) {
      std::vector<graphics::RGBA8> out;
      for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) out.push_back(image.pixel(x, y));
      return out;
    };
    for (int t = 0; t < 6; ++t) {
      SCOPED_TRACE(t);
      const auto before = field->stars();
      field->tick();
      int left = 0;
      for (std::size_t i = 0; i < before.size(); ++i) {
        const auto& star = field->stars()[i];
        if (star.shownX == before[i].shownX) {
          ++left;
          EXPECT_LT(star.drift, CatalogStarsBackground::kSmoothDrift / scale) << "a star moving smoothly left behind";
          EXPECT_LT(before[i].shownX - star.position.x, CatalogStarsBackground::kVisibleStep / scale) << "star " << i;
        }
      }
      EXPECT_GT(left, 0) << "every star is drawn again at every tick, however little it drifted";
      int width = 0, height = 0;
      const auto partial = [&] {
        // Let go at once: a composition still held is not drawn over by the next one.
        const auto image = app.composeScreen();
        width = image->pixelWidth();
        height = image->pixelHeight();
        return pixels(*image);
      }();
      ASSERT_TRUE(app.lastComposedParts().has_value()) << "the whole screen was composed for a tick";
      ui::setScreenNeedsDisplay();
      const auto whole = pixels(*app.composeScreen());
      ASSERT_EQ(partial.size(), whole.size());
      // Where the screen's size in pixels is not whole, its last column and row are covered
      // by a fraction, and the parts' clip with the screen's edge rounds that coverage a few
      // levels apart from a whole composition; a star left behind or cut differs by far more.
      const ui::Rect bounds = ui::Screen::main().bounds();
      const bool fractionalColumn = bounds.width() * scale < width - 1e-6;
      const bool fractionalRow = bounds.height() * scale < height - 1e-6;
      int differing = 0;
      for (std::size_t i = 0; i < whole.size(); ++i) {
        const bool edge =
            (fractionalColumn && int(i) % width == width - 1) || (fractionalRow && int(i) / width == height - 1);
        const int allowed = edge ? 4 : 1;
        differing += std::abs(partial[i].r - whole[i].r) > allowed || std::abs(partial[i].g - whole[i].g) > allowed ||
                     std::abs(partial[i].b - whole[i].b) > allowed;
      }
      EXPECT_EQ(differing, 0) << "stars left where they were, or cut";
    }
    app.setScreenScale(1);
    field->removeFromSuperview();
  }
}

TEST(CatalogStarsBackground, PausesRestartsAndNeverStaysFrozenOnceShown) {
  velmora::testing::BrowserEnvironment env;
  auto field = CatalogStarsBackground::make({0, 0, 320, 480});
  EXPECT_TRUE(field->animationIsRunning());

  // A pause cancelled within the tick: still one timer, one step a tick.
  auto before = field->stars();
  field->pauseAnimation();
  field->restartAnimation();
  field->startAnimation();
  env.advance(kStarsTick);
  starsExpectMoved(*field, before, 1);
  EXPECT_TRUE(field->animationIsRunning());

  // A pause stops at the next tick (which still moves the stars); a restart then schedules anew.
  before = field->stars();
  field->pauseAnimation();
  for (int t = 0; t < 3; ++t) env.advance(kStarsTick);
  starsExpectMoved(*field, before, 1);
  EXPECT_FALSE(field->animationIsRunning());
  EXPECT_FALSE(field->animationPauseIsRequested());
  before = field->stars();
  field->restartAnimation();
  env.advance(kStarsTick);
  starsExpectMoved(*field, before, 1);

  // Hidden for several ticks, then shown: the field moves again.
  field->setHidden(true);
  for (int t = 0; t < 3; ++t) env.advance(kStarsTick);
  EXPECT_FALSE(field->animationIsRunning());
  before = field->stars();
  field->setHidden(false);
  EXPECT_TRUE(field->animationIsRunning());
  env.advance(kStarsTick);
  env.advance(kStarsTick);
  starsExpectMoved(*field, before, 2);

  // Hidden and shown within a tick: one timer still.
  before = field->stars();
  field->setHidden(true);
  field->setHidden(false);
  env.advance(kStarsTick);
  starsExpectMoved(*field, before, 1);

  // No tick reaches a field that is gone (ASan watches the pending timer).
  field.reset();
  for (int t = 0; t < 3; ++t) env.advance(kStarsTick);
}

TEST(CatalogStarsBackground, KeepsTheSpritesOfTheNightVisionItWasMadeIn) {
  velmora::testing::BrowserEnvironment env;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  proxy.setNightVision(false);
  auto day = CatalogStarsBackground::make({0, 0, 100, 100});
  proxy.setNightVision(true);
  auto night = CatalogStarsBackground::make({0, 0, 100, 100});
  struct Case {
    Group group;
    const char* dayName;
    const char* nightName;
  };
  for (const Case& c : {Case{Group::Halo, "starHalo.png", "starHaloNightVision.png"},
                        Case{Group::Flare, "starFlare.png", "starFlareNightVision.png"},
                        Case{Group::Standard, "starStandard.png", "starStandardNightVision.png"}}) {
    ASSERT_TRUE(catalogArtwork(c.dayName)) << c.dayName;
    ASSERT_TRUE(catalogArtwork(c.nightName)) << c.nightName;
    EXPECT_EQ(day->sprite(c.group), catalogArtwork(c.dayName)) << c.dayName;
    EXPECT_EQ(night->sprite(c.group), catalogArtwork(c.nightName)) << c.nightName;
  }
  // Night sprites carry no green or blue.
  auto sprite = night->sprite(Group::Halo);
  auto centre = sprite->pixel(sprite->pixelWidth() / 2, sprite->pixelHeight() / 2);
  EXPECT_GT(centre.r, 0);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.b, 0);
  proxy.setNightVision(false);
}
