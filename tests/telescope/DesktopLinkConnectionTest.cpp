#include <gtest/gtest.h>

#include <cstdlib>

#include "DesktopSimulator.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "services/SettingsManager.h"
#include "support/DiscoveryNetwork.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"
#include "telescope/ConnectionManager.h"
#include "telescope/QuorvatConnection.h"
#include "telescope/TelescopeNames.h"

namespace velmora {
namespace {

using testing::DesktopSimulator;

// Counts one link's reports on the default centre (another link's are not its).
struct QuorvatReports {
  explicit QuorvatReports(const Connection* link) {
    auto& centre = NotificationCenter::defaultCenter();
    up = centre.addObserver(kReportTelescopeHasConnected, link, [this](const Notification&) { ++connected; });
    down = centre.addObserver(kReportTelescopeHasDisconnected, link, [this](const Notification&) { ++disconnected; });
  }
  int connected = 0, disconnected = 0;
  ObserverToken up, down;
};

class QuorvatLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
    settings().setBool(kConnectionManagerDebug, true);
  }
  void TearDown() override {
    link_.reset();
    RunLoop::main().runFor(0);
    UserDefaults::standard().synchronize();
  }
  static SettingsManager& settings() { return SettingsManager::sharedManager(); }
  template <class Done>
  static bool until(Done done) {
    return RunLoop::main().runUntil(done, 20.0);
  }

  testing::TemporaryHome home_{"desklink"};
  testing::LogCapture log_;
  std::shared_ptr<QuorvatConnection> link_;
};

TEST_F(QuorvatLinkTest, WithoutTheProgramNothingIsSentAndTheButtonWaits) {
  link_ = ConnectionManager::sharedManager().makeQuorvatConnection();
  EXPECT_EQ(link_->title(), "Quorvat 6");
  EXPECT_FALSE(link_->quorvatShouldBeConnected());
  EXPECT_TRUE(link_->canControlTelescope());
  EXPECT_TRUE(link_->canControlMap());
  link_->view();
  EXPECT_EQ(link_->connectButton()->currentTitle(), "Connect");

  // No channel: a command is refused, not reported sent.
  EXPECT_FALSE(link_->sendCommandDictionary({{"command", "requestStatus"}}));
  link_->gotoRightAscension(1.0f, 0.5f, "M 42", 40.0f);
  EXPECT_TRUE(log_.contains("no channel to the desktop program"));

  // Asked to connect before the program is found: wanted, nothing opened.
  link_->connectButtonPressed();
  EXPECT_TRUE(link_->quorvatShouldBeConnected());
  EXPECT_FALSE(link_->telescopeIsConnected());
  EXPECT_EQ(link_->clientSide(), nullptr);
}

// No discovery daemon on the system (here: no system bus at all, outside the private
// network of the tests below): the page says why the program cannot be found, and the
// attempt ends there, the button free to be pressed again.
TEST_F(QuorvatLinkTest, WithoutTheDiscoveryServiceThePageSaysWhy) {
  link_ = ConnectionManager::sharedManager().makeQuorvatConnection();
  link_->view();
  link_->connectButtonPressed();
  const std::string why =
      "The desktop program cannot be searched for: the network discovery service (avahi-daemon) is not running.";
  ASSERT_TRUE(until([&] { return !link_->statusText().empty(); })) << log_.text();
  EXPECT_EQ(link_->statusText(), why);
  EXPECT_EQ(link_->statusLabel()->text(), why);
  EXPECT_FALSE(link_->isConnecting());
  EXPECT_EQ(link_->connectButton()->currentTitle(), "Connect");
  EXPECT_TRUE(link_->connectButton()->isEnabled());
  link_->viewWillAppear(false);  // shown again: the reason stays
  EXPECT_EQ(link_->statusLabel()->text(), why);
}

