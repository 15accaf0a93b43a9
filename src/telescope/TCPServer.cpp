/*
 * Opens the listener, publishes its port and takes both down again.
 */
#include "telescope/TCPServer.h"

namespace velmora {

bool TCPServer::start() {
  listener_ = TcpListener::start(loop_);
  if (!listener_) return false;
  // Hands over a handler set before the start; setAcceptHandler covers one set later.
  if (handler_) listener_->setAcceptHandler(handler_);
  return true;
}

bool TCPServer::enableBonjourWithDomain(const std::string& domain, const std::string& type, const std::string& name) {
  if (type.empty() || !listener_) return false;
  netService_ = ServicePublisher::start(name, type, domain, listener_->port(), loop_);
  return netService_ != nullptr;
}

bool TCPServer::stop() {
  // The publication goes first, so the name does not outlive the port it announces.
  disableBonjour();
  listener_.reset();
  return true;
}

void TCPServer::setAcceptHandler(TcpListener::AcceptHandler handler) {
  handler_ = std::move(handler);
  if (listener_) listener_->setAcceptHandler(handler_);
}

}  // namespace velmora
