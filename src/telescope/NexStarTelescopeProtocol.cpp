/*
 * Drives a mount with short commands whose answers end in "#", one operation at a time. A public
 * call claims the operation slot and sends the first command; processReceivedData() recognises the
 * answer expected in the current state and sends the next command, until finish() frees the slot.
 * Stops asked for while the slot is taken are queued and sent from finish(). A goto keeps its slot
 * while a one-shot timer polls the mount until the movement ends. A timeout or a command that
 * cannot be sent ends the operation from whatever state it is in.
 */
#include "telescope/NexStarTelescopeProtocol.h"

#include <cmath>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"
#include "telescope/ConnectionProtocol.h"
#include "telescope/MountTime.h"

namespace velmora {

namespace {

constexpr double kNexStarDegreesPerRadian = 180.0 / M_PI;

// Folds an angle into one turn. fmod keeps the sign of its input, so a negative remainder gets a
// turn added: -90 becomes 270, and 360 becomes 0.
double nexStarWrap360(double degrees) {
  double a = std::fmod(degrees, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Motor rates of the pass-through slew packet by slew-rate code, in quarter arc
// seconds per second.
constexpr int kSlewRateValues[] = {48000, 8000, 1920, 120};

// Accepts either letter case; -1 marks any other character, which makes parsePosition() reject the
// reply.
int hexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Degrees, arc minutes and arc seconds of |angle|, rounded to the arc second.
void degreesMinutesSeconds(double angle, std::uint8_t* out) {
  // Rounding to whole seconds before splitting lets the carry run through: 9.99999 degrees becomes
  // 36000 seconds, hence 10, 0, 0 and never 60 seconds. The sign is lost here, so the caller sends
  // it in a byte of its own.
  long s = static_cast<long>(std::fabs(angle) * 3600.0 + 0.5);
  out[0] = static_cast<std::uint8_t>(s / 3600);
  out[1] = static_cast<std::uint8_t>((s / 60) % 60);
  out[2] = static_cast<std::uint8_t>(s % 60);
}

}  // namespace

// Gives the text used in the logs; 0 and unlisted values come out as NONE.
const char* NexStarTelescopeProtocol::stateName(int state) {
  switch (state) {
    case kGotoWaitsForIsGotoInProgress: return "GOTORADEC_WAITS_FOR_ISGOTOINPROGRESS";
    case kGotoWaitsForPreviousGotoStop: return "GOTORADEC_WAITS_FOR_PREVIOUS_GOTO_STOP";
    case kGotoWaitsForGotoAcknowledge: return "GOTORADEC_WAITS_FOR_GOTO_ACKNOWLEDGE";
    case kGotoWaitsForGotoCheck: return "GOTORADEC_WAITS_FOR_GOTO_CHECK";
    case kGotoStartGotoCheckLoop: return "GOTORADEC_START_GOTO_CHECK_LOOP";
    case kGotoRequestFinalPosition: return "GOTORADEC_REQUEST_FINAL_POSITION";
    case kStopGotoRequestGotoStop: return "STOPGOTO_REQUEST_GOTO_STOP";
    case kStopGotoRequestFinalPosition: return "STOPGOTO_REQUEST_FINAL_POSITION";
    case kStartSlewingRequestSlew: return "STARTSLEWING_REQUEST_SLEW";
    case kStopSlewingRequestStop: return "STOPSLEWING_REQUEST_STOP";
    case kIsTelescopeAnsweringRequestCheck: return "ISTELESCOPEANSWERING_REQUEST_CHECK";
    case kStopSlewingRequestStopNorth: return "STOPSLEWING_REQUEST_STOP_NORTH";
    case kStopSlewingRequestStopEast: return "STOPSLEWING_REQUEST_STOP_EAST";
    case kSetLocationWaitsForLocationAcknowledge: return "SETLOCATION_WAITS_FOR_LOCATION_ACKNOWLEDGE";
    case kSetLocationWaitsForTimeAcknowledge: return "SETLOCATION_WAITS_FOR_TIME_ACKNOWLEDGE";
    default: return "NONE";
  }
}

// The timer's callback captures this object, so it must be invalidated before the object goes
// away.
NexStarTelescopeProtocol::~NexStarTelescopeProtocol() { stopGotoCheckLoop(); }

// ---- Commands

std::string NexStarTelescopeProtocol::commandForGotoRightAscension(double ra, double de) {
  // A full turn is 65536 steps, written as four hex digits, and a negative declination is sent as
  // its positive equivalent: 180 and -90 give "R8000,C000". The mask keeps four digits even if the
  // wrap rounds up to exactly 360.
  auto turns = [](double degrees) { return static_cast<unsigned>(nexStarWrap360(degrees) / 360.0 * 65536.0) & 0xFFFF; };
  return formatText("R%04X,%04X", turns(ra), turns(de));
}

// Starts from the stop packet of the same direction and fills in its rate bytes, so axis and sense
// are chosen in one place.
std::vector<std::uint8_t> NexStarTelescopeProtocol::commandForStartSlewing(int direction) const {
  std::vector<std::uint8_t> packet = commandForStopSlewing(direction);
  // A slew-rate code outside 0 to 3 falls back to code 1, which keeps the index inside the table.
  int rate = kSlewRateValues[slewRate_ >= 0 && slewRate_ <= 3 ? slewRate_ : 1];
  // High byte first: 8000 is 0x1F40 and goes out as 0x1F, 0x40.
  packet[4] = static_cast<std::uint8_t>(rate >> 8);
  packet[5] = static_cast<std::uint8_t>(rate & 0xFF);
  return packet;
}

// A stop is a slew packet with rate zero. Directions 0 and 1 share the declination axis, 2 and 3
// the right ascension axis, and the parity picks the sense. The slewing methods check the range
// beforehand, as a value outside it would still select an axis here.
std::vector<std::uint8_t> NexStarTelescopeProtocol::commandForStopSlewing(int direction) {
  std::uint8_t axis = direction <= 1 ? 17 : 16;  // declination, right ascension
  std::uint8_t sense = direction == 0 || direction == 2 ? 6 : 7;
  return {'P', 3, axis, sense, 0, 0, 0, 0};
}

std::vector<std::uint8_t> NexStarTelescopeProtocol::commandForSettingsLongitudeLatitude(double longitude,
                                                                                        double latitude) {
  if (latitude > 180) latitude = 360 - latitude;
  std::vector<std::uint8_t> packet(9, 0);
  packet[0] = 'W';
  degreesMinutesSeconds(latitude, &packet[1]);
  // The three bytes before this one hold only the magnitude, so the sign goes separately: a
  // latitude of -33.5 gives 33, 30, 0, 1. The longitude below follows the same layout.
  packet[4] = latitude < 0 ? 1 : 0;
  degreesMinutesSeconds(longitude, &packet[5]);
  packet[8] = longitude < 0 ? 1 : 0;
  return packet;
}

// The offset travels as a signed byte in two's complement, so -5 hours goes out as 251, and the
// year as its distance from 2000. Daylight saving is not part of the offset and has the last byte
// to itself.
std::vector<std::uint8_t> NexStarTelescopeProtocol::commandForSettingsPresentTimeAndDate() {
  MountTime time = presentMountTime();
  const DateComponents& c = time.local;
  return {'H',
          static_cast<std::uint8_t>(c.hour),
          static_cast<std::uint8_t>(c.minute),
          static_cast<std::uint8_t>(static_cast<int>(c.second)),
          static_cast<std::uint8_t>(c.month),
          static_cast<std::uint8_t>(c.day),
          static_cast<std::uint8_t>((c.year - 2000) & 0xFF),
          static_cast<std::uint8_t>(static_cast<std::int8_t>(time.standardHoursToGMT)),
          static_cast<std::uint8_t>(time.daylightSaving ? 1 : 0)};
}

// ---- Operations

void NexStarTelescopeProtocol::sendBytes(int state, const std::vector<std::uint8_t>& command) {
  // State and timeout are set before sending, so whatever the send leads to already finds the new
  // state.
  stateOfOperation_ = state;
  startTimeout();
  sendCommandData(command);
}

// The slot must be free before a queued stop is run, or stopSlewing() would merely queue it again.
// After this call another operation may therefore already be in progress.
void NexStarTelescopeProtocol::finish() {
  operationInProgress_ = 0;
  stateOfOperation_ = 0;
  runPendingStop();
}

// Starts one queued stop at most; the others follow when that stop's own finish() comes back here.
// A queued stop in all directions covers the single ones, so they are dropped. With directions 1
// and 3 queued, 1 goes out now and 3 after its acknowledgement.
void NexStarTelescopeProtocol::runPendingStop() {
  if (pendingStopAll_) {
    pendingStopAll_ = false;
    pendingStops_ = 0;
    stopSlewingAllDirections();
    return;
  }
  for (int direction = 0; direction < 4; ++direction) {
    if (pendingStops_ & (1u << direction)) {
      // Cleared before sending, or the same stop would go out again at the next finish().
      pendingStops_ &= ~(1u << direction);
      stopSlewing(direction);
      return;
    }
  }
}

// Drops the running operation and the queued stops without sending a command or reporting to the
// connection.
void NexStarTelescopeProtocol::resetOperationStates() {
  stopTimeout();
  stopGotoCheckLoop();
  pendingStopAll_ = false;
  pendingStops_ = 0;
  operationInProgress_ = 0;
  stateOfOperation_ = 0;
}

// Takes radians and stores degrees, the unit of the command builder and of the final log. The
// target is not sent yet: "L" first asks whether an earlier goto is running, since that one has to
// be stopped before. A call made during another operation is dropped, not queued.
void NexStarTelescopeProtocol::gotoRightAscension(float ra, float de, const std::string&, float) {
  if (!begin(kGotoRaDec, "gotoRightAscension:GOTORADEC")) return;
  lastRequestedRa_ = static_cast<float>(ra * kNexStarDegreesPerRadian);
  lastRequestedDe_ = static_cast<float>(de * kNexStarDegreesPerRadian);
  step(kGotoWaitsForIsGotoInProgress, "L");
}

// May break into a running operation, but only into a goto, whose slot it takes over directly
// instead of through begin(). The goto's check timer and buffered bytes are discarded first, so
// that they do not disturb the wait for the answer to "M". With nothing running, the stop is sent
// all the same.
void NexStarTelescopeProtocol::stopGoto() {
  if (operationInProgress_ != 0 && operationInProgress_ != kGotoRaDec) {
    logDebugMessage(
        formatText("%s:stopGoto:STOPGOTO skipped as operation %d is in progress", className(), operationInProgress_));
    return;
  }
  logDebugMessage(formatText("%s:stopGoto:initiate STOPGOTO", className()));
  stopGotoCheckLoop();
  clearReceptionBuffer();
  operationInProgress_ = kStopGoto;
  step(kStopGotoRequestGotoStop, "M");
}

void NexStarTelescopeProtocol::startSlewing(int direction) {
  if (direction < 0 || direction > 3) return;
  if (!begin(kStartSlewing, "startSlewing:STARTSLEWING")) return;
  logDebugMessage(formatText("%s:startSlewing:initiate STARTSLEWING", className()));
  sendBytes(kStartSlewingRequestSlew, commandForStartSlewing(direction));
}

// Waiting directions are kept as bits, so asking twice for the same stop while busy sends it once.
void NexStarTelescopeProtocol::stopSlewing(int direction) {
  if (direction < 0 || direction > 3) return;
  if (operationInProgress_ != 0) {
    // Sent when the running exchange ends: a lost stop leaves the mount moving.
    pendingStops_ |= 1u << direction;
    logDebugMessage(formatText("%s:stopSlewing: STOPSLEWING delayed as operation %d is in progress", className(),
                               operationInProgress_));
    return;
  }
  // The slot was found free above, so the result of begin() needs no test.
  begin(kStopSlewing, "stopSlewing: STOPSLEWING");
  logDebugMessage(formatText("%s:stopSlewing:initiate STOPSLEWING", className()));
  sendBytes(kStopSlewingRequestStop, commandForStopSlewing(direction));
}

void NexStarTelescopeProtocol::stopSlewingAllDirections() {
  if (operationInProgress_ != 0) {
    pendingStopAll_ = true;
    logDebugMessage(formatText("%s:stopSlewing: STOPSLEWINGALLDIRECTIONS delayed as operation %d is in progress",
                               className(), operationInProgress_));
    return;
  }
  begin(kStopSlewingAllDirections, "stopSlewing: STOPSLEWINGALLDIRECTIONS");
  logDebugMessage(formatText("%s:stopSlewing:initiate STOPSLEWINGALLDIRECTIONS", className()));
  // One packet per axis: direction 0 stops declination here, and direction 2 stops right ascension
  // once this packet is acknowledged.
  sendBytes(kStopSlewingRequestStopNorth, commandForStopSlewing(0));
}

void NexStarTelescopeProtocol::checkIfTelescopeIsAnswering() {
  if (!begin(kIsTelescopeAnswering, "checkIfTelescopeIsAnswering:ISTELESCOPEANSWERING")) return;
  logDebugMessage(formatText("%s:checkIfTelescopeIsAnswering:initiate ISTELESCOPEANSWERING", className()));
  step(kIsTelescopeAnsweringRequestCheck, "Ka");
}

// Sends only the location; its acknowledgement makes processReceivedData() send time and date, so
// one call sets both.
void NexStarTelescopeProtocol::setLongitudeLatitude(float longitude, float latitude) {
  if (!begin(kSetLocation, "setLongitude:SETLOCATION")) return;
  logDebugMessage(formatText("%s:setLongitude:initiate SETLOCATION", className()));
  sendBytes(kSetLocationWaitsForLocationAcknowledge, commandForSettingsLongitudeLatitude(longitude, latitude));
}

// ---- Goto check loop

void NexStarTelescopeProtocol::startGotoCheckLoop() {
  // The timer fires once and is armed again only after the mount has answered the last poll, so
  // polls cannot pile up. Cancelling the old timer first keeps a single one alive.
  stopGotoCheckLoop();
  gotoCheckLoopTimer_ = Timer::schedule(
      kGotoCheckInterval, false, [this](Timer&) { gotoCheckLoopAction(); }, RunLoop::main());
}

void NexStarTelescopeProtocol::stopGotoCheckLoop() {
  if (gotoCheckLoopTimer_) gotoCheckLoopTimer_->invalidate();
  gotoCheckLoopTimer_.reset();
}

// True only between polls: the timer is reset when it fires, so this is false while the answer to
// "L" is awaited, although the goto goes on.
bool NexStarTelescopeProtocol::gotoCheckLoopIsRunning() const {
  return gotoCheckLoopTimer_ && gotoCheckLoopTimer_->isValid();
}

// Polls only if the goto still holds the slot and is waiting for its next check. Without these
// tests a late timer would overwrite the state of another exchange.
void NexStarTelescopeProtocol::gotoCheckLoopAction() {
  gotoCheckLoopTimer_.reset();
  if (operationInProgress_ != kGotoRaDec) {
    logDebugMessage(formatText("%s:gotoCheckLoopAction: operationInProgress is not GOTORADEC but %d", className(),
                               operationInProgress_));
    return;
  }
  if (stateOfOperation_ != kGotoStartGotoCheckLoop) {
    logDebugMessage(
        formatText("%s:gotoCheckLoopAction:operationInProgress is  GOTORADEC but stateOfOperation is "
                   "not GOTORADEC_START_GOTO_CHECK_LOOP but %d",
                   className(), stateOfOperation_));
    return;
  }
  logDebugMessage(formatText(
      "%s:gotoCheckLoopAction:GOTORADEC:GOTORADEC_START_GOTO_CHECK_LOOP: checking for goto state", className()));
  clearReceptionBuffer();
  step(kGotoWaitsForGotoCheck, "L");
}

// ---- Replies

void NexStarTelescopeProtocol::logState(const char* text) const {
  // Names the current state, so it has to be called before finish() clears it.
  logDebugMessage(formatText("%s:processReceivedData:%s: %s", className(), stateName(stateOfOperation_), text));
}

// Reads "XXXX,XXXX#", the reverse of the goto command: "8000,C000#" gives 180 and 270 degrees.
// Declination is left as a full-turn angle, so -90 reads as 270. On a short or malformed reply it
// returns false and leaves both outputs untouched.
bool NexStarTelescopeProtocol::parsePosition(double* ra, double* de) const {
  const std::vector<std::uint8_t>& in = inData_;
  if (in.size() < 10 || in[4] != ',' || in[9] != '#') return false;
  unsigned values[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 4; ++i) {
      // The step of 5 skips four digits and the comma, so the second number starts at index 5.
      int d = hexDigit(in[k * 5 + i]);
      if (d < 0) return false;
      values[k] = values[k] * 16 + static_cast<unsigned>(d);
    }
  }
  *ra = values[0] / 65536.0 * 360.0;
  *de = values[1] / 65536.0 * 360.0;
  return true;
}

// An answer that is incomplete or not the expected one returns with buffer and timeout left as
// they are: later bytes can still complete it, and otherwise handleTimeOut() ends the operation.
void NexStarTelescopeProtocol::processReceivedData() {
  const std::vector<std::uint8_t>& in = inData_;
  if (operationInProgress_ == 0) {
    logDebugMessage(formatText("%s:processReceivedData:something is received, but nothing is awaited", className()));
    return;
  }
  auto complete = [this] {
    clearReceptionBuffer();
    stopTimeout();
  };
  bool hashAcknowledge = !in.empty() && in[0] == '#';
  switch (stateOfOperation_) {
    case kGotoWaitsForIsGotoInProgress:
    case kGotoWaitsForGotoCheck: {
      if (in.size() < 2 || in[1] != '#') return;
      // Read before complete(), because in refers to inData_, which complete() clears.
      bool running = in[0] == '1';
      complete();
      if (stateOfOperation_ == kGotoWaitsForIsGotoInProgress) {
        if (running) {
          logState("a previous GOTO is ongoing. Kill it");
          stopGotoCheckLoop();
          step(kGotoWaitsForPreviousGotoStop, "M");
        } else {
          step(kGotoWaitsForGotoAcknowledge, commandForGotoRightAscension(lastRequestedRa_, lastRequestedDe_));
        }
      } else if (running) {
        logState("GotoCheck received. Goto Still active. Launch the check again.");
        // gotoCheckLoopAction() polls only in this state, so it is restored before the timer is
        // armed.
        stateOfOperation_ = kGotoStartGotoCheckLoop;
        startGotoCheckLoop();
      } else {
        logState("GotoCheck received. Goto is finished. Get the final position.");
        telescopeIsMoving_ = false;
        if (connection()) connection()->reportTelescopeHasStoppedMoving();
        step(kGotoRequestFinalPosition, "E");
      }
      return;
    }
    case kGotoWaitsForPreviousGotoStop: {
      // The running goto is stopped: the requested one goes out now.
      if (!hashAcknowledge) return;
      complete();
      logState("acknowledge received. Previous goto is stopped. Send the target.");
      step(kGotoWaitsForGotoAcknowledge, commandForGotoRightAscension(lastRequestedRa_, lastRequestedDe_));
      return;
    }
    case kGotoWaitsForGotoAcknowledge: {
      if (!hashAcknowledge) return;
      complete();
      logState("acknowledge received. Starts the goto check loop.");
      telescopeIsMoving_ = true;
      stateOfOperation_ = kGotoStartGotoCheckLoop;
      if (connection()) connection()->reportTelescopeHasStartedMoving();
      // The report may lead a listener to call stopGoto() or reset the operation, so the loop
      // starts only if the goto still holds both slot and state.
      if (operationInProgress_ == kGotoRaDec && stateOfOperation_ == kGotoStartGotoCheckLoop) startGotoCheckLoop();
      return;
    }
    case kGotoRequestFinalPosition:
    case kStopGotoRequestFinalPosition: {
      double ra = 0, de = 0;
      if (!parsePosition(&ra, &de)) return;
      complete();
      // The mount's reply covers a full turn, so the requested angles are folded alike before they
      // are compared: -10 is compared as 350.
      double requestedRa = nexStarWrap360(lastRequestedRa_), requestedDe = nexStarWrap360(lastRequestedDe_);
      logState(
          formatText("ra=%f (%f) de=%f (%f). Goto terminated", ra, ra - requestedRa, de, de - requestedDe).c_str());
      finish();
      return;
    }
    case kStopGotoRequestGotoStop: {
      if (!hashAcknowledge) return;
      complete();
      logState("acknowledge received. Goto is stopped.");
      stopGotoCheckLoop();
      telescopeIsMoving_ = false;
      if (connection()) connection()->reportTelescopeHasStoppedMoving();
      step(kStopGotoRequestFinalPosition, "E");
      return;
    }
    case kStartSlewingRequestSlew:
    case kStopSlewingRequestStop:
    case kStopSlewingRequestStopEast:
    case kSetLocationWaitsForTimeAcknowledge: {
      if (!hashAcknowledge) return;
      complete();
      static const auto text = [](int state) {
        switch (state) {
          case kStartSlewingRequestSlew: return "acknowledge received. Telescope is slewing.";
          case kStopSlewingRequestStop: return "acknowledge received. Telescope is no more slewing.";
          case kStopSlewingRequestStopEast:
            return "acknowledge received. Telescope is no more in right ascensions. All slews stopped.";
          default: return "acknowledge received. Time is set";
        }
      };
      logState(text(stateOfOperation_));
      finish();
      return;
    }
    case kStopSlewingRequestStopNorth: {
      if (!hashAcknowledge) return;
      complete();
      logState("acknowledge received. Telescope is no more in declination.");
      sendBytes(kStopSlewingRequestStopEast, commandForStopSlewing(2));
      return;
    }
    case kSetLocationWaitsForLocationAcknowledge: {
      if (!hashAcknowledge) return;
      complete();
      logState("acknowledge received. Location is set. Sending time.");
      sendBytes(kSetLocationWaitsForTimeAcknowledge, commandForSettingsPresentTimeAndDate());
      return;
    }
    case kIsTelescopeAnsweringRequestCheck: {
      // One "a" or more, then "#".
      std::size_t hash = 0;
      while (hash < in.size() && in[hash] == 'a') ++hash;
      // Both "a#" and "aa#" pass, while a bare "#" or an "a" without its end keeps waiting.
      if (hash == 0 || hash >= in.size() || in[hash] != '#') return;
      complete();
      logState("acknowledge received. Telescope is answering.");
      // The slot is freed before the report, so a listener can start the next operation at once,
      // unless a queued stop has just taken it.
      finish();
      if (connection()) connection()->reportTelescopeHasConnected();
      return;
    }
    default: return;
  }
}

void NexStarTelescopeProtocol::handleTimeOut() {
  // Kept in a local because finish() clears the state.
  int state = stateOfOperation_;
  if (operationInProgress_ == 0)
    logDebugMessage(formatText("%s:handleTimeOut:a timeout is received, but nothing is awaited.", className()));
  else
    logFailure("the mount did not answer in time", formatText("%s:handleTimeOut:%s", className(), stateName(state)));
  telescopeIsMoving_ = false;
  clearReceptionBuffer();
  stopGotoCheckLoop();
  if (state == kIsTelescopeAnsweringRequestCheck) {
    // Freed before the report, so a listener can start another check from within it.
    operationInProgress_ = 0;
    stateOfOperation_ = 0;
    if (connection()) connection()->reportTelescopeCouldNotConnect();
    return;
  }
  // A queued stop is still tried after a missed answer, as the mount may be moving.
  finish();
}

void NexStarTelescopeProtocol::handleCommandNotSent() {
  if (operationInProgress_ == 0)
    logDebugMessage(formatText("%s:handleCommandNotSent: a timeout is received, but nothing is awaited", className()));
  else
    logFailure("a command could not be sent to the mount",
               formatText("%s:handleCommandNotSent:%s", className(), stateName(stateOfOperation_)));
  clearReceptionBuffer();
  stopTimeout();
  stopGotoCheckLoop();
  // The link refused the command: pending stops cannot go either.
  pendingStopAll_ = false;
  pendingStops_ = 0;
  // Cleared by hand, not through finish(), as nothing more is to be sent.
  operationInProgress_ = 0;
  stateOfOperation_ = 0;
  telescopeIsMoving_ = false;
  // Comes last, when the slot is already free, and is sent even if no goto was running.
  if (connection()) connection()->reportTelescopeHasStoppedMoving();
}

}  // namespace velmora
