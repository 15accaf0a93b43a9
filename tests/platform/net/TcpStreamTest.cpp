#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/TcpStream.h"

namespace velmora {
namespace {

// A listening socket on 127.0.0.1 at a free port; closed with the object.
struct TcpStreamListener {
  TcpStreamListener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 4);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~TcpStreamListener() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
  std::uint16_t port = 0;
};

using Event = TcpStream::Event;

TEST(TcpStreamTest, OpensWritesReadsAndEndsOnTheLoop) {
  TcpStreamListener listener;
  RunLoop& loop = RunLoop::main();
  std::unique_ptr<TcpStream> stream = TcpStream::open("127.0.0.1", listener.port, loop);
  ASSERT_TRUE(stream);
  std::vector<Event> events;
  std::string read;
  stream->setHandler([&](TcpStream& s, Event e) {
    events.push_back(e);
    if (e == Event::HasBytesAvailable) {
      std::uint8_t buffer[4];
      ssize_t n = s.read(buffer, sizeof buffer);  // a small buffer: the rest comes at the next turn
      if (n > 0) read.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
    }
  });
  ASSERT_TRUE(loop.runUntil([&] { return stream->isOpen(); }, 5.0));
  ASSERT_TRUE(loop.runUntil([&] { return events.size() >= 2; }, 5.0));
  EXPECT_EQ(events[0], Event::Opened);
  EXPECT_EQ(events[1], Event::HasSpaceAvailable);

  int peer = ::accept(listener.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  const std::uint8_t hello[] = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(stream->write(hello, sizeof hello), 5);
  ASSERT_TRUE(loop.runUntil([&] { return events.back() == Event::HasSpaceAvailable && events.size() >= 3; }, 5.0));
  char got[8] = {};
  EXPECT_EQ(::recv(peer, got, sizeof got, 0), 5);

  ::send(peer, "0123456789", 10, 0);
  ::close(peer);
  ASSERT_TRUE(loop.runUntil([&] { return events.back() == Event::EndEncountered; }, 5.0));
  EXPECT_EQ(read, "0123456789") << "every byte is read before the end is told";
  EXPECT_FALSE(stream->isOpen());
  EXPECT_EQ(stream->write(hello, 1), -1);
}

TEST(TcpStreamTest, RefusalIsAnErrorAndNamesAreNotLookedUp) {
  std::uint16_t closedPort;
  {
    TcpStreamListener listener;
    closedPort = listener.port;
  }
  RunLoop& loop = RunLoop::main();
  std::size_t sources = loop.fdSourceCount();
  std::unique_ptr<TcpStream> stream = TcpStream::open("127.0.0.1", closedPort, loop);
  ASSERT_TRUE(stream);
  std::vector<Event> events;
  stream->setHandler([&](TcpStream&, Event e) { events.push_back(e); });
  ASSERT_TRUE(loop.runUntil([&] { return !events.empty(); }, 5.0));
  EXPECT_EQ(events, std::vector<Event>{Event::ErrorOccurred});
  EXPECT_NE(stream->errorCode(), 0);
  EXPECT_EQ(loop.fdSourceCount(), sources) << "a failed stream leaves no source behind";

  EXPECT_FALSE(TcpStream::open("localhost", 4030, loop));
  EXPECT_FALSE(TcpStream::open("10.0.0.300", 4030, loop));
  EXPECT_FALSE(TcpStream::open("127.0.0.1", 0, loop));
}

TEST(TcpStreamTest, AHandlerMayDestroyItsStream) {
  TcpStreamListener listener;
  RunLoop& loop = RunLoop::main();
  std::unique_ptr<TcpStream> stream = TcpStream::open("127.0.0.1", listener.port, loop);
  int calls = 0;
  stream->setHandler([&](TcpStream&, Event) {
    ++calls;
    stream.reset();
  });
  ASSERT_TRUE(loop.runUntil([&] { return !stream; }, 5.0));
  loop.runFor(0.05);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace velmora
