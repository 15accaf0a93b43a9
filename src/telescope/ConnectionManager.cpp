/*
 * Keeps at most one telescope link active and passes commands and questions to it. A link becomes
 * active in two ways: autoReconnection makes it so before the mount has answered, or
 * connectionHasConnected does when a link reports in. Both go through makeActive, which also
 * resets the flag that limits the connected announcement to one for each activation. Links hold a
 * plain pointer back to the manager, so the destructor has to clear it. Separately, debug messages
 * arriving as notifications are filed in a log of limited size.
 */
#include "telescope/ConnectionManager.h"

#include <filesystem>
#include <fstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "services/Reachability.h"
#include "services/SettingsManager.h"
#include "telescope/QuorvatConnection.h"
#include "telescope/TelescopeNames.h"
#include "telescope/WifiSerialConnection.h"

namespace velmora {

ConnectionManager& ConnectionManager::sharedManager() {
  static std::atomic<ConnectionManager*> manager{nullptr};
  return SharedInstances::obtain(manager, [] { return new ConnectionManager(); });
}

ConnectionManager::ConnectionManager() {
  std::string caches = Paths::caches();
  std::string why = "no home folder";
  if (!caches.empty()) {
    std::string path = caches + "/telescopeDebugLog.txt";
    // Appending nothing tests that the log can be written before its path is kept. An empty path
    // turns addToDebugLog and clearDebugLog into no-ops.
    if (Status opened = appendToOwnFile(path, ""); opened)
      debugLogPath_ = path;
    else
      why = opened.error();
  }
  if (debugLogPath_.empty()) logLine("ConnectionManager: the telescope debug log could not be opened: %s", why.c_str());
  // Only the user's own disconnection ("") keeps the last link down at start-up.
  const Value stored = SettingsManager::sharedManager().objectForKey(kDefaultTelescopeConnectionType);
  // A setting that is missing or not a string also counts as pending. With nothing stored, the
  // first try on a reachable network clears the flag and starts no link.
  autoReconnectionPending_ = !(stored.isString() && stored.string().empty());
  auto& center = NotificationCenter::defaultCenter();
  debugMessageToken_ = center.addObserver(kTelescopeDebugMessage, nullptr, [this](const Notification& n) {
    addToDebugLog(n.userInfo["message"].string());
  });
  shouldDebugToken_ = center.addObserver(kTelescopeShouldDebug, nullptr,
                                         [this](const Notification&) { telescopeControlShouldDebug(); });
  reachabilityToken_ = center.addObserver(kNetworkReachabilityChangedNotification, nullptr,
                                          [this](const Notification&) { reachabilityChanged(); });
  if (autoReconnectionPending_) autoReconnection();
  if (autoReconnectionPending_) {
    // Asked once more after start-up has switched reachability notifications on, so
    // that the link-local network is watched and its arrival announced.
    RunLoop::main().post([alive = std::weak_ptr<bool>(alive_), this] {
      // The task may run after the manager is gone, so alive is tested before any member is read.
      if (alive.lock() && autoReconnectionPending_) autoReconnection();
    });
  }
}

ConnectionManager::~ConnectionManager() {
  // The observers capture this, so they are removed before anything they use is taken down.
  debugMessageToken_.reset();
  shouldDebugToken_.reset();
  reachabilityToken_.reset();
  // Pages may still hold these links after the manager is gone. The weak pointers also reach links
  // that were made here but never became active.
  if (activeConnection_) activeConnection_->setConnectionManager(nullptr);
  if (auto wifi = wifiSerialConnection_.lock()) wifi->setConnectionManager(nullptr);
  if (auto desktop = quorvatConnection_.lock()) desktop->setConnectionManager(nullptr);
  activeConnection_.reset();
}

void ConnectionManager::autoReconnection() {
  const int status = Reachability::sharedReachability().localWiFiConnectionStatus();
  if (status != kReachable) {
    debugLine("telescope: no local network (status %d); the link is made again once there is one", status);
    // Set again even if already true, because a direct call may come after the flag was cleared;
    // reachabilityChanged acts only while it is set.
    autoReconnectionPending_ = true;
    return;
  }
  // Cleared before a link is started, so later network changes do not start it a second time.
  autoReconnectionPending_ = false;
  const Value stored = SettingsManager::sharedManager().objectForKey(kDefaultTelescopeConnectionType);
  const std::string kind = stored.isString() ? stored.string() : std::string();
  if (kind == "wifiSerial") {
    // A link that something else still holds, such as its page, is used again rather than doubled.
    std::shared_ptr<WifiSerialConnection> wifi = wifiSerialConnection_.lock();
    if (!wifi) wifi = makeWifiSerialConnection();
    wifi->setConnectionManager(this);
    // Made active before connect, so that a report arriving during the call finds the link in
    // place. The active pointer is also what keeps a newly made link alive after this method
    // returns.
    makeActive(wifi);
    wifi->connect();
  } else if (kind == "quorvat") {
    std::shared_ptr<QuorvatConnection> desktop = quorvatConnection_.lock();
    if (desktop) {
      desktop->autoReconnect();
    } else {
      // Its search starts at its making; the stored kind makes it connect once found.
      desktop = makeQuorvatConnection();
    }
    desktop->setConnectionManager(this);
    makeActive(desktop);
  } else if (!kind.empty() || !stored.isNull()) {
    // Only a null setting passes without this line; a value that is not a string is logged with an
    // empty name.
    logLine("ConnectionManager: the stored telescope link \"%s\" is not one it knows; nothing is started",
            kind.c_str());
  }
}

void ConnectionManager::reachabilityChanged() {
  debugLine("telescope: the network changed");
  if (!autoReconnectionPending_) return;
  debugLine("telescope: the network changed while a link waited to be made again");
  autoReconnection();
}

void ConnectionManager::telescopeControlShouldDebug() {
  // The notification carries no state of its own, so the setting is read here: on leaves the log
  // as it is, off deletes it.
  if (SettingsManager::sharedManager().boolForKey(kConnectionManagerDebug)) return;
  clearDebugLog();
}

void ConnectionManager::clearDebugLog() {
  if (debugLogPath_.empty()) return;
  removeOwnFile(debugLogPath_);
}

void ConnectionManager::makeActive(std::shared_ptr<Connection> connection) {
  // Making the active link active again must not reset the announced flag, or its next report
  // would reach the observers twice.
  if (activeConnection_ == connection) return;
  std::shared_ptr<Connection> previous = std::move(activeConnection_);
  activeConnection_ = std::move(connection);
  activeConnectionAnnounced_ = false;
  // The empty task only holds the last reference until the next turn, since the old link may be
  // further up the call stack.
  if (previous) RunLoop::main().post([previous] {});
}

void ConnectionManager::addToDebugLog(const std::string& message) {
  if (debugLogPath_.empty()) return;
  static const DateFormatter time("HH:mm");
  // Never through a link or into a folder another user could have put in the way.
  if (!appendToOwnFile(debugLogPath_, time.string(Clock::current()->now()) + ": " + message + "\n")) return;
  keepDebugLogSizeToLimit();
}

void ConnectionManager::keepDebugLogSizeToLimit() {
  std::error_code error;
  // The error_code form reports a missing file without throwing.
  std::uintmax_t size = std::filesystem::file_size(debugLogPath_, error);
  if (error || size <= kDebugLogLimit) return;
  // Only the newest part stays, written whole in place of the log, so that a failure
  // leaves the whole log rather than none.
  std::string tail(kDebugLogKept, '\0');
  {
    // The stream is closed at the end of this block, before the file is replaced. Seeking back
    // 50000 bytes cannot pass the start, because only logs above 100000 get here: one of 100001
    // loses its first 50001 bytes. The cut goes by bytes, so the first line kept may be
    // incomplete.
    std::ifstream in(debugLogPath_, std::ios::binary);
    in.seekg(-static_cast<std::streamoff>(kDebugLogKept), std::ios::end);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    // A short read also sets the stream's fail state, and the log then stays as it was.
    if (!in) return;
  }
  writeFileAtomically(debugLogPath_, tail, {.durable = false});
}

std::shared_ptr<WifiSerialConnection> ConnectionManager::makeWifiSerialConnection() {
  auto connection = std::make_shared<WifiSerialConnection>();
  connection->setConnectionManager(this);
  // Only a weak reference is kept, so the caller must hold the result or the link is destroyed at
  // once.
  wifiSerialConnection_ = connection;
  return connection;
}

std::shared_ptr<QuorvatConnection> ConnectionManager::makeQuorvatConnection() {
  auto connection = std::make_shared<QuorvatConnection>();
  connection->setConnectionManager(this);
  quorvatConnection_ = connection;
  return connection;
}

void ConnectionManager::connectionHasConnected(Connection& connection) {
  if (activeConnection_.get() == &connection) {
    // The automatic reconnection made it active before its mount answered: the
    // observers hear of it now, once.
    if (activeConnectionAnnounced_) return;
  } else {
    // Held from now on by the manager too (a link made by the page is held by the panel).
    auto found = std::dynamic_pointer_cast<Connection>(connection.weak_from_this().lock());
    if (!found) {
      logLine("ConnectionManager: a connection nothing holds reports connected; ignored");
      return;
    }
    makeActive(std::move(found));
  }
  // Set before the dispatch, so a second report made from within an observer returns early.
  activeConnectionAnnounced_ = true;
  observers_.dispatch([](ConnectionManagerObserver* o) { o->connectionManagerHasConnected(); });
}

void ConnectionManager::connectionHasDisconnected(Connection& connection) {
  // The loss of a link that is not active changes nothing here and is not announced.
  if (activeConnection_.get() != &connection) return;
  // Released after the link's own call has returned.
  std::shared_ptr<Connection> gone = std::move(activeConnection_);
  activeConnectionAnnounced_ = false;
  RunLoop::main().post([gone] {});
  observers_.dispatch([](ConnectionManagerObserver* o) { o->connectionManagerHasDisconnected(); });
}

void ConnectionManager::gotoRightAscension(float ra, float de, const std::string& objectName,
                                           float magnificationPower) {
  // Without an active link this command, like the others below, is dropped without a report to the
  // caller.
  if (activeConnection_) activeConnection_->gotoRightAscension(ra, de, objectName, magnificationPower);
}
void ConnectionManager::setSlewRate(int rate) {
  if (activeConnection_) activeConnection_->setSlewRate(rate);
}
int ConnectionManager::slewRate() const { return activeConnection_ ? activeConnection_->slewRate() : 3; }
void ConnectionManager::stopGoto() {
  if (activeConnection_) activeConnection_->stopGoto();
}
void ConnectionManager::requestEquatorialPosition() {
  if (activeConnection_) activeConnection_->requestEquatorialPosition();
}
void ConnectionManager::requestTelescopeStatus() {
  if (activeConnection_) activeConnection_->requestTelescopeStatus();
}
void ConnectionManager::startSlewing(int direction) {
  if (activeConnection_) activeConnection_->startSlewing(direction);
}
void ConnectionManager::stopSlewing(int direction) {
  if (activeConnection_) activeConnection_->stopSlewing(direction);
}
void ConnectionManager::stopSlewingAllDirections() {
  if (activeConnection_) activeConnection_->stopSlewingAllDirections();
}
void ConnectionManager::setLongitudeLatitude(float longitude, float latitude) {
  if (activeConnection_) activeConnection_->setLongitudeLatitude(longitude, latitude);
}
bool ConnectionManager::canControlTelescope() const {
  // The null test comes first, so without a link the answer is false and nothing is dereferenced.
  return activeConnection_ && activeConnection_->canControlTelescope();
}
bool ConnectionManager::telescopeIsConnected() const {
  return activeConnection_ && activeConnection_->telescopeIsConnected();
}
bool ConnectionManager::telescopeIsMoving() const {
  return activeConnection_ && activeConnection_->telescopeIsMoving();
}
bool ConnectionManager::canControlMap() const { return activeConnection_ && activeConnection_->canControlMap(); }
bool ConnectionManager::canStopGoto() const { return activeConnection_ && activeConnection_->canStopGoto(); }
bool ConnectionManager::canSetPositionAndTime() const {
  return activeConnection_ && activeConnection_->canSetPositionAndTime();
}

}  // namespace velmora
