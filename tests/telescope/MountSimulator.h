#pragma once
// Mounts behind a loopback Wi-Fi serial adapter, for the telescope link tests.
//
//   LoopbackMount          a listening socket on 127.0.0.1 (a free port) on the main run
//                          loop; accepts one client at a time, records every command it
//                          understood, answers each as the mount's command set says
//   MeadeMount / AstroPhysicsMount / NexStarMount   the answers of each command set, from
//                          the makers' published command references
//   fault(kind)            the next answers misbehave: Silent (no answer), Split (the
//                          first byte now, the rest at releaseHeld()), Stray (a byte
//                          before the answer), Junk (other bytes instead), HangUp (the
//                          link is closed instead)
//   LinkTest               a fixture: a temporary home, a manual clock, the mount's
//                          address and port stored in the settings, a Wi-Fi link made
//                          by the connection manager, the debug texts collected
// Everything runs on the test's main thread: the simulator reads and writes only when
// the test turns the main loop.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"
#include "telescope/ConnectionManager.h"
#include "telescope/TelescopeNames.h"
#include "telescope/WifiSerialConnection.h"

namespace velmora::testing {

enum class Fault { Silent, Split, Stray, Junk, HangUp };

class LoopbackMount {
 public:
  LoopbackMount() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int one = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 4) != 0)
      ADD_FAILURE() << "the loopback mount cannot listen";
    socklen_t size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listenSource_ = RunLoop::main().addFdSource(listener_, POLLIN, [this](int, short) { accept(); });
  }
  virtual ~LoopbackMount() {
    hangUp();
    RunLoop::main().removeFdSource(listenSource_);
    ::close(listener_);
  }
  LoopbackMount(const LoopbackMount&) = delete;
  LoopbackMount& operator=(const LoopbackMount&) = delete;

  std::uint16_t port() const { return port_; }
  bool hasClient() const { return client_ >= 0; }
  int acceptedCount() const { return accepted_; }
  // Every command understood, in order of arrival.
  const std::vector<std::string>& commands() const { return commands_; }
  std::string lastCommand() const { return commands_.empty() ? std::string() : commands_.back(); }
  // Bytes received in total, and bytes of each read, in order.
  const std::string& received() const { return received_; }

  // The answer to the next command that begins with `onCommand` ("" any) misbehaves.
  void fault(Fault kind, std::string onCommand = "") { faults_.push_back({std::move(onCommand), kind}); }
  void send(const std::string& bytes) {
    if (client_ >= 0) ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Sends what a Split answer held back.
  void releaseHeld() {
    send(held_);
    held_.clear();
  }
  // Closes with a reset instead of an orderly end: the client sees an error.
  void reset() {
    if (client_ < 0) return;
    linger hard{1, 0};
    setsockopt(client_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    hangUp();
  }
  void hangUp() {
    if (client_ < 0) return;
    RunLoop::main().removeFdSource(clientSource_);
    ::close(client_);
    client_ = -1;
  }
  // Bytes waiting on the client socket now, without turning the loop.
  std::string readWaiting() {
    std::string bytes;
    char buffer[256];
    ssize_t n;
    while (client_ >= 0 && (n = ::recv(client_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) bytes.append(buffer, n);
    received_ += bytes;
    return bytes;
  }

 protected:
  // How many bytes the command starting the buffer takes; 0 while incomplete.
  virtual std::size_t commandLength(const std::string& pending) const = 0;
  // The answer to a complete command ("" for none).
  virtual std::string answer(const std::string& command) = 0;
  // A junk answer of the command set (bytes the protocol must not take for a reply).
  virtual std::string junk() const { return "?!"; }

 private:
  void accept() {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    hangUp();
    client_ = fd;
    ++accepted_;
    pending_.clear();
    clientSource_ = RunLoop::main().addFdSource(fd, POLLIN, [this](int, short) { readClient(); });
  }
  void readClient() {
    char buffer[256];
    ssize_t n = ::recv(client_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) {
      if (n == 0) hangUp();
      return;
    }
    received_.append(buffer, static_cast<std::size_t>(n));
    pending_.append(buffer, static_cast<std::size_t>(n));
    while (client_ >= 0) {
      std::size_t length = commandLength(pending_);
      if (length == 0) break;
      std::string command = pending_.substr(0, length);
      pending_.erase(0, length);
      commands_.push_back(command);
      reply(command, answer(command));
    }
  }
  void reply(const std::string& command, const std::string& text) {
    if (text.empty()) return;
    auto armed = faults_.begin();
    while (armed != faults_.end() && command.rfind(armed->first, 0) != 0) ++armed;
    if (armed == faults_.end()) {
      send(text);
      return;
    }
    Fault kind = armed->second;
    faults_.erase(armed);
    switch (kind) {
      case Fault::Silent: return;
      case Fault::Split:
        send(text.substr(0, 1));
        held_ = text.substr(1);
        return;
      case Fault::Stray: send(text.substr(0, 1) + text); return;
      case Fault::Junk: send(junk()); return;
      case Fault::HangUp: hangUp(); return;
    }
  }

  int listener_ = -1, client_ = -1, accepted_ = 0;
  std::uint16_t port_ = 0;
  RunLoop::FdSourceId listenSource_ = 0, clientSource_ = 0;
  std::string pending_, received_, held_;
  std::vector<std::string> commands_;
  std::deque<std::pair<std::string, Fault>> faults_;
};

// The LX200 family: ":" ... "#" commands; "1" accepts a setting, ":MS#" answers "0"
// when the slew starts, ":SC#" "1" with the status text and its padding line.
class MeadeMount : public LoopbackMount {
 public:
  std::string dateAnswer = "1Updating Planetary Data#                                #";
  std::string versionAnswer = "43Eg#";

 protected:
  std::size_t commandLength(const std::string& pending) const override {
    std::size_t end = pending.find('#');
    return end == std::string::npos ? 0 : end + 1;
  }
  std::string answer(const std::string& command) override {
    auto starts = [&](const char* prefix) { return command.rfind(prefix, 0) == 0; };
    if (starts(":Sr") || starts(":Sd") || starts(":St") || starts(":Sg") || starts(":SL") || starts(":SG")) return "1";
    if (command == ":MS#") return "0";
    if (starts(":SC")) return dateAnswer;
    if (command == ":GVP#" || command == ":V#") return versionAnswer;
    return "";  // slews, rates and stops are not answered
  }
};

// The NexStar hand control: one-letter commands with fixed lengths, each answered by a
// text ending in "#"; a goto keeps running for `gotoLength` "L" questions.
class NexStarMount : public LoopbackMount {
 public:
  int gotoLength = 2;    // "L" questions answered "1" after each "R"
  int runningPolls = 0;  // "L" answers "1" this many more times (a goto runs)
  std::string position = "C693,1B93";

 protected:
  std::size_t commandLength(const std::string& pending) const override {
    if (pending.empty()) return 0;
    std::size_t length = 1;
    switch (pending[0]) {
      case 'K': length = 2; break;
      case 'R': length = 10; break;
      case 'P': length = 8; break;
      case 'W':
      case 'H': length = 9; break;
      default: length = 1; break;
    }
    return pending.size() >= length ? length : 0;
  }
  std::string answer(const std::string& command) override {
    switch (command[0]) {
      case 'K': return std::string(1, command[1]) + "#";
      case 'L':
        if (runningPolls > 0) {
          --runningPolls;
          return "1#";
        }
        return "0#";
      case 'M': runningPolls = 0; return "#";
      case 'R': runningPolls = gotoLength; return "#";
      case 'E': return position + "#";
      default: return "#";  // R, P, W, H
    }
  }
  std::string junk() const override { return "x"; }
};

// Every debug text posted while the object lives.
class DebugTexts {
 public:
  DebugTexts()
      : token_(NotificationCenter::defaultCenter().addObserver(
            kTelescopeDebugMessage, nullptr,
            [this](const Notification& n) { texts_.push_back(n.userInfo["message"].string()); })) {}
  const std::vector<std::string>& texts() const { return texts_; }
  std::size_t count(const std::string& fragment) const {
    std::size_t n = 0;
    for (const std::string& t : texts_) n += t.find(fragment) != std::string::npos;
    return n;
  }

 private:
  std::vector<std::string> texts_;
  ObserverToken token_;
};

// The computer's own time zone (TZ) for the life of the object; the former one
// comes back after.
class DeviceZone {
 public:
  explicit DeviceZone(const char* name) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", name, 1);
  }
  ~DeviceZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }
  DeviceZone(const DeviceZone&) = delete;
  DeviceZone& operator=(const DeviceZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any request for observing conditions stays on this machine.
    setenv("VELMORA_CONTENT_SERVER", "http://127.0.0.1:9/", 1);
    clock_ = std::make_shared<ManualClock>(8.0e8);  // May 2026
    Clock::setCurrent(clock_);
    settings().setBool(kConnectionManagerDebug, true);
  }
  void TearDown() override {
    connection_.reset();
    RunLoop::main().runFor(0);
    Clock::setCurrent(nullptr);
    UserDefaults::standard().synchronize();
  }

  static SettingsManager& settings() { return SettingsManager::sharedManager(); }

  // A link to `mount` speaking protocol `index`.
  WifiSerialConnection& makeLink(const LoopbackMount& mount, int index) {
    settings().setObject(kWifiSerialIpAddress, Value("127.0.0.1"));
    settings().setInteger(kWifiSerialPort, mount.port());
    settings().setInteger(kWifiTelescopeProtocol, index);
    connection_ = ConnectionManager::sharedManager().makeWifiSerialConnection();
    return *connection_;
  }
  // Connects and lets the mount answer the check 1.0 s after the link opened.
  bool connectAndConfirm(WifiSerialConnection& link) {
    link.connect();
    if (!until([&] { return link.isConnected(); })) return false;
    advance(WifiSerialConnection::kMountCheckDelay);
    return until([&] { return link.telescopeIsAlive(); });
  }

  void advance(double seconds) {
    clock_->advance(seconds);
    turn();
  }
  static void turn() {
    // Enough turns for a reply to cross loopback and be read.
    for (int i = 0; i < 4; ++i) RunLoop::main().runFor(0.005);
  }
  template <class Done>
  static bool until(Done done) {
    return RunLoop::main().runUntil(done, 5.0);
  }
  // Turns until the mount holds `n` commands.
  static bool commandsArrive(const LoopbackMount& mount, std::size_t n) {
    return until([&] { return mount.commands().size() >= n; });
  }

  TemporaryHome home_{"scope"};
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<WifiSerialConnection> connection_;
  DebugTexts debug_;
  LogCapture log_;
};

}  // namespace velmora::testing
