/*
 * Checks option parsing and the location and motion providers on a machine without sensors, where
 * readings exist only once a test feeds them in. Location answers are queued, so the test turns
 * the main run loop and then compares the delegate's recorded events. Motion is polled instead.
 * Both providers are shared instances, so what a test sets stays set after it ends.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationProvider.h"
#include "platform/sensors/MotionProvider.h"

namespace velmora {
namespace {

TEST(LocationOptionTest, ParsesLatitudeLongitudeAndZone) {
  auto fix = parseLocationOption("48.85,2.35");
  ASSERT_TRUE(fix);
  EXPECT_DOUBLE_EQ(fix->latitude, 48.85);
  EXPECT_DOUBLE_EQ(fix->longitude, 2.35);
  EXPECT_EQ(fix->timeZoneName, "");
  // The space after the comma and the leading plus must both be accepted; std::from_chars, for
  // one, rejects a plus sign.
  fix = parseLocationOption("-33.87, +151.21,Australia/Sydney");
  ASSERT_TRUE(fix);
  EXPECT_DOUBLE_EQ(fix->latitude, -33.87);
  EXPECT_DOUBLE_EQ(fix->longitude, 151.21);
  EXPECT_EQ(fix->timeZoneName, "Australia/Sydney");
  // Latitude 91 and longitude 181 are just out of range. NaN needs its own check, because a test
  // such as lat > 90 is false for it.
  for (const char* bad : {"", "48.85", "48.85,", ",2.35", "91,0", "0,181", "a,b", "1,2,", "nan,0", "1,2,Europe/ Paris"})
    EXPECT_FALSE(parseLocationOption(bad)) << bad;
}

// Flattens callbacks into strings, so one comparison covers kind, value and order. Numbers are cut
// to whole ones: 52.0 gives "fix 52".
struct Delegate : LocationProviderDelegate {
  std::vector<std::string> events;
  void locationProviderDidUpdateLocations(const std::vector<LocationFix>& f) override {
    events.push_back("fix " + std::to_string(static_cast<int>(f.back().latitude)));
  }
  void locationProviderDidFail() override { events.push_back("fail"); }
  void locationProviderDidUpdateHeading(double h) override {
    events.push_back("heading " + std::to_string(static_cast<int>(h)));
  }
  void locationProviderDidChangeAuthorization(int s) override { events.push_back("auth " + std::to_string(s)); }
};

TEST(LocationProviderTest, DesktopHasNothingUntilFed) {
  LocationProvider& provider = LocationProvider::shared();
  Delegate delegate;
  provider.setDelegate(&delegate);
  EXPECT_FALSE(provider.locationServicesEnabled());
  EXPECT_EQ(provider.authorizationStatus(), kLocationAuthorizationNotDetermined);
  provider.requestWhenInUseAuthorization();
  provider.startUpdatingLocation();
  EXPECT_TRUE(delegate.events.empty());  // never inside the call
  // A zero-length run delivers what is already queued. The single "fail" answers the start; the
  // authorization request adds no event.
  RunLoop::main().runFor(0);
  EXPECT_EQ(delegate.events, std::vector<std::string>{"fail"});

  bool answered = false, failed = false;
  provider.reverseGeocode(1, 2, [&](const std::vector<Placemark>& p, bool error) {
    answered = true;
    failed = error && p.empty();
  });
  RunLoop::main().runFor(0);
  EXPECT_TRUE(answered && failed);

  provider.setFixedLocation({52.0, 4.0, ""});
  EXPECT_TRUE(provider.locationServicesEnabled());
  EXPECT_EQ(provider.authorizationStatus(), kLocationAuthorizationWhenInUse);
  // The list compared below has no "auth" entry, so an authorization change may not arrive after
  // this point.
  delegate.events.clear();
  provider.startUpdatingLocation();
  provider.stopUpdatingLocation();  // stopped before the answer: none comes
  provider.startUpdatingLocation();
  provider.startUpdatingHeading();
  provider.updateHeading(270.0);
  RunLoop::main().runFor(0);
  // The heading precedes the fix although location was started first, and one fix shows that the
  // cancelled start left nothing queued.
  EXPECT_EQ(delegate.events, (std::vector<std::string>{"heading 270", "fix 52"}));
  // The delegate is a local and the shared provider outlives it, so it must be detached before
  // returning.
  provider.setDelegate(nullptr);
}

TEST(MotionProviderTest, NoSensorsNoMotion) {
  MotionProvider& motion = MotionProvider::shared();
  EXPECT_FALSE(motion.magnetometerAvailable());
  motion.startDeviceMotionUpdates(AttitudeReferenceFrame::XTrueNorthZVertical);
  EXPECT_FALSE(motion.deviceMotion());

  motion.setSensorsAvailable(true, true);
  motion.startDeviceMotionUpdates(AttitudeReferenceFrame::XTrueNorthZVertical);
  EXPECT_FALSE(motion.deviceMotion());  // nothing fed yet
  DeviceMotion fed;
  fed.pitch = 0.5;
  motion.setAttitude(fed);
  ASSERT_TRUE(motion.deviceMotion());
  EXPECT_DOUBLE_EQ(motion.deviceMotion()->pitch, 0.5);
  // Only frames based on true north lose their motion. The fed attitude is kept, so the magnetic
  // frame below has motion without another setAttitude.
  motion.setTrueNorthAvailable(false);
  EXPECT_FALSE(motion.deviceMotion());
  motion.startDeviceMotionUpdates(AttitudeReferenceFrame::XMagneticNorthZVertical);
  EXPECT_TRUE(motion.deviceMotion());
  EXPECT_EQ(motion.attitudeReferenceFrame(), AttitudeReferenceFrame::XMagneticNorthZVertical);
  motion.stopDeviceMotionUpdates();
  EXPECT_FALSE(motion.deviceMotion());
}

}  // namespace
}  // namespace velmora
