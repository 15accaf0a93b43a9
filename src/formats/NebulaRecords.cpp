/*
 * Converts bright and dark nebula records to and from bytes, and handles their compact coordinates
 * and dark-cloud codes. Angles are held as hundredths of a degree, which fit a signed 16-bit field
 * once right ascension is wrapped to -180..180. In bright nebula records one reserved declination
 * marks a link to another object and changes the meaning of the last four bytes.
 */
#include "formats/NebulaRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "formats/ByteIO.h"

namespace velmora {

int16_t nebulaAngleToField(double degrees, bool isDeclination) {
  if (!isDeclination) {
    // fmod keeps the sign of its input, so both directions need a correction: 300 becomes -60 and
    // is stored as -6000, while -200 becomes 160 and is stored as 16000.
    degrees = std::fmod(degrees, 360.0);
    if (degrees > 180.0) degrees -= 360.0;
    if (degrees < -180.0) degrees += 360.0;
  } else {
    degrees = std::clamp(degrees, -90.0, 90.0);
  }
  auto field = static_cast<int16_t>(std::lround(degrees * 100.0));
  // Tested after rounding, because nearby angles such as -2.751 also round to the reserved value.
  if (isDeclination && field == BrightNebulaRecord::kLinkDeclination) field = BrightNebulaRecord::kLinkDeclination - 1;
  return field;
}

double nebulaFieldToDegrees(int16_t field) { return field / 100.0; }

double nebulaFieldToRadians(int16_t field) { return field / 100.0 * std::numbers::pi / 180.0; }

std::vector<uint8_t> BrightNebulaRecord::encode() const {
  ByteWriter w(kSize);
  w.u16(0, vdb);
  w.u16(2, sh2);
  w.u16(4, lbn);
  // A link stores its kind and number in bytes 10 to 13, where an ordinary record has its two
  // letters and type. The right ascension of a link is written as 0.
  if (isLink()) {
    w.i16(6, 0);
    w.i16(8, kLinkDeclination);
    w.u16(10, linkKind);
    w.u16(12, linkNumber);
  } else {
    w.i16(6, rightAscension);
    w.i16(8, declination);
    w.u8(10, static_cast<uint8_t>(vdbLetter));
    w.u8(11, static_cast<uint8_t>(sh2Letter));
    w.i16(12, type);
  }
  return w.take();
}

std::optional<BrightNebulaRecord> BrightNebulaRecord::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  BrightNebulaRecord b;
  b.vdb = r.u16(0);
  b.sh2 = r.u16(2);
  b.lbn = r.u16(4);
  b.rightAscension = r.i16(6);
  b.declination = r.i16(8);
  b.vdbLetter = static_cast<char>(r.u8(10));
  b.sh2Letter = static_cast<char>(r.u8(11));
  b.type = r.i16(12);
  // The declination must be read before this test. For a link, the letters and type set above are
  // just the link bytes read another way, and encode ignores them.
  if (b.isLink()) {
    b.linkKind = r.u16(10);
    b.linkNumber = r.u16(12);
  }
  return b;
}

std::vector<uint8_t> DarkNebulaRecord::encode() const {
  ByteWriter w(kSize);
  w.u16(0, barnard);
  w.u16(2, ldn);
  w.u32(4, darkCloud);
  w.i16(8, rightAscension);
  w.i16(10, declination);
  w.u8(12, static_cast<uint8_t>(barnardLetter));
  w.u8(13, static_cast<uint8_t>(ldnLetter));
  w.i16(14, type);
  return w.take();
}

std::optional<DarkNebulaRecord> DarkNebulaRecord::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  DarkNebulaRecord d;
  d.barnard = r.u16(0);
  d.ldn = r.u16(2);
  d.darkCloud = r.u32(4);
  d.rightAscension = r.i16(8);
  d.declination = r.i16(10);
  d.barnardLetter = static_cast<char>(r.u8(12));
  d.ldnLetter = static_cast<char>(r.u8(13));
  d.type = r.i16(14);
  return d;
}

std::string darkCloudDesignation(uint32_t code) {
  // Integer division splits off the last four digits: 30021631 gives 3002, so 300.2, and 1631, so
  // 163.1 - 180 = -16.9.
  double first = (code / 10000) / 10.0;
  double second = static_cast<double>(code % 10000) / 10.0 - 180.0;
  char text[32];
  // The width of 5 includes the sign, so a second angle of 5 degrees prints as +05.0.
  std::snprintf(text, sizeof text, "%05.1f%+05.1f", first, second);
  return text;
}

uint32_t darkCloudCode(double longitude, double latitude) {
  auto first = static_cast<uint32_t>(std::lround(longitude * 10.0));
  // The offset of 180 keeps latitudes positive and within four digits, since -90..90 becomes
  // 900..2700. Rounding keeps a product just below a whole number from losing a tenth.
  auto second = static_cast<uint32_t>(std::lround((latitude + 180.0) * 10.0));
  return first * 10000 + second;
}

}  // namespace velmora
