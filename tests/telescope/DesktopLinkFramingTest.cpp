#include <gtest/gtest.h>

#include "DesktopSimulator.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "support/LogCapture.h"
#include "telescope/ClientSide.h"
#include "telescope/DesktopLinkFraming.h"
#include "telescope/ServerSide.h"

namespace velmora {
namespace {

using testing::connectFrom;
using testing::lengthBytes;
using testing::peerClosed;
using testing::xmlOf;
using testing::desktoplink::FrameReceiver;
using testing::desktoplink::FrameSender;

struct FramingClientEvents : ClientDelegate {
  int connected = 0, disconnected = 0, sent = 0, queued = 0;
  void clientSideConnected() override { ++connected; }
  void clientSideDisconnected() override { ++disconnected; }
  void clientSideDidSentData() override { ++sent; }
  void clientSideDidNotSentData() override { ++queued; }
  void clientSideWillSendData() override {}
};

struct FramingServerEvents : ServerDelegate {
  int connected = 0, disconnected = 0;
  std::vector<Value::Dictionary> messages;
  void serverSideConnected() override { ++connected; }
  void serverSideDisconnected() override { ++disconnected; }
  void serverSideReceivesData() override {}
  void serverSideDidReceiveData(const Value::Dictionary& message) override { messages.push_back(message); }
};

template <class Done>
bool framingUntil(Done done) {
  return RunLoop::main().runUntil(done, 5.0);
}

void framingSettle() {
  for (int i = 0; i < 5; ++i) RunLoop::main().runFor(0.005);
}

// Bytes waiting on fd now.
std::string framingWaiting(int fd) {
  std::string bytes;
  peerClosed(fd, &bytes);
  return bytes;
}

// Reads until `n` bytes came (or 5 s passed), turning the loop meanwhile.
std::string framingRead(int fd, std::size_t n) {
  std::string bytes;
  framingUntil([&] {
    peerClosed(fd, &bytes);
    return bytes.size() >= n;
  });
  return bytes;
}

// A loopback listener standing in for the desktop program's service.
class FramingListener {
 public:
  FramingListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~FramingListener() { ::close(fd_); }
  std::uint16_t port() const { return port_; }
  // The next connection, once the client's connect has gone out.
  int accept() {
    int client = -1;
    framingUntil([&] { return (client = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0; });
    if (client >= 0) testing::sendAtOnce(client);
    return client;
  }
  void close() {
    ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

class DesktopFramingTest : public ::testing::Test {
 protected:
  testing::LogCapture log_;
};

TEST_F(DesktopFramingTest, ClientFramesAMessageAndWaitsForEachAcknowledgement) {
  FramingListener desktop;
  FramingClientEvents events;
  ClientSide client("127.0.0.1", desktop.port(), RunLoop::main());
  client.setDelegate(&events);
  int fd = desktop.accept();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(framingUntil([&] { return events.connected == 1; }));

  // An empty dictionary is framed like any other: its length word, then nothing until 0x11.
  const std::string empty = xmlOf({});
  ASSERT_TRUE(client.sendDictionary({}));
  EXPECT_EQ(framingRead(fd, 4), lengthBytes(static_cast<std::uint32_t>(empty.size())));
  framingSettle();
  EXPECT_EQ(framingWaiting(fd), "");
  EXPECT_EQ(client.clientState(), ClientSide::SIZESENT);

  // A second message waits behind the first, whatever the acknowledgements are doing.
  ASSERT_TRUE(client.sendDictionary({{"command", "second"}}));
  EXPECT_EQ(events.queued, 1);
  ::send(fd, "\x11", 1, 0);
  std::string body = framingRead(fd, empty.size());
  EXPECT_EQ(body, empty);
  Result<Value> decoded = parseXmlPropertyList(body);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->isDictionary());
  EXPECT_EQ(decoded->size(), 0u);
  framingSettle();
  EXPECT_EQ(framingWaiting(fd), "");
  EXPECT_EQ(events.sent, 0);

  ::send(fd, "\x22", 1, 0);
  const std::string second = xmlOf({{"command", "second"}});
  EXPECT_EQ(framingRead(fd, 4), lengthBytes(static_cast<std::uint32_t>(second.size())));
  EXPECT_EQ(events.sent, 1);
  ::close(fd);
}

TEST_F(DesktopFramingTest, ABurstArrivesInOrderEachOnceAndStrayAcknowledgementsResendNothing) {
  FramingListener desktop;
  FramingClientEvents events;
  ClientSide client("127.0.0.1", desktop.port(), RunLoop::main());
  client.setDelegate(&events);
  // Queued before the channel is even open: nothing is lost or replaced.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(client.sendDictionary({{"command", "step"}, {"index", i}}));
  int fd = desktop.accept();
  ASSERT_GE(fd, 0);
  FrameReceiver receiver(fd);
  ASSERT_TRUE(framingUntil([&] { return receiver.messages().size() == 10 && events.sent == 10; }));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(receiver.messages()[i].get("index").toInteger(), i);

  // A stray 0x11 or 0x22 while idle makes nothing go out again (no second goto).
  receiver.sendByte(0x11);
  receiver.sendByte(0x22);

  // Both bytes read (a busy machine may deliver them later than a few turns), then a
  // few turns more for anything they would wrongly set off.
  EXPECT_TRUE(framingUntil([&] { return log_.count("out of turn") >= 2; })) << log_.text();
  framingSettle();
  EXPECT_EQ(receiver.lengths().size(), 10u);
  EXPECT_EQ(client.clientState(), ClientSide::IDLE);
}

TEST_F(DesktopFramingTest, ClientRefusesWhatCannotBeSentAndReportsALostChannel) {
  FramingListener desktop;
  FramingClientEvents events;
  auto client = std::make_unique<ClientSide>("127.0.0.1", desktop.port(), RunLoop::main());
  client->setDelegate(&events);
  int fd = desktop.accept();
  ASSERT_TRUE(framingUntil([&] { return events.connected == 1; }));
  // Past the message size limit, and without an XML form: refused, nothing written.
  EXPECT_FALSE(client->sendDictionary({{"blob", Value::Bytes(::velmora::desktoplink::kMaximumMessageSize, 1)}}));
  EXPECT_FALSE(client->sendDictionary({{"nothing", Value()}}));
  framingSettle();
  EXPECT_EQ(framingWaiting(fd), "");

  // The desktop program goes away: the channel says so once.
  ::close(fd);
  ASSERT_TRUE(framingUntil([&] { return events.disconnected == 1; }));
  EXPECT_FALSE(client->isOpen());

  // A program that is not there at all (nothing listens): refused, reported the same way.
  desktop.close();
  FramingClientEvents refused;
  ClientSide nobody("127.0.0.1", desktop.port(), RunLoop::main());
  nobody.setDelegate(&refused);
  EXPECT_TRUE(framingUntil([&] { return refused.disconnected == 1; }));
  EXPECT_EQ(refused.connected, 0);
}

// The receiving channel, with a sender on 127.0.0.1 as the desktop program.
class DesktopServerTest : public DesktopFramingTest {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerSide>("framing test (0)", RunLoop::main());
    server_->setDelegate(&events_);
    server_->setAcceptedPeers({"127.0.0.1"});
    ASSERT_NE(server_->port(), 0);
  }
  // A connection from the accepted address, taken by the channel.
  int connectDesktop() {
    int fd = connectFrom("127.0.0.1", "127.0.0.1", server_->port());
    EXPECT_TRUE(framingUntil([&] { return events_.connected == 1; }));
    return fd;
  }

  FramingServerEvents events_;
  std::unique_ptr<ServerSide> server_;
};

TEST_F(DesktopServerTest, ALengthSplitOverTwoWritesIsTakenWhole) {
  int fd = connectDesktop();
  const std::string xml = xmlOf({{"command", "identification"}});
  const std::string word = lengthBytes(static_cast<std::uint32_t>(xml.size()));
  ::send(fd, word.data(), 2, 0);
  framingSettle();
  EXPECT_EQ(framingWaiting(fd), "");  // half a length word is not acknowledged
  ::send(fd, word.data() + 2, 2, 0);
  EXPECT_EQ(framingRead(fd, 1), "\x11");
  ::send(fd, xml.data(), xml.size(), 0);
  EXPECT_EQ(framingRead(fd, 1), "\x22");
  ASSERT_EQ(events_.messages.size(), 1u);
  EXPECT_EQ(events_.messages[0].get("command").string(), "identification");
  ::close(fd);
}

TEST_F(DesktopServerTest, BadMessagesAreDroppedWithALogLineAndTheLinkStaysUp) {
  int fd = connectDesktop();
  FrameSender sender(fd);
  const std::string binary = writeBinaryPropertyList(Value(Value::Dictionary{{"command", "identification"}})).value();
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a binary property list", binary},
      {"malformed XML", "<plist version=\"1.0\"><dict><key>command</key>"},
      {"an array", writeXmlPropertyList(Value(Value::Array{Value("identification")})).value()},
      {"a string", writeXmlPropertyList(Value("identification")).value()},
      {"nothing at all", ""},
  };
  for (const Case& c : cases) {
    sender.sendBytes(c.bytes);
    std::size_t before = sender.acknowledged();
    EXPECT_TRUE(framingUntil([&] { return sender.acknowledged() > before || sender.closed(); })) << c.what;
    EXPECT_TRUE(events_.messages.empty()) << c.what;
  }
  EXPECT_EQ(log_.count("dropped"), std::size(cases));
  sender.send({{"command", "identification"}});
  ASSERT_TRUE(framingUntil([&] { return events_.messages.size() == 1; }));
  EXPECT_FALSE(sender.closed());
  EXPECT_EQ(events_.disconnected, 0);
}

TEST_F(DesktopServerTest, AnOversizedLengthClosesTheChannelBeforeAcknowledging) {
  const std::uint32_t fiveGiB = static_cast<std::uint32_t>(5ull << 30);  // as a 32-bit word wraps it
  for (std::uint32_t announced : {0xFFFFFFFFu, ::velmora::desktoplink::kMaximumMessageSize + 1, fiveGiB}) {
    SetUp();
    int fd = connectDesktop();
    const std::string word = lengthBytes(announced);
    ::send(fd, word.data(), word.size(), 0);
    std::string answer;
    EXPECT_TRUE(framingUntil([&] { return peerClosed(fd, &answer); })) << announced;
    EXPECT_EQ(answer, "") << announced;
    EXPECT_EQ(events_.disconnected, 1) << announced;
    ::close(fd);
    events_ = {};
  }
  // The largest message allowed is acknowledged.
  SetUp();
  int fd = connectDesktop();
  const std::string word = lengthBytes(::velmora::desktoplink::kMaximumMessageSize);
  ::send(fd, word.data(), word.size(), 0);
  EXPECT_EQ(framingRead(fd, 1), "\x11");
  ::close(fd);
}

TEST_F(DesktopServerTest, APeerHangingUpMidMessageLeavesNothingHalfApplied) {
  int fd = connectDesktop();
  const std::string xml = xmlOf({{"command", "identification"}});
  const std::string word = lengthBytes(static_cast<std::uint32_t>(xml.size()));
  ::send(fd, word.data(), word.size(), 0);
  EXPECT_EQ(framingRead(fd, 1), "\x11");
  ::send(fd, xml.data(), xml.size() / 2, 0);
  framingSettle();
  ::close(fd);
  ASSERT_TRUE(framingUntil([&] { return events_.disconnected == 1; }));
  EXPECT_TRUE(events_.messages.empty());
}

TEST_F(DesktopServerTest, OnlyTheDesktopAddressIsTakenAndThenNothingListens) {
  const std::uint16_t port = server_->port();
  int intruder = connectFrom("127.0.0.2", "127.0.0.1", port);
  ASSERT_GE(intruder, 0);
  EXPECT_TRUE(framingUntil([&] { return peerClosed(intruder); }));
  EXPECT_EQ(events_.connected, 0);
  EXPECT_TRUE(server_->isListening());
  ::close(intruder);

  // A desktop on two networks may come from either of its addresses.
  server_->setAcceptedPeers({"127.0.0.1", "127.0.0.3"});
  int fd = connectFrom("127.0.0.3", "127.0.0.1", port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(framingUntil([&] { return events_.connected == 1; }));
  EXPECT_TRUE(server_->hasConnection());
  framingSettle();
  EXPECT_FALSE(server_->isListening());
  EXPECT_EQ(connectFrom("127.0.0.1", "127.0.0.1", port), -1);  // refused: no listener left
  ::close(fd);
}

}  // namespace
}  // namespace velmora
