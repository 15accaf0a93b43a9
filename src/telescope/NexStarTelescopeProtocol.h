#pragma once
// The NexStar hand-controller command set ("NexStar", "NexStar GPS", "Autostar",
// "Synscan").
//
// ASCII commands with hexadecimal arguments, binary "P" pass-through packets for the
// motors and binary "W" and "H" packets for site and time, each answered by a reply
// ending in "#". A goto asks first whether one runs ("L"), stops it ("M") if so, sends
// the target ("R"), then asks "L" every 2.0 s until the mount reports it done and
// reads the final position ("E"). A stop asked while another exchange runs is sent
// as soon as that exchange ends, so that no stop is lost.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "telescope/TelescopeProtocol.h"

namespace velmora {

class NexStarTelescopeProtocol : public TelescopeProtocol {
 public:
  enum State {
    kGotoWaitsForIsGotoInProgress = 1,
    kGotoWaitsForPreviousGotoStop = 2,
    kGotoWaitsForGotoAcknowledge = 3,
    kGotoWaitsForGotoCheck = 4,
    kGotoStartGotoCheckLoop = 5,
    kGotoRequestFinalPosition = 6,
    kStopGotoRequestGotoStop = 7,
    kStopGotoRequestFinalPosition = 8,
    kStartSlewingRequestSlew = 9,
    kStopSlewingRequestStop = 10,
    kIsTelescopeAnsweringRequestCheck = 11,
    kStopSlewingRequestStopNorth = 12,
    kStopSlewingRequestStopEast = 13,
    kSetLocationWaitsForLocationAcknowledge = 14,
    kSetLocationWaitsForTimeAcknowledge = 15,
  };
  static constexpr double kGotoCheckInterval = 2.0;  // seconds
  static const char* stateName(int state);

  NexStarTelescopeProtocol() = default;
  ~NexStarTelescopeProtocol() override;

  int index() const override { return 0; }
  const char* className() const override { return "NexStarTelescopeProtocol"; }
  bool canSetPositionAndTime() const override { return true; }
  void resetOperationStates() override;

  void gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower) override;
  void stopGoto() override;
  void setSlewRate(int rate) override { slewRate_ = rate; }
  void startSlewing(int direction) override;
  void stopSlewing(int direction) override;
  void stopSlewingAllDirections() override;
  void checkIfTelescopeIsAnswering() override;
  void setLongitudeLatitude(float longitude, float latitude) override;
  void handleCommandNotSent() override;

  // Command builders (angles in degrees).
  static std::string commandForGotoRightAscension(double ra, double de);
  std::vector<std::uint8_t> commandForStartSlewing(int direction) const;
  static std::vector<std::uint8_t> commandForStopSlewing(int direction);
  static std::vector<std::uint8_t> commandForSettingsLongitudeLatitude(double longitude, double latitude);
  static std::vector<std::uint8_t> commandForSettingsPresentTimeAndDate();

  bool gotoCheckLoopIsRunning() const;

 protected:
  void processReceivedData() override;
  void handleTimeOut() override;

 private:
  void sendBytes(int state, const std::vector<std::uint8_t>& command);
  void finish();
  void startGotoCheckLoop();
  void stopGotoCheckLoop();
  void gotoCheckLoopAction();
  void logState(const char* text) const;
  void runPendingStop();
  bool parsePosition(double* ra, double* de) const;

  float lastRequestedRa_ = 0, lastRequestedDe_ = 0;  // degrees
  std::shared_ptr<Timer> gotoCheckLoopTimer_;
  // Stops asked while another exchange ran: all directions, or one bit per direction.
  bool pendingStopAll_ = false;
  unsigned pendingStops_ = 0;
};

class NexStarGPSTelescopeProtocol : public NexStarTelescopeProtocol {
 public:
  int index() const override { return 1; }
};
class AutoStarTelescopeProtocol : public NexStarTelescopeProtocol {
 public:
  int index() const override { return 5; }
};
class SynScanTelescopeProtocol : public NexStarTelescopeProtocol {
 public:
  int index() const override { return 6; }
  // The site is never sent to these mounts.
  bool canSetPositionAndTime() const override { return false; }
};

}  // namespace velmora
