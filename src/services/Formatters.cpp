/*
 * Turns angles, distances, magnitudes and packed spectral codes into display text, and bands and
 * colour codes into colours. Radian entry points convert and pass on to their degree versions.
 * Declination, latitude and longitude share one split into whole seconds of arc, while hour angles
 * have their own reduction to one turn. Nearly all text is built by one printf-style helper; no
 * call depends on an earlier one.
 */
#include "services/Formatters.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace velmora {

namespace {

// Declared apart from its definition to carry the attribute, which lets the compiler check
// arguments against the format string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Tries a stack buffer first; vsnprintf reports the full length needed, so longer text gets a
// second pass into a string of exactly that size. An encoding error gives an empty string.
std::string format(const char* fmt, ...) {
  char buffer[128];
  va_list args;
  va_start(args, fmt);
  int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, n);
  // One extra character leaves room for the terminator vsnprintf writes; the resize below drops it
  // again.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  // The first vsnprintf used up the argument list, so it has to be started anew.
  va_start(args, fmt);
  std::vsnprintf(out.data(), out.size(), fmt, args);
  va_end(args);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Radians to degrees, the product formed in double.
float toDegrees(float radians) { return static_cast<float>(radians * 180.0 / M_PI); }

// Degrees, minutes and seconds of arc of |x| rounded to the nearest second
// (the rounding may carry into minutes and degrees). False when x cannot be
// split (not finite, or so large that its seconds do not fit a 64-bit count).
struct Sexagesimal {
  long long degrees, minutes, seconds;
  bool negative;
};

bool splitArc(float x, Sexagesimal& out) {
  // Rounding once on the total seconds lets carries come out right: 12.99999 degrees is about
  // 46799.96 seconds, becomes 46800 and splits into 13, 0, 0 rather than showing 60 seconds.
  double seconds = std::fabs(static_cast<double>(x)) * 3600.0 + 0.5;
  // Must come before the cast, since converting NaN or an out-of-range double to an integer is
  // undefined. The limit equals a billion degrees.
  if (!std::isfinite(seconds) || seconds > 3.6e12) return false;
  long long n = static_cast<long long>(seconds);
  // The sign is taken from x, not from the rounded count, so -0.0001 still reads as negative
  // though all its parts are 0.
  out = {n / 3600, (n / 60) % 60, n % 60, x < 0};
  return true;
}

// The hemisphere letter replaces the sign, and zero takes the positive one.
std::string hemisphereText(float degrees, const char* positive, const char* negative) {
  Sexagesimal s;
  if (!splitArc(degrees, s)) return kFormatterInvalidAngle;
  return format("%lld\u00b0 %lld' %lld\" %s ", s.degrees, s.minutes, s.seconds, s.negative ? negative : positive);
}

// Indexed directly by luminosity code. Order and size must stay in step with the stored codes and
// with the range check in intensityCodeString; entry 0 is a filler.
const char* const kLuminosityClasses[69] = {
    "",         "Ia0",    "II-III", "VIv",   "Iab-Ib",   "IIb-IIIa",   "Ia-0",    "IIIa",  "I",          "Iab/b",
    "III/I",    "Ia0-Ia", "III",    "I-II",  "Iab/II",   "III-IIIa",   "Ia-0/Ia", "IIIb",  "I/II",       "Ib/III",
    "III-IIIb", "Ia",     "III-IV", "I-III", "Ib-IIIa",  "III/III-IV", "Ia-ab",   "IVa",   "I/III",      "Ib/V",
    "III/IV",   "Ia/Iab", "IV",     "III-V", "II-IIb",   "IV-V/V",     "Iab",     "IVb",   "III/V",      "II/II-III",
    "V/III",    "Iab/Ib", "IVa/V",  "0-Ia",  "II/III",   "Ib",         "IV-V",    "I/V",   "II-III/III", "Ib-II",
    "IV/V",     "Ia/ab",  "II-IV",  "Ib/II", "Va",       "Ia-Iab",     "II/IV",   "IIa",   "V",          "Ia-Ib",
    "II/V",     "II",     "Vb",     "Ia/Ib", "IIab-IIb", "IIb",        "V-VI",    "Iab-b", "IIb-III",
};

}  // namespace

// ---------------------------------------------------------------- DMS

std::string DMSFormatter::stringForDeclinationInDegree(float degrees) {
  Sexagesimal s;
  if (!splitArc(degrees, s)) return kFormatterInvalidAngle;
  return format("%s%02lld\u00b0 %02lld' %02lld\"", s.negative ? "-" : "+", s.degrees, s.minutes, s.seconds);
}

std::string DMSFormatter::stringForDeclinationInRadian(float radians) {
  return stringForDeclinationInDegree(toDegrees(radians));
}

// ---------------------------------------------------------------- HMS

std::string HMSFormatter::stringForAngleInDegree(float degrees) {
  // fmod keeps the sign of its argument and turns infinity into NaN, hence the two checks that
  // follow.
  double a = std::fmod(static_cast<double>(degrees), 360.0);
  if (!std::isfinite(a)) return kFormatterInvalidAngle;
  if (a < 0) a += 360.0;
  // One degree is 240 seconds of time, so 90 degrees gives 21600, shown as 06h 00' 00".
  double v = a * (1.0 / 15.0) * 3600.0 + 0.5;  // seconds of time, rounded below
  // Rounding can reach a full day: 359.999 degrees gives about 86400.26, which wraps to 0. One
  // subtraction is enough because v cannot exceed 86400.5.
  if (v >= 86400.0) v -= 86400.0;
  int n = static_cast<int>(v);
  return format("%02dh %02d' %02d\"", n / 3600, (n / 60) % 60, n % 60);
}

