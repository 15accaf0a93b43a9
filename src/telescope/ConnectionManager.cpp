#include "telescope/ConnectionManager.h"

#include <filesystem>
#include <fstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "telescope/QuorvatConnection.h"
#include "telescope/TelescopeNames.h"
#include "telescope/WifiSerialConnection.h"

namespace velmora {

ConnectionManager& ConnectionManager::sharedManager() {
  static ConnectionManager& manager = *new ConnectionManager();
  return manager;
}

ConnectionManager::ConnectionManager() {
  std::string caches = Paths::caches();
  if (!caches.empty()) {
    std::string path = caches + "/telescopeDebugLog.txt";
    std::ofstream log(path, std::ios::app);
    if (log) debugLogPath_ = path;
  }
  if (debugLogPath_.empty()) logLine("ConnectionManager: the telescope debug log could not be opened");
  debugMessageToken_ = NotificationCenter::defaultCenter().addObserver(
      kTelescopeDebugMessage, nullptr,
      [this](const Notification& n) { addToDebugLog(n.userInfo["message"].string()); });
  logLine("ConnectionManager: no telescope link to reconnect");
}

void ConnectionManager::addToDebugLog(const std::string& message) {
  if (debugLogPath_.empty()) return;
  std::ofstream log(debugLogPath_, std::ios::app);
  if (!log) return;
  static const DateFormatter time("HH:mm");
  log << time.string(Clock::current()->now()) << ": " << message << '\n';
  log.close();
  keepDebugLogSizeToLimit();
}

void ConnectionManager::keepDebugLogSizeToLimit() {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(debugLogPath_, error);
  if (error || size <= kDebugLogLimit) return;
  // Only the newest part stays; it goes through a scratch file so that a failure
  // leaves the whole log rather than none.
  std::string tail(kDebugLogKept, '\0');
  {
    std::ifstream in(debugLogPath_, std::ios::binary);
    in.seekg(-static_cast<std::streamoff>(kDebugLogKept), std::ios::end);
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (!in) return;
  }
  std::string scratch = std::filesystem::path(debugLogPath_).replace_filename("temp.txt").string();
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (!out) return;
  }
  std::filesystem::rename(scratch, debugLogPath_, error);
  if (error) std::filesystem::remove(scratch, error);
}

std::shared_ptr<WifiSerialConnection> ConnectionManager::makeWifiSerialConnection() {
  auto connection = std::make_shared<WifiSerialConnection>();
  connection->setConnectionManager(this);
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
  if (activeConnection_.get() == &connection) return;
  std::shared_ptr<Connection> previous = std::move(activeConnection_);
  auto wifi = wifiSerialConnection_.lock();
  if (wifi.get() == &connection) activeConnection_ = wifi;
  auto desktop = quorvatConnection_.lock();
  if (desktop.get() == &connection) activeConnection_ = desktop;
  if (previous) RunLoop::main().post([previous] {});
  if (activeConnection_) observers_.dispatch([](ConnectionManagerObserver* o) { o->connectionManagerHasConnected(); });
}

void ConnectionManager::connectionHasDisconnected(Connection& connection) {
  if (activeConnection_.get() != &connection) return;
  // Released after the link's own call has returned.
  std::shared_ptr<Connection> gone = std::move(activeConnection_);
  RunLoop::main().post([gone] {});
  observers_.dispatch([](ConnectionManagerObserver* o) { o->connectionManagerHasDisconnected(); });
}

void ConnectionManager::gotoRightAscension(float ra, float de, const std::string& objectName,
                                           float magnificationPower) {
  if (activeConnection_) activeConnection_->gotoRightAscension(ra, de, objectName, magnificationPower);
}
void ConnectionManager::setSlewRate(int rate) {
  if (activeConnection_) activeConnection_->setSlewRate(rate);
}
int ConnectionManager::slewRate() const { return activeConnection_ ? activeConnection_->slewRate() : 3; }
void ConnectionManager::stopGoto() {
  if (activeConnection_) activeConnection_->stopGoto();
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
  return activeConnection_ && activeConnection_->canControlTelescope();
}
bool ConnectionManager::telescopeIsConnected() const {
  return activeConnection_ && activeConnection_->telescopeIsConnected();
}
bool ConnectionManager::telescopeIsMoving() const {
  return activeConnection_ && activeConnection_->telescopeIsMoving();
}
bool ConnectionManager::canStopGoto() const { return activeConnection_ && activeConnection_->canStopGoto(); }
bool ConnectionManager::canSetPositionAndTime() const {
  return activeConnection_ && activeConnection_->canSetPositionAndTime();
}

}  // namespace velmora
