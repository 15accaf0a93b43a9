#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "MenuFrameTestSupport.h"
#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/IconTarget.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/TargetButton.h"
#include "services/SettingsManager.h"

namespace velmora::testing {
namespace {

struct IconBarPresses : IconTarget {
  std::vector<int> tags;
  void iconPressed(Icon& icon) override { tags.push_back(icon.tag()); }
};

// A bar of three sets (tags 0-1, 2-4, 5) along the screen edge of the orientation.
struct IconBarFixture {
  explicit IconBarFixture(ui::InterfaceOrientation o = ui::InterfaceOrientation::Portrait,
                          bool demonstrationSeen = true)
      : env(ui::UserInterfaceIdiom::Pad, o) {
    SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, demonstrationSeen);
    const ui::Rect s = ui::Screen::main().bounds();
    const double I = MenuAppearanceProxy::proxy().iconContainerSize();
    bar = std::make_shared<IconContainer>(ui::isLandscape(o) ? ui::Rect{0, 0, I, s.height()}
                                                             : ui::Rect{0, s.height() - I, s.width(), I});
    env.window().addSubview(bar);
    std::vector<IconContainer::IconSet> sets(3);
    for (int tag = 0; tag < 6; ++tag)
      sets[tag < 2   ? 0
           : tag < 5 ? 1
                     : 2]
          .push_back(
              std::make_shared<Icon>(&presses, idiomImageName("findIcon"), idiomImageName("findIconBorder"), tag));
    bar->setIcons(sets, false);
  }
  // The set on display, its icons shown at rest inside the bar and every other icon hidden.
  void expectShown(std::size_t k) {
    ASSERT_EQ(bar->displayedSetIndex(), k);
    for (std::size_t i = 0; i < bar->iconsSets().size(); ++i)
      for (auto& icon : bar->iconsSets()[i]) {
        EXPECT_EQ(icon->isHidden(), i != k) << "set " << i;
        if (i == k) {
          EXPECT_EQ(icon->presentationFrame(), icon->frame());
          EXPECT_TRUE(bar->bounds().contains(icon->frame().center())) << "set " << i;
        }
      }
  }
  ui::Point screenCentre() const { return bar->convertPointTo(bar->bounds().center(), nullptr); }
  MenuFrameEnvironment env;
  IconBarPresses presses;
  std::shared_ptr<IconContainer> bar;
};

TEST(IconBar, SwipesAlongTheBarTurnTheSetsRoundInBothDirections) {
  struct Case {
    ui::InterfaceOrientation orientation;
    ui::Point next, previous;  // finger motion that shows the next and the previous set
  } cases[] = {
      {ui::InterfaceOrientation::Portrait, {120, 0}, {-120, 0}},
      {ui::InterfaceOrientation::LandscapeRight, {0, 120}, {0, -120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.orientation));
    IconBarFixture f(c.orientation);
    const ui::Point o = f.screenCentre();
    auto swipe = [&](ui::Point d) {
      f.env.stroke({o.x - d.x / 2, o.y - d.y / 2}, {o.x + d.x / 2, o.y + d.y / 2});
      f.env.advance(0.3);
    };
    f.expectShown(0);
    swipe(c.next);  // from the first set to the last
    f.expectShown(2);
    swipe(c.previous);  // and from the last back to the first
    f.expectShown(0);
    swipe(c.previous);
    f.expectShown(1);
    // A swipe across the bar turns nothing.
    swipe({c.next.y, c.next.x});
    f.expectShown(1);
    // While swipes are off the sets stay.
    f.bar->disableIconsSwipe();
    swipe(c.next);
    f.expectShown(1);
  }
}

// A mouse steers the bar: a slow drag along it (too slow for a swipe), even one that
// begins on an icon, turns it once and opens nothing; the wheel over it turns it a set a
// notch (a touchpad's fractions add up). Both end the demonstration.
TEST(IconBar, ASlowDragAlongTheBarAndTheWheelOverItTurnTheSets) {
  for (auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeRight}) {
    SCOPED_TRACE(int(orientation));
    IconBarFixture f(orientation, false);
    const bool land = ui::isLandscape(orientation);
    const Icon& icon = *f.bar->iconsSets()[0][1];
    const ui::Point p = icon.convertPointTo(icon.bounds().center(), nullptr);
    auto& app = ui::Application::shared();
    double t = f.env.now();
    // 150 points towards the bar's start over 1.5 s, in small steps: the following set.
    app.sendTouches({{1, ui::TouchPhase::Began, p}}, t);
    for (int k = 1; k <= 30; ++k) {
      const double d = -5.0 * k;
      app.sendTouches({{1, ui::TouchPhase::Moved, land ? ui::Point{p.x, p.y + d} : ui::Point{p.x + d, p.y}}},
                      t + 0.05 * k);
    }
    app.sendTouches({{1, ui::TouchPhase::Ended, land ? ui::Point{p.x, p.y - 150} : ui::Point{p.x - 150, p.y}}},
                    t + 1.6);
    EXPECT_TRUE(f.presses.tags.empty()) << "the drag opened the icon it began on";
    EXPECT_FALSE(f.bar->demonstrationIsRunning());
    f.env.advance(0.3);
    f.expectShown(1);
    // The wheel over the bar: towards the user the following set, away the one before.
    EXPECT_TRUE(app.scrollWheel(f.screenCentre(), 0, 1, f.env.now()));
    f.env.advance(0.3);
    f.expectShown(2);
    EXPECT_TRUE(app.scrollWheel(f.screenCentre(), 0, -2, f.env.now()));
    f.env.advance(0.3);
    f.expectShown(0);
    for (int k = 0; k < 3; ++k) app.scrollWheel(f.screenCentre(), 0, 0.4, f.env.now());
    f.env.advance(0.3);
    f.expectShown(1);
    EXPECT_TRUE(f.presses.tags.empty());
  }
}

