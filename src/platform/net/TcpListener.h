#pragma once
// A listening IPv4 TCP socket on a run loop's descriptor sources.
//
//   TcpListener::start(loop)   listens on every local IPv4 address, on a port the system
//                              picks, with address reuse; nullptr (and a log line with the
//                              reason) when no socket can be made or bound
//   port                       the bound port, host order
//   setAcceptHandler           called on the loop with each accepted connection: the
//                              connected socket as a TcpStream and the peer's numeric
//                              address ("" when it cannot be read)
//   stop                       stops listening and closes the socket (also on destruction)
//
// A connection the handler does not keep (it leaves the stream pointer alone) is closed
// when the handler returns. Threads: create, use and destroy on the loop's thread; the
// handler may stop or destroy the listener.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/TcpStream.h"

namespace velmora {

class RunLoop;

class TcpListener {
 public:
  using AcceptHandler = std::function<void(std::unique_ptr<TcpStream>& stream, const std::string& peerAddress)>;

  static std::unique_ptr<TcpListener> start(RunLoop& loop);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  std::uint16_t port() const { return port_; }
  bool isListening() const { return fd_ >= 0; }
  void setAcceptHandler(AcceptHandler handler) { handler_ = std::move(handler); }
  void stop();

 private:
  TcpListener(int fd, std::uint16_t port, RunLoop& loop);
  void acceptWaiting();

  int fd_;
  std::uint16_t port_;
  RunLoop& loop_;
  std::uint64_t source_ = 0;
  AcceptHandler handler_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
