// The first-use help overlay: where text, arrow and pictogram go, who hears the
// acknowledging touch, and help keys kept in the real settings file across a restart.
#include <gtest/gtest.h>

#include "MenusTestSupport.h"
#include "menus/HelpDisplayManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"
#include "support/Fingers.h"
#include "support/LogCapture.h"

using namespace velmora;
using velmora::graphics::TextAlignment;
using velmora::ui::Point;
using velmora::ui::Rect;

namespace {

struct HelpAcknowledgements : HelpContentProvider {
  std::vector<int> tags;
  void helpHasBeenAcknownleged(int tag) override { tags.push_back(tag); }
};

std::shared_ptr<HelpDisplayManager> helpOverlay() {
  auto help = std::make_shared<HelpDisplayManager>(SettingsManager::sharedManager());
  help->setFrame({0, 0, 768, 1024});
  return help;
}

}  // namespace

TEST(HelpDisplayManager, ArrowAndTextAroundTheTargetInTheEightOrientations) {
  velmora::testing::MenusEnvironment env;
  auto help = helpOverlay();
  const double x = 400, y = 500;
  struct Case {
    int orientation;
    TextAlignment alignment;
    double sx, sy;  // the arrow's mirroring
  };
  const Case cases[] = {{0, TextAlignment::Left, 1, 1},     {1, TextAlignment::Right, -1, 1},
                        {2, TextAlignment::Left, 1, -1},    {3, TextAlignment::Right, -1, -1},
                        {4, TextAlignment::Center, -1, -1}, {5, TextAlignment::Center, 1, 1},
                        {6, TextAlignment::Left, 0, 0},     {7, TextAlignment::Right, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    help->displayHelp("Touch here\nto begin", {x, y}, c.orientation, nullptr, 3);
    help->layoutIfNeeded();
    EXPECT_FALSE(help->isHidden());
    ASSERT_TRUE(help->helpArrow()->image());
    // The arrow picture is 50 x 100 points: its tip is its top-left corner, and the text
    // of orientation 0 begins 100 points under the target.
    ASSERT_EQ(help->helpArrow()->image()->size(), (ui::Size{50, 100}));
    Rect label = help->textLabel()->frame();
    double w = label.width(), h = label.height();
    EXPECT_GT(w, 60);
    EXPECT_GT(h, 50);
    EXPECT_EQ(help->textLabel()->attributedText()->paragraphStyle().alignment, c.alignment);
    const Point origins[] = {{x, y + 100},         {x - w, y + 100},         {x, y - 100 - h},
                             {x - w, y - 100 - h}, {x - w / 2, y - 100 - h}, {x - w / 2, y + 100},
                             {x + 150, y - h / 2}, {x - 100 - w, y - h / 2}};
    EXPECT_EQ(label.origin, origins[c.orientation]);
    const Rect arrows[] = {{x, y, 50, 100},
                           {x - 50, y, 50, 100},
                           {x, y - 100, 50, 100},
                           {x - 50, y - 100, 50, 100},
                           {x - 50, y - 100, 50, 100},
                           {x, y, 50, 100},
                           {x + 25, y - 25, 100, 50},
                           {x - 100, y - 25, 100, 50}};
    Rect arrow = help->helpArrow()->frame();
    const Rect& want = arrows[c.orientation];
    EXPECT_NEAR(arrow.x(), want.x(), 1e-9);
    EXPECT_NEAR(arrow.y(), want.y(), 1e-9);
    EXPECT_NEAR(arrow.width(), want.width(), 1e-9);
    EXPECT_NEAR(arrow.height(), want.height(), 1e-9);
    if (c.sx != 0) {
      EXPECT_NEAR(help->helpArrow()->transform().a, c.sx, 1e-9);
      EXPECT_NEAR(help->helpArrow()->transform().d, c.sy, 1e-9);
    }
  }
  // An orientation the overlay does not know shows the text above the target.
  velmora::testing::LogCapture log;
  help->displayHelp("Up here", {x, y}, 12, nullptr, 4);
  help->layoutIfNeeded();
  EXPECT_EQ(help->helpTextArrowOrientation(), 2);
  Rect label = help->textLabel()->frame();
  EXPECT_EQ(label.origin, (Point{x, y - 100 - label.height()}));
  EXPECT_TRUE(log.contains("orientation 12"));
}

TEST(HelpDisplayManager, TextAtAPointAndPictogramFrames) {
  velmora::testing::MenusEnvironment env;
  auto help = helpOverlay();
  const Point anchor{300, 400};
  const struct {
    int alignment, vertical;
    double fx, fy;  // origin = anchor - (fx w, fy h)
  } texts[] = {{0, 0, 0, 0}, {1, 1, 0.5, 0.5}, {2, 2, 1, 1}, {1, 7, 0.5, 0}, {9, 2, 0, 1}};
  for (const auto& c : texts) {
    help->displayHelp("Swipe", anchor, c.alignment, c.vertical, nullptr, 1);
    help->layoutIfNeeded();
    Rect f = help->textLabel()->frame();
    EXPECT_EQ(f.origin, (Point{anchor.x - c.fx * f.width(), anchor.y - c.fy * f.height()}))
        << c.alignment << "," << c.vertical;
  }
  // A text placed at a point keeps an arrow shown before; the pictogram comes and goes alone.
  const struct {
    int type;
    Rect frame;
  } pictures[] = {{1, {200, 350, 200, 100}}, {2, {250, 300, 100, 200}}, {3, {250, 350, 100, 150}},
                  {4, {250, 350, 150, 100}}, {5, {250, 350, 100, 100}}, {6, {250, 350, 100, 100}},
                  {7, {250, 350, 100, 100}}, {8, {225, 350, 150, 100}}};
  for (const auto& c : pictures) {
    help->displayTouchDescriptor(c.type, anchor, nullptr, 2);
    help->layoutIfNeeded();
    ASSERT_TRUE(help->touchDescriptor());
    EXPECT_TRUE(help->touchDescriptor()->image()) << c.type;
    EXPECT_EQ(help->touchDescriptor()->frame(), c.frame) << c.type;
  }
  for (int none : {0, 9, -1}) {
    help->displayTouchDescriptor(none, anchor, nullptr, 2);
    EXPECT_FALSE(help->touchDescriptor()) << none;
  }
}

// Every help of the strings table, aimed at a target anywhere on the screen, on both
// devices held both ways: the text wraps within the screen and lies wholly on it.
TEST(HelpDisplayManager, EveryHelpTextLiesInsideTheScreen) {
  velmora::testing::MenusEnvironment env;
  auto table = readPropertyListFile(std::string(VELMORA_BUNDLE_DIR) + "/en/text.strings.xml");
  ASSERT_TRUE(table.ok());
  std::vector<std::string> texts;
  for (const auto& [key, text] : table->dictionary())
    if (key.rfind("helpMessage", 0) == 0) texts.push_back(text.string());
  ASSERT_GE(texts.size(), 15u);
  for (auto idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad})
    for (auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeRight}) {
      ui::Screen::main().configure(idiom, orientation, 1);
      const Rect screen = ui::Screen::main().bounds();
      SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
      auto help = std::make_shared<HelpDisplayManager>(SettingsManager::sharedManager());
      help->setFrame(screen);
      const Point targets[] = {
          {20, 30}, {screen.width() / 2, screen.height() / 2}, {screen.width() - 20, screen.height() - 30}};
      for (const std::string& text : texts)
        for (const Point& target : targets)
          for (int way = 0; way < 11; ++way) {
            if (way < 8)
              help->displayHelp(text, target, way, nullptr, 1);  // with an arrow
            else
              help->displayHelp(text, target, way - 8, 1, nullptr, 1);  // at a point
            help->layoutIfNeeded();
            const Rect f = help->textLabel()->frame();
            const bool inside = f.minX() >= -0.5 && f.minY() >= -0.5 && f.maxX() <= screen.width() + 0.5 &&
                                f.maxY() <= screen.height() + 0.5;
            EXPECT_TRUE(inside) << "\"" << text << "\" (" << way << ") at " << f.x() << "," << f.y() << " " << f.width()
                                << "x" << f.height();
            // The label holds its whole text at its width: nothing is cut.
            const ui::Size needed = graphics::measureText(*help->textLabel()->attributedText(), f.width());
            EXPECT_LE(needed.height, f.height() + 0.5) << text;
            if (!inside) break;
          }
    }
}

