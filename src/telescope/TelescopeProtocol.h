#pragma once
// The base of every mount command protocol.
//
// Contents
//   TelescopeProtocol::numberOfProtocols / protocolNameForIndex / protocolWithIndex
//                                   the ten protocols of the list, by factory index
//   index, canStopGoto, canSetPositionAndTime, telescopeIsMoving, slewRate
//   operations                      goto, slews, stops, mount check, site and time: hooks
//                                   that the command sets fill
//   telescopeHasSentData            the link hands over received bytes
//   setConnection                   the link that carries the protocol (not owned)
//
// A protocol turns the telescope operations into the commands of one command set
// and runs each request and its answer as a small state machine: it never touches a
// socket. Commands go to its connection; bytes come back through
// telescopeHasSentData, which appends them to the reception buffer and lets the
// command set look for a complete reply. One operation runs at a time; a reply not
// complete 5.0 s after the last command ends it (handleTimeOut). Angles: a goto
// takes radians; sites are degrees, latitude north and longitude east positive.
// Slew directions 0 north, 1 south, 2 east, 3 west; slew rates 0 fast, 1 medium,
// 2 slow, 3 tracking.
//
// Main thread only: the timers run on the main run loop.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace velmora {

class ConnectionProtocol;
class Timer;

class TelescopeProtocol {
 public:
  // Operation codes, shared by the command sets.
  enum Operation {
    kNone = 0,
    kGotoRaDec = 1,
    kStopGoto = 2,
    kStartSlewing = 5,
    kStopSlewing = 6,
    kStopSlewingAllDirections = 7,
    kIsTelescopeAnswering = 8,
    kSetLocation = 9,
  };
  static constexpr double kAnswerTimeout = 5.0;  // seconds
  // The reception buffer never holds more than this: a mount that keeps talking
  // while nothing listens cannot make it grow without end.
  static constexpr std::size_t kReceptionLimit = 256;

  static unsigned numberOfProtocols() { return 10; }
  // The display name of the list entry; "Unknown" past the list.
  static std::string protocolNameForIndex(unsigned index);
  // A new protocol of that list entry; nullptr past the list.
  static std::unique_ptr<TelescopeProtocol> protocolWithIndex(unsigned index);
  // The name of an operation code, as the debug texts print it.
  static const char* operationName(int operation);

  TelescopeProtocol();
  virtual ~TelescopeProtocol();
  TelescopeProtocol(const TelescopeProtocol&) = delete;
  TelescopeProtocol& operator=(const TelescopeProtocol&) = delete;

  virtual int index() const { return 0; }
  // The class name that starts each debug text.
  virtual const char* className() const { return "TelescopeProtocol"; }
  bool telescopeIsMoving() const { return telescopeIsMoving_; }
  virtual bool canStopGoto() const { return false; }
  virtual bool canSetPositionAndTime() const { return false; }
  int slewRate() const { return slewRate_; }
  int operationInProgress() const { return operationInProgress_; }
  int stateOfOperation() const { return stateOfOperation_; }

  // Abandons the running operation without a word (the link is gone).
  virtual void resetOperationStates() {}
  // Re-reads ConnectionManagerDebug.
  void telescopeControlShouldDebug();

  void telescopeHasSentData(const std::uint8_t* bytes, std::size_t count);
  void telescopeHasSentData(const std::string& bytes) {
    telescopeHasSentData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  const std::vector<std::uint8_t>& receptionBuffer() const { return inData_; }
  void clearReceptionBuffer() { inData_.clear(); }

  // Right ascension and declination in radians; the name and magnification are for
  // links that show them.
  virtual void gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower);
  virtual void requestEquatorialPosition() {}
  virtual void setSlewRate(int rate) { static_cast<void>(rate); }
  virtual void stopGoto() {}
  virtual void isGotoInProgress() {}
  virtual void requestTelescopeStatus() {}
  virtual void startSlewing(int direction) { static_cast<void>(direction); }
  virtual void stopSlewing(int direction) { static_cast<void>(direction); }
  virtual void stopSlewingAllDirections() {}
  virtual void checkIfTelescopeIsAnswering() {}
  // Degrees: longitude east positive, latitude north positive.
  virtual void setLongitudeLatitude(float longitude, float latitude);
  // The present site of the geolocation manager.
  void setPresentLocation();

  // The failed write of a command ends the running operation.
  virtual void handleCommandNotSent() {}

  ConnectionProtocol* connection() const { return connection_; }
  void setConnection(ConnectionProtocol* connection) { connection_ = connection; }
  bool answerTimeoutIsRunning() const;
  void stopTimeout();

 protected:
  virtual void processReceivedData() {}
  virtual void handleTimeOut() {}

  // Without a connection nothing happens; a command the link refuses ends the
  // operation through handleCommandNotSent.
  void sendCommandString(const std::string& command);
  void sendCommandData(const std::vector<std::uint8_t>& command);
  void startTimeout();
  void logDebugMessage(const std::string& text) const;
  // A failure worth the program's log whatever the debug setting (time-outs): `plain`
  // says what happened in the user's words; `trace` (the exchange and its step) goes to
  // the developers' traces and the telescope debug log.
  void logFailure(const std::string& plain, const std::string& trace) const;
  bool inDataEquals(const char* text) const;
  // Starts an operation unless one runs (then only logs, under `selector`).
  bool begin(int operation, const char* selector);
  // Enters `state`, starts the answer timer and sends the command.
  void step(int state, const std::string& command);

  int slewRate_ = 1;
  bool telescopeIsMoving_ = false;
  bool shouldDebug_ = false;
  std::vector<std::uint8_t> inData_;
  int operationInProgress_ = 0;
  int stateOfOperation_ = 0;

 private:
  void timeoutAction();
  ConnectionProtocol* connection_ = nullptr;
  std::shared_ptr<Timer> timeoutTimer_;
  ObserverToken shouldDebugToken_;
};

// "%d"-free formatting of the debug texts.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace velmora