TEST(IconBar, DemonstrationTurnsSlowlyUntilTheFirstSwipe) {
  IconBarFixture f(ui::InterfaceOrientation::Portrait, false);
  ASSERT_TRUE(f.bar->demonstrationIsRunning());
  f.env.advance(1.6);
  f.expectShown(0);
  f.env.advance(0.2);  // the first demonstration turn: 0.4 s long
  EXPECT_EQ(f.bar->displayedSetIndex(), 1u);
  const Icon& coming = *f.bar->iconsSets()[1][0];
  EXPECT_NE(coming.presentationFrame(), coming.frame()) << "still sliding in";
  f.env.advance(0.8);  // past its end (2.1 s), before the next turn (3.4 s)
  f.expectShown(1);

  const ui::Point o = f.screenCentre();
  f.env.stroke({o.x + 60, o.y}, {o.x - 60, o.y});  // previous
  EXPECT_FALSE(f.bar->demonstrationIsRunning());
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(kMenuIconsHaveBeenSwappedOnce));
  f.env.advance(0.21);  // the user's turn: 0.2 s
  f.expectShown(2);
  f.env.advance(6);  // and no demonstration any more
  f.expectShown(2);
}

// A turn asked for while a demonstration turn is still under way (a wheel notch over the
// swipe help lying on the bar, a menu lighting an icon of another set): the bar ends on
// one set, at rest and shown, never on none.
TEST(IconBar, ATurnDuringADemonstrationTurnNeverLeavesTheBarEmpty) {
  struct Case {
    const char* what;
    std::function<void(IconBarFixture&)> ask;
    std::size_t shown;
  } cases[] = {
      {"a wheel notch back",
       [](IconBarFixture& f) { ui::Application::shared().scrollWheel(f.screenCentre(), 0, -1, f.env.now()); }, 0},
      {"a wheel notch on",
       [](IconBarFixture& f) { ui::Application::shared().scrollWheel(f.screenCentre(), 0, 1, f.env.now()); }, 2},
      {"the first set's icon lit", [](IconBarFixture& f) { f.bar->selectIconWithTag(0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IconBarFixture f(ui::InterfaceOrientation::LandscapeRight, false);
    f.env.advance(1.8, 18);  // 0.1 s into the first demonstration turn, from set 0 to set 1
    ASSERT_EQ(f.bar->displayedSetIndex(), 1u);
    ASSERT_TRUE(f.bar->iconsSets()[1][0]->hasAnimations());
    c.ask(f);
    f.env.advance(1.0);
    f.expectShown(c.shown);
  }
}

// The demonstration runs for as long as the first-use help shows: it redraws the screen
// a few times a second at most (each redraw composes and presents the whole screen).
TEST(IconBar, TheDemonstrationRedrawsTheScreenAFewTimesASecondAtMost) {
  IconBarFixture f(ui::InterfaceOrientation::Portrait, false);
  ASSERT_TRUE(f.bar->demonstrationIsRunning());
  f.env.advance(0.1);
  ui::takeScreenNeedsDisplay();
  // As a window's loop does: whatever came due, then a frame when the screen changed.
  int frames = 0, turns = 0;
  std::size_t shown = f.bar->displayedSetIndex();
  const double seconds = 4 * IconContainer::kDemonstrationInterval;
  for (int k = 0; k < int(seconds * 60); ++k) {
    f.env.advance(1.0 / 60, 1);
    if (ui::takeScreenNeedsDisplay()) ++frames;
    if (f.bar->displayedSetIndex() != shown) ++turns, shown = f.bar->displayedSetIndex();
  }
  EXPECT_GE(turns, 3) << "the demonstration stood still";
  EXPECT_LE(frames / seconds, 3.5) << frames << " frames in " << seconds << " s";
}

// The first press lands on a still bar: the demonstration stops at the touch, the icon
// still fires, and the sets turn no more.
TEST(IconBar, APressOnAnIconStopsTheDemonstrationAsASwipeDoes) {
  IconBarFixture f(ui::InterfaceOrientation::Portrait, false);
  ASSERT_TRUE(f.bar->demonstrationIsRunning());
  const Icon& icon = *f.bar->iconsSets()[0][1];
  const ui::Point p = icon.convertPointTo(icon.bounds().center(), nullptr);
  double t = f.env.now();
  auto& app = ui::Application::shared();
  app.sendTouches({{1, ui::TouchPhase::Began, p}}, t);
  EXPECT_FALSE(f.bar->demonstrationIsRunning());
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(kMenuIconsHaveBeenSwappedOnce));
  app.sendTouches({{1, ui::TouchPhase::Ended, p}}, t + 0.1);
  EXPECT_EQ(f.presses.tags, std::vector<int>{1});
  f.env.advance(6);
  f.expectShown(0);
  // Icons handed to another bar (given twice) stop its demonstration too.
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, false);
  IconContainer again({0, 0, 768, 96});
  ASSERT_TRUE(again.demonstrationIsRunning());
  again.setIcons(f.bar->iconsSets(), false);
  again.setIcons(f.bar->iconsSets(), false);
  const_cast<Icon&>(icon).sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_FALSE(again.demonstrationIsRunning());
}

// A click a moment late, between the icons the demonstration has just turned away:
// the bar holds still for the next one. Only a turn or a press counts as learnt.
TEST(IconBar, ATouchBetweenTheIconsHoldsTheDemonstrationStill) {
  IconBarFixture f(ui::InterfaceOrientation::Portrait, false);
  ASSERT_TRUE(f.bar->demonstrationIsRunning());
  const ui::Rect first = f.bar->iconsSets()[0][0]->frame();
  const ui::Point between = f.bar->convertPointTo({first.x() - 4, first.center().y}, nullptr);
  ASSERT_EQ(ui::Application::shared().keyWindow()->hitTest(between, nullptr), f.bar.get());
  double t = f.env.now();
  auto& app = ui::Application::shared();
  app.sendTouches({{1, ui::TouchPhase::Began, between}}, t);
  app.sendTouches({{1, ui::TouchPhase::Ended, between}}, t + 0.1);
  EXPECT_FALSE(f.bar->demonstrationIsRunning());
  EXPECT_FALSE(SettingsManager::sharedManager().boolForKey(kMenuIconsHaveBeenSwappedOnce));
  EXPECT_TRUE(f.presses.tags.empty());
  f.env.advance(2.5);  // past one more turn of the demonstration
  f.expectShown(0);
}

TEST(IconBar, OneSetOrAStoredFlagEndTheDemonstrationWithoutTurning) {
  IconBarFixture f(ui::InterfaceOrientation::Portrait, false);
  f.bar->setIcons({{std::make_shared<Icon>(&f.presses, "findIconIpad.png", "findIconBorderIpad.png", 7)}}, false);
  const ui::Point o = f.screenCentre();
  f.env.stroke({o.x + 60, o.y}, {o.x - 60, o.y});
  EXPECT_FALSE(f.bar->demonstrationIsRunning());
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey(kMenuIconsHaveBeenSwappedOnce));
  EXPECT_EQ(f.bar->displayedSetIndex(), 0u);

  // The flag stored elsewhere (the manager on an icon press) stops another bar's demonstration.
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, false);
  IconContainer other({0, 0, 768, 96});
  ASSERT_TRUE(other.demonstrationIsRunning());
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, true);
  EXPECT_FALSE(other.demonstrationIsRunning());
}

