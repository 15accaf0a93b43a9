/*
 * Converts numbers to the text stored in a hit, choosing the conversion by the kind recorded at
 * construction.
 */
#include "analytics/AnalyticsHitParameters.h"

#include <charconv>
#include <cmath>

namespace velmora {

std::string analyticsDecimalText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  // Without a format argument to_chars writes the shortest round-trip text and ignores the locale,
  // so the decimal separator is always a point.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

HitValue AnalyticsNumber::stringValue() const {
  switch (kind_) {
    case Kind::None: return std::nullopt;
    case Kind::Boolean:
    case Kind::Integer: return std::to_string(integer_);
    case Kind::Unsigned: return std::to_string(unsigned_);
    case Kind::Real: return analyticsDecimalText(real_);
  }
  return std::nullopt;
}

}  // namespace velmora
