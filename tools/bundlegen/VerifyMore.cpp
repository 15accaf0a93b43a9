/*
 * Re-reads the second family of files in a finished bundle directory, first for consistency and
 * then for quantity. verifyMoreFiles walks the files one family at a time, logs what it finds and
 * carries on, so one run reports faults from several files. Results of earlier steps serve later
 * ones: the comet count bounds the comet groups, the asteroid names rebuild the search index, and
 * the meteor bytes give a limit for the touched records. printMoreStats stands apart and compares
 * counts with fixed minimums. The small helpers turn an unreadable file into an empty result, so
 * the checks themselves must notice emptiness.
 */
#include "VerifyMore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "formats/CometAsteroidRecords.h"
#include "formats/DeepSkyRecords.h"
#include "formats/LunarRecords.h"
#include "formats/MeteorRecord.h"
#include "formats/PlacesIndex.h"
#include "formats/RecordFile.h"
#include "formats/SatelliteRecord.h"
#include "formats/StarRecords.h"
#include "formats/TouchedRecord.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {

namespace {

// An unreadable file and an empty one look the same to the caller. Zero bytes also divide evenly
// by any record size, so a file that must not be empty needs its own empty() test.
std::vector<uint8_t> bytesOf(const std::string& dir, const char* name) {
  auto b = readWholeFile(dir + "/" + name, 1u << 30);
  return b ? *b : std::vector<uint8_t>{};
}

// Works from the file size alone. The division drops a partial last record, so 250 bytes of
// 100-byte records count as 2; a file whose size cannot be had counts as 0.
std::size_t recordsIn(const std::string& dir, const char* name, std::size_t size) {
  auto s = fileSize(dir + "/" + name);
  return s ? static_cast<std::size_t>(*s / size) : 0;
}

Value listOf(const std::string& dir, const char* name) {
  auto v = readPropertyListFile(dir + "/" + name);
  return v ? *v : Value();
}

// Passes f each record with its number. A length that is not a whole number of records returns
// false before the first call, so f never gets a short span; empty input returns true without a
// call. The callers below ignore the result and test the length themselves, and their callbacks
// return true even after a fault so that the remaining records are still checked.
template <typename F>
bool verifyMoreEachRecord(const std::vector<uint8_t>& bytes, std::size_t size, F&& f) {
  if (bytes.size() % size != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += size)
    if (!f(std::span(bytes).subspan(at, size), at / size)) return false;
  return true;
}

}  // namespace

