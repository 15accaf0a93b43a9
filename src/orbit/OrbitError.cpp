/*
 * Maps each orbit error code to a fixed English string for log lines; the strings are literals, so
 * callers never free them.
 */
#include "orbit/OrbitError.h"

namespace velmora::OrbitLib {

const char* describe(OrbitError error) {
  switch (error) {
    case OrbitError::None: return "no error";
    case OrbitError::LineTooShort: return "element line shorter than 69 columns";
    case OrbitError::BadLineNumber: return "element lines not numbered 1 and 2";
    case OrbitError::BadChecksum: return "bad checksum";
    case OrbitError::NonNumericField: return "non-numeric field";
    case OrbitError::MeanMotionOutOfRange: return "mean motion out of range";
    case OrbitError::EccentricityOutOfRange: return "eccentricity out of range";
    case OrbitError::Decayed: return "decayed orbit";
    case OrbitError::TimeOutOfRange: return "time out of range";
  }
  // Reached only by a value outside the enumerators. Without a default case, compilers can warn
  // when a new enumerator has no text.
  return "unknown error";
}

}  // namespace velmora::OrbitLib
