/*
 * Converts a record to and from 60 bytes at fixed offsets. The bytes carry no field tags, so
 * encode and decode must agree on each offset and width; the last field starts at 56 and ends at
 * kSize.
 */
#include "formats/BestObjectRecord.h"

#include "formats/ByteIO.h"

namespace velmora {

std::vector<uint8_t> BestObjectRecord::encode() const {
  ByteWriter w(kSize);
  w.text(0, 28, name);
  w.f32(28, rightAscension);
  w.f32(32, declination);
  w.i8(36, type);
  w.i8(37, mainType);
  w.u8(38, idType);
  w.i8(39, observationMean);
  w.i8(40, observationNote);
  w.i8(41, photoNote);
  w.i8(42, colorCode1);
  w.i8(43, colorCode2);
  w.f32(44, magnitude);
  w.f32(48, separation);
  w.i32(52, catalogueNumber);
  w.i32(56, index);
  return w.take();
}

std::optional<BestObjectRecord> BestObjectRecord::decode(std::span<const uint8_t> bytes) {
  // Input that is too short gives no record. Longer input is accepted and only its first 60 bytes
  // are read.
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  BestObjectRecord b;
  b.name = r.text(0, 28);
  b.rightAscension = r.f32(28);
  b.declination = r.f32(32);
  b.type = r.i8(36);
  b.mainType = r.i8(37);
  b.idType = r.u8(38);
  b.observationMean = r.i8(39);
  b.observationNote = r.i8(40);
  b.photoNote = r.i8(41);
  b.colorCode1 = r.i8(42);
  b.colorCode2 = r.i8(43);
  b.magnitude = r.f32(44);
  b.separation = r.f32(48);
  b.catalogueNumber = r.i32(52);
  b.index = r.i32(56);
  return b;
}

}  // namespace velmora
