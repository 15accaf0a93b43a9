/*
 * Checks the red view that covers the on-screen keyboard in night vision, from the conversion of
 * the keyboard's rectangle to the removal of the cover. The application tests set the NightVision
 * setting, show or hide the keyboard, and then read the cover from the main controller. The cover
 * exists as soon as show() returns, but its frame is compared only after the manual clock has
 * carried the animations to their end.
 */
#include "AppTestSupport.h"
#include "app/KeyboardNightVisionCover.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "services/SettingsManager.h"

namespace velmora::testing {
namespace {

using ui::Rect;

class KeyboardCoverTest : public AppFixture {
 protected:
  // Lets the keyboard's slide and the cover's animation run to their end.
  void settle() { advance(1.0); }
  // The cover is added to the first window, the main one, so it shows up in this count as one more
  // subview.
  std::size_t mainWindowViews() { return ui::Application::shared().windows().front()->subviews().size(); }
};

TEST_F(KeyboardCoverTest, OrientationMatchingUsesTheScreen) {
  struct Case {
    ui::InterfaceOrientation orientation;
    Rect in, out;
  };
  // Upside down, a keyboard at y 760 and 264 high lands at 1024 - 760 - 264 = 0. In landscape the
  // sides change places, so 352 by 1024 becomes 1024 by 352.
  const Case cases[] = {
      {ui::InterfaceOrientation::Portrait, {0, 760, 768, 264}, {0, 760, 768, 264}},
      {ui::InterfaceOrientation::PortraitUpsideDown, {0, 760, 768, 264}, {0, 0, 768, 264}},
      {ui::InterfaceOrientation::LandscapeRight, {416, 0, 352, 1024}, {0, 0, 1024, 352}},
      {ui::InterfaceOrientation::LandscapeLeft, {0, 0, 352, 1024}, {0, 0, 1024, 352}},
  };
  for (const Case& c : cases) {
    // The function is given only a rectangle and takes the orientation from the screen, which must
    // therefore be set before each call.
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, c.orientation, 1);
    Rect r = KeyboardNightVisionCover::matchInterfaceOrientation(c.in);
    EXPECT_EQ(r.origin, c.out.origin) << static_cast<int>(c.orientation);
    EXPECT_EQ(r.size, c.out.size) << static_cast<int>(c.orientation);
  }
}

TEST_F(KeyboardCoverTest, RedCoverFollowsTheKeyboardInNightVision) {
  MainViewController& c = launch();
  SettingsManager::sharedManager().setBool("NightVision", true);
  std::size_t before = mainWindowViews();

  ui::Keyboard::shared().show();
  ui::View* cover = c.keyboardNightVisionCover()->keyboardAnimationCover();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(mainWindowViews(), before + 1);
  EXPECT_FALSE(cover->isUserInteractionEnabled());
  EXPECT_EQ(cover->backgroundColor(), graphics::Color::rgba(1, 0, 0, 1));
  settle();
  Rect keyboard = ui::Keyboard::shared().frame();
  EXPECT_EQ(cover->frame().origin, keyboard.origin);
  EXPECT_EQ(cover->frame().size, keyboard.size);

  ui::Keyboard::shared().hide();
  settle();
  EXPECT_EQ(c.keyboardNightVisionCover()->keyboardAnimationCover(), nullptr);
  // The cover is already given up by the controller, but released views go at the end of a turn,
  // so one more turn comes before the count.
  turn();
  EXPECT_EQ(mainWindowViews(), before);
}

TEST_F(KeyboardCoverTest, NoCoverWithoutNightVisionOrKeyboardWindow) {
  MainViewController& c = launch();
  // Night vision on, but only the main window exists: no keyboard to cover.
  SettingsManager::sharedManager().setBool("NightVision", true);
  ASSERT_EQ(ui::Application::shared().windows().size(), 1u);
  Value::Dictionary info{{ui::kKeyboardFrameBeginUserInfoKey, ui::rectValue({0, 1024, 768, 264})},
                         {ui::kKeyboardFrameEndUserInfoKey, ui::rectValue({0, 760, 768, 264})}};
  // The notification is posted by hand because Keyboard::show() would bring up the keyboard's
  // window, and this part needs it absent.
  NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification, nullptr, Value(info));
  EXPECT_EQ(c.keyboardNightVisionCover()->keyboardAnimationCover(), nullptr);

  SettingsManager::sharedManager().setBool("NightVision", false);
  ui::Keyboard::shared().show();
  settle();
  EXPECT_EQ(c.keyboardNightVisionCover()->keyboardAnimationCover(), nullptr);
  ui::Keyboard::shared().hide();
  settle();
}

// The cover's removal depends on the setting at the time of hiding: with night vision already off,
// the controller still holds the cover afterwards.
TEST_F(KeyboardCoverTest, NightVisionTurnedOffWhileShownLeavesTheCover) {
  MainViewController& c = launch();
  SettingsManager::sharedManager().setBool("NightVision", true);
  ui::Keyboard::shared().show();
  settle();
  ASSERT_NE(c.keyboardNightVisionCover()->keyboardAnimationCover(), nullptr);
  SettingsManager::sharedManager().setBool("NightVision", false);
  ui::Keyboard::shared().hide();
  settle();
  EXPECT_NE(c.keyboardNightVisionCover()->keyboardAnimationCover(), nullptr);
}

}  // namespace
}  // namespace velmora::testing
