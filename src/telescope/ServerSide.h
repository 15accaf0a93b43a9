#pragma once
// The receiving channel of the desktop-planetarium link: the device listens on a port
// of its own, publishes it under a name, takes the desktop program's connection and
// decodes the dictionaries that arrive on it (framed and acknowledged as
// DesktopLinkFraming.h says).
//
//   ServerSide(name, loop)     listens and publishes "_velmoraIPhone._tcp." in "local"
//   setAcceptedPeers           the addresses a connection may come from (the desktop
//                              program's, as its service resolved); any other is refused
//   ServerDelegate             connected, disconnected (end, failure or a broken frame),
//                              bytes arriving, a decoded message
//
// Once the desktop program has connected, the device stops listening and withdraws the
// publication. Received input is untrusted: an announced length past the message size
// limit closes the channel before anything is allocated; a message that is not an XML
// property-list dictionary is acknowledged, logged and dropped; bytes that arrive out of
// turn are discarded, so the buffer never holds more than one announced message; a peer
// that hangs up mid-message leaves nothing decoded. Main run loop only; a delegate
// callback may destroy the channel.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/net/TcpStream.h"
#include "telescope/TCPServer.h"

namespace velmora {

class RunLoop;

class ServerDelegate {
 public:
  virtual void serverSideConnected() = 0;
  virtual void serverSideDisconnected() = 0;
  virtual void serverSideReceivesData() = 0;
  virtual void serverSideDidReceiveData(const Value::Dictionary& message) = 0;

 protected:
  ~ServerDelegate() = default;
};

class ServerSide {
 public:
  enum State : unsigned { IDLE = 0, SIZERECEIVED = 2, SIZEACKOWLEDGED = 3, DATARECEIVED = 5 };
  static constexpr const char* kServiceType = "_velmoraIPhone._tcp.";

  ServerSide(const std::string& name, RunLoop& loop);
  ~ServerSide();
  ServerSide(const ServerSide&) = delete;
  ServerSide& operator=(const ServerSide&) = delete;

  void setDelegate(ServerDelegate* delegate) { delegate_ = delegate; }
  void setAcceptedPeers(std::set<std::string> addresses) { acceptedPeers_ = std::move(addresses); }
  const std::string& name() const { return name_; }
  // The listening port; 0 once the desktop program connected (or when it could not listen).
  std::uint16_t port() const { return server_ ? server_->port() : 0; }
  bool isListening() const { return server_ && server_->isListening(); }
  bool isPublished() const { return server_ && server_->isPublished(); }
  bool hasConnection() const { return stream_ != nullptr; }
  unsigned serverState() const { return serverState_; }

 private:
  void didAcceptConnection(std::unique_ptr<TcpStream>& stream, const std::string& peer);
  void handleEvent(TcpStream::Event event);
  void processReceivedData();
  void processHasSpaceAvailable();
  void processDictionaryData();
  void closeChannel(const char* why);

  std::string name_;
  RunLoop& loop_;
  std::unique_ptr<TCPServer> server_;
  std::unique_ptr<TcpStream> stream_;
  std::set<std::string> acceptedPeers_;
  ServerDelegate* delegate_ = nullptr;
  bool ready_ = false;
  bool spaceAvailable_ = false;
  unsigned serverState_ = IDLE;
  std::vector<std::uint8_t> inData_;
  std::uint32_t dictionaryDataSize_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
