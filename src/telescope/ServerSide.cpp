/*
 * Takes one connection from the desktop program and turns its bytes into decoded dictionaries, one
 * message at a time. Stream events enter through handleEvent, which collects bytes in inData_. A
 * message moves serverState_ from IDLE through SIZERECEIVED, SIZEACKOWLEDGED and DATARECEIVED back
 * to IDLE; the state leaves SIZERECEIVED or DATARECEIVED once its one-byte acknowledgement is
 * written, or when the channel closes. Arriving bytes and free space can each drive the exchange
 * on, so processReceivedData and processHasSpaceAvailable call each other. Code that goes on after
 * a delegate call checks a shared flag first, since the delegate may have destroyed the object.
 */
#include "telescope/ServerSide.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "telescope/DesktopLinkFraming.h"

namespace velmora {

ServerSide::ServerSide(const std::string& name, RunLoop& loop) : name_(name), loop_(loop) {
  server_ = std::make_unique<TCPServer>(loop);
  server_->setAcceptHandler(
      [this](std::unique_ptr<TcpStream>& stream, const std::string& peer) { didAcceptConnection(stream, peer); });
  // On failure the object stays usable but deaf: with server_ empty, port() gives 0 and
  // isListening() gives false.
  if (!server_->start()) {
    logLine("ServerSide: cannot listen for the desktop program");
    server_.reset();
    return;
  }
  if (!server_->enableBonjourWithDomain("local", kServiceType, name))
    logLine("ServerSide: \"%s\" cannot be published", name.c_str());
}

// The flag is cleared first and is shared, so a handler still on the stack can read its own copy
// after the members are gone.
ServerSide::~ServerSide() {
  *alive_ = false;
  server_.reset();
  stream_.reset();
}

void ServerSide::didAcceptConnection(std::unique_ptr<TcpStream>& stream, const std::string& peer) {
  if (stream_) {
    logLine("ServerSide: a second connection from %s refused", peer.c_str());
    return;  // the stream left behind closes
  }
  // Addresses must match exactly, and an empty set refuses every peer, so setAcceptedPeers has to
  // come before the connection does.
  if (!acceptedPeers_.count(peer)) {
    logLine("ServerSide: a connection from %s refused: not the desktop program's address", peer.c_str());
    return;
  }
  stream_ = std::move(stream);
  stream_->setHandler([this](TcpStream&, TcpStream::Event event) { handleEvent(event); });
  // One desktop program per link: the port and its publication go at once. Released on
  // the next turn, since this runs inside the listener's own call.
  std::shared_ptr<TCPServer> gone(std::move(server_));
  gone->stop();
  loop_.post([gone] {});
}

void ServerSide::handleEvent(TcpStream::Event event) {
  std::shared_ptr<bool> alive = alive_;
  switch (event) {
    case TcpStream::Event::Opened:
      ready_ = true;
      if (delegate_) delegate_->serverSideConnected();
      break;
    case TcpStream::Event::HasBytesAvailable: {
      if (delegate_) delegate_->serverSideReceivesData();
      // The flag is tested before stream_, because stream_ is itself a member and cannot be read
      // once the object is destroyed.
      if (!*alive || !stream_) return;
      std::uint8_t buffer[desktoplink::kChunkSize];
      ssize_t n = stream_->read(buffer, sizeof buffer);
      if (n <= 0) return;
      // Only what the step in flight expects is kept: the length word in IDLE, the
      // announced bytes once the length is acknowledged. Anything else is out of turn.
      std::size_t wanted = 0;
      if (serverState_ == IDLE)
        wanted = 4 - inData_.size();
      else if (serverState_ == SIZEACKOWLEDGED)
        wanted = dictionaryDataSize_ - inData_.size();
      // With one length byte already held, wanted is 3, so a read of 10 bytes keeps 3 and discards
      // 7. While an acknowledgement is still owed wanted is 0 and the whole read is dropped.
      std::size_t kept = std::min(wanted, static_cast<std::size_t>(n));
      if (kept < static_cast<std::size_t>(n))
        logLine("ServerSide: %zu bytes out of turn discarded", static_cast<std::size_t>(n) - kept);
      inData_.insert(inData_.end(), buffer, buffer + kept);
      processReceivedData();
      break;
    }
    case TcpStream::Event::HasSpaceAvailable:
      // Remembered, so that an acknowledgement that falls due later can go out without waiting for
      // another event.
      spaceAvailable_ = true;
      processHasSpaceAvailable();
      break;
    case TcpStream::Event::ErrorOccurred: {
      // Copied out first, because closeChannel destroys the stream that holds the error.
      std::string reason = stream_ ? stream_->errorDescription() : std::string();
      closeChannel(reason.c_str());
      break;
    }
    case TcpStream::Event::EndEncountered: closeChannel("the desktop program closed it"); break;
  }
}

void ServerSide::processReceivedData() {
  if (serverState_ == IDLE && inData_.size() >= 4) {
    dictionaryDataSize_ = desktoplink::readLengthWord(inData_.data());
    // The length word is removed so that the message itself starts at the front of the buffer.
    inData_.clear();
    if (dictionaryDataSize_ > desktoplink::kMaximumMessageSize) {
      logLine("ServerSide: an announced message of %u bytes (past %u) closes the channel", dictionaryDataSize_,
              desktoplink::kMaximumMessageSize);
      closeChannel("message too large");
      return;
    }
    serverState_ = SIZERECEIVED;
    processHasSpaceAvailable();
  } else if (serverState_ == SIZEACKOWLEDGED && inData_.size() >= dictionaryDataSize_) {
    serverState_ = DATARECEIVED;
    std::shared_ptr<bool> alive = alive_;
    processHasSpaceAvailable();  // may close the channel, and its delegate destroy this
    // Decoding does not wait for the acknowledgement: if there is no space yet, the state stays
    // DATARECEIVED and the byte follows at a later space event.
    if (*alive && stream_) processDictionaryData();
  }
}

void ServerSide::processHasSpaceAvailable() {
  if (!stream_ || !spaceAvailable_) return;
  std::uint8_t code;
  if (serverState_ == SIZERECEIVED)
    code = desktoplink::kSizeAcknowledged;
  else if (serverState_ == DATARECEIVED)
    code = desktoplink::kMessageAcknowledged;
  else
    return;
  ssize_t written = stream_->write(&code, 1);
  // Each space event pays for one write, even one that took nothing.
  spaceAvailable_ = false;
  if (written < 0) {
    closeChannel("a write failed");
    return;
  }
  if (written == 0) return;  // again at the next space event
  if (serverState_ == SIZERECEIVED) {
    serverState_ = SIZEACKOWLEDGED;
    processReceivedData();  // an empty message is complete at once
  } else {
    serverState_ = IDLE;
  }
}

void ServerSide::processDictionaryData() {
  std::string bytes(inData_.begin(), inData_.end());
  inData_.clear();
  inData_.shrink_to_fit();
  std::string reason;
  std::optional<Value::Dictionary> message = desktoplink::decodeMessage(bytes, &reason);
  if (!message) {
    // Acknowledged all the same, so that the desktop program's next message can come.
    logLine("ServerSide: a message from the desktop program dropped: %s", reason.c_str());
    return;
  }
  // Kept as the last step, since the delegate may destroy this object; the same holds in
  // closeChannel.
  if (delegate_) delegate_->serverSideDidReceiveData(*message);
}

void ServerSide::closeChannel(const char* why) {
  logLine("ServerSide: the channel from the desktop program is closed: %s", why);
  stream_.reset();
  ready_ = false;
  inData_.clear();
  inData_.shrink_to_fit();
  serverState_ = IDLE;
  if (delegate_) delegate_->serverSideDisconnected();
}

}  // namespace velmora
