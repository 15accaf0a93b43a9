/*
 * Exercises the TCP listener over loopback, and service publishing and browsing against a
 * discovery daemon. Both work through the main run loop: handlers put what they are told into
 * local variables, and the test turns the loop until these hold what it waits for. The listener
 * test connects plain blocking sockets from two loopback addresses to tell the peers apart. The
 * discovery test takes one service from its publishing through finding, resolving and a name clash
 * to its removal, each step resting on the one before.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/foundation/RunLoop.h"
#include "platform/net/ServiceBrowser.h"
#include "platform/net/ServicePublisher.h"
#include "platform/net/TcpListener.h"
#include "support/DiscoveryNetwork.h"

namespace velmora {
namespace {

// A blocking connection to 127.0.0.1:port from the loopback address `source`.
int discoveryConnect(const char* source, std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{}, remote{};
  local.sin_family = remote.sin_family = AF_INET;
  inet_pton(AF_INET, source, &local.sin_addr);
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  remote.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(TcpListenerTest, AcceptsWithThePeerAddressAndClosesWhatIsNotKept) {
  auto listener = TcpListener::start(RunLoop::main());
  ASSERT_TRUE(listener);
  EXPECT_NE(listener->port(), 0);
  std::vector<std::string> peers;
  std::unique_ptr<TcpStream> kept;
  // The stream comes by reference: a handler keeps it by moving it out, and one left in place is
  // closed by the listener.
  listener->setAcceptHandler([&](std::unique_ptr<TcpStream>& stream, const std::string& peer) {
    peers.push_back(peer);
    if (peer == "127.0.0.3") kept = std::move(stream);
  });
  // These blocking connects return although the loop is not turning: the kernel completes the
  // handshake for a listening socket before anyone accepts.
  int left = discoveryConnect("127.0.0.2", listener->port());
  int taken = discoveryConnect("127.0.0.3", listener->port());
  ASSERT_GE(left, 0);
  ASSERT_GE(taken, 0);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return peers.size() == 2 && kept; }, 5.0));
  EXPECT_EQ(peers, (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
  char byte;
  // A result of 0 is the orderly end of the stream; -1 would be an error.
  EXPECT_EQ(::recv(left, &byte, 1, 0), 0);  // closed by the listener

  // The kept one is a working stream: opened, then readable.
  bool opened = false;
  std::string got;
  kept->setHandler([&](TcpStream& s, TcpStream::Event event) {
    if (event == TcpStream::Event::Opened) opened = true;
    if (event == TcpStream::Event::HasBytesAvailable) {
      std::uint8_t buffer[16];
      // Appends what each event brings, since TCP may deliver the two bytes separately.
      ssize_t n = s.read(buffer, sizeof buffer);
      if (n > 0) got.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
    }
  });
  ::send(taken, "hi", 2, 0);
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return opened && got == "hi"; }, 5.0));

  // Stopped, the port refuses.
  std::uint16_t port = listener->port();
  // The port was copied first because the listener can no longer be asked after this.
  listener.reset();
  EXPECT_EQ(discoveryConnect("127.0.0.2", port), -1);
  ::close(left);
  ::close(taken);
}

// Browsing and publishing against a real discovery daemon of a private network.
class ServiceDiscoveryTest : public ::testing::Test {
 protected:
  // Starts one network for the whole suite. A failure is only noted here; SetUp then skips or
  // fails each test with that reason.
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
  }
  template <class Done>
  static bool until(Done done) {
    return RunLoop::main().runUntil(done, 15.0);
  }

  // Static, because the suite's set-up and tear-down run without a test object; inline, so that no
  // separate definition is needed.
  static inline testing::DiscoveryNetwork* network_ = nullptr;
  static inline std::string problem_;
};

TEST_F(ServiceDiscoveryTest, APublishedServiceIsFoundResolvedAndRemoved) {
  EXPECT_EQ(deviceName(), testing::DiscoveryNetwork::kHostName);
  auto publisher = ServicePublisher::start("Test Service 6", "_velmoraMac._tcp.", "local.", 4567, RunLoop::main());
  ASSERT_TRUE(publisher);
  std::vector<std::string> events;
  auto browser = ServiceBrowser::start("_velmoraMac._tcp.", "local.", RunLoop::main());
  ASSERT_TRUE(browser);
  // Writes each event as a sign and the name: "+" for found, "-" for removed, "!" for anything
  // else, so an unexpected event spoils the comparisons below.
  browser->setHandler([&](ServiceBrowser::Event event, const std::string& name, bool) {
    events.push_back((event == ServiceBrowser::Event::Found     ? "+"
                      : event == ServiceBrowser::Event::Removed ? "-"
                                                                : "!") +
                     name);
  });
  // Waits for both sides, as the publisher's confirmation and the browser's find may come in
  // either order.
  ASSERT_TRUE(until([&] { return publisher->isPublished() && !events.empty(); })) << network_->daemonLog();
  EXPECT_EQ(events, std::vector<std::string>{"+Test Service 6"});

  std::vector<ResolvedService> resolved;
  ASSERT_TRUE(browser->resolve("Test Service 6", [&](const ResolvedService& s) { resolved.push_back(s); }));
  // Only a name the browser has found can be resolved; another is turned down at once by the
  // return value.
  EXPECT_FALSE(browser->resolve("Another", [](const ResolvedService&) {}));
  ASSERT_TRUE(until([&] { return !resolved.empty(); }));
  EXPECT_EQ(resolved[0].address, testing::DiscoveryNetwork::kHostAddress);
  EXPECT_EQ(resolved[0].port, 4567);
  EXPECT_EQ(resolved[0].hostName, std::string(testing::DiscoveryNetwork::kHostName) + ".local");

  // The same name again is refused rather than renamed.
  std::string refusal;
  // Differs from the first only in its port, 4568 instead of 4567: the clash is over the name and
  // type.
  auto twin = ServicePublisher::start("Test Service 6", "_velmoraMac._tcp.", "local.", 4568, RunLoop::main());
  ASSERT_TRUE(twin);
  twin->setHandler([&](ServicePublisher::Event event, const std::string& reason) {
    if (event == ServicePublisher::Event::Failed) refusal = reason;
  });
  EXPECT_TRUE(until([&] { return !refusal.empty(); }));
  EXPECT_FALSE(twin->isPublished());

  // Destroying the publisher withdraws the service. The twin still exists here, so the removal
  // also shows that it did not take over the name.
  publisher.reset();
  // The second event must be the removal: the find was the first, and the refused twin may not
  // have added one.
  EXPECT_TRUE(until([&] { return events.size() == 2; }));
  EXPECT_EQ(events.back(), "-Test Service 6");
  EXPECT_TRUE(browser->foundNames().empty());
}

}  // namespace
}  // namespace velmora
