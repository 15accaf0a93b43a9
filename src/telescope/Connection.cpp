/*
 * Passes telescope commands on to telescopeProtocol_ and announces telescope events through the
 * notification center. Without a protocol the commands do nothing and report nothing, so a caller
 * cannot tell from the call that one was dropped. The report methods and the debug messages name
 * this connection as the sender, which lets an observer tell connections apart.
 */
#include "telescope/Connection.h"

#include "telescope/TelescopeNames.h"

namespace velmora {

Connection::Connection() {
  setTitle("ConnectionGeneric");
  // The callback captures this, so the observation must not outlive the connection; its token is
  // kept in a member. The callback only switches debugging on, and messages logged before it runs
  // are not posted.
  shouldDebugToken_ = NotificationCenter::defaultCenter().addObserver(
      "TELESCOPE_SHOULD_DEBUG", nullptr, [this](const Notification&) { shouldDebug_ = true; });
}

Connection::~Connection() = default;

void Connection::gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower) {
  if (telescopeProtocol_) telescopeProtocol_->gotoRightAscension(ra, de, objectName, magnificationPower);
}
void Connection::isGotoInProgress() {
  if (telescopeProtocol_) telescopeProtocol_->isGotoInProgress();
}
void Connection::requestEquatorialPosition() {
  if (telescopeProtocol_) telescopeProtocol_->requestEquatorialPosition();
}
void Connection::setSlewRate(int rate) {
  if (telescopeProtocol_) telescopeProtocol_->setSlewRate(rate);
}
// Without a protocol the answer is 3, whatever rate was given to setSlewRate before, since that
// call stores nothing here.
int Connection::slewRate() const { return telescopeProtocol_ ? telescopeProtocol_->slewRate() : 3; }
void Connection::stopGoto() {
  if (telescopeProtocol_) telescopeProtocol_->stopGoto();
}
void Connection::requestTelescopeStatus() {
  if (telescopeProtocol_) telescopeProtocol_->requestTelescopeStatus();
}
void Connection::startSlewing(int direction) {
  if (telescopeProtocol_) telescopeProtocol_->startSlewing(direction);
}
void Connection::stopSlewing(int direction) {
  if (telescopeProtocol_) telescopeProtocol_->stopSlewing(direction);
}
void Connection::stopSlewingAllDirections() {
  if (telescopeProtocol_) telescopeProtocol_->stopSlewingAllDirections();
}
void Connection::checkIfTelescopeIsAnswering() {
  if (telescopeProtocol_) telescopeProtocol_->checkIfTelescopeIsAnswering();
}
void Connection::setLongitudeLatitude(float longitude, float latitude) {
  if (telescopeProtocol_) telescopeProtocol_->setLongitudeLatitude(longitude, latitude);
}

void Connection::reportTelescopeHasStartedMoving() {
  NotificationCenter::defaultCenter().post(kReportTelescopeHasStartedMoving, this);
}
void Connection::reportTelescopeHasStoppedMoving() {
  NotificationCenter::defaultCenter().post(kReportTelescopeHasStoppedMoving, this);
}
void Connection::reportTelescopeHasConnected() {
  NotificationCenter::defaultCenter().post(kReportTelescopeHasConnected, this);
}
void Connection::reportTelescopeHasDisconnected() {
  NotificationCenter::defaultCenter().post(kReportTelescopeHasDisconnected, this);
}

// Returns before the dictionary is built, so a message costs little while debugging is off.
// Observers find the text under "message" in the user info.
void Connection::logDebugMessage(const std::string& text) const {
  if (!shouldDebug_) return;
  Value::Dictionary info;
  info["message"] = Value(text);
  NotificationCenter::defaultCenter().post(kTelescopeDebugMessage, this, Value(std::move(info)));
}

}  // namespace velmora
