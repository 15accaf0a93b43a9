#pragma once
// The sending channel of the desktop-planetarium link: a TCP connection to the desktop
// program's service on which the device sends dictionaries, each framed and
// acknowledged as DesktopLinkFraming.h says.
//
//   ClientSide(address, port, loop)   starts connecting
//   sendDictionary                    queues a message; false when it cannot be encoded
//                                     (or exceeds the message size limit)
//   clientState                       where the message in flight is
//   ClientDelegate                    connected (open), disconnected (the end, a failure
//                                     or a refused connection), a message acknowledged,
//                                     a message put in the queue behind another
//
// Messages go out in the order given, each exactly once: one in flight, the others
// waiting behind it. An acknowledgement byte that does not answer the step in flight is
// logged and ignored. Destroying the channel closes it. Main run loop only; a delegate
// callback may destroy the channel.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/TcpStream.h"

namespace velmora {

class RunLoop;

class ClientDelegate {
 public:
  virtual void clientSideConnected() = 0;
  virtual void clientSideDisconnected() = 0;
  virtual void clientSideDidSentData() = 0;
  virtual void clientSideDidNotSentData() = 0;
  virtual void clientSideWillSendData() = 0;

 protected:
  ~ClientDelegate() = default;
};

class ClientSide {
 public:
  enum State : unsigned {
    IDLE = 0,
    SENDINGSIZE = 1,
    SIZESENT = 2,
    SIZEACKNOWLEDGED = 3,
    SENDINGDICTIONARY = 4,
    DICTIONARYSENT = 5,
    DICTIONARYACKNOWLEDGED = 6,
  };

  ClientSide(const std::string& address, std::uint16_t port, RunLoop& loop);
  ~ClientSide();
  ClientSide(const ClientSide&) = delete;
  ClientSide& operator=(const ClientSide&) = delete;

  void setDelegate(ClientDelegate* delegate) { delegate_ = delegate; }
  bool sendDictionary(const Value::Dictionary& message);
  unsigned clientState() const { return clientState_; }
  bool isOpen() const { return ready_; }
  // Messages not yet acknowledged, the one in flight included.
  std::size_t queuedCount() const { return queue_.size(); }

 private:
  void handleEvent(TcpStream::Event event);
  void startNextMessage();
  void sendData(const std::string& bytes);
  void processHasSpaceAvailable();
  void dataSent();
  void receiveByte(std::uint8_t byte);
  void channelLost(const char* why);

  std::unique_ptr<TcpStream> stream_;
  ClientDelegate* delegate_ = nullptr;
  bool ready_ = false;
  unsigned clientState_ = IDLE;
  std::deque<std::string> queue_;  // encoded messages, the front one in flight
  std::string outData_;
  std::size_t outDataPtr_ = 0;
  bool spaceAvailable_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