TEST_F(QuorvatLinkTest, ThePageIsLaidOutByDeviceAndOrientation) {
  using ui::InterfaceOrientation;
  using ui::UserInterfaceIdiom;
  struct Case {
    UserInterfaceIdiom idiom;
    InterfaceOrientation orientation;
  } cases[] = {{UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight},
               {UserInterfaceIdiom::Pad, InterfaceOrientation::Portrait},
               {UserInterfaceIdiom::Phone, InterfaceOrientation::LandscapeRight},
               {UserInterfaceIdiom::Phone, InterfaceOrientation::Portrait}};
  for (const Case& c : cases) {
    ui::Screen::main().configure(c.idiom, c.orientation, 1);
    link_ = ConnectionManager::sharedManager().makeQuorvatConnection();
    link_->view();
    link_->viewDidAppear(false);
    const graphics::Rect b = link_->view()->bounds();
    const double w = b.size.width, h = b.size.height, m = MenuAppearanceProxy::proxy().menuItemsMargin();
    graphics::Rect button, status;
    if (c.idiom == UserInterfaceIdiom::Pad) {
      button = {w / 4, h / 2 - 50, w / 2, 50};
      status = {w / 4, h / 2, w / 2, 150};
    } else if (ui::isLandscape(c.orientation)) {
      button = {m, h / 2 - 35, w - 2 * m, 35};
      status = {w / 4, h / 2, w / 2, 105};
    } else {
      button = {m, h / 2 - 40, w - 2 * m, 40};
      status = {m, h / 2, w - 2 * m, 40};
    }
    const int at = static_cast<int>(&c - cases);
    EXPECT_EQ(link_->connectButton()->frame(), button) << at;
    EXPECT_EQ(link_->statusLabel()->frame(), status) << at;
  }
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
}

// The whole link against a desktop simulator, over a private network with its own
// discovery daemons (started once for the program).
class QuorvatNetworkTest : public QuorvatLinkTest {
 protected:
  static void SetUpTestSuite() {
    network_ = new testing::DiscoveryNetwork();
    if (!network_->start()) problem_ = network_->problem();
  }
  static void TearDownTestSuite() {
    delete network_;
    network_ = nullptr;
  }
  void SetUp() override {
    // Skipped only where the machine cannot have the network; a daemon that did not
    // start, or any other fault, fails the case.
    if (!problem_.empty() && network_->unavailable()) GTEST_SKIP() << problem_;
    ASSERT_TRUE(problem_.empty()) << problem_ << "\n" << network_->daemonLog();
    QuorvatLinkTest::SetUp();
  }
  static inline testing::DiscoveryNetwork* network_ = nullptr;
  static inline std::string problem_;
};

