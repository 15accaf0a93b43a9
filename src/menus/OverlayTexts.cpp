#include "menus/OverlayTexts.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/foundation/Localized.h"
#include "services/Formatters.h"

namespace velmora {
namespace {

constexpr double kAstronomicalUnitsPerLightYear = 63239.90691085703;
constexpr double kParsecsPerLightYear = 0.3066017488563755;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

template <typename... Args>
std::string printed(const char* pattern, Args... args) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

// Whole units, truncated towards zero, with the singular key when the count is 1.
DistanceText counted(float value, const char* singular, const char* plural) {
  const int whole = static_cast<int>(value);
  return {printed("%d", whole), localized(whole == 1 ? singular : plural)};
}

// An angle in radians as degrees from 0 up to 360.
double positiveDegrees(float radians) {
  double angle = radians;
  while (angle < 0) angle += 2 * std::numbers::pi;
  return angle * kDegreesPerRadian;
}

}  // namespace

DistanceText distanceString(float lightYears) {
  const double d = lightYears;
  if (d < 0.158128) {
    const float au = static_cast<float>(d * kAstronomicalUnitsPerLightYear);
    if (au < 10) return {printed("%.2f", double(au)), "AU"};
    if (au < 30) return {printed("%.1f", double(au)), "AU"};
    return {printed("%d", static_cast<int>(au)), "AU"};
  }
  if (d <= 1000) return {printed("%.2f", d), "ly"};
  const float parsecs = static_cast<float>(d * kParsecsPerLightYear);
  if (parsecs < 1000) return {printed("%d", static_cast<int>(parsecs)), "pc"};
  if (parsecs < 1000000) return {printed("%.2f", double(parsecs / 1000)), "Kpc"};
  return {printed("%.2f", double(parsecs / 1000000)), "Mpc"};
}

DistanceText distanceStringInTime(float lightYears) {
  const float d = lightYears;
  if (d < 1) {
    float t = d * 365;
    if (t >= 1) return counted(t, "day", "days");
    t *= 24;
    if (t >= 1) return counted(t, "hour", "hours");
    t *= 60;
    if (t >= 1) return counted(t, "minute", "minutes");
    return counted(t * 60, "second", "seconds");
  }
  if (d < 1000) return counted(d, "year", "years");
  if (d < 10000) return counted(d / 100, "century", "centuries");
  if (d < 1000000) return counted(d / 1000, "millennium", "millenniums");
  return {printed("%.2f", double(d / 1000000)), localized("million years")};
}

std::string viewKindLabel(float lightYears) {
  const double d = lightYears;
  if (d < 0.01423152) return localized("Solar system");
  if (d < 700) return localized("Sun's neighborhood");
  if (d < 200000) return localized("Milky way");
  if (d < 5000000) return localized("Local cluster");
  return localized("Supercluster");
}

std::string distanceLabelText(float lightYears) {
  const DistanceText distance = distanceString(lightYears);
  const DistanceText time = distanceStringInTime(lightYears);
  return distance.numericalValue + " " + distance.unit + "\n" + time.numericalValue + " " + time.unit + "\n" +
         viewKindLabel(lightYears);
}

std::string coordinatesLabelText(const CoordinatesDisplay& display, AltAz eyeView, RaDec eyeViewEq, LatLon eyeViewGal,
                                 float fov) {
  std::string text;
  if (display.azimuthal) {
    text += printed("Alt %0.2f\u00b0  Az %0.2f\u00b0\n", double(eyeView.alt) * kDegreesPerRadian,
                    positiveDegrees(eyeView.az));
  }
  if (display.equatorial) {
    text += "R.A. " + HMSFormatter::stringForAngleInRadian(eyeViewEq.ra) + "  De. " +
            DMSFormatter::stringForDeclinationInRadian(eyeViewEq.de) + "\n";
  }
  if (display.galactic) {
    text += printed("Lat %0.2f\u00b0  Lon %0.2f\u00b0\n", double(eyeViewGal.lat) * kDegreesPerRadian,
                    positiveDegrees(eyeViewGal.lon));
  }
  if (display.fov) text += "Fov " + DMSFormatter::stringForDeclinationInRadian(fov);
  return text;
}

std::string timeLabelText(const TimeDisplay& display, const std::string& date, const std::string& time,
                          const std::string& sidereal, double julianDate) {
  std::string text;
  if (display.localTime) text += date + "\n" + time + "\n";
  if (display.siderealTime) text += sidereal + "\n";
  if (display.julianDate) text += printed("%.5lf", julianDate);
  return text;
}

}  // namespace velmora
