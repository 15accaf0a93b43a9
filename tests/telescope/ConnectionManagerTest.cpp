#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MountSimulator.h"
#include "platform/foundation/ThreadStart.h"
#include "platform/net/HostResolver.h"
#include "services/Reachability.h"
#include "support/PrivateNetwork.h"
#include "support/TemporaryFolder.h"
#include "telescope/ConnectionManager.h"

namespace velmora {
namespace {

std::string managerLogText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ConnectionManagerTest, TheDebugLogKeepsItsNewestPartOncePastTheLimit) {
  testing::TemporaryHome home("manager");
  ConnectionManager& manager = ConnectionManager::sharedManager();
  const std::string& path = manager.debugLogPath();
  ASSERT_FALSE(path.empty());
  manager.addToDebugLog("x");
  std::uintmax_t line = std::filesystem::file_size(path);  // "hh:mm: x\n"
  {
    std::ofstream fill(path, std::ios::binary | std::ios::trunc);
    fill << std::string(ConnectionManager::kDebugLogLimit - line, 'a');
  }
  manager.addToDebugLog("x");
  EXPECT_EQ(std::filesystem::file_size(path), ConnectionManager::kDebugLogLimit) << "exactly at the limit: kept";
  manager.addToDebugLog("newest");
  std::string text = managerLogText(path);
  EXPECT_EQ(text.size(), ConnectionManager::kDebugLogKept);
  EXPECT_EQ(text.substr(text.size() - 9), ": newest\n");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path).replace_filename("temp.txt")));
}

