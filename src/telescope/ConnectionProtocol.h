#pragma once
// What a mount protocol asks of the link that carries it, and what a link tells
// the connection manager.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

class Connection;

class ConnectionProtocol {
 public:
  virtual ~ConnectionProtocol() = default;
  // Hand a finished command to the link; false when it cannot be sent.
  virtual bool sendCommandString(const std::string& command) = 0;
  virtual bool sendCommandData(const std::vector<std::uint8_t>& command) = 0;
  // Links that carry whole dictionaries (the desktop program's) take them here.
  virtual bool sendCommandDictionary(const Value::Dictionary& command) {
    static_cast<void>(command);
    return false;
  }
  virtual void reportTelescopeHasStartedMoving() = 0;
  virtual void reportTelescopeHasStoppedMoving() = 0;
  // A position in radians (no command set reports one yet).
  virtual void reportTelescopeEquatorialPosition(float ra, float de, float magnificationPower) = 0;
  // The mount answered the check / did not answer it.
  virtual void reportTelescopeHasConnected() = 0;
  virtual void reportTelescopeCouldNotConnect() = 0;
  virtual void reportTelescopeHasDisconnected() = 0;
};

class ConnectionManagerProtocol {
 public:
  virtual ~ConnectionManagerProtocol() = default;
  virtual void connectionHasConnected(Connection& connection) = 0;
  virtual void connectionHasDisconnected(Connection& connection) = 0;
};

}  // namespace velmora
