/*
 * Packs a satellite's texts and figures into a fixed-size record and unpacks them. encode and
 * decode list the same offsets and widths separately, so a change to one must be made in the
 * other.
 */
#include "formats/SatelliteRecord.h"

#include "formats/ByteIO.h"

namespace velmora {

std::vector<uint8_t> SatelliteRecord::encode() const {
  ByteWriter w(kSize);
  // The fields leave no gaps: the texts fill bytes 0 to 235 and five 4-byte floats end at 256,
  // which is kSize.
  w.text(0, 32, name);
  w.text(32, 72, line1);
  w.text(104, 72, line2);
  w.text(176, 12, internationalDesignator);
  w.text(188, 8, noradCatalogNumber);
  w.text(196, 8, ownership);
  w.text(204, 12, launchDate);
  w.text(216, 8, launchSite);
  w.text(224, 12, decayDate);
  w.f32(236, orbitalPeriod);
  w.f32(240, inclination);
  w.f32(244, apogeeAltitude);
  w.f32(248, perigeeAltitude);
  w.f32(252, radarCrossSection);
  return w.take();
}

std::optional<SatelliteRecord> SatelliteRecord::decode(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  // A longer span is accepted, but only its first kSize bytes are read.
  ByteReader r(bytes.first(kSize));
  SatelliteRecord s;
  s.name = r.text(0, 32);
  s.line1 = r.text(32, 72);
  s.line2 = r.text(104, 72);
  s.internationalDesignator = r.text(176, 12);
  s.noradCatalogNumber = r.text(188, 8);
  s.ownership = r.text(196, 8);
  s.launchDate = r.text(204, 12);
  s.launchSite = r.text(216, 8);
  s.decayDate = r.text(224, 12);
  s.orbitalPeriod = r.f32(236);
  s.inclination = r.f32(240);
  s.apogeeAltitude = r.f32(244);
  s.perigeeAltitude = r.f32(248);
  s.radarCrossSection = r.f32(252);
  return s;
}

}  // namespace velmora
