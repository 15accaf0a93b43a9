/*
 * Gathers stars, deep-sky objects, meteor radiants and constellation points into one list, sorts
 * it by sky zone and then by brightness, and writes it as a single file. While encoding, it fills
 * the first and count tables in GeneratedTables, with which the entries of one zone can be found
 * without a search. File and tables describe the same order, so they are only valid together.
 */
#include "TouchedWriter.h"

#include <algorithm>
#include <cmath>

#include "formats/DeepSkyRecords.h"
#include "formats/MeteorRecord.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "formats/TouchedRecord.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {

namespace {

// The zone is kept beside the record as the sort key; only the record itself is encoded into the
// file.
struct Entry {
  int zone;
  TouchedRecord record;
};

template <typename R, typename F>
bool eachRecord(const std::string& path, F&& f) {
  auto bytes = readWholeFile(path, 1u << 30);
  if (!bytes) {
    logLine("bundlegen: %s missing for the touched-object file", path.c_str());
    return false;
  }
  // The number passed on is the position in the file, not a count of decoded records, so an
  // unreadable record leaves the indices after it unchanged.
  for (std::size_t at = 0; at + R::kSize <= bytes->size(); at += R::kSize)
    if (auto r = R::decode(std::span(*bytes).subspan(at, R::kSize))) f(*r, static_cast<uint32_t>(at / R::kSize));
  return true;
}

}  // namespace

bool writeTouchedObjects(const std::string& dir, GeneratedTables& tables) {
  std::vector<Entry> entries;
  // Takes radians. The direction is stored as a unit vector, and the zone pair is flattened to one
  // number with the declination zone running fastest.
  auto add = [&](char kind, uint32_t index, float magnitude, double ra, double dec) {
    auto [a, d] = touchedZoneOf(ra, dec);
    TouchedRecord r;
    r.kind = kind;
    r.index = index;
    r.magnitude = magnitude;
    r.x = static_cast<float>(std::cos(dec) * std::cos(ra));
    r.y = static_cast<float>(std::cos(dec) * std::sin(ra));
    r.z = static_cast<float>(std::sin(dec));
    entries.push_back({a * kTouchedZonesDec + d, r});
  };
  bool ok = eachRecord<StarRecord>(dir + "/stars_search.bin", [&](const StarRecord& s, uint32_t i) {
    // The finite test also matters for the sort below: a NaN magnitude would break the ordering
    // that std::stable_sort relies on.
    if (std::isfinite(s.magnitude) && s.magnitude <= kTouchedStarLimit)
      add('S', i, s.magnitude, s.rightAscension * kDegToRad, s.declination * kDegToRad);
  });
  ok = ok && eachRecord<DeepSkyRecord>(dir + "/deepsky_search.bin", [&](const DeepSkyRecord& o, uint32_t i) {
         float m = o.magOk && std::isfinite(o.magnitude) ? o.magnitude : kTouchedUnknownDeepSkyMagnitude;
         add('D', i, m, o.rightAscension * kDegToRad, o.declination * kDegToRad);
       });
  ok = ok && eachRecord<MeteorRecord>(dir + "/meteors_search.bin", [&](const MeteorRecord& m, uint32_t i) {
         add('M', i, kTouchedMeteorMagnitude, m.rightAscension * kDegToRad, m.declination * kDegToRad);
       });
  if (!ok) return false;
  auto constellations = readPropertyListFile(dir + "/constellation_search.xml");
  if (!constellations) return false;
  const Value& list = (*constellations)["constellations"];
  // Unlike the three files above, this list already has its angles in radians, so there is no
  // conversion.
  for (std::size_t i = 0; i < list.size(); ++i)
    add('C', static_cast<uint32_t>(i), kTouchedConstellationMagnitude, list[i]["rightAscension"].toDouble(),
        list[i]["declination"].toDouble());
  // Equal magnitudes within a zone keep the order in which they were added: stars, deep-sky
  // objects, meteors, constellations.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.zone != b.zone ? a.zone < b.zone : a.record.magnitude < b.record.magnitude;
  });
  const int zones = kTouchedZonesRa * kTouchedZonesDec;
  tables.touchedFirst.assign(zones, 0);
  tables.touchedCount.assign(zones, 0);
  std::vector<uint8_t> bytes;
  bytes.reserve(entries.size() * TouchedRecord::kSize);
  for (const Entry& e : entries) {
    ++tables.touchedCount[e.zone];
    auto r = e.record.encode();
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  // Each zone starts where the one before it ends: counts of 3, 0, 2 give starts of 0, 3, 3. An
  // empty zone therefore has a valid start and a count of 0.
  for (int z = 1; z < zones; ++z) tables.touchedFirst[z] = tables.touchedFirst[z - 1] + tables.touchedCount[z - 1];
  return writeBundleFile(dir, "touched_search.bin", bytes);
}

}  // namespace velmora::bundlegen