TEST_F(QuorvatNetworkTest, ConnectsBackIdentifiesCarriesCommandsAndReconnectsAfterAHangUp) {
  settings().setObject(kDefaultTelescopeConnectionType, Value("quorvat"));
  DesktopSimulator other("Quorvat 7");  // another program of the same type: never used
  DesktopSimulator desktop;
  desktop.tryIntruderFirst = true;
  // With "quorvat" stored and a local network, a manager made now makes the link itself;
  // the link is taken as the settings page takes it, so that there is one link (a second
  // would publish the device's service under the same name and lose to the first).
  ConnectionManager& manager = ConnectionManager::sharedManager();
  link_ = manager.quorvatConnection();
  if (!link_ || manager.activeConnection() != link_.get()) link_ = manager.makeQuorvatConnection();
  QuorvatReports reports(link_.get());
  EXPECT_TRUE(link_->quorvatShouldBeConnected());
  // The manager hears of the link before it says it is connected.
  ASSERT_TRUE(until([&] { return link_->telescopeIsConnected(); })) << network_->daemonLog() << log_.text();

  const std::string deviceService = std::string(testing::DiscoveryNetwork::kHostName) + " (0)";
  ASSERT_GE(desktop.received().size(), 2u);
  EXPECT_EQ(desktop.received()[0], (Value::Dictionary{{"command", "connectToDevice"}, {"deviceName", deviceService}}));
  EXPECT_EQ(desktop.received()[1], (Value::Dictionary{{"command", "identificationRequest"}}));
  EXPECT_EQ(desktop.deviceServiceName(), deviceService);
  EXPECT_EQ(other.acceptedCount(), 0);
  EXPECT_TRUE(desktop.intruderWasRefused());
  EXPECT_EQ(reports.connected, 1);
  EXPECT_EQ(settings().objectForKey(kDefaultTelescopeConnectionType).string(), "quorvat");
  EXPECT_EQ(ConnectionManager::sharedManager().activeConnection(), link_.get());
  EXPECT_FALSE(link_->isConnecting());
  EXPECT_TRUE(link_->isConnected());
  // The receiving channel no longer listens nor is published once the program is on it.
  EXPECT_FALSE(link_->serverSide()->isListening());
  EXPECT_FALSE(link_->serverSide()->isPublished());
  EXPECT_EQ(testing::connectFrom(DesktopSimulator::kOwnAddress, desktop.deviceService().address,
                                 desktop.deviceService().port),
            -1);
  // A second identification tells nobody again.
  desktop.send({{"command", "identification"}});
  RunLoop::main().runFor(0.05);
  EXPECT_EQ(reports.connected, 1);

  // Commands go out in order, each once, with the desktop's types.
  std::size_t before = desktop.received().size();
  link_->gotoRightAscension(1.5f, 0.25f, "M 42", 50.0f);
  link_->setSlewRate(3);
  link_->startSlewing(2);
  link_->stopSlewing(2);
  for (int i = 0; i < 10; ++i) link_->gotoRightAscension(0.1f * i, 0.0f, "step", 1.0f);
  ASSERT_TRUE(until([&] { return desktop.received().size() == before + 14; }));
  const auto& got = desktop.received();
  EXPECT_EQ(got[before].get("rightAscension").toDouble(), static_cast<double>(1.5f));
  EXPECT_TRUE(got[before + 1].get("rate").isInteger());
  EXPECT_EQ(got[before + 1].get("rate").toInteger(), 1);
  EXPECT_TRUE(got[before + 2].get("rate").isReal());
  EXPECT_EQ(got[before + 2].get("direction").toInteger(), 2);
  EXPECT_EQ(got[before + 3].get("direction").toInteger(), 4);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(got[before + 4 + i].get("rightAscension").toDouble(), static_cast<double>(0.1f * i)) << i;

  // The program quits: the link says so once, searches again and, still wanted, comes
  // back when the program does, telling its observers again.
  desktop.hangUp();
  ASSERT_TRUE(until([&] { return reports.disconnected >= 1; }));
  EXPECT_EQ(reports.disconnected, 1);
  EXPECT_FALSE(link_->telescopeIsConnected());
  EXPECT_TRUE(link_->isSearching());
  ASSERT_TRUE(until([&] { return link_->telescopeIsConnected(); })) << log_.text();
  EXPECT_EQ(reports.connected, 2);
  EXPECT_EQ(desktop.acceptedCount(), 2);
  EXPECT_EQ(ConnectionManager::sharedManager().activeConnection(), link_.get());

  // The user disconnects: nothing reconnects, now or at the next start.
  link_->view();
  link_->connectButtonPressed();
  EXPECT_EQ(settings().objectForKey(kDefaultTelescopeConnectionType).string(), "");
  EXPECT_FALSE(link_->quorvatShouldBeConnected());
  EXPECT_TRUE(until([&] { return link_->quorvatServiceIsFound(); }));
  RunLoop::main().runFor(0.2);
  EXPECT_FALSE(link_->isConnecting());
  EXPECT_EQ(desktop.acceptedCount(), 2);
  EXPECT_EQ(link_->connectButton()->currentTitle(), "Connect");
}

// The program is not on the network: the attempt ends after its time with the reason,
// the button free again; the search goes on, so that the program is still found later.
TEST_F(QuorvatNetworkTest, AnAttemptWithoutTheProgramEndsWithTheReason) {
  auto clock = std::make_shared<ManualClock>(8.0e8);
  Clock::setCurrent(clock);
  link_ = ConnectionManager::sharedManager().makeQuorvatConnection();
  link_->view();
  link_->connectButtonPressed();
  EXPECT_EQ(link_->connectButton()->currentTitle(), "Connecting...");
  EXPECT_FALSE(link_->connectButton()->isEnabled());
  RunLoop::main().runFor(0.2);
  clock->advance(QuorvatConnection::kAttemptTime - 1);
  RunLoop::main().runFor(0.05);
  EXPECT_TRUE(link_->isConnecting()) << "the program may still appear";
  clock->advance(1);
  ASSERT_TRUE(until([&] { return !link_->isConnecting(); })) << log_.text();
  EXPECT_EQ(link_->connectButton()->currentTitle(), "Connect");
  EXPECT_TRUE(link_->connectButton()->isEnabled());
  EXPECT_EQ(link_->statusText().rfind("Quorvat 6 was not found on the local network.", 0), 0u) << link_->statusText();
  EXPECT_EQ(link_->statusLabel()->text(), link_->statusText());
  EXPECT_TRUE(link_->isSearching());
  EXPECT_TRUE(link_->quorvatShouldBeConnected());
}

}  // namespace
}  // namespace velmora
