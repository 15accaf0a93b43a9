#pragma once
// The telescope protocol of the desktop-planetarium link: each operation becomes a
// dictionary with a "command" key, handed to the connection, which sends it to the
// desktop program; the program moves its telescope or its own sky map. Of what the
// program sends back only its "identification" is acted on.
//
//   operations          goto (radians, as reals), status requests, slew rate (the desktop
//                       rate as an integer), slews (the rate as a real, the direction as
//                       an integer), stops (rate 0.0, direction 4)
//   moveRemoteMapToAltitude   points the desktop program's map (radians, field in degrees)
//   quorvatSlewRate     rate index 0 fast, 1 medium, 2 slow -> desktop rate 4, 3, 2;
//                       anything else (3 tracking, out of range) -> 1
//   telescopeHasSentDictionary   a received message
//
// No operation waits for an answer, so no answer timer runs. Main thread only.
#include <string>

#include "platform/foundation/Value.h"
#include "telescope/TelescopeProtocol.h"

namespace velmora {

class QuorvatProtocol : public TelescopeProtocol {
 public:
  int index() const override { return 1; }
  const char* className() const override { return "QuorvatProtocol"; }
  bool canStopGoto() const override { return false; }

  static int quorvatSlewRate(int rateIndex);

  void gotoRightAscension(float ra, float de, const std::string& objectName, float magnificationPower) override;
  void requestEquatorialPosition() override;
  void requestTelescopeStatus() override;
  void checkIfTelescopeIsAnswering() override;
  void setSlewRate(int rate) override;
  void startSlewing(int direction) override;
  void stopSlewing(int direction) override;
  void stopSlewingAllDirections() override;
  void moveRemoteMapToAltitude(float altitude, float azimuth, float fov);

  void telescopeHasSentDictionary(const Value::Dictionary& message);
  void sendCommandDictionary(const Value::Dictionary& command);

 private:
  void processReceivedDictionary(const Value::Dictionary& message);
  void sendStop();
};

}  // namespace velmora