bool verifyMoreFiles(const std::string& dir) {
  bool ok = true;
  // Clears ok but does not leave the function. A message without arguments is printed through
  // "%s", so a percent sign in it would not be taken as a conversion. Arguments go to a
  // printf-style format, which is why strings are passed with c_str().
  auto fail = [&](const char* fmt, auto... args) {
    if constexpr (sizeof...(args) == 0)
      logLine("%s", fmt);
    else
      logLine(fmt, args...);
    ok = false;
  };

  // Copied into a Value rather than bound to a reference, because the list returned by listOf is a
  // temporary that ends with this statement.
  const Value places = listOf(dir, "latLon.xml")["cities"];
  if (!places.isArray() || places.size() == 0) fail("verify: latLon.xml lists no city");
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Value& p = places[i];
    // A missing number becomes NaN. Comparisons with NaN are false, so the negated tests below,
    // such as !(fabs(lat) <= 90), reject it, where fabs(lat) > 90 would let it through.
    double lat = p["lat"].toDouble(NAN), lon = p["lon"].toDouble(NAN);
    // The zone must contain a slash: "Europe/Paris" passes, "UTC" does not.
    if (p["city"].string().empty() || p["crty"].string().empty() || p["tzID"].string().find('/') == std::string::npos ||
        !(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 180))
      fail("verify: place %zu of latLon.xml is incomplete", i);
  }
  // The mapped index the program reads: the same places in the same order.
  auto placesIndex = PlacesIndex::open(dir + "/" + kPlacesIndexName);
  if (!placesIndex->problem().empty()) fail("verify: placesIndex.bin %s", placesIndex->problem().c_str());
  if (placesIndex->size() != places.size()) fail("verify: placesIndex.bin does not hold the places of latLon.xml");
  // Stops at the shorter list, so a difference in length, reported just above, cannot lead to a
  // read past either end.
  for (std::size_t i = 0; i < std::min(placesIndex->size(), places.size()); ++i) {
    PlaceView p = placesIndex->place(i);
    if (p.city != places[i]["city"].string() || p.zone != places[i]["tzID"].string() ||
        std::fabs(p.latitude - places[i]["lat"].toDouble(NAN)) > 1e-9) {
      fail("verify: place %zu of placesIndex.bin differs from latLon.xml", i);
      // One place missing from either side shifts all that follow, so only the first difference is
      // logged.
      break;
    }
  }

  auto comets = bytesOf(dir, "cometsDataV2.bin");
  // A missing count becomes -1 and, as an unsigned number, 2^64 - 1, which no file's record count
  // can equal, so the comparison below fails.
  uint64_t nbComets = static_cast<uint64_t>(listOf(dir, "cometsUpdateReport.xml")["nbComets"].toInteger(-1));
  if (comets.size() % CometV2::kSize || nbComets != comets.size() / CometV2::kSize)
    fail("verify: cometsDataV2.bin does not hold the %llu records of its report",
         static_cast<unsigned long long>(nbComets));
  verifyMoreEachRecord(comets, CometV2::kSize, [&](std::span<const uint8_t> b, std::size_t i) {
    auto c = decodeCometV2(b);
    // Eccentricity has no upper limit here because comet orbits may be parabolic or hyperbolic (1
    // or more). That is also why size is tested by perihelion distance, while the asteroids below
    // need a semi-major axis and an eccentricity under 1.
    if (!c || c->code.empty() || !(c->perihelionDistance > 0) || !(c->eccentricity >= 0) ||
        !std::isfinite(c->perihelionDate) || !std::isfinite(c->inclination))
      fail("verify: comet %zu unreadable or without elements", i);
    return true;
  });
  const Value groups = listOf(dir, "cometsIndexes.xml");
  if (!groups.isArray() || groups.size() == 0) fail("verify: cometsIndexes.xml lists no group");
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (std::size_t r = 0; r < groups[g]["subsections"].size(); ++r) {
      const Value& row = groups[g]["subsections"][r];
      if (row["legend"].string().empty()) fail("verify: comet group %zu row %zu has no legend", g, r);
      // The unsigned cast lets one comparison cover both ends: a negative or missing index turns
      // into a huge number and fails like one past the end.
      for (std::size_t k = 0; k < row["indexes"].size(); ++k)
        if (static_cast<uint64_t>(row["indexes"][k].toInteger(-1)) >= nbComets)
          fail("verify: comet group %zu row %zu points outside the comet file", g, r);
    }

  auto asteroids = bytesOf(dir, "asteroids.bin");
  const Value info = listOf(dir, "asteroidsInfo.xml");
  uint64_t nbAsteroids = static_cast<uint64_t>(info["nbAsteroids"].toInteger(-1));
  if (asteroids.size() % Asteroid::kSize || nbAsteroids != asteroids.size() / Asteroid::kSize)
    fail("verify: asteroids.bin does not hold the records of asteroidsInfo.xml");
  std::vector<std::string> names;
  verifyMoreEachRecord(asteroids, Asteroid::kSize, [&](std::span<const uint8_t> b, std::size_t i) {
    auto a = decodeAsteroid(b);
    if (!a || a->name.empty() || !(a->semiMajorAxis > 0) || !(a->eccentricity >= 0 && a->eccentricity < 1) ||
        !(a->albedo > 0)) {
      fail("verify: asteroid %zu unreadable or without elements", i);
      // The faulty record is left out of names, so the next one is compared with the last good
      // name, and the index below is rebuilt without it.
      return true;
    }
    // Order is judged on the folded names, not the stored spelling. Two names that fold to the
    // same text may follow each other.
    if (!names.empty() && foldedAsteroidName(a->name) < foldedAsteroidName(names.back()))
      fail("verify: asteroid %zu out of name order", i);
    names.push_back(a->name);
    return true;
  });
  auto index = bytesOf(dir, "asteroidsIndex.bin");
  // Rebuilds the whole index from the names in file order and compares it byte for byte, so a
  // change to encodeAsteroidIndex or to the record order requires a newly written index file.
  if (index != encodeAsteroidIndex(names) ||
      static_cast<uint64_t>(info["nbSearchIndexes"].toInteger(-1)) != index.size() / kAsteroidIndexEntrySize)
    fail("verify: asteroidsIndex.bin does not index asteroids.bin");
  for (const char* set : {"dwarves", "dwarvesCandidate", "mainAsteroids", "neoAsteroidsInfo"}) {
    const Value& list = info[set]["indexesSet"];
    if (!list.isArray()) fail("verify: asteroidsInfo.xml has no %s", set);
    for (std::size_t k = 0; k < list.size(); ++k)
      if (static_cast<uint64_t>(list[k].toInteger(-1)) >= nbAsteroids)
        fail("verify: %s points outside asteroids.bin", set);
  }

  auto satellites = bytesOf(dir, "satellitesElements.bin");
  std::vector<std::string> satelliteNames;
  verifyMoreEachRecord(satellites, SatelliteRecord::kSize, [&](std::span<const uint8_t> b, std::size_t i) {
    auto s = SatelliteRecord::decode(b);
    // 69 characters is the fixed length of each line in a two-line element set.
    if (!s || s->line1.size() != 69 || s->line2.size() != 69 || !(s->orbitalPeriod > 0))
      fail("verify: satellite %zu unreadable", i);
    // An undecodable record still adds an empty name, so that positions in satelliteNames stay
    // equal to record numbers; the group check below looks names up by that number.
    satelliteNames.push_back(s ? s->name : "");
    return true;
  });
  if (satellites.size() % SatelliteRecord::kSize) fail("verify: satellitesElements.bin has a partial record");
  const Value satelliteIndex = listOf(dir, "satellitesIndex.xml");
  if (!satelliteIndex.isDictionary() || satelliteIndex.size() == 0) fail("verify: satellitesIndex.xml lists no group");
  for (const auto& [type, entries] : satelliteIndex.dictionary())
    for (std::size_t k = 0; k < entries.size(); ++k) {
      uint64_t at = static_cast<uint64_t>(entries[k]["index"].toInteger(-1));
      // The range test has to come first: a missing index has become a huge number and must not
      // reach satelliteNames[at].
      if (at >= satelliteNames.size() || satelliteNames[at] != entries[k]["name"].string())
        fail("verify: satellite group %s entry %zu does not match its record", type.c_str(), k);
    }

  auto meteors = bytesOf(dir, "meteors_search.bin");
  if (meteors.empty() || meteors.size() % MeteorRecord::kSize) fail("verify: meteors_search.bin is empty or partial");
  verifyMoreEachRecord(meteors, MeteorRecord::kSize, [&](std::span<const uint8_t> b, std::size_t i) {
    auto m = MeteorRecord::decode(b);
    // Checks ranges only, without regard to the length of the month.
    auto date = [](int month, int day) { return month >= 1 && month <= 12 && day >= 1 && day <= 31; };
    // No order is required between start, peak and stop, so a shower that runs from December into
    // January passes.
    if (!m || m->name.empty() || !date(m->monthStart, m->dayStart) || !date(m->monthPeak, m->dayPeak) ||
        !date(m->monthStop, m->dayStop) || m->rating < 1 || m->rating > 4 || !(std::fabs(m->declination) <= 90))
      fail("verify: meteor shower %zu is inconsistent", i);
    return true;
  });

  auto features = bytesOf(dir, "moonElementsDescriptions.bin");
  auto origins = bytesOf(dir, "moonElementNameOrigins.bin");
  auto header = LunarIndexHeader::decode(bytesOf(dir, "moonElementIndexes.bin"));
  std::size_t nbFeatures = features.size() / LunarFeatureRecord::kSize, listed = 0;
  if (!header || features.size() % LunarFeatureRecord::kSize || origins.size() % kLunarNameOriginSize) {
    fail("verify: lunar feature files unreadable");
  } else {
    for (int k = 0; k < kLunarKindCount; ++k) {
      listed += static_cast<std::size_t>(header->count[k]);
      for (int32_t i = 0; i < header->count[k]; ++i) {
        // Each kind occupies one run of records, from first[k] for count[k] records. The position
        // comes from the header, so it is compared with nbFeatures before the bytes are cut out; a
        // position past the end gives nullopt and is reported below.
        std::size_t at = static_cast<std::size_t>(header->first[k] + i);
        auto f = at < nbFeatures ? LunarFeatureRecord::decode(std::span(features).subspan(
                                       at * LunarFeatureRecord::kSize, LunarFeatureRecord::kSize))
                                 : std::nullopt;
        // A nameOrigin of -1 is accepted without a lookup; any other value must be a record number
        // in the origins file.
        if (!f || f->kind != k || f->name.empty() || std::fabs(f->latitude) > 90 || std::fabs(f->longitude) > 180 ||
            f->nameOrigin < -1 ||
            (f->nameOrigin >= 0 && static_cast<std::size_t>(f->nameOrigin) >= origins.size() / kLunarNameOriginSize))
          fail("verify: lunar feature %zu is not of kind %d or is inconsistent", at, k);
      }
    }
    // A record has one kind, so runs that passed the kind test cannot overlap. If their lengths
    // also add up to nbFeatures, every feature is listed exactly once.
    if (listed != nbFeatures) fail("verify: the lunar index lists %zu of %zu features", listed, nbFeatures);
  }

  const Value bodies = listOf(dir, "planetsEmptyCatalog.xml");
  const Value strings = listOf(dir, "en/Localizable.strings.xml");
  if (!strings.isDictionary()) fail("verify: en/Localizable.strings.xml unreadable");
  if (!listOf(dir, "en/text.strings.xml").isDictionary() || !listOf(dir, "en/bestObjects.strings.xml").isDictionary())
    fail("verify: the text or bestObjects strings table is unreadable");
  if (bodies.size() != 29) fail("verify: planetsEmptyCatalog.xml does not list 29 bodies");
  for (std::size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i]["index"].toInteger(-1) != static_cast<int64_t>(i) ||
        !strings.dictionary().find(bodies[i]["locName"].string()))
      fail("verify: body %zu has the wrong index or an untranslated name", i);

  auto touched = bytesOf(dir, "touched_search.bin");
  const std::size_t starCount = recordsIn(dir, "stars_search.bin", StarRecord::kSize);
  const std::size_t deepCount = recordsIn(dir, "deepsky_search.bin", DeepSkyRecord::kSize);
  const std::size_t meteorCount = meteors.size() / MeteorRecord::kSize;
  int lastZone = -1;
  if (touched.empty() || touched.size() % TouchedRecord::kSize) fail("verify: touched_search.bin is empty or partial");
  verifyMoreEachRecord(touched, TouchedRecord::kSize, [&](std::span<const uint8_t> b, std::size_t i) {
    auto t = TouchedRecord::decode(b);
    // An undecodable record or an unknown kind gets the limit 0, which every index reaches, so
    // both fail the test below without a case of their own. Kind 'C' has no file to count here and
    // accepts 0 to 87.
    std::size_t limit = !t               ? 0
                        : t->kind == 'S' ? starCount
                        : t->kind == 'D' ? deepCount
                        : t->kind == 'C' ? 88
                        : t->kind == 'M' ? meteorCount
                                         : 0;
    // The position must be a unit vector to within 1e-5; (0.6, 0.8, 0) has length 1 and passes.
    double norm = t ? std::sqrt(double(t->x) * t->x + double(t->y) * t->y + double(t->z) * t->z) : 0;
    if (!t || t->index >= limit || std::fabs(norm - 1) > 1e-5) {
      fail("verify: touched record %zu points at no record of its kind", i);
      return true;
    }
    // Turns the vector back into its two angles. The length test lets z slightly exceed 1, for
    // example 1.000001, and asin would return NaN for that without the clamp.
    auto [a, d] = touchedZoneOf(std::atan2(t->y, t->x), std::asin(std::clamp(double(t->z), -1.0, 1.0)));
    int zone = a * kTouchedZonesDec + d;
    // Float rounding may move a point sitting on a zone border; allow the neighbour.
    if (zone < lastZone - kTouchedZonesDec - 1) fail("verify: touched record %zu out of zone order", i);
    // Keeps the highest zone so far rather than the latest, so several small steps back cannot add
    // up to a large one.
    lastZone = std::max(lastZone, zone);
    return true;
  });
  if (ok)
    std::printf(
        "verify: places, comets, asteroids, satellites, meteor showers, lunar features, strings and "
        "touched objects: all readable\n");
  return ok;
}

