// Display texts for angles, distances, magnitudes and spectral types, and the
// colours of photometric bands and spectral classes. All operations are
// stateless class functions, safe from any thread. A "Radian" operation turns
// its argument into degrees and calls its "Degree" twin.
//
//   DMSFormatter        signed degrees, minutes, seconds of arc   +12° 34' 56"
//   HMSFormatter        hours, minutes, seconds of time            05h 06' 07"
//   DegreesFormatter    decimal degrees                            12.35°
//   LatitudeFormatter   unpadded sexagesimal with N/S              48° 51' 24" N
//   LongitudeFormatter  unpadded sexagesimal with E/W              2° 12' 0" W
//   DistanceFormatter   scaled distance with K or M prefix         2.50 MLy
//   MagnitudeFormatter  magnitude text, colour of a band
//   SpectrumFormatter   spectral type text, luminosity class, colour
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// An RGBA colour, components 0..1.
struct FormatterColor {
  float red, green, blue, alpha;
  bool operator==(const FormatterColor&) const = default;
};

// Non-finite angles or angles too large to split (beyond a billion degrees)
// give this text instead of a number.
inline constexpr const char* kFormatterInvalidAngle = "--";

class DMSFormatter {
 public:
  // "+12° 34' 56\"": sign "+" or "-", two-digit degrees, minutes and seconds of
  // arc rounded to the nearest second; input in degrees.
  static std::string stringForDeclinationInDegree(float degrees);
  // The same for an angle in radians.
  static std::string stringForDeclinationInRadian(float radians);
};

class HMSFormatter {
 public:
  // "05h 06' 07\"": the angle in degrees reduced to 0..360, as hours, minutes and
  // seconds of time rounded to the nearest second (24h wraps to 00h).
  static std::string stringForAngleInDegree(float degrees);
  static std::string stringForAngleInRadian(float radians);
};

class DegreesFormatter {
 public:
  // "%.2f°" of the angle in degrees.
  static std::string stringForAngleInDegree(float degrees);
  static std::string stringForAngleInRadian(float radians);
};

class LatitudeFormatter {
 public:
  // "48° 51' 24\" N ": unpadded degrees, minutes, seconds, hemisphere and a trailing blank.
  static std::string stringForAngleInDegree(float degrees);
  static std::string stringForAngleInRadian(float radians);
};

class LongitudeFormatter {
 public:
  // "2° 12' 0\" W ": as the latitude text, hemisphere E (east, positive) or W.
  static std::string stringForAngleInDegree(float degrees);
  static std::string stringForAngleInRadian(float radians);
};

class DistanceFormatter {
 public:
  // The distance with two decimals, or in thousands ("K") or millions ("M") of
  // the unit when large, rounded to the digits shown, then a blank and the unit text.
  static std::string stringForDistance(float distance, std::string_view unit);
  static std::string stringForDistanceInAU(float distance);  // unit "UA"
  static std::string stringForDistanceInKm(float distance);  // unit "Km"
  static std::string stringForDistanceInLy(float distance);  // unit "Ly"
  static std::string stringForDistanceInPc(float distance);  // unit "Pc"
};

class MagnitudeFormatter {
 public:
  // "%.2f" of the magnitude.
  static std::string stringForMagnitude(float magnitude);
  // Colour of a photometric band "U", "B", "V", "R"; another colour for any other.
  static FormatterColor colorFromFluxKind(std::string_view band);
};

class SpectrumFormatter {
 public:
  // Text of a packed spectral code: class letter in bits 16-23, ten times the
  // subclass in bits 8-15, luminosity-class code in bits 0-7 ("G2V", "K1.5III").
  // No text for -1 (no spectrum) or a class byte that is not a printable letter.
  static std::optional<std::string> stringForSpectrumCode(int32_t code);
  // Luminosity-class text of a code 1..68; empty for any other code.
  static std::string intensityCodeString(int code);
  // Opaque colour of a packed 0xRRGGBB code.
  static FormatterColor colorFromSpectrumColorCode(uint32_t code);
};

}  // namespace velmora