TEST(IconBar, AnIconFiresOnceWhenTheTouchEndsWhereverItEnds) {
  IconBarFixture f;
  const Icon& icon = *f.bar->iconsSets()[0][1];
  const ui::Point p = icon.convertPointTo(icon.bounds().center(), nullptr);
  double t = f.env.now();
  auto& app = ui::Application::shared();
  app.sendTouches({{1, ui::TouchPhase::Began, p}}, t);
  EXPECT_TRUE(f.presses.tags.empty()) << "nothing on touch-down";
  app.sendTouches({{1, ui::TouchPhase::Ended, p}}, t + 0.05);
  EXPECT_EQ(f.presses.tags, std::vector<int>{1});
  // Down on the icon, lifted far away (slowly, so no swipe): still one press.
  app.sendTouches({{2, ui::TouchPhase::Began, p}}, t + 1);
  app.sendTouches({{2, ui::TouchPhase::Moved, {p.x, p.y - 300}}}, t + 2);
  app.sendTouches({{2, ui::TouchPhase::Ended, {p.x, p.y - 300}}}, t + 2.1);
  EXPECT_EQ(f.presses.tags, (std::vector<int>{1, 1}));
  // Between the icons the bar takes the touch and nothing fires.
  ui::Point gap = f.bar->convertPointTo({4, 4}, nullptr);
  EXPECT_EQ(f.env.window().hitTest(f.env.window().convertPointFrom(gap, nullptr), nullptr), f.bar.get());
}

