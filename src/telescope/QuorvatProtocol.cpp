/*
 * Turns telescope operations into command dictionaries and hands them to the connection, all
 * through sendCommandDictionary. The slew rate is remembered between calls, because every slew
 * command carries it. Of the messages coming in, only "identification" has an effect: it completes
 * the link in the connection.
 */
#include "telescope/QuorvatProtocol.h"

#include "platform/foundation/Clock.h"
#include "telescope/ConnectionProtocol.h"

namespace velmora {

// Reverses the order of the scale: index 0 gives 4, 1 gives 3, 2 gives 2, and any other index
// gives 1. The result is never 0, the rate that sendStop uses.
int QuorvatProtocol::quorvatSlewRate(int rateIndex) {
  switch (rateIndex) {
    case 0: return 4;
    case 1: return 3;
    case 2: return 2;
    default: return 1;
  }
}

void QuorvatProtocol::sendCommandDictionary(const Value::Dictionary& command) {
  // Without a connection the command is dropped silently; handleCommandNotSent is for a connection
  // that could not take it.
  if (!connection()) return;
  logDebugMessage("QuorvatProtocol:sendCommandDictionary: " + describe(Value(command)));
  if (!connection()->sendCommandDictionary(command)) handleCommandNotSent();
}

void QuorvatProtocol::gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower) {
  sendCommandDictionary({{"command", "sendTelescopeGoto"},
                         {"objectName", objectName},
                         {"rightAscension", static_cast<double>(ra)},
                         {"declination", static_cast<double>(de)},
                         {"power", static_cast<double>(magnificationPower)}});
}

void QuorvatProtocol::requestEquatorialPosition() { sendCommandDictionary({{"command", "requestStatus"}}); }
void QuorvatProtocol::requestTelescopeStatus() { sendCommandDictionary({{"command", "requestStatus"}}); }
void QuorvatProtocol::checkIfTelescopeIsAnswering() { sendCommandDictionary({{"command", "requestStatus"}}); }

void QuorvatProtocol::setSlewRate(int rate) {
  // The index is stored untranslated, since startSlewing translates it again. Storing the
  // translated 4 for index 0 would make slews go out with rate 1.
  slewRate_ = rate;
  sendCommandDictionary({{"command", "sendSlewRate"}, {"rate", quorvatSlewRate(rate)}});
}

void QuorvatProtocol::startSlewing(int direction) {
  sendCommandDictionary({{"command", "sendTelescopeSlew"},
                         {"rate", static_cast<double>(quorvatSlewRate(slewRate_))},
                         {"direction", direction}});
}

void QuorvatProtocol::sendStop() {
  sendCommandDictionary({{"command", "sendTelescopeSlew"}, {"rate", 0.0}, {"direction", 4}});
}
// The direction is ignored: stopping one direction sends the same command as stopping all.
void QuorvatProtocol::stopSlewing(int) { sendStop(); }
void QuorvatProtocol::stopSlewingAllDirections() { sendStop(); }

void QuorvatProtocol::moveRemoteMapToAltitude(float altitude, float azimuth, float fov) {
  // Altitude and azimuth fix a place in the sky only together with a time, so the current date
  // goes along.
  sendCommandDictionary({{"command", "sendCoordinates"},
                         {"altitude", static_cast<double>(altitude)},
                         {"azimuth", static_cast<double>(azimuth)},
                         {"rightAscension", 0.0},
                         {"declination", 0.0},
                         {"fov", static_cast<double>(fov)},
                         {"objectName", "peanuts"},
                         {"date", Value::date(Clock::current()->now())}});
}

void QuorvatProtocol::telescopeHasSentDictionary(const Value::Dictionary& message) {
  processReceivedDictionary(message);
}

void QuorvatProtocol::processReceivedDictionary(const Value::Dictionary& message) {
  const Value* command = message.find("command");
  // A message without a text command is ignored.
  if (!command || !command->isString()) return;
  logDebugMessage("QuorvatProtocol:processReceivedDictionary: command= " + command->string());
  // A repeated identification does no harm, as the connection returns early once the telescope is
  // alive.
  if (command->string() == "identification" && connection()) connection()->reportTelescopeHasConnected();
}

}  // namespace velmora
