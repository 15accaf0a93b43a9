/*
 * Converts touched records to and from their 24 bytes, with decode reading the offsets encode
 * writes, and finds the ten-degree sky zone of a direction.
 */
#include "formats/TouchedRecord.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/ByteIO.h"

namespace velmora {

std::vector<uint8_t> TouchedRecord::encode() const {
  ByteWriter w(kSize);
  w.u8(0, static_cast<uint8_t>(kind));
  w.u32(4, index);
  w.f32(8, magnitude);
  w.f32(12, x);
  w.f32(16, y);
  w.f32(20, z);
  return w.take();
}

std::optional<TouchedRecord> TouchedRecord::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  TouchedRecord t;
  t.kind = static_cast<char>(r.u8(0));
  t.index = r.u32(4);
  t.magnitude = r.f32(8);
  t.x = r.f32(12);
  t.y = r.f32(16);
  t.z = r.f32(20);
  return t;
}

std::pair<int, int> touchedZoneOf(double rightAscension, double declination) {
  double ra = std::fmod(rightAscension * 180 / std::numbers::pi, 360.0);
  // fmod keeps the sign of its input, so -5° becomes 355° and lands in column 35. The negated test
  // also catches NaN, which an infinite input gives too, and uses 0.
  if (!(ra >= 0)) ra = std::isfinite(ra) ? ra + 360 : 0;
  double dec = std::isfinite(declination) ? declination * 180 / std::numbers::pi : 0;
  // Clamped while still a double: converting a value beyond the range of int is undefined.
  auto cell = [](double v, int count) {
    return static_cast<int>(std::clamp(std::floor(v / 10), 0.0, static_cast<double>(count - 1)));
  };
  // Adding 90 makes the south pole row 0.
  return {cell(ra, kTouchedZonesRa), cell(dec + 90, kTouchedZonesDec)};
}

}  // namespace velmora
