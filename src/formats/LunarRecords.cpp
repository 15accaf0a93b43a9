/*
 * Converts the lunar feature records, name-origin texts and per-kind index header to and from
 * their fixed-size byte forms. Every decoder returns nothing for a span shorter than its record
 * and ignores bytes after it. Writers and readers share the same offsets and must be changed
 * together.
 */
#include "formats/LunarRecords.h"

#include "formats/ByteIO.h"

namespace velmora {

std::vector<uint8_t> LunarFeatureRecord::encode() const {
  ByteWriter w(kSize);
  w.i32(0, number);
  w.text(4, 32, name);
  w.i32(36, nameOrigin);
  w.f32(40, latitude);
  w.f32(44, longitude);
  w.f32(48, diameter);
  w.i32(52, approvalDate);
  w.u8(56, approved);
  w.u8(57, displayedPermanently);
  w.u8(58, hiddenFace);
  w.u8(59, kind);
  w.u8(60, displayLevel);
  // The single-byte fields end at byte 60, and no field uses bytes 61 to 63, which puts this
  // 32-bit count at a multiple of four.
  w.i32(64, nbChildren);
  return w.take();
}

std::optional<LunarFeatureRecord> LunarFeatureRecord::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  LunarFeatureRecord f;
  f.number = r.i32(0);
  f.name = r.text(4, 32);
  f.nameOrigin = r.i32(36);
  f.latitude = r.f32(40);
  f.longitude = r.f32(44);
  f.diameter = r.f32(48);
  f.approvalDate = r.i32(52);
  // The flags, kind and level are passed on as stored, without a range check, so a kind above 15
  // comes back unchanged.
  f.approved = r.u8(56);
  f.displayedPermanently = r.u8(57);
  f.hiddenFace = r.u8(58);
  f.kind = r.u8(59);
  f.displayLevel = r.u8(60);
  f.nbChildren = r.i32(64);
  return f;
}

std::vector<uint8_t> encodeLunarNameOrigin(const std::string& text) {
  ByteWriter w(kLunarNameOriginSize);
  w.text(0, kLunarNameOriginSize, text);
  return w.take();
}

std::optional<std::string> decodeLunarNameOrigin(std::span<const uint8_t> bytes) {
  if (bytes.size() < kLunarNameOriginSize) return std::nullopt;
  return ByteReader(bytes.first(kLunarNameOriginSize)).text(0, kLunarNameOriginSize);
}

std::vector<uint8_t> LunarIndexHeader::encode() const {
  ByteWriter w(kSize);
  for (int k = 0; k < kLunarKindCount; ++k) {
    // All first-record numbers come before all counts, not in pairs: for kind 6 the first record
    // is at byte 24 and the count at byte 88.
    w.i32(4 * k, first[k]);
    w.i32(4 * (kLunarKindCount + k), count[k]);
  }
  return w.take();
}

std::optional<LunarIndexHeader> LunarIndexHeader::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  ByteReader r(bytes.first(kSize));
  LunarIndexHeader h;
  for (int k = 0; k < kLunarKindCount; ++k) {
    h.first[k] = r.i32(4 * k);
    h.count[k] = r.i32(4 * (kLunarKindCount + k));
  }
  return h;
}

}  // namespace velmora