std::string HMSFormatter::stringForAngleInRadian(float radians) { return stringForAngleInDegree(toDegrees(radians)); }

// ---------------------------------------------------------------- degrees

std::string DegreesFormatter::stringForAngleInDegree(float degrees) {
  return format("%.2f\u00b0", static_cast<double>(degrees));
}

std::string DegreesFormatter::stringForAngleInRadian(float radians) {
  return stringForAngleInDegree(toDegrees(radians));
}

// ---------------------------------------------------------------- latitude, longitude

std::string LatitudeFormatter::stringForAngleInDegree(float degrees) { return hemisphereText(degrees, "N", "S"); }

std::string LatitudeFormatter::stringForAngleInRadian(float radians) {
  return stringForAngleInDegree(toDegrees(radians));
}

std::string LongitudeFormatter::stringForAngleInDegree(float degrees) { return hemisphereText(degrees, "E", "W"); }

std::string LongitudeFormatter::stringForAngleInRadian(float radians) {
  return stringForAngleInDegree(toDegrees(radians));
}

// ---------------------------------------------------------------- distances

std::string DistanceFormatter::stringForDistance(float distance, std::string_view unit) {
  // The unit stands apart from its number, and every figure is rounded to the digits shown.
  const int ulen = static_cast<int>(unit.size());
  const double d = distance;
  // The tests run from the largest scale down with strict limits: 250400000 gives "250 M",
  // 25000000 "25.0 M", 1500 "1.50 K", but exactly 1000 stays "1000.00". The unit is printed with
  // an explicit length because a string_view need not end in a NUL.
  if (std::isfinite(d) && d > 100000000.0) {
    double millions = std::round(d / 1000000.0);
    // Whole millions; beyond the integer range print them without the int cast.
    if (millions <= INT_MAX) return format("%d M%.*s", static_cast<int>(millions), ulen, unit.data());
    return format("%.0f M%.*s", millions, ulen, unit.data());
  }
  if (d > 10000000.0 && std::isfinite(d)) return format("%.1f M%.*s", d / 1000000.0, ulen, unit.data());
  if (d > 1000000.0 && std::isfinite(d)) return format("%.2f M%.*s", d / 1000000.0, ulen, unit.data());
  if (d > 1000.0 && std::isfinite(d)) return format("%.2f K%.*s", d / 1000.0, ulen, unit.data());
  // Negative and non-finite distances also end here, unscaled.
  return format("%.2f %.*s", d, ulen, unit.data());
}

std::string DistanceFormatter::stringForDistanceInAU(float distance) { return stringForDistance(distance, "UA"); }
std::string DistanceFormatter::stringForDistanceInKm(float distance) { return stringForDistance(distance, "Km"); }
std::string DistanceFormatter::stringForDistanceInLy(float distance) { return stringForDistance(distance, "Ly"); }
std::string DistanceFormatter::stringForDistanceInPc(float distance) { return stringForDistance(distance, "Pc"); }

// ---------------------------------------------------------------- magnitudes

std::string MagnitudeFormatter::stringForMagnitude(float magnitude) {
  return format("%.2f", static_cast<double>(magnitude));
}

FormatterColor MagnitudeFormatter::colorFromFluxKind(std::string_view band) {
  if (band == "U") return {0.0f, 0.25f, 0.5f, 1.0f};
  if (band == "B") return {0.43f, 0.69f, 1.0f, 1.0f};
  if (band == "V") return {0.75f, 0.1f, 0.43f, 1.0f};
  if (band == "R") return {0.99f, 0.44f, 0.43f, 1.0f};
  return {0.44f, 0.12f, 0.13f, 1.0f};
}

// ---------------------------------------------------------------- spectra

std::optional<std::string> SpectrumFormatter::stringForSpectrumCode(int32_t code) {
  if (code == -1) return std::nullopt;
  // Unsigned, so the shifts bring in no sign bits; bits 24-31 are ignored.
  uint32_t c = static_cast<uint32_t>(code);
  int letter = static_cast<int>((c >> 16) & 0xFF);
  int tenths = static_cast<int>((c >> 8) & 0xFF);
  int luminosity = static_cast<int>(c & 0xFF);
  // Record files are untrusted: a class byte that is no printable character
  // (a NUL would cut the text) means no usable spectrum.
  if (letter < 0x21 || letter > 0x7E) return std::nullopt;
  std::string lum = intensityCodeString(luminosity);
  // Whole subclasses drop the decimal: 0x47143A has letter G, tenths 20 and luminosity 58, giving
  // "G2V", while tenths 15 would print as 1.5.
  if (tenths % 10 == 0) return format("%c%d%s", letter, tenths / 10, lum.c_str());
  return format("%c%.1f%s", letter, tenths / 10.0, lum.c_str());
}

std::string SpectrumFormatter::intensityCodeString(int code) {
  // Guards the table index, as the caller passes a raw byte of 0 to 255; an unknown code just
  // leaves the luminosity part off the text.
  if (code < 1 || code > 68) return {};
  return kLuminosityClasses[code];
}

FormatterColor SpectrumFormatter::colorFromSpectrumColorCode(uint32_t code) {
  return {static_cast<float>((code >> 16) & 0xFF) / 255.0f, static_cast<float>((code >> 8) & 0xFF) / 255.0f,
          static_cast<float>(code & 0xFF) / 255.0f, 1.0f};
}

}  // namespace velmora
