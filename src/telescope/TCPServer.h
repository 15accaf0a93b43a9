#pragma once
// The listening side of the desktop link's receiving channel: a TCP listener on a port
// the system picks, published on the local network under a service name.
//
//   start                          listens; false (nothing held) when it cannot
//   port                           the bound port
//   enableBonjourWithDomain        publishes the port; false without a type or listener
//   disableBonjour / stop          withdraws the publication / also stops listening
//   setAcceptHandler               each accepted connection with its peer's address
//
// Destruction stops both. Main run loop only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/ServicePublisher.h"
#include "platform/net/TcpListener.h"

namespace velmora {

class TCPServer {
 public:
  explicit TCPServer(RunLoop& loop) : loop_(loop) {}
  ~TCPServer() { stop(); }
  TCPServer(const TCPServer&) = delete;
  TCPServer& operator=(const TCPServer&) = delete;

  bool start();
  std::uint16_t port() const { return listener_ ? listener_->port() : 0; }
  bool isListening() const { return listener_ != nullptr; }
  bool enableBonjourWithDomain(const std::string& domain, const std::string& type, const std::string& name);
  void disableBonjour() { netService_.reset(); }
  bool isPublished() const { return netService_ && netService_->isPublished(); }
  bool stop();
  void setAcceptHandler(TcpListener::AcceptHandler handler);

 private:
  RunLoop& loop_;
  std::unique_ptr<TcpListener> listener_;
  std::unique_ptr<ServicePublisher> netService_;
  TcpListener::AcceptHandler handler_;
};

}  // namespace velmora
