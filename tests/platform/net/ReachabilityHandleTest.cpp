/*
 * Checks how reachability flags are worked out, first from network states written by hand and then
 * from the kernel's own. The table tests hand addresses, routes and a target to plain functions,
 * so they need no network. The last test enters a private network namespace, changes links and
 * routes with ip(8), and turns the run loop until the handle's callback has told the new flags.
 * There the order of commands matters, since each step builds on the link or address set up before
 * it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/net/NetworkState.h"
#include "platform/net/ReachabilityHandle.h"
#include "support/PrivateNetwork.h"

namespace velmora {
namespace {

constexpr uint32_t R = kReachabilityReachable;
constexpr uint32_t D = kReachabilityIsDirect;
constexpr uint32_t L = kReachabilityIsLocalAddress;

// Dereferences the result unchecked, so the text must be a valid dotted quad.
uint32_t ip(const char* text) { return *parseIPv4(text); }

NetworkInterfaceAddress iface(const char* name, const char* address, const char* mask, bool running = true) {
  return {name, ip(address), ip(mask), running, false};
}

NetworkRoute route(const char* name, const char* destination, const char* mask, const char* gateway,
                   bool usable = true) {
  return {name, ip(destination), ip(mask), ip(gateway), usable};
}

TEST(NetworkStateTest, FlagsFollowTheRoutesAndAddresses) {
  NetworkState home;  // a router on the local network
  home.addresses = {iface("eth0", "192.168.1.20", "255.255.255.0")};
  home.routes = {route("eth0", "0.0.0.0", "0.0.0.0", "192.168.1.1"),
                 route("eth0", "192.168.1.0", "255.255.255.0", "0.0.0.0")};

  NetworkState adHoc;  // only a self-assigned address, no router
  adHoc.addresses = {iface("wlan0", "169.254.7.9", "255.255.0.0")};

  // Keeps the addresses and routes of `home` and only marks them as down, so the flags of 0 come
  // from those marks and not from empty lists.
  NetworkState cableOut = home;  // the link lost its carrier
  cableOut.addresses[0].running = false;
  for (auto& r : cableOut.routes) r.usable = false;

  NetworkState nested;
  nested.addresses = {iface("eth0", "10.1.2.3", "255.255.255.0")};
  nested.routes = {route("eth0", "10.0.0.0", "255.0.0.0", "10.1.2.1")};

  struct Case {
    const char* what;
    // The rows with NetworkState{} bind temporaries to this reference; initializing the aggregate
    // with braces keeps them alive as long as the table.
    const NetworkState& state;
    const char* target;
    uint32_t flags;
  } cases[] = {
      {"internet through a router", home, "0.0.0.0", R},
      // The link-local network stands for the local network, whatever its addresses.
      {"the local network of a home router", home, "169.254.0.0", R | D},
      {"the local network of an unplugged cable", cableOut, "169.254.0.0", 0},
      {"no local network over loopback alone", NetworkState{}, "169.254.0.0", 0},
      {"a link-local host through the router (not direct)", home, "169.254.3.4", R},
      {"a neighbour", home, "192.168.1.77", R | D},
      {"a far host", home, "8.8.8.8", R},
      {"our own address", home, "192.168.1.20", R | L | D},
      {"loopback", NetworkState{}, "127.0.0.1", R | L | D},
      {"internet over an ad-hoc link only", adHoc, "0.0.0.0", R | D},
      {"the ad-hoc network", adHoc, "169.254.0.0", R | D},
      {"a far host from an ad-hoc link", adHoc, "8.8.8.8", 0},
      {"nothing at all", NetworkState{}, "0.0.0.0", 0},
      {"link down", cableOut, "0.0.0.0", 0},
      {"longest prefix: the subnet is direct", nested, "10.1.2.200", R | D},
      {"longest prefix: the /8 goes through a gateway", nested, "10.9.9.9", R},
  };
  for (const Case& c : cases) EXPECT_EQ(reachabilityFlagsForAddress(c.state, ip(c.target)), c.flags) << c.what;

  // A name gets the flags of the internet at large, R at home and 0 without a network, except for
  // localhost and numeric addresses, which are judged as addresses.
  EXPECT_EQ(reachabilityFlagsForHostName(home, "content.example.org"), R);
  EXPECT_EQ(reachabilityFlagsForHostName(NetworkState{}, "content.example.org"), 0u);
  EXPECT_EQ(reachabilityFlagsForHostName(NetworkState{}, "localhost"), R | L | D);
  EXPECT_EQ(reachabilityFlagsForHostName(home, "192.168.1.77"), R | D);
}

TEST(NetworkStateTest, ParsesOnlyDottedQuads) {
  // The first number lands in the highest byte: 169 is 0xA9 and 254 is 0xFE.
  EXPECT_EQ(parseIPv4("169.254.0.0"), 0xA9FE0000u);
  for (const char* bad : {"", "169.254.0", "169.254.0.0.1", "256.1.1.1", "a.b.c.d", " 1.2.3.4", "1.2.3.4 "})
    EXPECT_FALSE(parseIPv4(bad)) << bad;
}

// A private network namespace whose links and routes the test changes for real.
class PrivateNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMORA_ENTER_PRIVATE_NETWORK();
    // A new network namespace starts with its loopback down.
    ASSERT_TRUE(testing::ipCommand("link set lo up")) << "ip(8) cannot configure the namespace (iproute2)";
  }
};

TEST_F(PrivateNetworkTest, SnapshotAndChangeAnnouncementsComeFromTheKernel) {
  sockaddr_in any{};
  any.sin_family = AF_INET;
  auto internet = ReachabilityHandle::createWithAddress(any);
  ASSERT_TRUE(internet);
  EXPECT_EQ(internet->flags(), 0u);

  std::vector<uint32_t> changes;
  internet->setCallback([&](uint32_t flags) { changes.push_back(flags); });
  ASSERT_TRUE(internet->scheduleWithRunLoop(RunLoop::current()));
  ASSERT_TRUE(internet->scheduleWithRunLoop(RunLoop::current()));  // twice is once

  // A veth link has a carrier only while both ends are up, hence v1 too. The default route comes
  // last: the kernel takes it only once v0 is up and its /24 covers the gateway 10.7.0.1.
  ASSERT_TRUE(testing::ipCommand("link add v0 type veth peer name v1"));
  ASSERT_TRUE(testing::ipCommand("link set v1 up"));
  ASSERT_TRUE(testing::ipCommand("link set v0 up"));
  ASSERT_TRUE(testing::ipCommand("addr add 10.7.0.2/24 dev v0"));
  ASSERT_TRUE(testing::ipCommand("route add default via 10.7.0.1"));
  // Waits for the last flags rather than for a number of calls, as the steps may be announced one
  // by one or together.
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return !changes.empty() && changes.back() == R; }, 10.0));
  EXPECT_EQ(internet->flags(), R);

  // Changes that leave the flags alone are not announced.
  size_t seen = changes.size();
  // A second subnet on the same link leaves the default route as it was, so the flags stay R.
  ASSERT_TRUE(testing::ipCommand("addr add 10.8.0.2/24 dev v0"));
  RunLoop::current().runFor(0.2);
  EXPECT_EQ(changes.size(), seen);

  // Taking the link down makes the kernel drop its routes, the default one included.
  ASSERT_TRUE(testing::ipCommand("link set v0 down"));
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return changes.back() == 0u; }, 10.0));

  internet->unscheduleFromRunLoop(RunLoop::current());
  seen = changes.size();
  ASSERT_TRUE(testing::ipCommand("link set v0 up"));
  RunLoop::current().runFor(0.2);
  EXPECT_EQ(changes.size(), seen);
}

}  // namespace
}  // namespace velmora
