/*
 * Looks up lunar features and works out where each one stands on the sky. A kind and a position
 * within it go through the index header to a record number, and the record gives the latitude and
 * longitude on the Moon. raDecForSelenographic turns these into a sky direction using the Moon's
 * current place and radius, from which the altitude and azimuth follow. Files and the Moon's place
 * are read again on each request, so results follow the Moon as it moves.
 */
#include "catalogues/MoonCatalog.h"

#include <cmath>

#include "catalogues/RootCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "formats/LunarRecords.h"
#include "formats/RecordFile.h"
#include "maths/Vectors.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {

// The position in this table is the kind number stored in the records, so the order must not
// change. The texts are also what is handed to localized, so rewording one changes its lookup.
constexpr const char* kKindNames[kLunarKindCount] = {
    "Crater chains", "Craters", "Ridges", "Ditches",    "Lakes",  "Landing sites", "Seas", "Mountains",
    "Oceans",        "Marshes", "Plains", "Promontory", "Rilles", "Scarps",        "Bays", "Valleys"};

// Gives nothing when the bytes can't be read or the header doesn't decode; callers then answer
// with 0 or null.
std::optional<LunarIndexHeader> readHeader(const std::string& path) {
  auto bytes = readFileRange(path, 0, LunarIndexHeader::kSize);
  return bytes ? LunarIndexHeader::decode(*bytes) : std::nullopt;
}

}  // namespace

MoonCatalog& MoonCatalog::sharedCatalog() {
  static std::atomic<MoonCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    // The Moon is passed as a callback, not as a value, so each position is computed from a fresh
    // snapshot.
    return new MoonCatalog(resourcePath(sharedResourceLookup(), "moonElementsDescriptions.bin"),
                           resourcePath(sharedResourceLookup(), "moonElementNameOrigins.bin"),
                           resourcePath(sharedResourceLookup(), "moonElementIndexes.bin"), CatalogPlace::shared(),
                           [] { return SolarSystemCatalog::sharedCatalog().bodySnapshot(2); });
  });
}

MoonCatalog::MoonCatalog(std::string descriptionsPath, std::string nameOriginsPath, std::string indexPath,
                         CatalogPlace place, std::function<Value()> moon)
    : descriptionsPath_(std::move(descriptionsPath)),
      nameOriginsPath_(std::move(nameOriginsPath)),
      indexPath_(std::move(indexPath)),
      place_(place),
      moon_(std::move(moon)) {}

Value MoonCatalog::catalogContentForKey(const std::string& key) {
  return catalogEntry(key, {{"MoonElements", "Moon map", true}}, "MoonCatalog");
}

uint32_t MoonCatalog::numberOfMoonElementsOfKind(int32_t kind) const {
  if (kind < 0 || kind >= kLunarKindCount) return 0;
  std::optional<LunarIndexHeader> header = readHeader(indexPath_);
  // A negative count would turn into a huge number in the unsigned cast below.
  if (!header || header->count[kind] < 0) return 0;
  return static_cast<uint32_t>(header->count[kind]);
}

Value MoonCatalog::moonElementDescription(uint32_t i, int32_t kind) const {
  if (kind < 0 || kind >= kLunarKindCount) return Value();
  std::optional<LunarIndexHeader> header = readHeader(indexPath_);
  if (!header || header->first[kind] < 0 || header->count[kind] < 0) return Value();
  // Only features of that kind: an index past the kind's count is not the next kind's feature.
  if (i >= static_cast<uint32_t>(header->count[kind])) return Value();
  // The features of a kind are consecutive records. With first 20 and count 300, i = 5 is record
  // 25, and i = 300 has already been refused.
  return moonElementDescription(static_cast<uint32_t>(header->first[kind]) + i);
}

