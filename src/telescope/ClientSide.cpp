/*
 * Sends queued messages over a TCP stream, one length-then-body exchange at a time. sendDictionary
 * queues the encoded bytes, startNextMessage sends the length of the front one, and receiveByte
 * answers the first acknowledgement with the body and the second by dropping the message and
 * starting the next. Outgoing bytes wait in outData_, from which processHasSpaceAvailable writes
 * at most one chunk per space event. Delegate callbacks may destroy the object, so code that goes
 * on after one holds a copy of alive_ and tests it first.
 */
#include "telescope/ClientSide.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "telescope/DesktopLinkFraming.h"

namespace velmora {

ClientSide::ClientSide(const std::string& address, std::uint16_t port, RunLoop& loop) {
  stream_ = TcpStream::open(address, port, loop);
  if (!stream_) {
    logLine("ClientSide: no connection can be made to %s port %u", address.c_str(), port);
    // Told like a refused connection, once the creator has set its delegate.
    std::weak_ptr<bool> alive = alive_;
    // The weak pointer expires with the channel, so a channel destroyed before the loop runs this
    // is not touched.
    loop.post([this, alive] {
      if (alive.lock()) channelLost("no connection can be made");
    });
    return;
  }
  stream_->setHandler([this](TcpStream&, TcpStream::Event event) { handleEvent(event); });
}

ClientSide::~ClientSide() { *alive_ = false; }

bool ClientSide::sendDictionary(const Value::Dictionary& message) {
  std::optional<std::string> encoded = desktoplink::encodeMessage(message);
  if (!encoded) {
    logLine("ClientSide: a message without an XML form, or past %u bytes, is not sent",
            desktoplink::kMaximumMessageSize);
    return false;
  }
  queue_.push_back(std::move(*encoded));
  // True only if nothing is ahead of this message. While still connecting, startNextMessage
  // returns at once and the Opened event starts the message later; a second message then takes the
  // other branch.
  if (clientState_ == IDLE && queue_.size() == 1) {
    startNextMessage();
  } else if (delegate_) {
    delegate_->clientSideDidNotSentData();
  }
  return true;
}

void ClientSide::startNextMessage() {
  if (!ready_ || clientState_ != IDLE || queue_.empty()) return;
  // Set before sendData, which may write the whole word at once and reach dataSent, where this
  // state is needed.
  clientState_ = SENDINGSIZE;
  auto word = desktoplink::lengthWord(static_cast<std::uint32_t>(queue_.front().size()));
  sendData(std::string(word.begin(), word.end()));
}

void ClientSide::sendData(const std::string& bytes) {
  outData_ = bytes;
  outDataPtr_ = 0;
  // Space reported while there was nothing to send is remembered in the flag and used here;
  // otherwise the next space event starts the writing.
  if (spaceAvailable_) processHasSpaceAvailable();
}

void ClientSide::processHasSpaceAvailable() {
  if (!stream_ || outData_.empty()) return;
  std::size_t count = std::min(desktoplink::kChunkSize, outData_.size() - outDataPtr_);
  ssize_t written = stream_->write(reinterpret_cast<const std::uint8_t*>(outData_.data()) + outDataPtr_, count);
  // One write uses up the space report, even when it took only part of the bytes; the rest waits
  // for the next event.
  spaceAvailable_ = false;
  if (written < 0) {
    channelLost("a write failed");
    return;
  }
  outDataPtr_ += static_cast<std::size_t>(written);
  if (outDataPtr_ == outData_.size()) {
    outData_.clear();
    outDataPtr_ = 0;
    dataSent();
  }
}

void ClientSide::dataSent() {
  if (clientState_ == SENDINGSIZE)
    clientState_ = SIZESENT;
  else if (clientState_ == SENDINGDICTIONARY)
    clientState_ = DICTIONARYSENT;
}

void ClientSide::receiveByte(std::uint8_t byte) {
  if (byte == desktoplink::kSizeAcknowledged && clientState_ == SIZESENT) {
    clientState_ = SENDINGDICTIONARY;
    sendData(queue_.front());
  } else if (byte == desktoplink::kMessageAcknowledged && clientState_ == DICTIONARYSENT) {
    // The message leaves the queue and the state returns to IDLE before the callback, so a message
    // the delegate sends from it into an empty queue starts at once. The startNextMessage below
    // then finds the state no longer IDLE and does nothing.
    queue_.pop_front();
    clientState_ = IDLE;
    std::shared_ptr<bool> alive = alive_;
    if (delegate_) delegate_->clientSideDidSentData();
    if (*alive) startNextMessage();
  } else {
    // Acting on it would send a message twice (a second goto) or out of turn.
    logLine("ClientSide: byte 0x%02x out of turn (state %u) ignored", byte, clientState_);
  }
}

void ClientSide::channelLost(const char* why) {
  logLine("ClientSide: the channel to the desktop program is lost: %s", why);
  ready_ = false;
  stream_.reset();
  // Last, because the delegate may destroy the channel here.
  if (delegate_) delegate_->clientSideDisconnected();
}

void ClientSide::handleEvent(TcpStream::Event event) {
  std::shared_ptr<bool> alive = alive_;
  switch (event) {
    case TcpStream::Event::Opened:
      ready_ = true;
      if (delegate_) delegate_->clientSideConnected();
      if (*alive) startNextMessage();
      break;
    case TcpStream::Event::HasBytesAvailable: {
      std::uint8_t buffer[desktoplink::kChunkSize];
      ssize_t n = stream_->read(buffer, sizeof buffer);
      // A byte can lead to the channel's destruction or to a failed write that drops the stream,
      // so both are checked before each one. *alive comes first, since stream_ is a member.
      for (ssize_t i = 0; i < n && *alive && stream_; ++i) receiveByte(buffer[i]);
      break;
    }
    case TcpStream::Event::HasSpaceAvailable:
      spaceAvailable_ = true;
      processHasSpaceAvailable();
      break;
    case TcpStream::Event::ErrorOccurred: {
      // A reset or refused connection ends the channel as surely as an orderly end.
      std::string reason = stream_ ? stream_->errorDescription() : std::string();
      channelLost(reason.c_str());
      break;
    }
    case TcpStream::Event::EndEncountered: channelLost("the desktop program closed it"); break;
  }
}

}  // namespace velmora