bool printMoreStats(const std::string& dir) {
  bool ok = true;
  // Prints every row but logs only a shortfall, and goes on to the next. A count equal to the
  // minimum passes.
  auto minimum = [&](const char* what, std::size_t have, std::size_t need) {
    std::printf("  %-36s %8zu  (minimum %zu)\n", what, have, need);
    if (have < need) {
      logLine("stats: %s: %zu below the minimum %zu", what, have, need);
      ok = false;
    }
  };
  std::size_t kinds[kLunarKindCount] = {};
  // Without a readable header the counts stay 0 and miss their minimums. A negative count is
  // raised to 0, since the cast to size_t would otherwise make it huge and let it pass.
  if (auto h = LunarIndexHeader::decode(bytesOf(dir, "moonElementIndexes.bin")))
    for (int k = 0; k < kLunarKindCount; ++k) kinds[k] = static_cast<std::size_t>(std::max(0, h->count[k]));
  minimum("latLon.xml places", listOf(dir, "latLon.xml")["cities"].size(), 20000);
  minimum("cometsDataV2.bin records", recordsIn(dir, "cometsDataV2.bin", CometV2::kSize), 1000);
  minimum("asteroids.bin records", recordsIn(dir, "asteroids.bin", Asteroid::kSize), 5000);
  minimum("satellitesElements.bin records", recordsIn(dir, "satellitesElements.bin", SatelliteRecord::kSize), 100);
  minimum("meteors_search.bin records", recordsIn(dir, "meteors_search.bin", MeteorRecord::kSize), 40);
  minimum("moonElementsDescriptions.bin records",
          recordsIn(dir, "moonElementsDescriptions.bin", LunarFeatureRecord::kSize), 1500);
  // These two rows come from the counts in the index header, not from the size of the feature file
  // above.
  minimum("  craters", kinds[LunarFeatureRecord::kCrater], 1500);
  minimum("  seas", kinds[LunarFeatureRecord::kSea], 20);
  minimum("moonElementNameOrigins.bin records", recordsIn(dir, "moonElementNameOrigins.bin", kLunarNameOriginSize),
          1000);
  minimum("touched_search.bin records", recordsIn(dir, "touched_search.bin", TouchedRecord::kSize), 20000);
  minimum("en/Localizable.strings.xml keys", listOf(dir, "en/Localizable.strings.xml").size(), 100);
  minimum("en/bestObjects.strings.xml keys", listOf(dir, "en/bestObjects.strings.xml").size(), 200);
  return ok;
}

}  // namespace velmora::bundlegen
