/*
 * Builds the text commands of an LX200-style mount and runs the multi-step exchanges that need its
 * answers. An operation starts with begin, which records the awaited state; step then sends a
 * command, and processReceivedData matches the reply to that state and either sends the next
 * command or ends the operation. One operation runs at a time, described by operationInProgress_
 * and stateOfOperation_, and it ends through a reply, a timeout, a failed send or a reset. Slew
 * commands await no reply and bypass this sequence. The Astrophysics variant replaces only some of
 * the command texts.
 */
#include "telescope/MeadeTelescopeProtocol.h"

#include <cmath>
#include <cstdlib>

#include "telescope/ConnectionProtocol.h"
#include "telescope/MountTime.h"

namespace velmora {

namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

// Into [0, 360).
double wrap360(double degrees) {
  double a = std::fmod(degrees, 360.0);
  // fmod keeps the sign, so -30 stays -30 and becomes 330 here. A tiny negative angle can round to
  // exactly 360, which the callers' own remainder after rounding takes care of.
  return a < 0 ? a + 360.0 : a;
}

// |value| in units of 1/3600, rounded to the nearest.
long roundedSixtieths(double value) { return static_cast<long>(std::fabs(value) * 3600.0 + 0.5); }

// Sign, degrees and arc minutes: "%c%02d*%02d".
std::string signedDegreesMinutes(double degrees) {
  long s = roundedSixtieths(degrees);
  // The sign comes from the input and not from the whole degrees, so -0.5 gives "-00*30" and keeps
  // its minus. Seconds left over are dropped: -5.51 is 19836 seconds and gives "-05*30".
  return formatText("%c%02ld*%02ld", degrees < 0 ? '-' : '+', s / 3600, (s / 60) % 60);
}

}  // namespace

const char* Lx200StyleProtocol::stateName(int state) {
  switch (state) {
    case kGotoWaitsForSetTargetRaAcknowledge: return "GOTORADEC_WAITS_FOR_SET_GOTO_TARGET_RA_ACKNOWLEDGE";
    case kGotoWaitsForSetTargetDeAcknowledge: return "GOTORADEC_WAITS_FOR_SET_GOTO_TARGET_DE_ACKNOWLEDGE";
    case kGotoWaitsForGotoAcknowledge: return "GOTORADEC_WAITS_FOR_GOTO_ACKNOWLEDGE";
    case kIsTelescopeAnsweringRequestCheck: return "ISTELESCOPEANSWERING_REQUEST_CHECK";
    case kSetLatitudeWaitsForAcknowledge: return "SETLATITUDE_WAITS_FOR_GOTO_ACKNOWLEDGE";
    case kSetLongitudeWaitsForAcknowledge: return "SETLONGITUDE_WAITS_FOR_GOTO_ACKNOWLEDGE";
    case kSetTimeWaitsForAcknowledge: return "SETTIME_WAITS_FOR_GOTO_ACKNOWLEDGE";
    case kSetDateWaitsForAcknowledge: return "SETDATE_WAITS_FOR_GOTO_ACKNOWLEDGE";
    case kSetHoursToGMTWaitsForAcknowledge: return "SETHOURSTOGMT_WAITS_FOR_GOTO_ACKNOWLEDGE";
    default: return "NONE";
  }
}

// ---- Commands

std::string Lx200StyleProtocol::commandForSetGotoTargetRa(double ra) const {
  // An angle a hair under 360° rounds to 24 h, which is 0 h.
  long s = roundedSixtieths(wrap360(ra) / 15.0) % 86400;
  // The last field is tenths of a minute, six seconds each. 10.68 degrees is 0.712 hours or 2563
  // seconds, that is 42 minutes 43 seconds, and gives ":Sr00:42.7#".
  return formatText(":Sr%02ld:%02ld.%01ld#", s / 3600, (s / 60) % 60, (s % 60) / 6);
}

