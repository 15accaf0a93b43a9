#include "menus/OverlayTexts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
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

// One unit of a ladder of units: the value in that unit, how many decimals it is shown
// with, and the shown figure from which the next unit up takes over.
struct Rung {
  float value;
  int decimals;
  double nextFrom;  // +infinity on the last rung
  const char* singular;
  const char* plural;  // nullptr: the unit has one form
};

// The figure shown for a value, rounded as printed, and the number it stands for.
std::string figure(float value, int decimals) { return printed("%.*f", decimals, double(value)); }

// The rung that the true value calls for is `from`; rounding to the shown figure may
// carry the figure up to where the next unit takes over (999.6 years shows as
// "10 centuries", not "1000 years").
DistanceText shownOnRung(const Rung* rungs, std::size_t count, std::size_t from, bool localise) {
  std::size_t k = from;
  while (k + 1 < count && std::strtod(figure(rungs[k].value, rungs[k].decimals).c_str(), nullptr) >= rungs[k].nextFrom)
    ++k;
  const Rung& r = rungs[k];
  std::string value = figure(r.value, r.decimals);
  const char* unit = r.plural && value != "1" ? r.plural : r.singular;
  return {std::move(value), localise ? localized(unit) : std::string(unit)};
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
  constexpr double kNone = std::numeric_limits<double>::infinity();
  const float au = static_cast<float>(d * kAstronomicalUnitsPerLightYear);
  const float parsecs = static_cast<float>(d * kParsecsPerLightYear);
  // Astronomical units below 0.158128 light-years (10,000 AU); light-years up to 1000
  // inclusive; parsecs, then thousands and millions of them.
  const Rung rungs[] = {{au, 2, 10, "AU", nullptr},
                        {au, 1, 30, "AU", nullptr},
                        {au, 0, 10000, "AU", nullptr},
                        {lightYears, 2, kNone, "ly", nullptr},  // "1000.00" at most
                        {parsecs, 0, 1000, "pc", nullptr},
                        {parsecs / 1000, 2, 1000, "Kpc", nullptr},
                        {parsecs / 1000000, 2, kNone, "Mpc", nullptr}};
  std::size_t from = 6;
  if (d < 0.158128)
    from = au < 10 ? 0 : au < 30 ? 1 : 2;
  else if (d <= 1000)
    from = 3;
  else if (parsecs < 1000)
    from = 4;
  else if (parsecs < 1000000)
    from = 5;
  return shownOnRung(rungs, std::size(rungs), from, false);
}

DistanceText distanceStringInTime(float lightYears) {
  const float d = lightYears;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  // The light travel time, in single precision as the label always had it.
  const float days = d * 365, hours = days * 24, minutes = hours * 60, seconds = minutes * 60;
  const Rung rungs[] = {{seconds, 0, 60, "second", "seconds"},
                        {minutes, 0, 60, "minute", "minutes"},
                        {hours, 0, 24, "hour", "hours"},
                        {days, 0, 365, "day", "days"},
                        {d, 0, 1000, "year", "years"},
                        {d / 100, 0, 100, "century", "centuries"},
                        {d / 1000, 0, 1000, "millennium", "millenniums"},
                        {d / 1000000, 2, kNone, "million years", nullptr}};
  std::size_t from = 7;
  if (d < 1)
    from = days >= 1 ? 3 : hours >= 1 ? 2 : minutes >= 1 ? 1 : 0;
  else if (d < 1000)
    from = 4;
  else if (d < 10000)
    from = 5;
  else if (d < 1000000)
    from = 6;
  return shownOnRung(rungs, std::size(rungs), from, true);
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