TEST(ConnectionManagerTest, WithoutALinkCommandsDoNothingAndQuestionsAnswerNo) {
  testing::TemporaryHome home("manager");
  ConnectionManager& manager = ConnectionManager::sharedManager();
  manager.gotoRightAscension(1, 1, "Undefined", 50);
  manager.startSlewing(0);
  manager.stopSlewingAllDirections();
  EXPECT_EQ(manager.activeConnection(), nullptr);
  EXPECT_EQ(manager.slewRate(), 3);
  EXPECT_FALSE(manager.telescopeIsConnected());
  EXPECT_FALSE(manager.canControlTelescope());
  EXPECT_FALSE(manager.canSetPositionAndTime());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

class ManagerReports : public ConnectionManagerObserver {
 public:
  explicit ManagerReports(ConnectionManager& manager) : manager_(manager) { manager_.addObserver(this); }
  ~ManagerReports() override { manager_.removeObserver(this); }
  void connectionManagerHasConnected() override { ++connected; }
  void connectionManagerHasDisconnected() override { ++disconnected; }
  int connected = 0, disconnected = 0;

 private:
  ConnectionManager& manager_;
};

// A manager of its own in a private network namespace: loopback for the mount, and a
// link (a veth pair) that carries the self-assigned network when the test says so.
class ManagerNetworkTest : public testing::LinkTest {
 protected:
  void SetUp() override {
    VELMORA_ENTER_PRIVATE_NETWORK();
    ASSERT_TRUE(testing::ipCommand("link set lo up") && testing::ipCommand("link add d0 type veth peer name d1") &&
                testing::ipCommand("link set d1 up") && testing::ipCommand("link set d0 up"))
        << "ip(8) cannot configure the namespace (iproute2)";
    // A manager made at once reads the network once: the link must be running by then
    // for an address on it to be a network (see waitUntilLinkRuns).
    ASSERT_TRUE(testing::waitUntilLinkRuns("d0")) << "the link d0 never came up";
    testing::LinkTest::SetUp();
    mount_ = std::make_unique<testing::NexStarMount>();
    settings().setObject(kWifiSerialIpAddress, Value("127.0.0.1"));
    settings().setInteger(kWifiSerialPort, mount_->port());
    settings().setInteger(kWifiTelescopeProtocol, 0);
  }
  void TearDown() override {
    manager_.reset();
    mount_.reset();
    testing::LinkTest::TearDown();
  }
  std::unique_ptr<testing::NexStarMount> mount_;
  std::unique_ptr<ConnectionManager> manager_;
};

TEST_F(ManagerNetworkTest, TheStoredWifiLinkWaitsForTheLinkLocalNetworkThenComesBack) {
  settings().setObject(kDefaultTelescopeConnectionType, Value("wifiSerial"));
  manager_ = std::make_unique<ConnectionManager>();
  ManagerReports reports(*manager_);
  EXPECT_TRUE(manager_->autoReconnectionPending());
  EXPECT_EQ(manager_->activeConnection(), nullptr);
  EXPECT_FALSE(log_.contains("network")) << log_.text();  // waiting for a network is no fault
  // Start-up switches the notifications on after making the manager.
  Reachability::sharedReachability().setNetworkStatusNotificationsEnabled(true);
  turn();
  EXPECT_EQ(mount_->acceptedCount(), 0);

  ASSERT_TRUE(testing::ipCommand("addr add 169.254.7.9/16 dev d0"));
  ASSERT_TRUE(until([&] { return manager_->activeConnection() != nullptr; })) << log_.text();
  EXPECT_FALSE(manager_->autoReconnectionPending());
  ASSERT_TRUE(until([&] { return mount_->hasClient(); }));
  advance(WifiSerialConnection::kMountCheckDelay);
  ASSERT_TRUE(until([&] { return manager_->telescopeIsConnected(); }));
  // Made before its mount answered, the link still tells the observers, once.
  EXPECT_EQ(reports.connected, 1);
  EXPECT_EQ(manager_->activeConnection(), manager_->wifiSerialConnection().get());

  // Later changes of the network start nothing more.
  ASSERT_TRUE(testing::ipCommand("addr add 169.254.7.10/16 dev d0"));
  advance(0.5);
  EXPECT_EQ(mount_->acceptedCount(), 1);
}

// A desktop on an ordinary network (a private address from a router, no self-assigned
// one) is on a local network: the stored link comes back at start.
TEST_F(ManagerNetworkTest, AnOrdinaryPrivateNetworkBringsTheStoredLinkBackAtStart) {
  // Watching is not needed here (and a watch made in this namespace would outlive it).
  Reachability::sharedReachability().setNetworkStatusNotificationsEnabled(false);
  settings().setObject(kDefaultTelescopeConnectionType, Value("wifiSerial"));
  ASSERT_TRUE(testing::ipCommand("addr add 192.168.50.2/24 dev d0"));
  manager_ = std::make_unique<ConnectionManager>();
  EXPECT_FALSE(manager_->autoReconnectionPending());
  EXPECT_NE(manager_->activeConnection(), nullptr);
  EXPECT_FALSE(log_.contains("NO wifi")) << log_.text();
  ASSERT_TRUE(until([&] { return mount_->hasClient(); }));
  EXPECT_EQ(mount_->acceptedCount(), 1);
}

// The adapter's address may be a host name, looked up without holding the run loop;
// a name that does not resolve says so and nothing is retried. The namespace has no
// route out, so no look-up leaves the machine.
TEST_F(ManagerNetworkTest, AHostNameIsLookedUpAndOneThatDoesNotResolveSaysSo) {
  settings().setObject(kWifiSerialIpAddress, Value("localhost"));
  auto link = ConnectionManager::sharedManager().makeWifiSerialConnection();
  link->connect();
  EXPECT_TRUE(link->isConnecting());
  ASSERT_TRUE(until([&] { return link->isConnected(); })) << log_.text();
  advance(WifiSerialConnection::kMountCheckDelay);
  ASSERT_TRUE(until([&] { return link->telescopeIsAlive(); }));
  EXPECT_EQ(mount_->acceptedCount(), 1);
  link->disconnect();

  settings().setObject(kWifiSerialIpAddress, Value("mount.invalid"));
  link = ConnectionManager::sharedManager().makeWifiSerialConnection();
  link->connect();
  EXPECT_TRUE(link->isConnecting());
  ASSERT_TRUE(until([&] { return !link->isConnecting(); }));
  EXPECT_EQ(link->statusText().rfind("Could not find mount.invalid: ", 0), 0u) << link->statusText();
  EXPECT_TRUE(log_.contains("the name mount.invalid cannot be resolved"));
  advance(3 * WifiSerialConnection::kRetryInterval);
  EXPECT_FALSE(link->isConnecting());
  EXPECT_EQ(mount_->acceptedCount(), 1);
}

// At the process's limit of threads (none to be had for the name's look-up), a host name
// the hosts file lists is looked up in place and linked to as ever; another fails its
// link with the reason in the page, and the program goes on.
TEST_F(ManagerNetworkTest, WithoutAThreadForTheLookUpAHostNameTheHostsFileListsIsStillLinked) {
  RefusedThreadStarts refused(kHostLookUpThread);
  const struct Case {
    const char* name;
    bool linked;
    const char* logged;
  } cases[] = {
      {"localhost", true, "; done here: 127.0.0.1"},
      {"mount.invalid", false, "; not in the hosts file, not looked up further"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    settings().setObject(kWifiSerialIpAddress, Value(c.name));
    auto link = ConnectionManager::sharedManager().makeWifiSerialConnection();
    link->connect();
    ASSERT_TRUE(until([&] { return link->isConnected() || !link->isConnecting(); })) << log_.text();
    EXPECT_EQ(log_.count(std::string("Host look-up: no thread for the look-up of ") + c.name +
                         " (Resource temporarily unavailable)" + c.logged),
              1u)
        << log_.text();
    if (c.linked) {
      advance(WifiSerialConnection::kMountCheckDelay);
      EXPECT_TRUE(until([&] { return link->telescopeIsAlive(); }));
      link->disconnect();
      continue;
    }
    EXPECT_EQ(link->statusText(), std::string("Could not find ") + c.name +
                                      ": no thread could be started to look it up (Resource temporarily "
                                      "unavailable), and the hosts file does not list it.");
  }
  EXPECT_EQ(mount_->acceptedCount(), 1);
}

TEST_F(ManagerNetworkTest, OnlyAKnownStoredKindIsReconnected) {
  ASSERT_TRUE(testing::ipCommand("addr add 169.254.7.9/16 dev d0"));
  struct Case {
    const char* stored;  // nullptr: never chosen
    bool pendingAtStart;
    const char* logged;
  };
  const Case cases[] = {
      {nullptr, false, nullptr},
      {"", false, nullptr},
      {"serialOverBluetooth", false, "\"serialOverBluetooth\" is not one it knows"},
  };
  for (const Case& c : cases) {
    log_.clear();
    if (c.stored)
      settings().setObject(kDefaultTelescopeConnectionType, Value(c.stored));
    else
      settings().removeObjectForKey(kDefaultTelescopeConnectionType);
    manager_ = std::make_unique<ConnectionManager>();
    turn();
    EXPECT_EQ(manager_->activeConnection(), nullptr) << (c.stored ? c.stored : "absent");
    EXPECT_EQ(manager_->autoReconnectionPending(), c.pendingAtStart);
    EXPECT_FALSE(log_.contains("NO wifi")) << "the user's disconnection asks nothing";
    if (c.logged) {
      EXPECT_TRUE(log_.contains(c.logged)) << log_.text();
    }
    EXPECT_EQ(mount_->acceptedCount(), 0);
  }
}

TEST(ConnectionManagerReportsTest, ALaterLinkReplacesTheActiveOneAndOtherReportsAreIgnored) {
  testing::TemporaryHome home("manager");
  testing::LogCapture log;
  SettingsManager::sharedManager().setObject(kDefaultTelescopeConnectionType, Value(""));
  ConnectionManager manager;
  ManagerReports reports(manager);
  auto first = manager.makeWifiSerialConnection();
  auto second = manager.makeWifiSerialConnection();  // the page's second attempt
  manager.connectionHasConnected(*first);
  EXPECT_EQ(manager.activeConnection(), first.get());
  manager.connectionHasConnected(*first);
  EXPECT_EQ(reports.connected, 1) << "the same link again tells nobody";

  manager.connectionHasConnected(*second);
  EXPECT_EQ(manager.activeConnection(), second.get());
  EXPECT_EQ(reports.connected, 2);
  manager.connectionHasDisconnected(*first);
  EXPECT_EQ(manager.activeConnection(), second.get()) << "not the active link: ignored";
  EXPECT_EQ(reports.disconnected, 0);

  WifiSerialConnection loose;  // held by nobody
  manager.connectionHasConnected(loose);
  EXPECT_EQ(manager.activeConnection(), second.get());
  EXPECT_EQ(reports.connected, 2);

  // The manager's hold keeps the link alive until it reports itself lost.
  std::weak_ptr<WifiSerialConnection> watch = second;
  second.reset();
  ASSERT_FALSE(watch.expired());
  manager.connectionHasDisconnected(*watch.lock());
  EXPECT_EQ(manager.activeConnection(), nullptr);
  EXPECT_EQ(reports.disconnected, 1);
  EXPECT_EQ(manager.slewRate(), 3);
  RunLoop::main().runFor(0);
  EXPECT_TRUE(watch.expired());
}

TEST(ConnectionManagerReportsTest, TurningDebugOffDeletesTheLogAndANewLineStartsItAgain) {
  testing::TemporaryHome home("manager");
  ConnectionManager& manager = ConnectionManager::sharedManager();
  manager.addToDebugLog("before");
  ASSERT_TRUE(std::filesystem::exists(manager.debugLogPath()));
  SettingsManager::sharedManager().setBool(kConnectionManagerDebug, false);
  NotificationCenter::defaultCenter().post(kTelescopeShouldDebug, nullptr);
  EXPECT_FALSE(std::filesystem::exists(manager.debugLogPath()));
  NotificationCenter::defaultCenter().post(kTelescopeDebugMessage, nullptr,
                                           Value(Value::Dictionary{{"message", Value("after")}}));
  EXPECT_EQ(managerLogText(manager.debugLogPath()).substr(5), ": after\n");
}

}  // namespace
}  // namespace velmora