TEST(HelpDisplayManager, AnyTouchAcknowledgesAndTheHelpStaysUntilCleared) {
  velmora::testing::MenusEnvironment env;
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto under = std::make_shared<ui::View>(Rect{0, 0, 768, 1024});
  window->addSubview(under);
  auto help = helpOverlay();
  window->addSubview(help);
  EXPECT_TRUE(help->isHidden());
  EXPECT_EQ(window->hitTest({10, 10}, nullptr), under.get()) << "hidden, it takes no touch";
  HelpAcknowledgements provider;
  help->displayTouchDescriptor(HelpDisplayManager::kDoubleTap, {300, 300}, &provider, 7);
  window->layoutIfNeeded();
  ASSERT_TRUE(help->isDisplayingHelp());
  // Far from the pictogram, anywhere on the overlay.
  EXPECT_EQ(window->hitTest({700, 1000}, nullptr), help.get());
  velmora::testing::Fingers fingers(*help);
  fingers.begin({{700, 1000}}, 0.1);
  fingers.endAll(0.2);
  EXPECT_EQ(provider.tags, (std::vector<int>{7}));
  EXPECT_TRUE(help->isDisplayingHelp());
  help->clearHelpScreen();
  EXPECT_TRUE(help->isHidden());
  EXPECT_FALSE(help->isDisplayingHelp());
  // A help shown without a delegate ignores touches.
  help->displayHelp("Alone", Point{100, 100}, 0, 0, nullptr, 8);
  window->layoutIfNeeded();
  fingers.begin({{10, 10}}, 0.3);
  EXPECT_EQ(provider.tags.size(), 1u);
  help->closeHelpSession();
  EXPECT_TRUE(help->isHidden());
}

