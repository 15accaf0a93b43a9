#pragma once
// The telescope connection manager: created once at start-up, it keeps the telescope
// debug log in the caches folder, re-creates the link the user chose last as soon as a
// directly reachable Wi-Fi network is there, holds the active mount link and forwards
// the telescope operations to it.
//
//   sharedManager()                     the one manager (main thread), created at launch
//   ConnectionManager()                 a manager of its own (tests); it reconnects too
//   activeConnection()                  the link that receives commands; none until a
//                                       mount answers on one, or the link the automatic
//                                       reconnection made
//   makeWifiSerialConnection()          a new Wi-Fi serial link that reports to the manager
//   makeQuorvatConnection()             a new desktop-program link that reports to the manager
//   connectionHasConnected / HasDisconnected   the links' reports (ConnectionManagerProtocol)
//   addObserver / removeObserver        told when a mount link comes and goes (not owned)
//   autoReconnection()                  "wifiSerial" or "quorvat" stored: that link is made
//                                       once the 169.254/16 network is reachable directly;
//                                       until then every kNetworkReachabilityChangedNotification
//                                       tries again. "" (the user disconnected) never tries
//   addToDebugLog(message)              one time-stamped line; TELESCOPE_DEBUG_MESSAGE
//                                       notifications are filed the same way; the log
//                                       keeps its newest 50000 bytes once past 100000
//   clearDebugLog()                     deletes the log; TELESCOPE_SHOULD_DEBUG reads the
//                                       ConnectionManagerDebug setting and clears it when off
//   forwarded operations                goto, slews, stops; slewRate 3 and every question
//                                       NO without an active link
//
// A link made by the automatic reconnection is active before its mount answers; when
// the mount does answer, the observers hear of it like any other connection, so that a
// pad or a go-to button opened meanwhile comes alive.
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

inline constexpr char kTelescopeShouldDebug[] = "TELESCOPE_SHOULD_DEBUG";

class ConnectionManagerObserver {
 public:
  virtual ~ConnectionManagerObserver() = default;
  virtual void connectionManagerHasConnected() {}
  virtual void connectionManagerHasDisconnected() {}
};

class ConnectionManager : public ConnectionManagerProtocol {
 public:
  static ConnectionManager& sharedManager();
  ConnectionManager();
  ~ConnectionManager() override;
  ConnectionManager(const ConnectionManager&) = delete;
  ConnectionManager& operator=(const ConnectionManager&) = delete;

  void addObserver(ConnectionManagerObserver* observer) { observers_.addObserver(observer); }
  void removeObserver(ConnectionManagerObserver* observer) { observers_.removeObserver(observer); }
  // "<caches>/telescopeDebugLog.txt"; empty when the folder could not be made.
  const std::string& debugLogPath() const { return debugLogPath_; }
  // Past 100000 bytes the log keeps only its last 50000.
  void addToDebugLog(const std::string& message);
  void clearDebugLog();
  static constexpr std::uintmax_t kDebugLogLimit = 100000;
  static constexpr std::uintmax_t kDebugLogKept = 50000;

  bool autoReconnectionPending() const { return autoReconnectionPending_; }
  void autoReconnection();

  std::shared_ptr<WifiSerialConnection> makeWifiSerialConnection();
  std::shared_ptr<QuorvatConnection> makeQuorvatConnection();
  // The kinds' last links, while something holds them.
  std::shared_ptr<WifiSerialConnection> wifiSerialConnection() const { return wifiSerialConnection_.lock(); }
  std::shared_ptr<QuorvatConnection> quorvatConnection() const { return quorvatConnection_.lock(); }
  Connection* activeConnection() const { return activeConnection_.get(); }

  void connectionHasConnected(Connection& connection) override;
  void connectionHasDisconnected(Connection& connection) override;

  void gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower);
  void setSlewRate(int rate);
  int slewRate() const;
  void stopGoto();
  void requestEquatorialPosition();
  void requestTelescopeStatus();
  void startSlewing(int direction);
  void stopSlewing(int direction);
  void stopSlewingAllDirections();
  void setLongitudeLatitude(float longitude, float latitude);
  bool canControlTelescope() const;
  bool telescopeIsConnected() const;
  bool telescopeIsMoving() const;
  bool canControlMap() const;
  bool canStopGoto() const;
  bool canSetPositionAndTime() const;

 private:
  void keepDebugLogSizeToLimit();
  void reachabilityChanged();
  void telescopeControlShouldDebug();
  void makeActive(std::shared_ptr<Connection> connection);

  std::string debugLogPath_;
  bool autoReconnectionPending_ = true;
  std::shared_ptr<Connection> activeConnection_;
  bool activeConnectionAnnounced_ = false;
  std::weak_ptr<WifiSerialConnection> wifiSerialConnection_;
  std::weak_ptr<QuorvatConnection> quorvatConnection_;
  ObserverToken debugMessageToken_, shouldDebugToken_, reachabilityToken_;
  ObserverList<ConnectionManagerObserver> observers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmora
