#pragma once
// The desktop planetarium program, as far as the device's link sees it, written for the
// link tests; everything runs on the test's main run loop.
//
//   desktoplink::FrameReceiver   the receiving end of a channel over a raw socket: reads
//                                length words and messages by hand, answers 0x11 and 0x22,
//                                decodes each message as an XML property list
//   desktoplink::FrameSender     the sending end over a raw socket: one message at a time,
//                                its length word, then (after 0x11) its bytes, then 0x22
//   connectFrom(source, address, port)   a raw TCP socket bound to a loopback source
//                                address (an intruder's 127.0.0.2, the desktop's own)
//   DesktopSimulator             publishes "_velmoraMac._tcp." under a name, takes the
//                                device's sending channel, on "connectToDevice" browses for
//                                the device's service, resolves it and connects back from
//                                its own address (after an intruder's attempt when asked),
//                                answers "identificationRequest" with "identification"
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ServiceBrowser.h"
#include "platform/net/ServicePublisher.h"

namespace velmora::testing {

inline std::string lengthBytes(std::uint32_t n) {
  return {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff), static_cast<char>((n >> 16) & 0xff),
          static_cast<char>((n >> 24) & 0xff)};
}

// Acknowledgement bytes go out at once, as the device's do (no small-segment delay).
inline void sendAtOnce(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

inline std::string xmlOf(const Value::Dictionary& message) { return writeXmlPropertyList(Value(message)).value(); }

// A connected, non-blocking TCP socket from `source` to address:port; -1 on failure.
inline int connectFrom(const char* source, const std::string& address, std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sendAtOnce(fd);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, source, &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &remote.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the peer closed fd (every byte before the end is read and returned in `bytes`).
inline bool peerClosed(int fd, std::string* bytes = nullptr) {
  char buffer[512];
  for (;;) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      if (bytes) bytes->append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  }
}

namespace desktoplink {

// The receiving end, by hand: 4 bytes little-endian, 0x11, the XML bytes, 0x22.
class FrameReceiver {
 public:
  explicit FrameReceiver(int fd) : fd_(fd) {
    sendAtOnce(fd_);
    source_ = RunLoop::main().addFdSource(fd_, POLLIN, [this](int, short) { readSome(); });
  }
  ~FrameReceiver() { close(); }
  FrameReceiver(const FrameReceiver&) = delete;
  FrameReceiver& operator=(const FrameReceiver&) = delete;

  // Every message decoded, in order of arrival.
  const std::vector<Value::Dictionary>& messages() const { return messages_; }
  std::vector<std::string> commands() const {
    std::vector<std::string> names;
    for (const auto& m : messages_) names.push_back(m.get("command").string());
    return names;
  }
  // Length words seen, in order (what the sender announced).
  const std::vector<std::uint32_t>& lengths() const { return lengths_; }
  bool closed() const { return fd_ < 0; }
  // Sends a byte of our own, out of turn.
  void sendByte(std::uint8_t byte) {
    if (fd_ >= 0) ::send(fd_, &byte, 1, MSG_NOSIGNAL);
  }
  void close() {
    if (fd_ < 0) return;
    RunLoop::main().removeFdSource(source_);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  void readSome() {
    char buffer[2048];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) {
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) close();
      return;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    for (;;) {
      if (!expected_) {
        if (pending_.size() < 4) return;
        auto* b = reinterpret_cast<const std::uint8_t*>(pending_.data());
        expected_ = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
        lengths_.push_back(*expected_);
        pending_.erase(0, 4);
        sendByte(0x11);
      }
      if (pending_.size() < *expected_) return;
      Result<Value> message = parseXmlPropertyList(std::string_view(pending_).substr(0, *expected_));
      EXPECT_TRUE(message && message->isDictionary()) << "the device sent something other than a dictionary";
      if (message && message->isDictionary()) messages_.push_back(message->dictionary());
      pending_.erase(0, *expected_);
      expected_.reset();
      sendByte(0x22);
      if (onMessage) onMessage(messages_.back());
      if (fd_ < 0) return;
    }
  }

 public:
  std::function<void(const Value::Dictionary&)> onMessage;

 private:
  int fd_;
  RunLoop::FdSourceId source_ = 0;
  std::string pending_;
  std::optional<std::uint32_t> expected_;
  std::vector<Value::Dictionary> messages_;
  std::vector<std::uint32_t> lengths_;
};

// The sending end, by hand: waits for 0x11 before the message and for 0x22 before the next.
class FrameSender {
 public:
  explicit FrameSender(int fd) : fd_(fd) {
    sendAtOnce(fd_);
    source_ = RunLoop::main().addFdSource(fd_, POLLIN, [this](int, short) { readAcks(); });
  }
  ~FrameSender() { close(); }
  FrameSender(const FrameSender&) = delete;
  FrameSender& operator=(const FrameSender&) = delete;

  void send(const Value::Dictionary& message) { sendBytes(xmlOf(message)); }
  void sendBytes(std::string bytes) {
    queue_.push_back(std::move(bytes));
    if (queue_.size() == 1) startNext();
  }
  // Acknowledgement bytes received, in order.
  const std::string& acks() const { return acks_; }
  std::size_t acknowledged() const { return acknowledged_; }
  bool closed() const { return closed_; }
  int fd() const { return fd_; }
  void close() {
    if (fd_ < 0) return;
    RunLoop::main().removeFdSource(source_);
    ::close(fd_);
    fd_ = -1;
  }

 private:
  void startNext() {
    if (queue_.empty() || fd_ < 0) return;
    std::string word = lengthBytes(static_cast<std::uint32_t>(queue_.front().size()));
    ::send(fd_, word.data(), word.size(), MSG_NOSIGNAL);
  }
  void readAcks() {
    char buffer[64];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) {
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        closed_ = true;
        close();
      }
      return;
    }
    for (ssize_t i = 0; i < n; ++i) {
      acks_ += buffer[i];
      if (buffer[i] == 0x11 && !queue_.empty()) {
        ::send(fd_, queue_.front().data(), queue_.front().size(), MSG_NOSIGNAL);
      } else if (buffer[i] == 0x22 && !queue_.empty()) {
        queue_.pop_front();
        ++acknowledged_;
        startNext();
      }
    }
  }

  int fd_;
  RunLoop::FdSourceId source_ = 0;
  std::deque<std::string> queue_;
  std::string acks_;
  std::size_t acknowledged_ = 0;
  bool closed_ = false;
};

}  // namespace desktoplink

