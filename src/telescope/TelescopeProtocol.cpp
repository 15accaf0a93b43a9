/*
 * Holds what the mount command sets share: the factory, the reception buffer, the answer timer and
 * the debug texts. A command set calls begin to claim the single operation slot, then step for
 * each command; received bytes reach it through processReceivedData, and silence through
 * handleTimeOut. Nothing here sets operationInProgress_ back to 0, so a command set must do that
 * when its exchange ends, or begin refuses every later one.
 */
#include "telescope/TelescopeProtocol.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/foundation/DebugLog.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "telescope/ConnectionProtocol.h"
#include "telescope/MeadeTelescopeProtocol.h"
#include "telescope/NexStarTelescopeProtocol.h"
#include "telescope/TelescopeNames.h"

namespace velmora {

namespace {
// The order must match the cases of protocolWithIndex, and the length numberOfProtocols. The index
// is also what the settings store, so new entries belong at the end.
constexpr const char* kProtocolNames[] = {"NexStar",       "NexStar GPS",     "LX200",   "LX200 GPS",
                                          "Meade basic",   "Autostar",        "Synscan", "Astrophysics G",
                                          "Gemini (test)", "LittleFoot Photo"};
constexpr const char* kShouldDebugNotification = "TELESCOPE_SHOULD_DEBUG";
}  // namespace

std::string formatText(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // Longer texts are cut to 511 characters plus the terminating zero.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

std::string TelescopeProtocol::protocolNameForIndex(unsigned index) {
  return index < numberOfProtocols() ? kProtocolNames[index] : "Unknown";
}

std::unique_ptr<TelescopeProtocol> TelescopeProtocol::protocolWithIndex(unsigned index) {
  switch (index) {
    case 0: return std::make_unique<NexStarTelescopeProtocol>();
    case 1: return std::make_unique<NexStarGPSTelescopeProtocol>();
    case 2: return std::make_unique<LX200TelescopeProtocol>();
    case 3: return std::make_unique<LX200GPSTelescopeProtocol>();
    case 4: return std::make_unique<MeadeTelescopeProtocol>();
    case 5: return std::make_unique<AutoStarTelescopeProtocol>();
    case 6: return std::make_unique<SynScanTelescopeProtocol>();
    case 7: return std::make_unique<AstrophysicsTelescopeProtocol>();
    case 8: return std::make_unique<GeminiTelescopeProtocol>();
    case 9: return std::make_unique<LittleFootTelescopeProtocol>();
    default: return nullptr;
  }
}

const char* TelescopeProtocol::operationName(int operation) {
  switch (operation) {
    case kGotoRaDec: return "GOTORADEC";
    case kStopGoto: return "STOPGOTO";
    case kStartSlewing: return "STARTSLEWING";
    case kStopSlewing: return "STOPSLEWING";
    case kStopSlewingAllDirections: return "STOPSLEWINGALLDIRECTIONS";
    case kIsTelescopeAnswering: return "ISTELESCOPEANSWERING";
    case kSetLocation: return "SETLOCATION";
    default: return "none";
  }
}

TelescopeProtocol::TelescopeProtocol() {
  inData_.reserve(30);
  shouldDebug_ = SettingsManager::sharedManager().boolForKey(kConnectionManagerDebug);
  shouldDebugToken_ = NotificationCenter::defaultCenter().addObserver(
      kShouldDebugNotification, nullptr, [this](const Notification&) { telescopeControlShouldDebug(); });
}

// The timer's callback captures this, so it must not outlive the object.
TelescopeProtocol::~TelescopeProtocol() { stopTimeout(); }

void TelescopeProtocol::telescopeControlShouldDebug() {
  shouldDebug_ = SettingsManager::sharedManager().boolForKey(kConnectionManagerDebug);
}

void TelescopeProtocol::telescopeHasSentData(const std::uint8_t* bytes, std::size_t count) {
  inData_.insert(inData_.end(), bytes, bytes + count);
  if (inData_.size() > kReceptionLimit)
    inData_.erase(inData_.begin(), inData_.end() - static_cast<std::ptrdiff_t>(kReceptionLimit));
  // Called for each piece that arrives; a reply may be split over several, so the command set has
  // to cope with an incomplete one.
  processReceivedData();
}

void TelescopeProtocol::gotoRightAscension(float, float, const std::string&, float) {}

void TelescopeProtocol::setLongitudeLatitude(float, float) {}

void TelescopeProtocol::setPresentLocation() {
  GeolocationManager& place = GeolocationManager::sharedManager();
  setLongitudeLatitude(place.presentLocationLongitude(), place.presentLocationLatitude());
}

void TelescopeProtocol::sendCommandString(const std::string& command) {
  if (!connection_) return;
  if (!connection_->sendCommandString(command)) handleCommandNotSent();
}

void TelescopeProtocol::sendCommandData(const std::vector<std::uint8_t>& command) {
  if (!connection_) return;
  if (!connection_->sendCommandData(command)) handleCommandNotSent();
}

void TelescopeProtocol::startTimeout() {
  // Restarting gives each step its own full 5 seconds, not a share of one limit for the whole
  // exchange.
  stopTimeout();
  timeoutTimer_ = Timer::schedule(
      kAnswerTimeout, false, [this](Timer&) { timeoutAction(); }, RunLoop::main());
}

void TelescopeProtocol::stopTimeout() {
  if (timeoutTimer_) timeoutTimer_->invalidate();
  timeoutTimer_.reset();
}

bool TelescopeProtocol::answerTimeoutIsRunning() const { return timeoutTimer_ && timeoutTimer_->isValid(); }

void TelescopeProtocol::timeoutAction() {
  // The timer is dropped before the hook runs, so handleTimeOut sees none running and can start
  // another step. Clearing the buffer keeps half a reply from being read as part of the next one.
  timeoutTimer_.reset();
  clearReceptionBuffer();
  handleTimeOut();
}

void TelescopeProtocol::logDebugMessage(const std::string& text) const {
  if (!shouldDebug_) return;
  Value::Dictionary info;
  info["message"] = Value(text);
  NotificationCenter::defaultCenter().post(kTelescopeDebugMessage, this, Value(std::move(info)));
}

void TelescopeProtocol::logFailure(const std::string& plain, const std::string& trace) const {
  logLine("Telescope: %s", plain.c_str());
  // Which step of which exchange: for the developers and the telescope debug log.
  debugLine("%s", trace.c_str());
  // This one still depends on the debug setting; the two calls above do not.
  logDebugMessage(trace);
}

bool TelescopeProtocol::inDataEquals(const char* text) const {
  std::size_t n = std::strlen(text);
  // The whole buffer must match, length included: "1" does not match a buffer holding "1#".
  return inData_.size() == n && std::memcmp(inData_.data(), text, n) == 0;
}

bool TelescopeProtocol::begin(int operation, const char* selector) {
  if (operationInProgress_ != 0) {
    // A refused request changes nothing: the running operation keeps its state, buffer and timer.
    logDebugMessage(
        formatText("%s:%s skipped as operation %d is in progress", className(), selector, operationInProgress_));
    return false;
  }
  // Whatever arrived while nothing was awaited is no part of this exchange.
  clearReceptionBuffer();
  operationInProgress_ = operation;
  return true;
}

void TelescopeProtocol::step(int state, const std::string& command) {
  stateOfOperation_ = state;
  // State and timer are set before sending, because a refused command calls handleCommandNotSent
  // at once, inside the send. A timer started afterwards would run on for an operation that has
  // already ended. Without a connection nothing is sent, and the time-out ends the wait.
  startTimeout();
  sendCommandString(command);
}

}  // namespace velmora
