#pragma once
// The telescope connection manager: created once at start-up, it keeps the telescope
// debug log in the caches folder, holds the active mount link and forwards the
// telescope operations to it.
//
//   sharedManager()                     the one manager (main thread)
//   activeConnection()                  the link that receives commands; none until a
//                                       mount answers on one
//   makeWifiSerialConnection()          a new Wi-Fi serial link that reports to the manager
//   makeQuorvatConnection()             a new desktop-program link that reports to the manager
//   connectionHasConnected / HasDisconnected   the links' reports (ConnectionManagerProtocol)
//   addObserver / removeObserver        told when a mount link comes and goes (not owned)
//   addToDebugLog(message)              one time-stamped line; TELESCOPE_DEBUG_MESSAGE
//                                       notifications are filed the same way; the log
//                                       keeps its newest 50000 bytes once past 100000
//   forwarded operations                goto, slews, stops; slewRate 3 and every question
//                                       NO without an active link
//
// A link that reports itself lost is released on the next turn of the run loop, so
// that it never disappears under its own call.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "services/ObserverList.h"
#include "telescope/ConnectionProtocol.h"

namespace velmora {

class Connection;
class WifiSerialConnection;
class QuorvatConnection;

class ConnectionManagerObserver {
 public:
  virtual ~ConnectionManagerObserver() = default;
  virtual void connectionManagerHasConnected() {}
  virtual void connectionManagerHasDisconnected() {}
};

class ConnectionManager : public ConnectionManagerProtocol {
 public:
  static ConnectionManager& sharedManager();
  void addObserver(ConnectionManagerObserver* observer) { observers_.addObserver(observer); }
  void removeObserver(ConnectionManagerObserver* observer) { observers_.removeObserver(observer); }
  // "<caches>/telescopeDebugLog.txt"; empty when the folder could not be made.
  const std::string& debugLogPath() const { return debugLogPath_; }
  // Past 100000 bytes the log keeps only its last 50000.
  void addToDebugLog(const std::string& message);
  static constexpr std::uintmax_t kDebugLogLimit = 100000;
  static constexpr std::uintmax_t kDebugLogKept = 50000;

  std::shared_ptr<WifiSerialConnection> makeWifiSerialConnection();
  std::shared_ptr<QuorvatConnection> makeQuorvatConnection();
  Connection* activeConnection() const { return activeConnection_.get(); }

  void connectionHasConnected(Connection& connection) override;
  void connectionHasDisconnected(Connection& connection) override;

  void gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower);
  void setSlewRate(int rate);
  int slewRate() const;
  void stopGoto();
  void startSlewing(int direction);
  void stopSlewing(int direction);
  void stopSlewingAllDirections();
  void setLongitudeLatitude(float longitude, float latitude);
  bool canControlTelescope() const;
  bool telescopeIsConnected() const;
  bool telescopeIsMoving() const;
  bool canStopGoto() const;
  bool canSetPositionAndTime() const;

 private:
  ConnectionManager();
  void keepDebugLogSizeToLimit();
  std::string debugLogPath_;
  std::shared_ptr<Connection> activeConnection_;
  std::weak_ptr<WifiSerialConnection> wifiSerialConnection_;
  std::weak_ptr<QuorvatConnection> quorvatConnection_;
  ObserverToken debugMessageToken_;
  ObserverList<ConnectionManagerObserver> observers_;
};

}  // namespace velmora
