/*
 * Converts deep-sky and Abell cluster records to and from fixed-size byte records, with each field
 * at a fixed offset. Each encode and its decode mirror each other, so an offset, width or number
 * type changed in one must change in the other. Decoding refuses a span shorter than one record.
 */
#include "formats/DeepSkyRecords.h"

#include "formats/ByteIO.h"

namespace velmora {

std::vector<uint8_t> DeepSkyRecord::encode() const {
  ByteWriter w(kSize);
  w.text(4, 24, name);
  w.f32(28, rightAscension);
  w.f32(32, declination);
  w.u16(36, ngc);
  w.u16(38, ic);
  w.u16(40, pgc);
  w.u16(42, caldwell);
  w.u16(44, messier);
  // Signed, unlike the catalogue numbers before it, so that -1 for an unknown angle survives the
  // round trip.
  w.i16(46, positionAngle);
  w.f32(48, magnitude);
  w.i8(52, magOk);
  w.f32(56, dimAMin);
  w.f32(60, dimBMin);
  // The three texts are packed without gaps: 64 + 17 = 81, 81 + 11 = 92 and 92 + 4 = 96, where the
  // distance starts.
  w.text(64, 17, type);
  w.text(81, 11, classe);
  w.text(92, 4, constellation);
  w.f32(96, distance);
  return w.take();
}

std::optional<DeepSkyRecord> DeepSkyRecord::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  // Bytes after the first record are cut off, so a span that runs on into later records is
  // accepted.
  ByteReader r(bytes.first(kSize));
  DeepSkyRecord d;
  d.name = r.text(4, 24);
  d.rightAscension = r.f32(28);
  d.declination = r.f32(32);
  d.ngc = r.u16(36);
  d.ic = r.u16(38);
  d.pgc = r.u16(40);
  d.caldwell = r.u16(42);
  d.messier = r.u16(44);
  d.positionAngle = r.i16(46);
  d.magnitude = r.f32(48);
  d.magOk = r.i8(52);
  d.dimAMin = r.f32(56);
  d.dimBMin = r.f32(60);
  d.type = r.text(64, 17);
  d.classe = r.text(81, 11);
  d.constellation = r.text(92, 4);
  d.distance = r.f32(96);
  return d;
}

std::vector<uint8_t> AbellRecord::encode() const {
  ByteWriter w(kSize);
  w.i32(0, number);
  w.text(4, 8, abellId);
  w.f32(12, rightAscension);
  w.f32(16, declination);
  w.f32(20, magnitude10);
  w.f32(24, radius);
  w.i8(28, richness);
  return w.take();
}

std::optional<AbellRecord> AbellRecord::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  AbellRecord a;
  a.number = r.i32(0);
  a.abellId = r.text(4, 8);
  a.rightAscension = r.f32(12);
  a.declination = r.f32(16);
  a.magnitude10 = r.f32(20);
  a.radius = r.f32(24);
  a.richness = r.i8(28);
  return a;
}

}  // namespace velmora
