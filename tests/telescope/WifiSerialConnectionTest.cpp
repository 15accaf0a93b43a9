/*
 * Tests the Wi-Fi serial link over real sockets on the loopback address, with a simulated mount at
 * the other end. Time and network move separately: advance() steps the clock for retries, the
 * mount check and timeouts, while until() waits for what socket events bring about. A link goes
 * from connection attempts to an open socket, then to a check that the mount must answer before
 * the link becomes the manager's active connection. Failures along that path must close the socket
 * and leave the button and status text right. Other tests cover the page's stored address, port
 * and protocol choice.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "MountSimulator.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuManager.h"
#include "menus/ModalViewController.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Window.h"
#include "telescope/NexStarTelescopeProtocol.h"
#include "telescope/TelescopeProtocolSelector.h"

namespace velmora {
namespace {

using testing::Fault;
using testing::NexStarMount;

class WifiLinkTest : public testing::LinkTest {
 protected:
  std::size_t connectAttempts() const { return debug_.count("WifiSerialConnection:connect ipAddress=127.0.0.1"); }
  NexStarMount mount_;
};

// A port nothing listens on.
std::uint16_t wifiClosedPort() {
  // The port number is copied out before gone is destroyed at the return, and with it the
  // listener. The caller gets a port that was in use a moment ago and now refuses connections.
  NexStarMount gone;
  return gone.port();
}

TEST_F(WifiLinkTest, NothingStoredShowsTheAdapterDefaults) {
  auto link = ConnectionManager::sharedManager().makeWifiSerialConnection();
  link->view();
  EXPECT_EQ(link->ipAddressField()->stringValue(), "10.0.0.1");
  EXPECT_EQ(link->portField()->stringValue(), "4030");
  EXPECT_EQ(link->sendsLocationField()->stringValue(), "No");
  EXPECT_EQ(link->protocolField()->stringValue(), "NexStar");
  EXPECT_EQ(link->connectButtonTitle(), "Connect");
  EXPECT_EQ(link->telescopeProtocol()->index(), 0);
}

TEST_F(WifiLinkTest, EditedValuesAreStoredAndUnreadableOnesKeepThePrevious) {
  auto link = ConnectionManager::sharedManager().makeWifiSerialConnection();
  link->view();
  struct Case {
    const char* address;
    const char* port;
    const char* storedAddress;
    std::int64_t storedPort;
  } cases[] = {
      {"127.0.0.1", "5000", "127.0.0.1", 5000},
      {"   ", "0", "127.0.0.1", 5000},  // blanks and zero keep what was shown
      {"127.0.0.2", "", "127.0.0.2", 5000},
      {"127.0.0.2", "abc", "127.0.0.2", 5000},
      {"127.0.0.2", "70000", "127.0.0.2", 5000},  // no such port
      {"127.0.0.2", "4031", "127.0.0.2", 4031},
  };
  for (const Case& c : cases) {
    link->ipAddressField()->textField().setText(c.address);
    link->portField()->textField().setText(c.port);
    // Leaving the page is what stores the fields; no button confirms them.
    link->viewWillDisappear(false);
    EXPECT_EQ(settings().objectForKey(kWifiSerialIpAddress).string(), c.storedAddress) << c.address;
    EXPECT_EQ(settings().integerForKey(kWifiSerialPort), c.storedPort) << c.port;
    // The fields get the accepted values back, so that "abc" or "70000" does not stay in them.
    // Passing the port as a float loses nothing, as a float holds whole numbers exactly up to
    // 16777216.
    link->ipAddressField()->setStringValue(link->ipAddress());
    link->portField()->setFloatValue(static_cast<float>(link->port()));
  }
  // One touch turns the default "No" into "Yes", and leaving the page stores it.
  link->sendsLocationFieldTouched();
  link->viewWillDisappear(false);
  EXPECT_TRUE(settings().boolForKey(kWifiConnectionAutoSendsLocation));
  EXPECT_EQ(link->sendsLocationField()->stringValue(), "Yes");
}

TEST_F(WifiLinkTest, TheProtocolListStoresTheChoiceAndTheLinkTakesItWhenShownAgain) {
  auto link = ConnectionManager::sharedManager().makeWifiSerialConnection();
  link->view();
  // Kept for comparing addresses. Once the link has taken another protocol, this pointer must not
  // be followed.
  TelescopeProtocol* before = link->telescopeProtocol();
  auto page = std::make_shared<TelescopeProtocolSelector>();
  TelescopeProtocolSelector& selector = *page;
  EXPECT_EQ(selector.title(), "Protocol");
  EXPECT_TRUE(selector.hasBackButton());
  // The list is shown outside a panel here, so it is given a size by hand; the table needs one to
  // lay out the rows whose cells are read below.
  selector.view()->setFrame({0, 0, 320, 600});
  selector.view()->layoutIfNeeded();
  EXPECT_EQ(selector.menuList().size(), 10u);
  EXPECT_EQ(selector.selectedRow(), 0);
  selector.selectRow(8);
  EXPECT_EQ(settings().integerForKey(kWifiTelescopeProtocol), 8);
  // Lays the table out again after the choice, so that the cells fetched below show it.
  selector.tableView().layoutIfNeeded();
  auto* cell = static_cast<TelescopeProtocolCell*>(selector.tableView().cellForRowAtIndexPath({0, 8}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(cell->label().attributedText());
  EXPECT_EQ(cell->label().attributedText()->string(), "Gemini (test)");
  // The whole text in one run of the attribute set.
  auto shows = [](TelescopeProtocolCell& c, const graphics::TextAttributes& a) {
    const auto& text = c.label().attributedText();
    if (!text || text->runs().size() != 1) return false;
    const graphics::TextAttributes& shown = text->runs()[0].attributes;
    return shown.font == a.font && shown.foregroundColor == a.foregroundColor && shown.kern == a.kern;
  };
  MenuAppearanceProxy& look = MenuAppearanceProxy::proxy();
  EXPECT_TRUE(shows(*cell, look.catalogListSelectedFontAttributes()));
  auto* plain = static_cast<TelescopeProtocolCell*>(selector.tableView().cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(plain);
  EXPECT_TRUE(shows(*plain, look.catalogListFontAttributes()));
  // Proves that the two attribute sets differ. If they were equal, the two checks above would pass
  // without any highlight.
  EXPECT_FALSE(shows(*plain, look.catalogListSelectedFontAttributes()));

  link->viewWillAppear(false);
  link->viewDidAppear(false);
  EXPECT_EQ(link->telescopeProtocol()->index(), 8);
  EXPECT_EQ(link->protocolField()->stringValue(), "Gemini (test)");
  TelescopeProtocol* gemini = link->telescopeProtocol();
  EXPECT_NE(gemini, before);
  // Showing the page again with an unchanged choice must not build a new protocol, because the
  // operation in progress is kept in that object.
  link->viewWillAppear(false);
  EXPECT_EQ(link->telescopeProtocol(), gemini) << "the same choice keeps the same protocol";
}

// The link's page in a real panel, driven by touches: the protocol field pushes the list,
// a row picks the protocol, the back button returns to the page, which shows the choice.
TEST_F(WifiLinkTest, ThePanelPushesTheProtocolListAndThePageShowsTheChoiceOnReturn) {
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto menus = std::make_shared<MenuManager>();
  window->setRootViewController(menus);
  // Touches carry times from this counter. It starts at the clock's monotonic time, and settle()
  // raises it by 0.5 just as it raises the clock by ten steps of 0.05 s, so the two stay level.
  double t = clock_->monotonic();
  auto settle = [&] {
    for (int i = 0; i < 10; ++i) {
      clock_->advance(0.05);
      RunLoop::main().runFor(0);
    }
    window->layoutIfNeeded();  // as the host does before each frame
    t += 0.5;
  };
  auto tap = [&](ui::View& v, ui::Point p) {
    // Converting to a null view gives window coordinates. The window fills the screen, so these
    // are also the screen points that the touch needs.
    ui::Point s = v.convertPointTo(p, nullptr);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Began, s}}, t);
    ui::Application::shared().sendTouches({{1, ui::TouchPhase::Ended, s}}, t + 0.05);
    settle();
  };

  // Stored before the link is made, so that the link starts with NexStar and picking row 2 later
  // is a real change.
  settings().setInteger(kWifiTelescopeProtocol, 0);
  auto link = ConnectionManager::sharedManager().makeWifiSerialConnection();
  TelescopeProtocol* before = link->telescopeProtocol();
  auto panel = std::make_shared<ModalViewController>();
  panel->setModalViewContent(link);
  // The panel is presented by way of the notification, as in the running program; the test does
  // not ask the menu manager directly.
  NotificationCenter::defaultCenter().post(kShowModalView, panel.get());
  settle();
  ASSERT_EQ(menus->presentedViewController(), panel.get());
  ASSERT_EQ(panel->displayedViewContent(), link.get());
  EXPECT_EQ(panel->title(), "Wifi");
  EXPECT_EQ(link->protocolField()->stringValue(), "NexStar");

  ui::TextField& entry = link->protocolField()->textField();
  tap(entry, entry.bounds().center());
  ASSERT_EQ(panel->viewContents().size(), 2u) << "the protocol field pushes the list";
  auto* list = dynamic_cast<TelescopeProtocolSelector*>(panel->displayedViewContent());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->modalViewContentManager(), panel.get());
  EXPECT_EQ(panel->menuTitle().titleLabel()->text(), "Protocol");
  EXPECT_FALSE(panel->backButton().isHidden());
  EXPECT_EQ(link->view()->superview(), nullptr) << "the page slid out under the list";

  ui::TableView& table = list->tableView();
  table.layoutIfNeeded();
  // The rectangle is in the table's own coordinates, and tap() converts its centre to the
  // window's.
  ui::Rect row = table.rectForRowAtIndexPath({0, 2});
  tap(table, {row.midX(), row.midY()});
  EXPECT_EQ(list->selectedRow(), 2);
  EXPECT_EQ(settings().integerForKey(kWifiTelescopeProtocol), 2);
  EXPECT_EQ(panel->displayedViewContent(), list) << "the list stays open after a pick";

  tap(panel->backButton(), panel->backButton().bounds().center());
  ASSERT_EQ(panel->displayedViewContent(), link.get());
  EXPECT_EQ(panel->viewContents().size(), 1u);
  // The name is looked up by index, so this check does not depend on the wording of the third
  // entry.
  EXPECT_EQ(link->protocolField()->stringValue(), TelescopeProtocol::protocolNameForIndex(2));
  ASSERT_TRUE(link->telescopeProtocol());
  EXPECT_EQ(link->telescopeProtocol()->index(), 2);
  EXPECT_NE(link->telescopeProtocol(), before);

  // The window goes while the clock and the managers it worked with still exist. The extra pass
  // lets work that is still queued run inside this test and not in the next one.
  window.reset();
  RunLoop::main().runFor(0);
}

TEST_F(WifiLinkTest, AMountThatAnswersMakesTheLinkActive) {
  // Collects the senders, so that one comparison below proves both that a single report came and
  // that it came from this link.
  std::vector<const void*> connected;
  ObserverToken token = NotificationCenter::defaultCenter().addObserver(
      kReportTelescopeHasConnected, nullptr, [&](const Notification& n) { connected.push_back(n.object); });
  settings().setBool(kWifiConnectionAutoSendsLocation, true);
  WifiSerialConnection& link = makeLink(mount_, 0);
  link.connect();
  ASSERT_TRUE(until([&] { return link.isConnected(); }));
  // An open socket is not yet a telescope: the title stays at "Connecting..." until the mount has
  // answered.
  EXPECT_EQ(link.connectButtonTitle(), "Connecting...");
  advance(0.9);
  EXPECT_TRUE(mount_.commands().empty()) << "the check waits 1.0 s";
  advance(0.1);
  ASSERT_TRUE(until([&] { return link.telescopeIsAlive(); }));
  EXPECT_EQ(mount_.commands().front(), "Ka");
  EXPECT_EQ(settings().objectForKey(kDefaultTelescopeConnectionType).string(), "wifiSerial");
  EXPECT_EQ(connected, std::vector<const void*>{&link});
  EXPECT_EQ(ConnectionManager::sharedManager().activeConnection(), &link);
  EXPECT_TRUE(ConnectionManager::sharedManager().telescopeIsConnected());
  EXPECT_EQ(link.connectButtonTitle(), "Connected");
  // The file is read while the link is still up, so the line must have reached the disk without
  // waiting for a close.
  std::ifstream file(ConnectionManager::sharedManager().debugLogPath());
  std::stringstream logText;
  logText << file.rdbuf();
  EXPECT_NE(
      logText.str().find(": NexStarTelescopeProtocol:checkIfTelescopeIsAnswering:initiate ISTELESCOPEANSWERING\n"),
      std::string::npos);
  // The site follows, from the present place (Paris when none is stored).
  ASSERT_TRUE(commandsArrive(mount_, 3));
  // The first command was the check, so the site starts at index 1. The first letters are compared
  // and the bytes after them are left open.
  EXPECT_EQ(mount_.commands()[1][0], 'W');
  EXPECT_EQ(mount_.commands()[2][0], 'H');
  advance(10);
  EXPECT_EQ(mount_.commands().size(), 3u) << "the retry timer found the link up";

  // Pressing "Connected" disconnects and forgets the kind.
  link.connectButtonPressed();
  EXPECT_FALSE(link.isConnected());
  EXPECT_EQ(settings().objectForKey(kDefaultTelescopeConnectionType).string(), "");
  // The manager is asked after a turn of the run loop, since it need not let go of the connection
  // within the press itself.
  turn();
  EXPECT_EQ(ConnectionManager::sharedManager().activeConnection(), nullptr);
}

TEST_F(WifiLinkTest, TheSiteIsNeverSentToSynscan) {
  settings().setBool(kWifiConnectionAutoSendsLocation, true);
  // Index 6 selects Synscan. Sending the site is switched on, yet nothing may follow the check;
  // comparing the whole command list would show any extra command.
  WifiSerialConnection& link = makeLink(mount_, 6);
  ASSERT_TRUE(connectAndConfirm(link));
  advance(1);
  EXPECT_EQ(mount_.commands(), std::vector<std::string>{"Ka"});
}

TEST_F(WifiLinkTest, ASilentMountIsNotFound) {
  // The mount receives the check but gives no answer to it, so the socket stays healthy and the
  // answer timeout alone can end the link.
  mount_.fault(Fault::Silent, "Ka");
  WifiSerialConnection& link = makeLink(mount_, 0);
  link.connect();
  ASSERT_TRUE(until([&] { return link.isConnected(); }));
  advance(1.0);
  ASSERT_TRUE(commandsArrive(mount_, 1));
  // The check goes out 1.0 s after the socket opens, and its answer may take 5.0 s. At 4.9 s the
  // link must still stand, and the last 0.1 s closes it, 6.0 s after it opened.
  advance(4.9);
  EXPECT_TRUE(link.isConnected());
  advance(0.1);
  EXPECT_FALSE(link.isConnected());
  EXPECT_FALSE(link.isConnecting());
  EXPECT_EQ(link.statusText().rfind("Telescope not found.", 0), 0u);
  EXPECT_TRUE(log_.contains("the mount does not answer"));
  // The mount notices the closing through its own socket, a little later than the link's state
  // shows it.
  EXPECT_TRUE(until([&] { return !mount_.hasClient(); })) << "the link is closed";
  // Ten seconds would be room for five retries at 2.0 s each, so a count of 1 shows that the retry
  // timer no longer runs.
  advance(10);
  EXPECT_EQ(mount_.acceptedCount(), 1) << "no retry after the mount was found silent";
}

TEST_F(WifiLinkTest, AClosedPortIsTriedElevenTimesThenClosed) {
  settings().setObject(kWifiSerialIpAddress, Value("127.0.0.1"));
  const std::uint16_t port = wifiClosedPort();
  settings().setInteger(kWifiSerialPort, port);
  auto link = ConnectionManager::sharedManager().makeWifiSerialConnection();
  // Taken before the first attempt, so that the same number at the end proves that the attempts
  // have removed their sockets from the run loop.
  std::size_t sources = RunLoop::main().fdSourceCount();
  const std::string refused = "Could not connect to 127.0.0.1:" + std::to_string(port) + ": connection refused.";
  link->view();
  link->connect();
  turn();
  // Attempt 1 starts at 0 s, and each round lasts 1.9 + 0.1 = 2.0 s and ends with the start of the
  // next attempt. Ten rounds therefore reach attempt 11 at 20 s. That one also gets its 2.0 s, so
  // the link gives up at 22 s.
  for (int attempt = 1; attempt <= 10; ++attempt) {
    EXPECT_EQ(connectAttempts(), static_cast<std::size_t>(attempt));
    EXPECT_EQ(link->statusText(), refused) << "between attempts the reason shows";
    // Between attempts the page says the link is being made, and a press starts nothing.
    EXPECT_TRUE(link->isConnecting()) << attempt;
    EXPECT_EQ(link->connectButton()->currentTitle(), "Connecting...") << attempt;
    EXPECT_FALSE(link->connectButton()->isEnabled()) << attempt;
    link->connectButtonPressed();
    EXPECT_EQ(connectAttempts(), static_cast<std::size_t>(attempt)) << "a press between attempts starts none";
    advance(1.9);
    EXPECT_EQ(connectAttempts(), static_cast<std::size_t>(attempt)) << "attempts are 2.0 s apart";
    advance(0.1);
  }
  EXPECT_EQ(connectAttempts(), 11u);
  EXPECT_TRUE(link->isConnecting());
  advance(2.0);
  EXPECT_TRUE(log_.contains("giving up"));
  EXPECT_FALSE(link->isConnecting());
  EXPECT_EQ(link->connectButton()->currentTitle(), "Connect") << "after the last attempt the button is free again";
  EXPECT_TRUE(link->connectButton()->isEnabled());
  // The counter is back at 0, so a later press starts with the full number of attempts again.
  EXPECT_EQ(link->connectionRetryCounter(), 0);
  EXPECT_EQ(RunLoop::main().fdSourceCount(), sources) << "no attempt is left open";
  advance(20);
  EXPECT_EQ(connectAttempts(), 11u);
  EXPECT_EQ(link->statusText(), refused) << "the reason stays after the last attempt";
}

// An adapter that never completes a connection: a listener whose queue is full drops
// every new connection request, so each attempt hangs until it is closed.
TEST_F(WifiLinkTest, GivingUpClosesTheLastAttempt) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  // The port was left at 0 for bind(), which lets the system choose a free one. getsockname()
  // writes the chosen port into address, where the fillers and the settings read it.
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  std::vector<int> fillers;
  // Nothing accepts these connections, so they stay in the listener's short queue and fill it.
  // They must be non-blocking, because connect() on one that finds the queue full would otherwise
  // hang the test. They stay open until the end to keep their places.
  for (int i = 0; i < 3; ++i) {
    int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(f, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers.push_back(f);
  }
  settings().setObject(kWifiSerialIpAddress, Value("127.0.0.1"));
  settings().setInteger(kWifiSerialPort, ntohs(address.sin_port));
  auto link = ConnectionManager::sharedManager().makeWifiSerialConnection();
  std::size_t sources = RunLoop::main().fdSourceCount();
  link->connect();
  // No attempt ever completes, so it lasts until the retry timer closes it and starts the next. An
  // attempt left open would raise the count to sources + 2 in the second round.
  for (int attempt = 0; attempt < 11; ++attempt) {
    EXPECT_TRUE(link->isConnecting());
    EXPECT_EQ(RunLoop::main().fdSourceCount(), sources + 1) << "one attempt at a time";
    advance(WifiSerialConnection::kRetryInterval);
  }
  EXPECT_FALSE(link->isConnected());
  EXPECT_FALSE(link->isConnecting());
  EXPECT_EQ(connectAttempts(), 11u);
  EXPECT_EQ(RunLoop::main().fdSourceCount(), sources) << "the last attempt is closed too";
  // The reason differs from that of a closed port: an attempt that hangs ends with "no answer", a
  // rejected one with "connection refused".
  EXPECT_EQ(link->statusText(),
            "Could not connect to 127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + ": no answer.");
  for (int f : fillers) ::close(f);
  ::close(listener);
}

TEST_F(WifiLinkTest, AHangUpDisconnects) {
  std::vector<std::string> reports;
  ObserverToken token = NotificationCenter::defaultCenter().addObserver(
      kReportTelescopeHasDisconnected, nullptr, [&](const Notification& n) { reports.push_back(n.name); });
  WifiSerialConnection& link = makeLink(mount_, 0);
  ASSERT_TRUE(connectAndConfirm(link));
  mount_.gotoLength = 5;
  // The mount hangs up when the goto arrives, so the link is lost in the middle of an operation.
  // The protocol must go back to operation 0, or it would go on waiting for an answer that cannot
  // come.
  mount_.fault(Fault::HangUp, "R");
  link.gotoRightAscension(1, 0.5f, "Undefined", 50);
  ASSERT_TRUE(until([&] { return !link.isConnected(); }));
  EXPECT_FALSE(link.telescopeIsAlive());
  EXPECT_EQ(link.telescopeProtocol()->operationInProgress(), 0);
  // A lost link is reported exactly once, even though an operation was still open.
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_TRUE(log_.contains("the adapter closed the link"));
  EXPECT_FALSE(link.sendCommandString("L")) << "a closed link takes no command";
  turn();
  EXPECT_EQ(ConnectionManager::sharedManager().activeConnection(), nullptr);
  // A protocol whose link is closed ends its operation at once.
  link.gotoRightAscension(1, 0.5f, "Undefined", 50);
  EXPECT_EQ(link.telescopeProtocol()->operationInProgress(), 0);
  // With no command sent there is no answer to wait for, and a running timer would later report a
  // timeout on a link that is already closed.
  EXPECT_FALSE(link.telescopeProtocol()->answerTimeoutIsRunning());
}

TEST_F(WifiLinkTest, ALinkThatErrsIsClosedAndReportedLost) {
  int lost = 0;
  ObserverToken token = NotificationCenter::defaultCenter().addObserver(kReportTelescopeHasDisconnected, nullptr,
                                                                        [&](const Notification&) { ++lost; });
  WifiSerialConnection& link = makeLink(mount_, 0);
  ASSERT_TRUE(connectAndConfirm(link));
  // Breaks the connection with an error instead of an orderly close. The link takes another path
  // than in the hang-up test, logged as "link error", but must end in the same state: closed, one
  // report, no active connection.
  mount_.reset();
  ASSERT_TRUE(until([&] { return !link.isConnected(); })) << "not shown connected after an error";
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(link.connectButtonTitle(), "Connect");
  EXPECT_EQ(link.statusText(), "The Wi-Fi serial interface cannot be found on the network");
  EXPECT_TRUE(log_.contains("link error"));
  EXPECT_FALSE(link.sendCommandString("L"));
  turn();
  EXPECT_EQ(ConnectionManager::sharedManager().activeConnection(), nullptr);
}

TEST_F(WifiLinkTest, CommandsAreWrittenInOrderTwentyBytesAtATime) {
  WifiSerialConnection& link = makeLink(mount_, 0);
  ASSERT_TRUE(connectAndConfirm(link));
  turn();
  // Leaves out what the mount received during its check, so that the comparison below holds just
  // the three commands.
  std::size_t before = mount_.received().size();
  ASSERT_TRUE(link.sendCommandString("ABCDEFGHIJKLMNOPQRSTUVWXY"));  // 25 bytes
  ASSERT_TRUE(link.sendCommandString("first"));
  ASSERT_TRUE(link.sendCommandString("second"));
  // Of the 25 bytes, A to T go out at once and U to Y wait for room in the socket. The two later
  // commands must queue behind that rest.
  EXPECT_EQ(mount_.readWaiting(), "ABCDEFGHIJKLMNOPQRST") << "20 bytes before the next space event";
  // 25 + 5 + 6 = 36 bytes for the three commands.
  ASSERT_TRUE(until([&] { return mount_.received().size() >= before + 36; }));
  EXPECT_EQ(mount_.received().substr(before), "ABCDEFGHIJKLMNOPQRSTUVWXYfirstsecond")
      << "nothing is cut or replaced by a newer command";
}

TEST_F(WifiLinkTest, TheMountCheckDiesWithItsLink) {
  WifiSerialConnection& link = makeLink(mount_, 0);
  link.connect();
  ASSERT_TRUE(until([&] { return link.isConnected(); }));
  // Closed before the 1.0 s delay of the mount check has passed. The waiting check must be
  // cancelled, or it would start an operation on a closed link.
  link.disconnect();
  advance(1.0);
  EXPECT_EQ(debug_.count("initiate ISTELESCOPEANSWERING"), 0u);
  EXPECT_EQ(link.telescopeProtocol()->operationInProgress(), 0);

  // Nor does it outlive the connection.
  link.connect();
  ASSERT_TRUE(until([&] { return link.isConnected(); }));
  // The reference link must not be used from here on; what follows asks the debug messages alone.
  // The 3.0 s go past both the check delay and the 2.0 s retry interval.
  connection_.reset();
  advance(3.0);
  EXPECT_EQ(debug_.count("initiate ISTELESCOPEANSWERING"), 0u);
}

TEST(WifiLinkDebugTest, ProtocolTextsOnlyWithTheDebugSetting) {
  testing::TemporaryHome home("debug");
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    // Set before the protocol is made, so the setting holds at whatever moment the protocol reads
    // it.
    SettingsManager::sharedManager().setBool(kConnectionManagerDebug, debug);
    NexStarTelescopeProtocol protocol;
    // New in each round, as are the observer and the protocol, so texts from one setting cannot
    // count for the other.
    std::vector<std::string> texts;
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        kTelescopeDebugMessage, nullptr,
        [&](const Notification& n) { texts.push_back(n.userInfo["message"].string()); });
    protocol.checkIfTelescopeIsAnswering();  // no link: nothing is sent
    protocol.telescopeHasSentData("a#");
    protocol.stopTimeout();
    // One line covers both rounds: with the setting off there must be no text at all, with it on
    // at least one.
    EXPECT_EQ(texts.empty(), !debug);
  }
}

}  // namespace
}  // namespace velmora
