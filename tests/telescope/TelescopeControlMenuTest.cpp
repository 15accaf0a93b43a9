/*
 * Drives the telescope control pad with simulated fingers against a simulated NexStar mount, and
 * checks both ends: the state and look of the buttons, and the bytes that reach the mount. The pad
 * starts disabled with a notice, is enabled when the mount answers, and is disabled again when the
 * link is lost. The settings button takes another path: it posts a notification that carries a
 * modal panel, and the panel holds the connection page.
 */
#include <gtest/gtest.h>

#include "MountSimulator.h"
#include "menus/ModalViewController.h"
#include "support/Fingers.h"
#include "telescope/ConnectionManagerPage.h"
#include "telescope/TelescopeControlMenu.h"

namespace velmora {
namespace {

// Appending byte by byte keeps the zeros inside a command; building the string from a C string
// would end it at the first one.
std::string padBytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

class ControlPadTest : public testing::LinkTest {
 protected:
  std::shared_ptr<TelescopeControlMenu> openPad() {
    auto pad = std::make_shared<TelescopeControlMenu>();
    pad->view();
    return pad;
  }
  testing::NexStarMount mount_;
};

TEST_F(ControlPadTest, WithoutATelescopeThePadIsOffAndTrackingIsChosen) {
  auto pad = openPad();
  EXPECT_EQ(pad->tag(), 7);
  // Takes the tags from kUp to kTracking as one unbroken range and stops at the first tag without
  // a button. The last check in the body also proves that no button but kTracking is selected.
  for (int tag = TelescopeControlMenu::kUp; tag <= TelescopeControlMenu::kTracking; ++tag) {
    ASSERT_NE(pad->button(tag), nullptr) << tag;
    EXPECT_FALSE(pad->button(tag)->isEnabled()) << tag;
    EXPECT_EQ(pad->button(tag)->iconImage().alpha(), 0.3) << tag;
    EXPECT_EQ(pad->button(tag)->isSelected(), tag == TelescopeControlMenu::kTracking) << tag;
  }
  EXPECT_TRUE(pad->settingsButton()->isEnabled());
  // Dimmed arrows alone say nothing: the notice says why and where to connect.
  ASSERT_NE(pad->notice(), nullptr);
  EXPECT_FALSE(pad->notice()->isHidden());
  EXPECT_EQ(pad->notice()->text(), "No telescope is connected.\nConnect one with Settings, at the top right.");
  // The notice may cover neither the up arrow nor the settings button that its own text points to.
  EXPECT_FALSE(pad->notice()->frame().intersects(pad->button(TelescopeControlMenu::kUp)->frame()));
  EXPECT_FALSE(pad->notice()->frame().intersects(pad->settingsButton()->frame()));
  // A touch on a disabled arrow sends nothing anywhere.
  testing::Fingers finger(*pad->button(TelescopeControlMenu::kUp));
  finger.begin({{40, 40}}, 0);
  finger.endAll(0.1);
  EXPECT_EQ(pad->button(TelescopeControlMenu::kUp)->iconName(), "telescopeControlArrowUp.png");
}

TEST_F(ControlPadTest, ArrowsSlewWhileHeldAndAReleaseOrACancelStopsTheMount) {
  auto pad = openPad();
  WifiSerialConnection& link = makeLink(mount_, 0);
  ASSERT_TRUE(connectAndConfirm(link));
  // The pad was open before the mount answered: the report turns it on.
  EXPECT_TRUE(pad->button(TelescopeControlMenu::kUp)->isEnabled());
  EXPECT_TRUE(pad->notice()->isHidden());
  turn();
  const std::size_t start = mount_.commands().size();

  testing::Fingers medium(*pad->button(TelescopeControlMenu::kMedium));
  medium.begin({{20, 20}}, 0);
  medium.endAll(0.1);
  // The rate buttons exclude each other: choosing kMedium takes the selection away from kTracking,
  // and the manager's rate index becomes 1.
  EXPECT_TRUE(pad->button(TelescopeControlMenu::kMedium)->isSelected());
  EXPECT_FALSE(pad->button(TelescopeControlMenu::kTracking)->isSelected());
  EXPECT_EQ(ConnectionManager::sharedManager().slewRate(), 1);

  // The altitude stop is the slew command with 0x00 0x00 in place of 0x1F 0x40. The azimuth stop
  // differs from the altitude stop in the third byte alone, 0x10 instead of 0x11.
  const std::string upAtMedium = padBytes({0x50, 0x03, 0x11, 0x06, 0x1F, 0x40, 0x00, 0x00});
  const std::string stopAltitude = padBytes({0x50, 0x03, 0x11, 0x06, 0x00, 0x00, 0x00, 0x00});
  const std::string stopAzimuth = padBytes({0x50, 0x03, 0x10, 0x06, 0x00, 0x00, 0x00, 0x00});
  struct Case {
    const char* how;
    bool cancel;
  };
  for (const Case& c : {Case{"lifted", false}, Case{"cancelled", true}}) {
    // The mount keeps the commands of the earlier round, so the indexes of this round count from
    // here.
    const std::size_t before = mount_.commands().size();
    TelescopeControlButton& up = *pad->button(TelescopeControlMenu::kUp);
    testing::Fingers finger(up);
    finger.begin({{45, 45}}, 1);
    EXPECT_EQ(up.iconName(), "telescopeControlArrowOnUp.png") << c.how;
    // A held arrow is as dim as a disabled one, so alpha alone does not tell the two apart;
    // isEnabled() does.
    EXPECT_EQ(up.iconImage().alpha(), 0.3);
    // Released at once, before the mount has answered "#".
    if (c.cancel)
      finger.cancel({0}, 1.1);
    else
      finger.endAll(1.1);
    EXPECT_EQ(up.iconName(), "telescopeControlArrowUp.png") << c.how;
    EXPECT_EQ(up.iconImage().alpha(), 1.0);
    // One touch makes three commands: the slew, then a stop for altitude and a stop for azimuth.
    // Both axes are stopped although the up arrow moved just one, and the stops must come after
    // the slew even when the finger lifts before the mount has answered it.
    ASSERT_TRUE(commandsArrive(mount_, before + 3)) << c.how << " " << [&] {
      std::string all;
      // The failure text lists the bytes as decimal numbers, since the commands hold zeros and
      // control characters. Going through unsigned char keeps values above 127 from showing as
      // negative.
      for (std::size_t i = before; i < mount_.commands().size(); ++i)
        for (unsigned char ch : mount_.commands()[i]) all += std::to_string(int(ch)) + " ";
      return all;
    }();
    EXPECT_EQ(mount_.commands()[before], upAtMedium) << c.how;
    EXPECT_EQ(mount_.commands()[before + 1], stopAltitude) << c.how;
    EXPECT_EQ(mount_.commands()[before + 2], stopAzimuth) << c.how;
    turn();  // the mount's last "#" is read: the protocol takes the next exchange
  }
  EXPECT_GT(mount_.commands().size(), start);

  // The link is lost: the pad turns off again.
  mount_.hangUp();
  // The pad learns of the loss through the run loop, so the test has to wait for it instead of
  // checking at once.
  ASSERT_TRUE(until([&] { return !pad->button(TelescopeControlMenu::kUp)->isEnabled(); }));
  EXPECT_FALSE(pad->button(TelescopeControlMenu::kMedium)->isEnabled());
  EXPECT_FALSE(pad->notice()->isHidden());
  // rfind with position 0 can match at the start alone, so this compares the first line and leaves
  // the rest of the notice open.
  EXPECT_EQ(pad->notice()->text().rfind("The link to the telescope was lost.\n", 0), 0u) << pad->notice()->text();
}

TEST_F(ControlPadTest, SettingsOpenTheConnectionPageInAPanel) {
  auto pad = openPad();
  // Held here as the menu manager holds a panel it presents.
  std::shared_ptr<ModalViewController> keep;
  ObserverToken token =
      NotificationCenter::defaultCenter().addObserver(kShowModalView, nullptr, [&](const Notification& n) {
        // The notification carries a plain pointer. Taking shared ownership here keeps the panel
        // alive after the post has returned, so that the checks below can use it.
        if (ModalViewController* panel = ModalViewController::fromNotificationObject(n.object))
          keep = std::static_pointer_cast<ModalViewController>(panel->shared_from_this());
      });
  pad->settingsButton()->sendActionsForControlEvents(ui::kTouchDown);
  ASSERT_NE(keep, nullptr);
  ModalViewController* shown = keep.get();
  shown->view();
  ASSERT_EQ(shown->viewContents().size(), 1u);
  auto* page = dynamic_cast<ConnectionManagerPage*>(shown->viewContents().front().get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(shown->title(), "Telescope");
  page->view();
  EXPECT_EQ(page->serialWifiButton()->text(), "Wifi interface");
  EXPECT_EQ(page->quorvatButton()->text(), "Quorvat 6");
  EXPECT_EQ(page->debugButton()->currentTitle(), "Debug");

  // The Wi-Fi kind pushes a link made by the manager; once active, the same link again.
  page->serialWifiButtonPressed();
  // The second page is counted after the run loop has had half a second to carry out the push.
  RunLoop::main().runFor(0.5);
  ASSERT_EQ(shown->viewContents().size(), 2u);
  auto* link = dynamic_cast<WifiSerialConnection*>(shown->viewContents().back().get());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(ConnectionManager::sharedManager().wifiSerialConnection().get(), link);
}

}  // namespace
}  // namespace velmora
