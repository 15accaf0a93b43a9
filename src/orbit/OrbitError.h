#pragma once
// Why an element set could not be read or an orbit could not be propagated.
// The orbit library reports every failure as one of these values (and a log
// line); it never throws and never hands out non-finite positions.

namespace velmora::OrbitLib {

enum class OrbitError {
  None = 0,
  LineTooShort,            // an element line is shorter than the 69 columns of the format
  BadLineNumber,           // line 1 does not start with "1" or line 2 with "2"
  BadChecksum,             // column 69 is not the modulo-10 checksum of the line
  NonNumericField,         // a numeric field holds something that is not a number
  MeanMotionOutOfRange,    // mean motion zero or negative (elements or resonance integration)
  EccentricityOutOfRange,  // eccentricity driven to 1 or beyond, or well below 0
  Decayed,                 // the satellite is below the Earth's surface
  TimeOutOfRange,          // the requested time is not finite or absurdly far from the epoch
};

// A short English description ("decayed", "bad checksum"...).
const char* describe(OrbitError error);

}  // namespace velmora::OrbitLib
