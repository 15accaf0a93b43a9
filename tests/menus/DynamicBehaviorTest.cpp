// The drag model of the menu panel: what each behaviour asks of its panel as the finger
// moves (tablet metrics: L = 50, T = 70; a full size of 800 and a minimal size of 270).
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/DynamicBehavior.h"

using namespace velmora;
using Calls = std::vector<std::string>;

namespace {
constexpr float kBehaviorS = 800, kBehaviorM = 270, kBehaviorIcons = 370, kBehaviorT = 70;
// The finger's y in portrait for a linear target position P = S - y + T.
float yForRaw(float raw) { return kBehaviorS + kBehaviorT - raw; }
}  // namespace

TEST(DynamicBehavior, ElasticMovesThePanelHalfTheFingersWayInBothOrientations) {
  velmora::testing::MenusEnvironment env;
  for (bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    FullOnlyBehavior b(kBehaviorS);
    b.setLandscapeMode(landscape);
    velmora::testing::RecordingBehaviorDelegate d;
    b.setDelegate(&d);
    b.setInitialPosition(123);  // ignored: a full-only panel rests at its full size
    EXPECT_EQ(d.calls, (Calls{"layout 800", "iconsIn", "showTitle"}));
    d.clear();
    for (float fingerDown : {20.0f, 60.0f, 98.0f}) {
      // The finger moves 2d points toward closing: the panel gives d.
      if (landscape)
        b.setTouchedPoint(kBehaviorS - fingerDown, 0);
      else
        b.setTouchedPoint(0, yForRaw(kBehaviorS - fingerDown));
      EXPECT_FLOAT_EQ(b.position(), kBehaviorS - fingerDown / 2);
    }
    EXPECT_EQ(d.calls, (Calls{"layout 790", "layout 770", "layout 751"}));
    d.clear();
    // Up past S + L, which has no action: the position is kept, no layout is asked;
    // the release springs back to the rest position.
    b.setTouchMotionPortrait(yForRaw(kBehaviorS + 120));
    b.setTouchMotionLandscape(kBehaviorS + 120);
    EXPECT_FLOAT_EQ(b.position(), kBehaviorS + 60);
    EXPECT_TRUE(d.calls.empty());
    b.touchHasEnded();
    EXPECT_EQ(d.calls, (Calls{"animate 800"}));
    EXPECT_FLOAT_EQ(b.rememberedPosition(), kBehaviorS);
    d.clear();
    // Past S - L the full-only panel closes, remembering its full size.
    b.setTouchedPoint(landscape ? kBehaviorS - 110 : 0, landscape ? 0 : yForRaw(kBehaviorS - 110));
    EXPECT_EQ(d.calls, (Calls{"close"}));
    EXPECT_EQ(b.position(), 0);
    EXPECT_EQ(b.rememberedPosition(), kBehaviorS);
  }
}

TEST(DynamicBehavior, MinimalOrFullSnapsBetweenItsTwoRestSizes) {
  velmora::testing::MenusEnvironment env;
  MinimalOrFullBehavior b(kBehaviorS, kBehaviorM, kBehaviorIcons);
  velmora::testing::RecordingBehaviorDelegate d;
  b.setDelegate(&d);
  b.setInitialPosition(600);
  EXPECT_EQ(d.calls, (Calls{"minimal", "layout 270", "iconsOut", "hideTitle"}));
  EXPECT_TRUE(b.hasMinimalLayout());
  d.clear();
  // Dragged up: at m + L (the finger 2L up) nothing yet, past it the panel snaps to full and
  // asks that the rest of the touch be ignored.
  b.setTouchMotionPortrait(yForRaw(kBehaviorM + 100));
  EXPECT_EQ(d.calls, (Calls{"layout 320"}));
  d.clear();
  b.setTouchMotionPortrait(yForRaw(kBehaviorM + 102));
  EXPECT_EQ(d.calls, (Calls{"cancelTouch", "maximal", "animate 800", "showTitle", "iconsIn"}));
  EXPECT_FALSE(b.hasMinimalLayout());
  EXPECT_TRUE(b.iconsAreDisplayed());
  EXPECT_EQ(b.position(), kBehaviorS);
  d.clear();
  // Full, dragged below S - L: back to minimal the same way.
  b.setTouchMotionPortrait(yForRaw(kBehaviorS - 102));
  EXPECT_EQ(d.calls, (Calls{"cancelTouch", "animate 270", "hideTitle", "iconsOut", "minimal"}));
  EXPECT_EQ(b.rememberedPosition(), kBehaviorM);
  d.clear();
  // Without a minimal view, the full panel closes instead.
  b.swipeUpDetected();
  EXPECT_EQ(d.calls, (Calls{"animate 800", "showTitle", "iconsIn", "maximal"}));
  b.setHasMinimalView(false);
  d.clear();
  b.setTouchMotionPortrait(yForRaw(kBehaviorS - 102));
  EXPECT_EQ(d.calls, (Calls{"close", "iconsOut"}));
  EXPECT_EQ(b.rememberedPosition(), kBehaviorS);
  // A height above S - L starts at full size with the title.
  MinimalOrFullBehavior full(kBehaviorS, kBehaviorM, kBehaviorIcons);
  full.setDelegate(&d);
  d.clear();
  full.setInitialPosition(kBehaviorS - 49);
  EXPECT_EQ(d.calls, (Calls{"layout 800", "iconsIn", "showTitle"}));
}

