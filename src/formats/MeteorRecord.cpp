/*
 * Converts a meteor shower to and from its 48-byte record, with encode and decode using the same
 * offsets, and refuses shorter input.
 */
#include "formats/MeteorRecord.h"

#include "formats/ByteIO.h"

namespace velmora {

std::vector<uint8_t> MeteorRecord::encode() const {
  ByteWriter w(kSize);
  w.u32(0, id);
  // The name field covers bytes 4 to 26; byte 27 has no field, so the radiant starts at 28.
  w.text(4, 23, name);
  w.f32(28, rightAscension);
  w.f32(32, declination);
  // Both the days and the months are stored in the order peak, start, stop.
  w.u8(36, dayPeak);
  w.u8(37, dayStart);
  w.u8(38, dayStop);
  w.u8(39, monthPeak);
  w.u8(40, monthStart);
  w.u8(41, monthStop);
  w.i8(42, rating);
  w.f32(44, zhr);
  return w.take();
}

std::optional<MeteorRecord> MeteorRecord::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  MeteorRecord m;
  m.id = r.u32(0);
  m.name = r.text(4, 23);
  m.rightAscension = r.f32(28);
  m.declination = r.f32(32);
  m.dayPeak = r.u8(36);
  m.dayStart = r.u8(37);
  m.dayStop = r.u8(38);
  m.monthPeak = r.u8(39);
  m.monthStart = r.u8(40);
  m.monthStop = r.u8(41);
  m.rating = r.i8(42);
  m.zhr = r.f32(44);
  return m;
}

}  // namespace velmora
