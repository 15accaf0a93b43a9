// The shared look of the menus follows the main screen's idiom and orientation, and its
// night vision reaches every colour before anyone hears of the change.
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"

using namespace velmora;
using velmora::graphics::Color;
using velmora::graphics::Rect;
using velmora::graphics::Size;
using Idiom = velmora::ui::UserInterfaceIdiom;
using Orientation = velmora::ui::InterfaceOrientation;

// The proxy is one shared object whose answers depend on the shared main screen and the stored
// settings, so these tests change the screen or the night vision flag and then read the same
// getters again. Tables of pointers to getters let one loop check many of them against their
// expected values. The order of steps matters: the screen must be configured before a size is
// read, as nothing is passed to the getter. This first test builds no environment of its own and
// leaves the screen set up as a tablet when it ends.
TEST(MenuAppearanceProxy, ItemsMarginFollowsTheIdiom) {
  struct Case {
    ui::UserInterfaceIdiom idiom;
    float margin;
  };
  for (const Case& c : {Case{ui::UserInterfaceIdiom::Phone, 7}, Case{ui::UserInterfaceIdiom::Pad, 13}}) {
    ui::Screen::main().configure(c.idiom, ui::InterfaceOrientation::Portrait, 2);
    EXPECT_EQ(MenuAppearanceProxy::proxy().menuItemsMargin(), c.margin);
  }
}

TEST(MenuAppearanceProxy, MetricsPerIdiom) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
  struct Case {
    const char* name;
    // Pointing at the getter rather than storing its result lets the loop below call it afresh
    // after each change of idiom.
    float (MenuAppearanceProxy::*metric)() const;
    float phone, pad;
  };
  // Both columns are floats, like the getters' results, so exact comparison works even for 0.3f.
  // The last three rows expect the same value on both idioms.
  const Case cases[] = {
      {"iconContainerSize", &MenuAppearanceProxy::iconContainerSize, 78, 96},
      {"speedLimit", &MenuAppearanceProxy::speedLimit, 1000, 2000},
      {"standardMenuColumWidth", &MenuAppearanceProxy::standardMenuColumWidth, 160, 384},
      {"menuWidth", &MenuAppearanceProxy::menuWidth, 0, 300},
      {"shortTitleHeight", &MenuAppearanceProxy::shortTitleHeight, 20, 17},
      {"shopCellMargin", &MenuAppearanceProxy::shopCellMargin, 40, 34},
      {"minimalViewSizeLandscape", &MenuAppearanceProxy::minimalViewSizeLandscape, 150, 300},
      {"shortPortraitIllustrationWidth", &MenuAppearanceProxy::shortPortraitIllustrationWidth, 150, 300},
      {"menuHandleHeight", &MenuAppearanceProxy::menuHandleHeight, 13, 17},
      {"topScreenGapSize", &MenuAppearanceProxy::topScreenGapSize, 70, 70},
      {"backgroundMinimumAlphaOpenning", &MenuAppearanceProxy::backgroundMinimumAlphaOpenning, 0.3f, 0.3f},
      {"calendarMarginSize", &MenuAppearanceProxy::calendarMarginSize, 20, 20},
  };
  for (Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    // The reference p was taken before this call, so a metric cached when the proxy was made would
    // fail for one of the two idioms.
    ui::Screen::main().configure(idiom, Orientation::Portrait, 1);
    EXPECT_EQ(p.isIPad(), idiom == Idiom::Pad);
    for (const Case& c : cases) EXPECT_EQ((p.*c.metric)(), idiom == Idiom::Pad ? c.pad : c.phone) << c.name;
  }
  // The stored text sets carry no colour and the selected weight as an outline.
  ui::Screen::main().configure(Idiom::Phone, Orientation::Portrait, 1);
  // The loop ended on the tablet, so the screen was put back to the phone before these text sets
  // are read.
  auto selected = p.selectionListSelectedFontAttributes();
  EXPECT_EQ(selected.font->size, 18);
  EXPECT_EQ(selected.strokeWidth, 8);
  EXPECT_FALSE(selected.foregroundColor);
  EXPECT_EQ(p.shortMenuTitleFontAttributes().font->name, "HelveticaNeue");
}