std::string Lx200StyleProtocol::commandForSetGotoTargetDe(double de) const {
  return ":Sd" + signedDegreesMinutes(de) + "#";
}

std::optional<std::string> Lx200StyleProtocol::commandForSetSlewRate(int rate) const {
  static const char* const commands[] = {":RS#", ":RM#", ":RG#", ":RC#"};
  // The rate is an index into the table; one outside 0 to 3 gives no command, and setSlewRate then
  // sends nothing and keeps its old rate.
  if (rate < 0 || rate > 3) return std::nullopt;
  return commands[rate];
}

std::optional<std::string> Lx200StyleProtocol::commandForStartSlewing(int direction) const {
  // Directions 0 to 3 mean north, south, east and west. The stop table below must keep the same
  // order, or a stop would name another direction than the start did.
  static const char* const commands[] = {":Mn#", ":Ms#", ":Me#", ":Mw#"};
  if (direction < 0 || direction > 3) return std::nullopt;
  return commands[direction];
}

std::optional<std::string> Lx200StyleProtocol::commandForStopSlewing(int direction) const {
  static const char* const commands[] = {":Qn#", ":Qs#", ":Qe#", ":Qw#"};
  if (direction < 0 || direction > 3) return std::nullopt;
  return commands[direction];
}

std::string Lx200StyleProtocol::commandForSettingsLatitude(double latitude) const {
  if (latitude > 180) latitude = 360 - latitude;
  return ":St" + signedDegreesMinutes(latitude) + "#";
}

std::string Lx200StyleProtocol::commandForSettingsLongitude(double eastLongitude) const {
  // The mounts count longitude westward from Greenwich, 0 to 360.
  long s = roundedSixtieths(wrap360(-eastLongitude));
  // Rounding can reach a full 360 degrees, which has to be sent as 000. An ordinary case: 13.4
  // east wraps to 346.6 west, which is 1247760 seconds and gives ":Sg346*36#".
  long degrees = (s / 3600) % 360;
  return formatText(":Sg%03ld*%02ld#", degrees, (s / 60) % 60);
}

std::string Lx200StyleProtocol::commandForSettingsPresentTime() const {
  // The clock is read when the command is built, which during a location exchange is only after
  // the longitude was accepted, so the time sent is not stale. Fractions of a second are dropped.
  DateComponents c = presentMountTime().local;
  return formatText(":SL%02d:%02d:%02d#", c.hour, c.minute, static_cast<int>(c.second));
}

std::string Lx200StyleProtocol::hoursToGMTCommand(const char* suffix) const {
  MountTime time = presentMountTime();
  int hours = time.standardHoursToGMT + (time.daylightSaving ? 1 : 0);
  // The sign is written apart from the absolute value, so the hours keep two digits: 5 gives "+05"
  // and -5 gives "-05". The suffix is the caller's ending for the command.
  return formatText(":SG%c%02d%s", hours < 0 ? '-' : '+', std::abs(hours), suffix);
}

std::string Lx200StyleProtocol::commandForSettingsPresentHoursToGMT() const { return hoursToGMTCommand(".0#"); }

std::string Lx200StyleProtocol::commandForSettingsPresentDate() const {
  DateComponents c = presentMountTime().local;
  // The year counts from 2000 to fill two digits: 9 March 2024 gives ":SC03/09/24#".
  return formatText(":SC%02d/%02d/%02d#", c.month, c.day, c.year - 2000);
}

std::optional<std::string> AstrophysicsTelescopeProtocol::commandForSetSlewRate(int rate) const {
  // The command numbers run against the rate: rate 0 sends ":RC3#" and rate 3 sends ":RC0#".
  static const char* const commands[] = {":RC3#", ":RC2#", ":RC1#", ":RC0#"};
  if (rate < 0 || rate > 3) return std::nullopt;
  return commands[rate];
}

