#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkState.h"
#include "services/Reachability.h"
#include "support/PrivateNetwork.h"

namespace velmora {
namespace {

TEST(ReachabilityRulesTest, FlagsAndAddresses) {
  const uint32_t R = kReachabilityReachable, C = kReachabilityConnectionRequired, W = kReachabilityIsWWAN;
  EXPECT_TRUE(Reachability::isReachableWithoutRequiringConnection(R));
  EXPECT_FALSE(Reachability::isReachableWithoutRequiringConnection(R | C));
  EXPECT_TRUE(Reachability::isReachableWithoutRequiringConnection(R | C | W));
  EXPECT_FALSE(Reachability::isReachableWithoutRequiringConnection(C | W));
  EXPECT_FALSE(Reachability::isReachableWithoutRequiringConnection(0));

  sockaddr_in address{};
  ASSERT_TRUE(Reachability::addressFromString("169.254.0.0", &address));
  EXPECT_EQ(address.sin_family, AF_INET);
  EXPECT_EQ(address.sin_port, 0);
  EXPECT_EQ(ntohl(address.sin_addr.s_addr), 0xA9FE0000u);
  for (const char* bad : {"", "169.254", "localhost", "1.2.3.4.5"})
    EXPECT_FALSE(Reachability::addressFromString(bad, &address)) << bad;
}

// Real links and routes in a private network namespace.
class ReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_ENTER_PRIVATE_NETWORK();
    ASSERT_TRUE(testing::ipCommand("link set lo up") && testing::ipCommand("link add v0 type veth peer name v1") &&
                testing::ipCommand("link set v1 up") && testing::ipCommand("link set v0 up"))
        << "ip(8) cannot configure the namespace (iproute2)";
    // Every case starts on a running link (see waitUntilLinkRuns).
    ASSERT_TRUE(testing::waitUntilLinkRuns("v0")) << "the link v0 never came up";
    Reachability::sharedReachability().reset();  // whatever an earlier case left
    token_ = NotificationCenter::defaultCenter().addObserver(kNetworkReachabilityChangedNotification, nullptr,
                                                             [this](const Notification&) { ++notifications_; });
  }
  void TearDown() override { Reachability::sharedReachability().reset(); }
  bool waitForNotification(int count) {
    return RunLoop::current().runUntil([&] { return notifications_ >= count; }, 10.0);
  }
  // A link's running flag is set by the kernel's link watcher from a work queue after
  // ip(8) has returned (and held back up to a second when events follow each other), so
  // on a busy machine a link just set up still reads as down. Ask until the answer is
  // the expected one; a status that never comes still fails.
  static int settlesAt(const std::function<int()>& status, int expected) {
    int seen = status();
    for (int tries = 0; seen != expected && tries < 250; ++tries) {
      RunLoop::current().runFor(0.02);
      seen = status();
    }
    return seen;
  }
  ObserverToken token_;
  int notifications_ = 0;
};

TEST_F(ReachabilityTest, StatusesFollowTheNetwork) {
  Reachability& reachability = Reachability::sharedReachability();
  EXPECT_EQ(reachability.internetConnectionStatus(), kNotReachable);
  EXPECT_EQ(reachability.localWiFiConnectionStatus(), kNotReachable);

  // A private address without a router (a wired or wireless home network): the local
  // network is there, the internet is not.
  auto local = [&] { return reachability.localWiFiConnectionStatus(); };
  auto internet = [&] { return reachability.internetConnectionStatus(); };
  ASSERT_TRUE(testing::ipCommand("addr add 192.168.50.2/24 dev v0"));
  EXPECT_EQ(settlesAt(local, kReachable), kReachable);
  EXPECT_EQ(internet(), kNotReachable);
  ASSERT_TRUE(testing::ipCommand("link set v0 down"));
  EXPECT_EQ(settlesAt(local, kNotReachable), kNotReachable) << "a link that is down is no network";
  ASSERT_TRUE(testing::ipCommand("link set v0 up"));
  EXPECT_EQ(settlesAt(local, kReachable), kReachable);

  // A self-assigned address too: the ad-hoc network is there, the internet still not.
  ASSERT_TRUE(testing::ipCommand("addr add 169.254.10.20/16 dev v0"));
  EXPECT_EQ(settlesAt(local, kReachable), kReachable);
  EXPECT_EQ(internet(), kNotReachable);

  ASSERT_TRUE(testing::ipCommand("route add default via 192.168.50.1"));
  EXPECT_EQ(settlesAt(internet, kReachable), kReachable);
  EXPECT_EQ(reachability.hostConnectionStatus("content.example.org"), kReachable);
  EXPECT_EQ(reachability.hostConnectionStatus("192.168.50.7"), kReachable);
  EXPECT_EQ(local(), kReachable);

  // Notifications were off: nothing was watched and nothing posted.
  RunLoop::current().runFor(0.1);
  EXPECT_EQ(notifications_, 0);
  for (const auto& [target, query] : reachability.reachabilityQueries()) EXPECT_TRUE(query->runLoops.empty()) << target;
}

TEST_F(ReachabilityTest, WatchedQueriesAnnounceChanges) {
  Reachability& reachability = Reachability::sharedReachability();
  // Asked before notifications are on (as the telescope link does at start-up):
  // created, not scheduled.
  EXPECT_EQ(reachability.localWiFiConnectionStatus(), kNotReachable);
  ASSERT_EQ(reachability.reachabilityQueries().size(), 1u);
  EXPECT_TRUE(reachability.reachabilityQueries().at("169.254.0.0")->runLoops.empty());

  reachability.setNetworkStatusNotificationsEnabled(true);
  EXPECT_EQ(reachability.internetConnectionStatus(), kNotReachable);
  EXPECT_EQ(reachability.internetConnectionStatus(), kNotReachable);  // scheduled once
  const ReachabilityQuery& internet = *reachability.reachabilityQueries().at("0.0.0.0");
  EXPECT_EQ(internet.runLoops.size(), 1u);
  EXPECT_TRUE(internet.isScheduledOnRunLoop(&RunLoop::current()));
  EXPECT_TRUE(reachability.reachabilityQueries().at("169.254.0.0")->runLoops.empty());

  // The local-network query is scheduled at its next request and then announces too:
  // a private address without a router is a local network, not the internet.
  EXPECT_EQ(reachability.localWiFiConnectionStatus(), kNotReachable);
  EXPECT_EQ(reachability.reachabilityQueries().at("169.254.0.0")->runLoops.size(), 1u);
  ASSERT_TRUE(testing::ipCommand("addr add 192.168.50.2/24 dev v0"));
  ASSERT_TRUE(waitForNotification(1));
  EXPECT_EQ(settlesAt([&] { return reachability.localWiFiConnectionStatus(); }, kReachable), kReachable);
  EXPECT_EQ(reachability.internetConnectionStatus(), kNotReachable);

  int before = notifications_;
  ASSERT_TRUE(testing::ipCommand("route add default via 192.168.50.1"));
  ASSERT_TRUE(waitForNotification(before + 1));
  EXPECT_EQ(settlesAt([&] { return reachability.internetConnectionStatus(); }, kReachable), kReachable);

  before = notifications_;
  ASSERT_TRUE(testing::ipCommand("link set v0 down"));
  ASSERT_TRUE(waitForNotification(before + 1));
  EXPECT_EQ(settlesAt([&] { return reachability.localWiFiConnectionStatus(); }, kNotReachable), kNotReachable);
  EXPECT_EQ(reachability.internetConnectionStatus(), kNotReachable);
}

}  // namespace
}  // namespace velmora