TEST(MenuAppearanceProxy, NightVisionRecoloursEveryGetterBeforeItsObserversRun) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
  struct Case {
    const char* name;
    Color (MenuAppearanceProxy::*color)() const;
    Color day, night;
  };
  // At night the expected colours keep only their red part, except backgroundColorWithAlpha, whose
  // row holds the same bluish value in both columns.
  const Case cases[] = {
      {"baseColor", &MenuAppearanceProxy::baseColor, {0.11, 0.54, 0.82, 1}, {0.5, 0, 0, 1}},
      {"titleColor", &MenuAppearanceProxy::titleColor, {0.53, 0.85, 1, 1}, {0.79, 0, 0, 1}},
      {"textColor", &MenuAppearanceProxy::textColor, {0.54, 0.70, 0.84, 1}, {0.8, 0, 0, 1}},
      {"altColor", &MenuAppearanceProxy::altColor, {0.39, 0.61, 0.75, 1}, {0.58, 0, 0, 1}},
      {"glowColor", &MenuAppearanceProxy::glowColor, {0.11, 0.54, 0.82, 1}, {0.5, 0, 0, 1}},
      {"backgroundColor", &MenuAppearanceProxy::backgroundColor, {0.09, 0.11, 0.17, 1}, {0.1, 0, 0, 1}},
      {"backgroundColor2", &MenuAppearanceProxy::backgroundColor2, {0.09, 0.11, 0.17, 1}, {0.1, 0, 0, 1}},
      {"backgroundColorWithAlpha",
       &MenuAppearanceProxy::backgroundColorWithAlpha,
       {0.14, 0.19, 0.30, 0.30},
       {0.14, 0.19, 0.30, 0.30}},
      {"actuatorColor", &MenuAppearanceProxy::actuatorColor, {1, 0.5, 0, 1}, {1, 0, 0, 1}},
      {"holo1Color", &MenuAppearanceProxy::holo1Color, {0.17, 0.58, 0.73, 1}, {0.49, 0, 0, 1}},
      {"holo2Color", &MenuAppearanceProxy::holo2Color, {0.15, 0.68, 0.77, 1}, {0.53, 0, 0, 1}},
  };
  // The day column only holds with the flag off, so the test stops here if it starts in night
  // vision.
  ASSERT_FALSE(p.nightVision());
  for (const Case& c : cases) EXPECT_EQ((p.*c.color)(), c.day) << c.name;
  int heard = 0;
  // The colours are checked inside the callback, at the moment of the notification: a proxy that
  // announced the change before recolouring would still give day values here. The lambda refers to
  // heard, cases and p, which are declared before the token and so outlive it.
  auto token = SettingsManager::sharedManager().addObserver(kNightVision, nullptr, [&](const Notification&) {
    ++heard;
    for (const Case& c : cases) EXPECT_EQ((p.*c.color)(), c.night) << c.name;
    // The per-call text sets take the colour of the moment.
    EXPECT_EQ(*p.menuTitleFontAttributes().foregroundColor, (Color{0.79, 0, 0, 1}));
  });
  p.setNightVision(true);
  // The count shows that the observer ran once, before setNightVision returned. Without it, an
  // observer that was never called would let the night checks pass unseen.
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(kNightVision));
  // A proxy made later (the next launch) starts from the stored flag.
  EXPECT_TRUE(MenuAppearanceProxy(SettingsManager::sharedManager()).nightVision());
}

