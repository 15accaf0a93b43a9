#pragma once
// A non-blocking TCP client on a run loop's descriptor sources.
//
//   TcpStream::open(address, port)   starts connecting to a numeric IPv4 or IPv6 address;
//                                    nullptr when no socket or address can be made
//   TcpStream::adopt(fd)             takes a connected socket (an accepted one); its Opened
//                                    event comes at the loop's next turn, as for open
//   setHandler                       called on the loop with each event below
//   read / write                     never block
//   close                            stops the events and closes the socket
//
// Events, in the order a link lives them: Opened once the connection is made;
// HasSpaceAvailable once after opening and again after each write, when the socket
// can take bytes; HasBytesAvailable while bytes wait to be read; ErrorOccurred when
// the connection cannot be made or fails (errorCode() holds errno); EndEncountered
// when the peer closed its side and every byte was read. No event follows an error
// or the end. Names are not resolved (a lookup would block the loop): a host name
// is refused.
//
// Threads: create, use and destroy a stream on the thread of its loop. The handler
// may close or destroy the stream from inside an event.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velmora {

class RunLoop;

class TcpStream {
 public:
  enum class Event { Opened, HasBytesAvailable, HasSpaceAvailable, ErrorOccurred, EndEncountered };
  using Handler = std::function<void(TcpStream&, Event)>;

  static std::unique_ptr<TcpStream> open(const std::string& address, std::uint16_t port, RunLoop& loop);
  // Owns fd from now on (closes it, even on failure); nullptr for a negative fd.
  static std::unique_ptr<TcpStream> adopt(int fd, RunLoop& loop);
  ~TcpStream();
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  void setHandler(Handler handler) { handler_ = std::move(handler); }

  // Bytes read (> 0); 0 when nothing waits or the peer has closed; -1 on an error
  // or a closed stream.
  ssize_t read(std::uint8_t* buffer, std::size_t capacity);
  // Bytes taken (0 when the socket is full); -1 on an error or a stream not open.
  // The next HasSpaceAvailable comes when the socket can take more.
  ssize_t write(const std::uint8_t* bytes, std::size_t count);

  bool isOpen() const { return state_ == State::Open; }
  int errorCode() const { return error_; }
  std::string errorDescription() const;
  void close();

 private:
  enum class State { Connecting, Open, Closed };
  TcpStream(int fd, RunLoop& loop);
  void handleReady(short revents);
  void deliver(Event event);
  void fail(int error);
  void watch();

  int fd_;
  RunLoop& loop_;
  std::uint64_t source_ = 0;
  State state_ = State::Connecting;
  bool wantsSpace_ = false;
  int error_ = 0;
  Handler handler_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