std::string AstrophysicsTelescopeProtocol::commandForSetGotoTargetRa(double ra) const {
  long s = roundedSixtieths(wrap360(ra) / 15.0) % 86400;
  // Whole seconds in place of the base class's tenths of a minute: 10.68 degrees gives
  // ":Sr00:42:43#".
  return formatText(":Sr%02ld:%02ld:%02ld#", s / 3600, (s / 60) % 60, s % 60);
}

// ---- Operations

bool Lx200StyleProtocol::begin(int operation, int state, const char* selector) {
  // When the base class refuses the operation the awaited state stays as it was, so a running
  // exchange is not disturbed. Callers must return on false without sending.
  if (!TelescopeProtocol::begin(operation, selector)) return false;
  stateOfOperation_ = state;
  return true;
}

void Lx200StyleProtocol::finish() {
  // Clears only the operation and its state. The timeout and the reception buffer are left to the
  // caller, which has to deal with them separately.
  operationInProgress_ = 0;
  stateOfOperation_ = 0;
}

void Lx200StyleProtocol::resetOperationStates() {
  stopTimeout();
  finish();
}

void Lx200StyleProtocol::gotoRightAscension(float ra, float de, const std::string&, float) {
  if (!begin(kGotoRaDec, kGotoWaitsForSetTargetRaAcknowledge, "gotoRightAscension:GOTORADEC")) return;
  // Radians come in, while the command builders take degrees. Both values are stored because the
  // declination is sent only after the mount has accepted the right ascension.
  lastRequestedRa_ = static_cast<float>(ra * kDegreesPerRadian);
  lastRequestedDe_ = static_cast<float>(de * kDegreesPerRadian);
  step(kGotoWaitsForSetTargetRaAcknowledge, commandForSetGotoTargetRa(lastRequestedRa_));
}

void Lx200StyleProtocol::checkIfTelescopeIsAnswering() {
  if (!begin(kIsTelescopeAnswering, kIsTelescopeAnsweringRequestCheck,
             "checkIfTelescopeIsAnswering:ISTELESCOPEANSWERING"))
    return;
  logDebugMessage(formatText("%s:checkIfTelescopeIsAnswering:initiate ISTELESCOPEANSWERING", className()));
  step(kIsTelescopeAnsweringRequestCheck, commandForCheckIfTelescopeIsAnswering());
}

void Lx200StyleProtocol::setLongitudeLatitude(float longitude, float latitude) {
  // Runs a chain of five commands, each sent only after the one before was accepted: latitude,
  // longitude, time, hours to GMT, date. Unlike gotoRightAscension, the angles go to the builders
  // unconverted and so must already be in degrees.
  if (!begin(kSetLocation, kSetLatitudeWaitsForAcknowledge, "setLongitude:SETLOCATION")) return;
  lastRequestedLon_ = longitude;
  lastRequestedLat_ = latitude;
  logDebugMessage(formatText("%s:setLongitude:initiate SETLOCATION", className()));
  step(kSetLatitudeWaitsForAcknowledge, commandForSettingsLatitude(latitude));
}

void Lx200StyleProtocol::setSlewRate(int rate) {
  // A rate asked for during an exchange is dropped and not queued, and slewRate_ keeps its old
  // value.
  if (operationInProgress_ != 0) {
    logDebugMessage(
        formatText("%s:setSlewRate: skipped as operation %d is in progress", className(), operationInProgress_));
    return;
  }
  std::optional<std::string> command = commandForSetSlewRate(rate);
  if (!command) return;
  slewRate_ = rate;
  logDebugMessage(formatText("%s:setSlewRate:Command sent.", className()));
  sendCommandString(*command);
}

void Lx200StyleProtocol::startSlewing(int direction) {
  // A start during an exchange is dropped as well, so the mount will not begin to move later on
  // its own.
  if (operationInProgress_ != 0) {
    logDebugMessage(formatText("%s:startSlewing:STARTSLEWING skipped as operation %d is in progress", className(),
                               operationInProgress_));
    return;
  }
  std::optional<std::string> command = commandForStartSlewing(direction);
  if (!command) return;
  logDebugMessage(formatText("%s:startSlewing: command sent", className()));
  sendCommandData(std::vector<std::uint8_t>(command->begin(), command->end()));
}