TEST(MenuAppearanceProxy, SizesFollowTheOrientationAtTheTimeOfTheCall) {
  velmora::testing::MenusEnvironment env;
  MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
  // Screens: tablet 768 x 1024, phone 375 x 667 upright; the bounds turn in landscape.
  struct Case {
    Idiom idiom;
    Orientation orientation;
    float minimal;
    Rect catalog;
    Size world;
  };
  // The subtracted numbers match the metrics above: 300 is menuWidth on a tablet (0 on a phone),
  // 70 topScreenGapSize, and 96 or 78 iconContainerSize. An upright tablet gives 768 - 300 = 468
  // by 1024 - 70 - 96 = 858. The world picture is half as high as it is wide, and as wide as the
  // catalogue except on a phone in landscape: 519 against 511.
  const Case cases[] = {
      {Idiom::Pad, Orientation::Portrait, 270, {0, 0, 768 - 300, 1024 - 70 - 96}, {468, 234}},
      {Idiom::Pad, Orientation::PortraitUpsideDown, 270, {0, 0, 468, 858}, {468, 234}},
      {Idiom::Pad, Orientation::LandscapeLeft, 300, {0, 0, 1024 - 300 - 96, 768}, {628, 314}},
      {Idiom::Pad, Orientation::LandscapeRight, 300, {0, 0, 628, 768}, {628, 314}},
      {Idiom::Phone, Orientation::Portrait, 200, {0, 0, 375, 667 - 70 - 78}, {375, 187.5}},
      {Idiom::Phone, Orientation::PortraitUpsideDown, 200, {0, 0, 375, 519}, {375, 187.5}},
      {Idiom::Phone, Orientation::LandscapeLeft, 150, {0, 0, 667 - 2 * 78, 375}, {667 - 78 - 70, 259.5}},
      {Idiom::Phone, Orientation::LandscapeRight, 150, {0, 0, 511, 375}, {519, 259.5}},
  };
  for (const Case& c : cases) {
    ui::Screen::main().configure(c.idiom, c.orientation, 1);
    SCOPED_TRACE(int(c.orientation));
    SCOPED_TRACE(c.idiom == Idiom::Pad ? "tablet" : "phone");
    EXPECT_EQ(p.minimalViewSize(), c.minimal);
    EXPECT_EQ(p.catalogContentBounds(), c.catalog);
    EXPECT_EQ(p.worldIllustrationSize(), c.world);
    // The width is shared with the world picture, but the height comes from its own getter.
    EXPECT_EQ(p.illustrationSize(), (Size{c.world.width, p.illustrationHeight()}));
    double aw = c.world.width;
    // For an upright tablet this is 468 / 7 * 5 + 110, about 444.29. Sevenths have no exact binary
    // form, hence the comparison with a tolerance of a few units in the last place.
    EXPECT_DOUBLE_EQ(p.calendarSize().height, aw / 7 * 5 + 40 + 70);
    bool land = ui::isLandscape(c.orientation);
    Size shortSize = p.shortIllustrationSize();
    // The minimal size sets the width in landscape and the height in portrait. A tablet expects a
    // width of 300 + 50 = 350 lying down and a height of 270 - 70 + 50 = 250 upright; a phone
    // expects 200 and 180.
    Size wanted = land ? Size{c.minimal + 50, p.shortLandscapeIllustrationHeight()}
                       : Size{p.shortPortraitIllustrationWidth(), c.minimal - 70 + 50};
    EXPECT_EQ(shortSize, wanted);
  }
}

TEST(MenuAppearanceProxy, DeepskyNamesInTheListFonts) {
  velmora::testing::MenusEnvironment env(Idiom::Phone);
  MenuAppearanceProxy& p = MenuAppearanceProxy::proxy();
  std::string letter = "A";
  const struct {
    // Null means a name without a letter, which gives one run fewer.
    const std::string* letter;
    bool selected;
    const char* text;
    std::size_t runs;
  } cases[] = {{nullptr, false, "NGC 224", 2}, {&letter, true, "NGC 224A", 3}};
  for (const auto& c : cases) {
    auto s = p.attributedDeepskyName("NGC ", "224", c.letter, c.selected);
    EXPECT_EQ(s.string(), c.text);
    // The run count is asserted, not just expected, because the lines below index into the runs.
    ASSERT_EQ(s.runs().size(), c.runs);
    EXPECT_EQ(*s.runs()[0].attributes.foregroundColor, p.baseColor());
    auto index = c.selected ? p.catalogListSelectedFontAttributes() : p.catalogListFontAttributes();
    // The first run keeps the base colour even when selected; the runs after it take the colour
    // and outline of the list's own text set, so they change with the selection.
    for (std::size_t r = 1; r < c.runs; ++r) {
      EXPECT_EQ(*s.runs()[r].attributes.foregroundColor, *index.foregroundColor);
      EXPECT_EQ(s.runs()[r].attributes.strokeWidth, index.strokeWidth);
    }
  }
  // This overload takes a whole name without a catalogue prefix, and when selected its first run
  // has the title colour instead of the base colour.
  auto plain = p.attributedDeepskyName("Andromeda", true);
  EXPECT_EQ(*plain.runs()[0].attributes.foregroundColor, p.titleColor());
}