class DesktopSimulator {
 public:
  static constexpr const char* kOwnAddress = "127.0.0.5";  // the private network's host address
  static constexpr const char* kIntruderAddress = "127.0.0.2";

  explicit DesktopSimulator(std::string name = "Quorvat 6") : name_(std::move(name)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0)
      ADD_FAILURE() << "the desktop simulator cannot listen";
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listenSource_ = RunLoop::main().addFdSource(listener_, POLLIN, [this](int, short) { accept(); });
    publisher_ = ServicePublisher::start(name_, "_velmoraMac._tcp.", "local.", port_, RunLoop::main());
  }
  ~DesktopSimulator() {
    inbound_.reset();
    outbound_.reset();
    if (retry_) retry_->invalidate();
    RunLoop::main().removeFdSource(listenSource_);
    ::close(listener_);
    if (intruder_ >= 0) ::close(intruder_);
  }
  DesktopSimulator(const DesktopSimulator&) = delete;
  DesktopSimulator& operator=(const DesktopSimulator&) = delete;

  bool isPublished() const { return publisher_ && publisher_->isPublished(); }
  std::uint16_t port() const { return port_; }
  int acceptedCount() const { return accepted_; }
  // Every message the device sent, over every connection, in order.
  const std::vector<Value::Dictionary>& received() const { return received_; }
  std::vector<std::string> commands() const {
    std::vector<std::string> names;
    for (const auto& m : received_) names.push_back(m.get("command").string());
    return names;
  }
  bool connectedBack() const { return outbound_ && !outbound_->closed(); }
  const std::string& deviceServiceName() const { return deviceServiceName_; }
  // The device's service as resolved.
  const ResolvedService& deviceService() const { return deviceService_; }
  // Whether the intruder's attempt (made before connecting back) was connected and then
  // closed by the device.
  bool intruderWasRefused() const { return intruder_ >= 0 && peerClosed(intruder_); }

  bool tryIntruderFirst = false;
  bool identifies = true;

  // The desktop program quits: both of its channels close.
  void hangUp() {
    inbound_.reset();
    outbound_.reset();
  }
  void send(const Value::Dictionary& message) {
    if (outbound_) outbound_->send(message);
  }

 private:
  void accept() {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    ++accepted_;
    inbound_ = std::make_unique<desktoplink::FrameReceiver>(fd);
    inbound_->onMessage = [this](const Value::Dictionary& m) { received(m); };
  }

  void received(const Value::Dictionary& message) {
    received_.push_back(message);
    const std::string command = message.get("command").string();
    if (command == "connectToDevice") {
      deviceServiceName_ = message.get("deviceName").string();
      browser_ = ServiceBrowser::start("_velmoraIPhone._tcp.", "local.", RunLoop::main());
      browser_->setHandler([this](ServiceBrowser::Event event, const std::string& name, bool) {
        if (event != ServiceBrowser::Event::Found || name != deviceServiceName_) return;
        browser_->resolve(name, [this](const ResolvedService& service) { connectBack(service); });
      });
    } else if (command == "identificationRequest" && identifies) {
      send({{"command", "identification"}, {"version", "6.0"}});
    }
  }

  void connectBack(const ResolvedService& service) {
    if (outbound_) return;
    deviceService_ = service;
    // The intruder's attempt goes first: the device takes both from its backlog in order.
    if (tryIntruderFirst && intruder_ < 0) intruder_ = connectFrom(kIntruderAddress, service.address, service.port);
    int fd = connectFrom(kOwnAddress, service.address, service.port);
    if (fd < 0) {
      // A record of the device's previous publication may outlive it for a second (its
      // withdrawal is cached that long): ask again shortly, as a desktop program would.
      if (++connectBackRetries_ > 20) {
        ADD_FAILURE() << "the desktop simulator cannot connect back to " << service.address << ":" << service.port;
        return;
      }
      retry_ = Timer::schedule(0.25, false, [this](Timer&) {
        if (browser_) browser_->resolve(deviceServiceName_, [this](const ResolvedService& s) { connectBack(s); });
      });
      return;
    }
    outbound_ = std::make_unique<desktoplink::FrameSender>(fd);
  }

  std::string name_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  int accepted_ = 0;
  RunLoop::FdSourceId listenSource_ = 0;
  std::unique_ptr<ServicePublisher> publisher_;
  std::unique_ptr<ServiceBrowser> browser_;
  std::unique_ptr<desktoplink::FrameReceiver> inbound_;
  std::unique_ptr<desktoplink::FrameSender> outbound_;
  std::vector<Value::Dictionary> received_;
  std::string deviceServiceName_;
  ResolvedService deviceService_;
  int intruder_ = -1;
  int connectBackRetries_ = 0;
  std::shared_ptr<Timer> retry_;
};

}  // namespace velmora::testing