// A mouse wheel turned over a shown help scrolls the list under it, as it would without
// the help; the help stays for a touch to acknowledge. (The wheel comes as the window
// host hands it over.)
TEST(HelpDisplayManager, TheWheelReachesWhatTheHelpCovers) {
  velmora::testing::MenusEnvironment env;
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto list = std::make_shared<ui::ScrollView>(Rect{0, 0, 768, 1024});
  list->setContentSize({768, 5000});
  window->addSubview(list);
  auto help = helpOverlay();
  window->addSubview(help);
  HelpAcknowledgements provider;
  help->displayHelp("Swipe the bar", Point{384, 900}, 1, 2, &provider, 3);
  help->displayTouchDescriptor(HelpDisplayManager::kSlideFingerHorizontally, {384, 980}, &provider, 3);
  window->layoutIfNeeded();
  ASSERT_TRUE(help->isDisplayingHelp());
  for (Point at : {Point{384, 980}, Point{100, 100}}) {  // on the pictogram, and beside the help
    const double before = list->contentOffset().y;
    EXPECT_TRUE(ui::Application::shared().scrollWheel(at, 0, 2, 1.0));
    EXPECT_DOUBLE_EQ(list->contentOffset().y, before + 2 * ui::ScrollView::kWheelStep);
  }
  EXPECT_TRUE(help->isDisplayingHelp());
  EXPECT_TRUE(provider.tags.empty());
  EXPECT_EQ(window->hitTest({100, 100}, nullptr), help.get()) << "a touch still acknowledges the help";
  help->clearHelpScreen();
}

