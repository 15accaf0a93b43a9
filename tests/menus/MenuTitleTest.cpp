// The menu title: set at once, or cross-faded one of four ways (tablet: title height 44,
// subtitle height 17).
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuTitle.h"

using namespace velmora;
using velmora::ui::Rect;

// In a 70-point box a lone title 44 points high sits at (70 - 44) / 2 = 13. With a subtitle the
// two labels are placed as a pair instead, so both frames have to be checked after each layout.
TEST(MenuTitle, SetAtOnceCentresTheTitleOrThePair) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
  auto title = std::make_shared<MenuTitle>(Rect{0, 0, 300, 70});
  title->setTitle("Settings", "");
  title->layoutIfNeeded();
  EXPECT_EQ(title->titleLabel()->frame(), (Rect{0, 13, 300, 44}));
  EXPECT_EQ(title->titleLabel()->attributedText()->runs()[0].attributes.font->size, 40);
  title->setTitle("Location", "Paris", false, 1);
  title->layoutIfNeeded();
  EXPECT_EQ(title->titleLabel()->frame(), (Rect{0, 7, 300, 44}));
  // The subtitle starts at 45, six points above the title's bottom edge at 7 + 44 = 51. The pair
  // therefore spans 7 to 62, with 7 points free above it and 8 below.
  EXPECT_EQ(title->subtitleLabel()->frame(), (Rect{0, 45, 300, 17}));
  // With a subtitle the title takes the subtitle-mode font.
  EXPECT_EQ(title->titleLabel()->attributedText()->runs()[0].attributes.font->size, 30);
  EXPECT_EQ(title->textAlignment(), 1);
  EXPECT_EQ(title->subtitleLabel()->textAlignment(), graphics::TextAlignment::Center);
  // Night vision restyles both texts at once.
  p.setNightVision(true);
  EXPECT_EQ(*title->titleLabel()->attributedText()->runs()[0].attributes.foregroundColor, p.titleColor());
  EXPECT_EQ(*title->subtitleLabel()->attributedText()->runs()[0].attributes.foregroundColor, p.titleColor());
  // Restyling replaces the attributes only; the words set before must survive it.
  EXPECT_EQ(title->titleLabel()->text(), "Location");
}

TEST(MenuTitle, AnimatedChangesFadeOnlyWhatChanged) {
  velmora::testing::MenusEnvironment env;
  auto title = std::make_shared<MenuTitle>(Rect{0, 0, 300, 70});
  title->setTitle("Location", "Paris");
  title->layoutIfNeeded();
  struct Case {
    const char* what;
    const char* title;
    const char* subtitle;
    bool titleFades, subtitleFades;
    const char* shownTitle;
    const char* shownSubtitle;
    double subtitleAlpha;  // at the end
  };
  // The rows run in order on one title, each starting from the state the row before left, so they
  // cannot be reordered freely. In the third row both texts change, yet only the title label's own
  // alpha is expected to drop.
  const Case cases[] = {
      {"nothing changed", "Location", "Paris", false, false, "Location", "Paris", 1},
      {"subtitle only", "Location", "Lyon", false, true, "Location", "Lyon", 1},
      {"title and subtitle", "Places", "Nice", true, false, "Places", "Nice", 1},
      {"remove subtitle", "Places", "", false, true, "Places", "", 0},
      {"title only", "Time", "", true, false, "Time", "", 0},
      {"remove an absent subtitle", "Time", "", false, false, "Time", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A subtitle that is already at alpha 0 would read below 0.99 without any fade, so its fade is
    // checked only when it started fully visible.
    double subtitleBefore = title->subtitleLabel()->alpha();
    title->setTitle(c.title, c.subtitle, true, 0);
    env.advance(0.1, 2);  // half-way through the fade-out
    EXPECT_EQ(title->titleLabel()->presentationAlpha() < 0.99, c.titleFades);
    if (subtitleBefore == 1) {
      EXPECT_EQ(title->subtitleLabel()->presentationAlpha() < 0.99, c.subtitleFades);
    }
    // Together with the 0.1 s above this makes 0.7 s, enough for both fades to end before the
    // final texts and alphas are read.
    env.advance(0.6, 12);
    EXPECT_EQ(title->titleLabel()->text(), c.shownTitle);
    EXPECT_EQ(title->subtitleLabel()->text(), c.shownSubtitle);
    EXPECT_DOUBLE_EQ(title->titleLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(title->subtitleLabel()->alpha(), c.subtitleAlpha);
  }
  // An animated title keeps the single-title font over a subtitle; the removal centres it.
  title->setTitle("Stars", "Bright", true);
  env.advance(1.0, 20);
  // Size 40 here, against 30 when the same kind of pair is set at once.
  EXPECT_EQ(title->titleLabel()->attributedText()->runs()[0].attributes.font->size, 40);
  title->setTitle("Stars", "", true);
  env.advance(1.0, 20);
  EXPECT_EQ(title->titleLabel()->frame(), (Rect{0, 13, 300, 44}));
}