void Lx200StyleProtocol::stopSlewing(int direction) {
  // Not refused during an exchange: a lost stop leaves the mount moving, and the
  // mount answers nothing that could disturb the exchange.
  std::optional<std::string> command = commandForStopSlewing(direction);
  if (!command) return;
  logDebugMessage(formatText("%s:stopSlewing:command sent", className()));
  sendCommandData(std::vector<std::uint8_t>(command->begin(), command->end()));
}

void Lx200StyleProtocol::stopSlewingAllDirections() {
  logDebugMessage(formatText("%s:stopSlewing (all directions):command sent", className()));
  // Sent whatever operation is in progress, as in stopSlewing.
  sendCommandString(":Q#");
}

// ---- Replies

void Lx200StyleProtocol::processReceivedData() {
  // This refers to the live buffer, which complete() empties, so a reply has to be judged before
  // complete() is called. Returning without complete() leaves the bytes and the timeout in place,
  // so an unfinished reply can still grow.
  const std::vector<std::uint8_t>& in = inData_;
  auto log = [this](const char* outcome) {
    // The message names the current state, so it has to be logged before finish() resets that
    // state.
    logDebugMessage(formatText("%s:processReceivedData:%s: %s", className(), stateName(stateOfOperation_), outcome));
  };
  auto complete = [this] {
    clearReceptionBuffer();
    stopTimeout();
  };
  if (operationInProgress_ == 0) {
    logDebugMessage(formatText("%s:processReceivedData:something is received, but nothing is awaited", className()));
    return;
  }
  int state = stateOfOperation_;
  switch (state) {
    case kGotoWaitsForSetTargetRaAcknowledge:
    case kGotoWaitsForSetTargetDeAcknowledge:
    case kSetLatitudeWaitsForAcknowledge:
    case kSetLongitudeWaitsForAcknowledge:
    case kSetTimeWaitsForAcknowledge:
    case kSetHoursToGMTWaitsForAcknowledge: {
      // One character, "1" for accepted; anything longer is of another form.
      if (in.size() != 1) return;
      bool accepted = in[0] == '1';
      complete();
      struct Next {
        int state;
        const char* accepted;
        const char* rejected;
      };
      Next next{};
      std::string command;
      // Chooses what follows the accepted step. With the right ascension awaited and "1" received,
      // a stored declination of 15.5 makes the next command ":Sd+15*30#" and the next awaited
      // state the declination's.
      switch (state) {
        case kGotoWaitsForSetTargetRaAcknowledge:
          next = {kGotoWaitsForSetTargetDeAcknowledge, "Accepted. Send target declination.", "Rejected."};
          if (accepted) command = commandForSetGotoTargetDe(lastRequestedDe_);
          break;
        case kGotoWaitsForSetTargetDeAcknowledge:
          next = {kGotoWaitsForGotoAcknowledge, "Accepted. Send GOTO Command", "Rejected."};
          // A fixed text, so it can be set without looking at the answer; after a refusal it is
          // not sent.
          command = ":MS#";
          break;
        case kSetLatitudeWaitsForAcknowledge:
          next = {kSetLongitudeWaitsForAcknowledge, "Latitude is sent. Sending Longitude",
                  "Latitude setting rejected."};
          if (accepted) command = commandForSettingsLongitude(lastRequestedLon_);
          break;
        case kSetLongitudeWaitsForAcknowledge:
          next = {kSetTimeWaitsForAcknowledge, "Longitude is sent. Sending Time", "Longitude setting rejected."};
          if (accepted) command = commandForSettingsPresentTime();
          break;
        case kSetTimeWaitsForAcknowledge:
          next = {kSetHoursToGMTWaitsForAcknowledge, "Time is sent. Sending Date", "Time setting rejected."};
          if (accepted) command = commandForSettingsPresentHoursToGMT();
          break;
        default:  // hours to GMT
          next = {kSetDateWaitsForAcknowledge, "Hours to GMT is sent. Sending Date", "Hours to GMT rejected."};
          if (accepted) command = commandForSettingsPresentDate();
          break;
      }
      // One refusal ends the whole operation, and the commands still to come in the chain are not
      // sent. The timeout was already stopped by complete().
      if (!accepted) {
        log(next.rejected);
        finish();
        return;
      }
      log(next.accepted);
      step(next.state, command);
      return;
    }
    case kGotoWaitsForGotoAcknowledge: {
      // "0": slewing; "1" or "2" and a text ending in "#": refused, with the reason.
      bool accepted = in.size() == 1 && in[0] == '0';
      // A lone "1" is only the start of a refusal, so waiting goes on until the closing "#"
      // arrives.
      bool rejected = in.size() >= 2 && (in[0] == '1' || in[0] == '2') && in.back() == '#';
      if (!accepted && !rejected) return;
      complete();
      log(accepted ? "Accepted. Goto command sent." : "Goto command sent rejected.");
      finish();
      return;
    }
    case kIsTelescopeAnsweringRequestCheck: {
      // Whatever ends in "#" counts as an answer; its content is not examined, since the check
      // only asks whether the mount replies.
      if (in.empty() || in.back() != '#') return;
      complete();
      log("acknowledge received. Telescope is answering.");
      finish();
      // Reported after finish(), so that a setSlewRate or startSlewing call made in response is
      // not skipped as colliding with this check.
      if (connection()) connection()->reportTelescopeHasConnected();
      return;
    }
    case kSetDateWaitsForAcknowledge: {
      // "0" refuses; "1", a status text and blank padding ending in " #" accepts.
      bool rejected = in.size() == 1 && in[0] == '0';
      // The length test makes a "#" within the first 40 bytes count as part of the text and not as
      // its end, and it also ensures that the last byte but one exists.
      bool accepted = in.size() > 40 && in[0] == '1' && in[in.size() - 2] == ' ' && in.back() == '#';
      if (!accepted && !rejected) return;
      complete();
      log(accepted ? "Date is sent." : "date setting rejected.");
      finish();
      return;
    }
    default: return;
  }
}