TEST(HelpDisplayManager, AcknowledgedKeysSurviveARestartAndDamagedOnesAskAgain) {
  velmora::testing::MenusEnvironment env;
  std::string file = env.home() + "/helpKeys.plist";
  {
    UserDefaults defaults(file);
    SettingsManager settings(defaults);
    HelpDisplayManager help(settings);
    EXPECT_TRUE(help.helpNeededForKey("MenuClose_OrangeBar_help"));
    help.helpHasBeenDisplayedForKey("MenuClose_OrangeBar_help");
    EXPECT_FALSE(help.helpNeededForKey("MenuClose_OrangeBar_help"));
    defaults.set("Damaged_help", Value(std::string("YES")));
    defaults.set("Numbered_help", Value(std::int64_t(1)));
    defaults.synchronize();
  }
  UserDefaults defaults(file);  // the next launch
  SettingsManager settings(defaults);
  HelpDisplayManager help(settings);
  velmora::testing::LogCapture log;
  EXPECT_FALSE(help.helpNeededForKey("MenuClose_OrangeBar_help"));
  EXPECT_TRUE(help.helpNeededForKey("MenuClose_ActiveIcon_help"));
  EXPECT_FALSE(help.helpNeededForKey("Numbered_help"));
  EXPECT_TRUE(help.helpNeededForKey("Damaged_help"));
  EXPECT_TRUE(log.contains("Damaged_help"));
}

// One help at a time: a help of another delegate or tag takes the whole overlay (no
// pictogram or arrow of the last one stays); each text and pictogram has a dark backing
// that keeps it readable over a light list; Esc acknowledges the shown help as a touch does.
TEST(HelpDisplayManager, OneHelpAtATimeOnADarkBackingAndEscAcknowledgesIt) {
  velmora::testing::MenusEnvironment env;
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto list = std::make_shared<ui::View>(Rect{0, 0, 768, 1024});
  list->setBackgroundColor(ui::Color::whiteColor());
  window->addSubview(list);
  auto help = helpOverlay();
  window->addSubview(help);
  HelpAcknowledgements menu, container;
  // A menu's help: its text and the pictogram of the gesture.
  help->displayHelp("Slide the orange bar down to close the menu.", Point{384, 600}, 1, 2, &menu, 0);
  help->displayTouchDescriptor(HelpDisplayManager::kSlideDownFinger, {384, 700}, &menu, 0);
  window->layoutIfNeeded();
  ASSERT_TRUE(help->touchDescriptor());
  // Then the container's own help, with an arrow at the compass.
  help->displayHelp("Touch the compass.", Point{700, 60}, 1, &container, 1);
  window->layoutIfNeeded();
  EXPECT_FALSE(help->touchDescriptor()) << "the last help's pictogram stayed";
  ASSERT_TRUE(help->textLabel());
  EXPECT_TRUE(help->helpArrow());
  // The text is drawn on a dark backing over the white list: the margin around the
  // text, where no glyph is, is dark.
  auto screen = ui::Application::shared().composeScreen();
  ASSERT_NE(screen, nullptr);
  const Rect text = help->textLabel()->convertRectTo(help->textLabel()->bounds(), nullptr);
  const double s = ui::Screen::main().scale();
  for (Point p : {Point{text.x() - 4, text.midY()}, Point{text.maxX() + 4, text.midY()},
                  Point{text.midX(), text.y() - 4}, Point{text.midX(), text.maxY() + 4}}) {
    auto pixel = screen->pixel(int(p.x * s), int(p.y * s));
    EXPECT_LT(int(pixel.r) + pixel.g + pixel.b, 3 * 150) << p.x << "," << p.y;
  }
  // Esc: the shown help is acknowledged, as by a touch; nothing shown, nothing to do.
  EXPECT_TRUE(help->acknowledgeShownHelp());
  EXPECT_EQ(container.tags, (std::vector<int>{1}));
  EXPECT_TRUE(menu.tags.empty());
  help->clearHelpScreen();
  EXPECT_FALSE(help->acknowledgeShownHelp());
}