TEST(IconBar, SelectionGlowsAndTheLitGlyphStaysReadableAtNight) {
  IconBarFixture f;
  auto& proxy = MenuAppearanceProxy::proxy();
  auto& icons = f.bar->iconsSets();
  f.bar->selectIconWithTag(3);
  for (auto& set : icons)
    for (auto& icon : set) {
      const bool chosen = icon->tag() == 3;
      EXPECT_EQ(icon->isSelected(), chosen);
      EXPECT_EQ(icon->glowImage().isHidden(), !chosen);
      EXPECT_EQ(icon->iconImage().color(), chosen ? proxy.titleColor() : proxy.baseColor());
    }
  f.bar->selectIconWithTag(42);  // no icon has it
  for (auto& set : icons)
    for (auto& icon : set) EXPECT_FALSE(icon->isSelected());

  f.bar->selectIconWithTag(3);
  proxy.setNightVision(true);
  const Icon& chosen = *icons[1][1];
  const Icon& other = *icons[1][0];
  EXPECT_EQ(other.iconImage().color(), proxy.baseColor());
  EXPECT_EQ(chosen.glowImage().color(), proxy.glowColor());
  EXPECT_EQ(chosen.glowImage().color().green, 0) << "night colours are red";
  EXPECT_EQ(chosen.iconImage().color().green, 0);
  // Drawn (an icon of the set on display): the lit glyph stands dark on its red glow,
  // not red on red.
  f.bar->selectIconWithTag(1);
  f.env.window().layoutIfNeeded();
  auto shot = icons[0][1]->snapshot();
  ASSERT_NE(shot, nullptr);
  const ui::Rect r = icons[0][1]->bounds();
  int glow = 0, glyph = 0;
  for (int y = int(r.minY()) + 2; y < int(r.maxY()) - 2; ++y)
    for (int x = int(r.minX()) + 2; x < int(r.maxX()) - 2; ++x) {
      graphics::RGBA8 p = shot->pixel(x, y);
      if (p.a < 200) continue;
      EXPECT_LT(std::max(p.g, p.b), 20) << "only red at night";
      if (p.r > 90) ++glow;
      if (p.r < 40) ++glyph;
    }
  EXPECT_GT(glow, 50) << "the glow";
  EXPECT_GT(glyph, 50) << "the glyph, dark on the glow";
  proxy.setNightVision(false);
  EXPECT_EQ(icons[0][1]->iconImage().color(), proxy.titleColor()) << "by day, light on the blue glow again";

  f.bar->showIconsBorder(true);
  EXPECT_FALSE(icons[2][0]->blackBorder().isHidden());
}

