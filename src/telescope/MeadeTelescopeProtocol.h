#pragma once
// The LX200-style command sets: the Meade family ("Meade basic", "LX200",
// "LX200 GPS", "Gemini (test)", "LittleFoot Photo") and the Astro-Physics set
// ("Astrophysics G").
//
// Short ASCII commands between ":" and "#", answered by one character or a text
// ending in "#". A goto is three exchanges (target right ascension, target
// declination, ":MS#"); the mount check one; site, time and date five (latitude,
// longitude, local time, hours to GMT, date). Slews, slew rates and stops are sent
// without waiting for an answer; a stop is never refused, even while an exchange
// runs, because the mount answers nothing to it.
#include <optional>
#include <string>

#include "telescope/TelescopeProtocol.h"

namespace velmora {

class Lx200StyleProtocol : public TelescopeProtocol {
 public:
  // States of the operations (their codes are unique across operations).
  enum State {
    kGotoWaitsForSetTargetRaAcknowledge = 1,
    kGotoWaitsForSetTargetDeAcknowledge = 2,
    kGotoWaitsForGotoAcknowledge = 3,
    kIsTelescopeAnsweringRequestCheck = 11,
    kSetLatitudeWaitsForAcknowledge = 14,
    kSetLongitudeWaitsForAcknowledge = 15,
    kSetTimeWaitsForAcknowledge = 16,
    kSetDateWaitsForAcknowledge = 17,
    kSetHoursToGMTWaitsForAcknowledge = 18,
  };
  static const char* stateName(int state);

  bool canSetPositionAndTime() const override { return true; }
  void resetOperationStates() override;

  void gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower) override;
  void setSlewRate(int rate) override;
  void startSlewing(int direction) override;
  void stopSlewing(int direction) override;
  void stopSlewingAllDirections() override;
  void checkIfTelescopeIsAnswering() override;
  void setLongitudeLatitude(float longitude, float latitude) override;
  void handleCommandNotSent() override;

  // Command builders (angles in degrees).
  virtual std::string commandForSetGotoTargetRa(double ra) const;
  std::string commandForSetGotoTargetDe(double de) const;
  virtual std::optional<std::string> commandForSetSlewRate(int rate) const;
  std::optional<std::string> commandForStartSlewing(int direction) const;
  std::optional<std::string> commandForStopSlewing(int direction) const;
  virtual std::string commandForCheckIfTelescopeIsAnswering() const { return ":GVP#"; }
  std::string commandForSettingsLatitude(double latitude) const;
  // West positive, 0 to 360, as the mounts read it.
  std::string commandForSettingsLongitude(double eastLongitude) const;
  std::string commandForSettingsPresentTime() const;
  virtual std::string commandForSettingsPresentHoursToGMT() const;
  std::string commandForSettingsPresentDate() const;

  float lastRequestedRa() const { return lastRequestedRa_; }  // degrees
  float lastRequestedDe() const { return lastRequestedDe_; }  // degrees

 protected:
  void processReceivedData() override;
  void handleTimeOut() override;
  // The hours to GMT with its sign and two digits, and what follows them.
  std::string hoursToGMTCommand(const char* suffix) const;
  // Starts an operation in `state` unless one runs (then only logs, under `selector`).
  bool begin(int operation, int state, const char* selector);
  void finish();

  float lastRequestedRa_ = 0, lastRequestedDe_ = 0;
  float lastRequestedLat_ = 0, lastRequestedLon_ = 0;
};

class MeadeTelescopeProtocol : public Lx200StyleProtocol {
 public:
  int index() const override { return 4; }
  const char* className() const override { return "MeadeTelescopeProtocol"; }
};
class LX200TelescopeProtocol : public MeadeTelescopeProtocol {
 public:
  int index() const override { return 2; }
};
class LX200GPSTelescopeProtocol : public MeadeTelescopeProtocol {
 public:
  int index() const override { return 3; }
};
class GeminiTelescopeProtocol : public MeadeTelescopeProtocol {
 public:
  int index() const override { return 8; }
  std::string commandForSettingsPresentHoursToGMT() const override { return hoursToGMTCommand("#"); }
};
class LittleFootTelescopeProtocol : public MeadeTelescopeProtocol {
 public:
  int index() const override { return 9; }
};

class AstrophysicsTelescopeProtocol : public Lx200StyleProtocol {
 public:
  int index() const override { return 7; }
  const char* className() const override { return "AstrophysicsTelescopeProtocol"; }
  std::string commandForSetGotoTargetRa(double ra) const override;
  std::optional<std::string> commandForSetSlewRate(int rate) const override;
  std::string commandForCheckIfTelescopeIsAnswering() const override { return ":V#"; }
  std::string commandForSettingsPresentHoursToGMT() const override { return hoursToGMTCommand("#"); }
};

}  // namespace velmora