TEST(DynamicBehavior, MinimalToFullFollowsTheFingerAndClosesBelowTheMinimalElasticEnd) {
  velmora::testing::MenusEnvironment env;
  MinimalToFullBehavior b(kBehaviorS, kBehaviorM, kBehaviorIcons);
  velmora::testing::RecordingBehaviorDelegate d;
  b.setDelegate(&d);
  b.setInitialPosition(400);
  EXPECT_EQ(d.calls, (Calls{"layout 400", "iconsIn", "hideTitle"}));
  d.clear();
  // Between m and S - L the panel follows the finger and stays where let go; the icons
  // leave below their hiding position.
  b.setTouchMotionPortrait(yForRaw(500));
  b.setTouchMotionPortrait(yForRaw(300));
  b.touchHasEnded();
  EXPECT_EQ(d.calls, (Calls{"layout 500", "layout 300", "iconsOut"}));
  EXPECT_EQ(b.position(), 300);
  d.clear();
  // Below m: the minimal elastic zone (half speed around m), closing below m - L.
  b.setTouchMotionPortrait(yForRaw(250));  // crosses m: the mode changes, no layout
  b.setTouchMotionPortrait(yForRaw(230));  // elastic: (230 + 270) / 2
  b.setTouchMotionPortrait(yForRaw(170));  // 220 = m - L: still open
  EXPECT_EQ(d.calls, (Calls{"layout 250", "layout 220"}));
  b.setTouchMotionPortrait(yForRaw(150));
  EXPECT_EQ(d.calls.back(), "close");
  EXPECT_EQ(b.position(), 0);
  EXPECT_EQ(b.rememberedPosition(), 210);
  // Initial positions: below m starts at m, within L of S at S with the title.
  const struct {
    float value, position;
    bool title;
  } cases[] = {
      {100, kBehaviorM, false}, {kBehaviorS - 40, kBehaviorS, true}, {kBehaviorS - 50, kBehaviorS - 50, false}};
  for (const auto& c : cases) {
    MinimalToFullBehavior fresh(kBehaviorS, kBehaviorM, kBehaviorIcons);
    fresh.setInitialPosition(c.value);
    EXPECT_EQ(fresh.position(), c.position) << c.value;
    EXPECT_EQ(fresh.titleIsDisplayed(), c.title) << c.value;
  }
}