TEST(IconBar, PushedOutAndBackOnlyWhenNotAlreadyThere) {
  IconBarFixture f;
  const Icon& icon = *f.bar->iconsSets()[0][0];
  const ui::Rect rest = icon.frame();
  f.bar->showIcons(false);  // already in
  EXPECT_FALSE(icon.hasAnimations());
  f.bar->hideIcons(false);
  EXPECT_TRUE(f.bar->iconsHidden());
  EXPECT_GE(icon.frame().y(), f.bar->bounds().height()) << "below the bar";
  f.env.advance(0.31);
  EXPECT_EQ(icon.presentationFrame(), icon.frame());
  f.bar->hideIcons(false);  // already out
  EXPECT_FALSE(icon.hasAnimations());
  f.bar->showIcons(false);
  f.env.advance(0.31);
  EXPECT_EQ(icon.frame(), rest);
  EXPECT_FALSE(f.bar->iconsHidden());
}

TEST(IconBar, MapToolIconsFireAtOnceOnTouchDown) {
  MenuFrameEnvironment env;
  auto& proxy = MenuAppearanceProxy::proxy();
  std::vector<int> pressed;
  auto tool = std::make_shared<MapTargetIcon>([&](MapTargetIcon& i) { pressed.push_back(i.tag()); }, "findIconIpad.png",
                                              "findIconBorderIpad.png", 6);
  tool->setFrame({100, 100, 60, 60});
  auto button = std::make_shared<TargetButton>(ui::Rect{200, 100, 60, 60});
  int buttonDowns = 0;
  button->addTarget([&](ui::Control&) { ++buttonDowns; }, ui::kTouchDown);
  env.window().addSubview(tool);
  env.window().addSubview(button);
  auto& app = ui::Application::shared();
  app.sendTouches({{1, ui::TouchPhase::Began, {130, 130}}}, env.now());
  EXPECT_EQ(pressed, std::vector<int>{6}) << "before the finger lifts";
  app.sendTouches({{1, ui::TouchPhase::Ended, {130, 130}}}, env.now() + 0.1);
  EXPECT_EQ(pressed.size(), 1u);
  app.sendTouches({{2, ui::TouchPhase::Began, {230, 130}}}, env.now() + 1);
  EXPECT_EQ(buttonDowns, 1);
  app.sendTouches({{2, ui::TouchPhase::Ended, {230, 130}}}, env.now() + 1.1);
  EXPECT_EQ(tool->iconImage().color(), proxy.actuatorColor());
  tool->setSelected(true);
  EXPECT_EQ(tool->iconImage().color(), proxy.titleColor());
  const graphics::Color dayBase = proxy.baseColor();
  proxy.setNightVision(true);  // back to the actuator colour, now red
  EXPECT_EQ(tool->iconImage().color(), proxy.actuatorColor());
  EXPECT_EQ(button->icon().color(), dayBase) << "the plain button keeps its colour";
  proxy.setNightVision(false);
}

}  // namespace
}  // namespace velmora::testing