void Lx200StyleProtocol::handleTimeOut() {
  // Copied first, because finish() clears the state and the last line still has to know whether
  // the connection check was the one that timed out.
  int state = stateOfOperation_;
  if (operationInProgress_ == 0)
    logDebugMessage(formatText("%s:handleTimeOut:a timeout is received, but nothing is awaited.", className()));
  else
    logFailure("the mount did not answer in time", formatText("%s:handleTimeOut:%s", className(), stateName(state)));
  finish();
  telescopeIsMoving_ = false;
  clearReceptionBuffer();
  // Only the connection check tells the link about its timeout; the other operations just end with
  // a log entry.
  if (state == kIsTelescopeAnsweringRequestCheck && connection()) connection()->reportTelescopeCouldNotConnect();
}

void Lx200StyleProtocol::handleCommandNotSent() {
  if (operationInProgress_ == 0)
    logDebugMessage(formatText("%s:handleCommandNotSent: a timeout is received, but nothing is awaited", className()));
  else
    logFailure("a command could not be sent to the mount",
               formatText("%s:handleCommandNotSent:%s", className(), stateName(stateOfOperation_)));
  clearReceptionBuffer();
  // The failed command's timeout may still be running; left alone, it could fire with nothing
  // awaited or during a later operation.
  stopTimeout();
  finish();
  telescopeIsMoving_ = false;
  // Unlike a timeout, a failed send reports the telescope as stopped whichever operation was
  // running, even when none was.
  if (connection()) connection()->reportTelescopeHasStoppedMoving();
}

}  // namespace velmora