TEST(DynamicBehavior, FullOnlyAndMinimalOnlyRestWhereTheyMustWhateverTheValue) {
  velmora::testing::MenusEnvironment env;
  velmora::testing::RecordingBehaviorDelegate d;
  MinimalOnlyBehavior minimal(kBehaviorS, kBehaviorM);
  minimal.setDelegate(&d);
  minimal.setIconsAreDisplayed(true);
  minimal.setInitialPosition(kBehaviorS);
  EXPECT_EQ(minimal.position(), kBehaviorM);
  EXPECT_EQ(d.calls, (Calls{"layout 270", "iconsOut", "hideTitle"}));
  EXPECT_EQ(minimal.arrowAnchorSize(), kBehaviorS - 17);
  d.clear();
  minimal.swipeUpDetected();  // ignored
  EXPECT_TRUE(d.calls.empty());
  EXPECT_EQ(minimal.position(), kBehaviorM);
  minimal.setTouchMotionPortrait(yForRaw(kBehaviorM - 102));
  EXPECT_EQ(d.calls, (Calls{"close"}));
  EXPECT_EQ(minimal.rememberedPosition(), kBehaviorM - 51);
  FullOnlyBehavior full(kBehaviorS);
  for (float v : {0.0f, 400.0f, 5000.0f}) {
    full.setInitialPosition(v);
    EXPECT_EQ(full.position(), kBehaviorS);
    EXPECT_FALSE(full.hasMinimalLayout());
    EXPECT_TRUE(full.iconsAreDisplayed());
    EXPECT_TRUE(full.titleIsDisplayed());
  }
  d.clear();
  full.setDelegate(&d);
  full.swipeDownDetected();  // a swipe down closes any menu
  EXPECT_EQ(d.calls, (Calls{"close", "hideTitle"}));
  EXPECT_EQ(full.rememberedPosition(), kBehaviorS);
}

TEST(DynamicBehavior, WithoutADelegateOnlySwipesMove) {
  velmora::testing::MenusEnvironment env;
  MinimalToFullBehavior b(kBehaviorS, kBehaviorM, -1);
  b.setInitialPosition(400);
  b.setTouchMotionPortrait(yForRaw(500));
  b.touchHasEnded();
  EXPECT_EQ(b.position(), 400);
  EXPECT_FALSE(b.iconsAreDisplayed() && b.rememberedPosition() != 0);
  b.swipeUpDetected();
  EXPECT_EQ(b.position(), kBehaviorS);
  EXPECT_EQ(b.rememberedPosition(), 400);
  b.swipeDownDetected();
  EXPECT_EQ(b.position(), 0);
  EXPECT_EQ(b.rememberedPosition(), kBehaviorS);
  // With a delegate, an icon-hiding position of -1 brings the icons in at the first move.
  DynamicBehavior plain(kBehaviorS);
  velmora::testing::RecordingBehaviorDelegate d;
  plain.setDelegate(&d);
  plain.setTouchMotionPortrait(yForRaw(500));  // unknown mode: no position change
  EXPECT_EQ(d.calls, (Calls{"iconsIn"}));
  EXPECT_EQ(plain.position(), 0);
}

TEST(DynamicBehavior, DerivedValuesAndSynchronisation) {
  velmora::testing::MenusEnvironment env;
  MinimalToFullBehavior portrait(kBehaviorS, kBehaviorM, kBehaviorIcons);
  MinimalToFullBehavior landscape(1000, 300, 400);
  landscape.setLandscapeMode(true);
  const struct {
    float position, opening, header;
  } cases[] = {
      {kBehaviorS, 1, 1}, {kBehaviorS - 50, (kBehaviorS - 50) / kBehaviorS, 1 - 50 / kBehaviorT}, {400, 0.5f, 0}};
  for (const auto& c : cases) {
    portrait.setInitialPosition(c.position);
    EXPECT_FLOAT_EQ(portrait.opening(), c.opening);
    EXPECT_FLOAT_EQ(portrait.headerOpening(), c.header);
    EXPECT_FLOAT_EQ(portrait.arrowHeight(), kBehaviorS - 17 - c.position);
  }
  // The other orientation takes the opening as a fraction of its own size, and the icons.
  landscape.synchronizeWithBehavior(portrait);
  EXPECT_FLOAT_EQ(landscape.position(), 500);
  EXPECT_EQ(landscape.iconsAreDisplayed(), portrait.iconsAreDisplayed());
  landscape.setInitialPosition(640);
  landscape.synchronizeWithBehaviorWithoutPositions(portrait);
  EXPECT_FLOAT_EQ(landscape.position(), 640);
  EXPECT_EQ(landscape.behavior(), kDynamicBehaviorLinear);
}