// Builds the feature's point in a frame whose z axis points at the Moon, turns it back into the
// equatorial frame and reads the angles off. The distance to the Moon is taken as 1, so its
// apparent radius in radians serves directly as its radius in length.
RaDec MoonCatalog::raDecForSelenographic(double latitudeDeg, double longitudeDeg) const {
  Value moon = moon_ ? moon_() : Value();
  const float a = static_cast<float>(moon["rightAscension"].toDouble());
  const float d = static_cast<float>(moon["declination"].toDouble());
  const float r = static_cast<float>(moon["apparentRadius"].toDouble());
  // M takes the Moon's direction u(a, d) = (cos d sin a, sin d, -cos d cos a) to (0, 0, 1).
  matrice4d<float> m{};
  // Elements are stored column by column: row 1, column 2 is r[9]. The product below uses the same
  // layout.
  auto set = [&m](int row, int column, float v) { m.r[4 * column + row] = v; };
  set(0, 0, -std::cos(a));
  set(0, 1, 0.0f);
  set(0, 2, -std::sin(a));
  set(1, 0, -std::sin(d) * std::sin(a));
  set(1, 1, std::cos(d));
  set(1, 2, std::cos(a) * std::sin(d));
  set(2, 0, std::sin(a) * std::cos(d));
  set(2, 1, std::sin(d));
  set(2, 2, -std::cos(a) * std::cos(d));
  set(3, 3, 1.0f);
  // M leads from the sky to the Moon's frame, and the feature has to go the other way.
  const matrice4d<float> inverse = invertMatrice4dRotation(m);
  const float phi = static_cast<float>(latitudeDeg * M_PI / 180.0);
  const float lambda = static_cast<float>(longitudeDeg * M_PI / 180.0);
  // x grows towards smaller right ascension and y towards north. With the Moon at a = d = 0 and r
  // = 0.0045, longitude 90 gives p = (0.0045, 0, 1) and a right ascension of about -0.0045.
  const float p[3] = {r * std::cos(phi) * std::sin(lambda), r * std::sin(phi),
                      1.0f + r * std::cos(phi) * std::cos(lambda)};
  float q[3];
  for (int i = 0; i < 3; ++i) q[i] = inverse.r[i] * p[0] + inverse.r[4 + i] * p[1] + inverse.r[8 + i] * p[2];
  // Inverts u(a, d), hence the minus sign on q[2]. For latitude and longitude 0, q is (1 + r)
  // times u, and the Moon's own a and d come back. The length of q cancels out, so it needs no
  // normalising.
  return {std::atan2(q[0], -q[2]), std::atan2(q[1], std::sqrt(q[0] * q[0] + q[2] * q[2]))};
}

RaDec MoonCatalog::raDecForMoonElement(uint32_t record) const {
  auto bytes = readRecord(descriptionsPath_, record, LunarFeatureRecord::kSize);
  std::optional<LunarFeatureRecord> r = bytes ? LunarFeatureRecord::decode(*bytes) : std::nullopt;
  // An unreadable record gives the centre of the disc, so the caller can't tell a failure from a
  // feature at 0, 0.
  if (!r) return raDecForSelenographic(0.0, 0.0);
  return raDecForSelenographic(r->latitude, r->longitude);
}

Value MoonCatalog::moonElementDescription(uint32_t record) const {
  // Both files must exist, even for a feature that has no name origin.
  if (!fileSize(descriptionsPath_) || !fileSize(nameOriginsPath_)) return Value();
  auto bytes = readRecord(descriptionsPath_, record, LunarFeatureRecord::kSize);
  std::optional<LunarFeatureRecord> r = bytes ? LunarFeatureRecord::decode(*bytes) : std::nullopt;
  if (!r) return Value();
  const RaDec sky = raDecForSelenographic(r->latitude, r->longitude);
  // The Moon's place is of date, so this must not go through the J2000 conversion that the fixed
  // catalogues use.
  const AltAz altAz = place_.altAzOfDate(sky.ra, sky.de);
  Value::Dictionary d;
  d.set("index", r->number);
  d.set("name", r->name);
  d.set("latitude", r->latitude);
  d.set("longitude", r->longitude);
  d.set("diameter", r->diameter);
  d.set("approvalDate", r->approvalDate);
  d.set("approved", r->approved == 1);
  d.set("displayedPermanently", r->displayedPermanently == 1);
  d.set("hiddenFace", r->hiddenFace == 1);
  d.set("displayLevel", r->displayLevel);
  d.set("nbChildren", r->nbChildren);
  d.set("kind", "MoonEl");
  d.set("elementKind", r->kind);  // 0..15, the kinds of nameOfElementKind
  d.set("rightAscension", sky.ra);
  d.set("declination", sky.de);
  d.set("altitude", altAz.alt);
  d.set("azimuth", altAz.az);
  // A negative number means no origin. An origin that can't be read only leaves the key out; the
  // rest of the description is still returned.
  if (r->nameOrigin != -1 && r->nameOrigin >= 0) {
    auto origin = readRecord(nameOriginsPath_, static_cast<uint32_t>(r->nameOrigin), kLunarNameOriginSize);
    std::optional<std::string> text = origin ? decodeLunarNameOrigin(*origin) : std::nullopt;
    if (text) d.set("nameOrigin", *text);
  }
  return Value(std::move(d));
}

std::string MoonCatalog::nameOfElementKind(int32_t kind) {
  if (kind < 0 || kind >= kLunarKindCount) return {};
  return localized(kKindNames[kind]);
}

}  // namespace velmora
