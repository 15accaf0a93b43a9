/*
 * Builds the list of recommended objects in memory and writes it as one file at the end. Deep-sky
 * objects come first, Messier before Caldwell, each looked up by record number in the deep-sky
 * file; then a single pass over the head of the star file fills two quotas, double stars and named
 * stars. Both halves turn magnitudes into an instrument and notes with the same helpers. The
 * deep-sky and star files must therefore exist in the directory before this runs, and double stars
 * also need their additions file.
 */
#include "BestObjectsWriter.h"

#include <algorithm>
#include <cstdio>

#include "formats/BestObjectRecord.h"
#include "formats/DeepSkyIndex.h"
#include "formats/DeepSkyRecords.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

constexpr int kStarCount = 60;    // brightest named stars
constexpr int kDoubleCount = 60;  // brightest best doubles
// Bounds the star pass when a quota cannot be filled: at most records 0 to 1999 are read.
constexpr uint32_t kStarsScanned = 2000;

// Least instrument for an object of this magnitude.
int8_t meanFor(float magnitude, bool extended) {
  // A galaxy of magnitude 8.0 is judged as 9.0 and needs a small telescope, while a star of 8.0
  // stays within binoculars.
  float m = extended ? magnitude + 1.0f : magnitude;  // extended objects look fainter than their total magnitude
  if (m <= 5.5f) return BestObjectRecord::kNakedEye;
  if (m <= 8.5f) return BestObjectRecord::kBinoculars;
  if (m <= 11.0f) return BestObjectRecord::kSmallTelescope;
  return BestObjectRecord::kLargeTelescope;
}

// The limits belong to the fainter class: 4.9 gives 1, 5.0 gives 2 and 8.0 gives 3.
int8_t noteFor(float magnitude) { return static_cast<int8_t>(magnitude < 5 ? 1 : magnitude < 8 ? 2 : 3); }

// Matches the exact type strings of the deep-sky records. A type not listed here, including an
// empty one, ends up among the nebulae.
int8_t sectionOf(const std::string& type) {
  if (type == "Galaxy" || type == "Galaxy pair") return BestObjectRecord::kGalaxy;
  if (type == "Open cluster" || type == "Star cluster" || type == "Association" || type == "Star cloud" ||
      type == "Cluster+nebula")
    return BestObjectRecord::kOpenCluster;
  if (type == "Globular cluster") return BestObjectRecord::kGlobularCluster;
  if (type == "Planetary nebula" || type == "Protoplanetary") return BestObjectRecord::kPlanetaryNebula;
  if (type == "Star" || type == "Double star") return BestObjectRecord::kDoubleStar;
  return BestObjectRecord::kNebula;
}

}  // namespace

bool writeBestObjects(const std::string& dir, const DeepSkyLookup& lookup) {
  std::vector<uint8_t> out;
  auto add = [&](const BestObjectRecord& r) {
    auto b = r.encode();
    out.insert(out.end(), b.begin(), b.end());
  };
  const std::string deepSky = dir + "/deepsky_search.bin";
  for (auto [catalogue, idType] : {std::pair{&lookup.messier, BestObjectRecord::kMessier},
                                   std::pair{&lookup.caldwell, BestObjectRecord::kCaldwell}}) {
    for (const auto& [number, index] : *catalogue) {
      auto bytes = readRecord(deepSky, index, DeepSkyRecord::kSize);
      auto d = bytes ? DeepSkyRecord::decode(*bytes) : std::nullopt;
      if (!d) {
        logLine("bundlegen: deep-sky record %u unreadable", index);
        return false;
      }
      if (idType == BestObjectRecord::kCaldwell && d->messier) continue;  // listed as a Messier object
      BestObjectRecord r;
      char fallback[24];
      std::snprintf(fallback, sizeof fallback, idType == BestObjectRecord::kMessier ? "M%d" : "Caldwell %d", number);
      r.name = !d->name.empty() ? d->name : std::string(fallback);
      r.rightAscension = d->rightAscension;
      r.declination = d->declination;
      r.type = sectionOf(d->type);
      r.mainType = 1;
      r.idType = idType;
      // Without a known magnitude the ratings assume 10, which gives a small telescope and note 3,
      // while the stored magnitude becomes 99.
      float mag = d->magOk ? d->magnitude : 10.0f;
      r.observationMean = meanFor(mag, r.type != BestObjectRecord::kDoubleStar);
      r.observationNote = noteFor(mag);
      r.photoNote = noteFor(mag);
      r.magnitude = d->magOk ? d->magnitude : 99.0f;
      r.catalogueNumber = number;
      r.index = index;
      add(r);
    }
  }
  const std::string stars = dir + "/stars_search.bin";
  int named = 0, doubles = 0;
  // Nothing is sorted here, so taking the brightest stars relies on the star file running from
  // bright to faint.
  for (uint32_t i = 0; i < kStarsScanned && (named < kStarCount || doubles < kDoubleCount); ++i) {
    auto bytes = readRecord(stars, i, StarRecord::kSize);
    auto s = bytes ? StarRecord::decode(*bytes) : std::nullopt;
    // Unlike a bad deep-sky record, an unreadable star record just ends the pass, and what was
    // gathered so far is still written.
    if (!s) break;
    BestObjectRecord r;
    r.name = !s->name.empty() ? s->name : s->designation;
    r.rightAscension = s->rightAscension;
    r.declination = s->declination;
    r.mainType = 0;
    r.idType = BestObjectRecord::kSao;
    r.observationMean = meanFor(s->magnitude, false);
    r.observationNote = noteFor(s->magnitude);
    r.photoNote = 2;
    r.magnitude = s->magnitude;
    r.catalogueNumber = static_cast<int32_t>(s->sao);
    r.index = static_cast<int32_t>(i);
    // The double star quota is tried first, and continue keeps a star from being listed twice. A
    // star whose block is unreadable or has no pairs falls through and may still enter as a named
    // star.
    if (s->bestDouble == 1 && doubles < kDoubleCount && !r.name.empty()) {
      auto block = readFileRange(dir + "/doubleStarsAdditions.bin", static_cast<uint64_t>(s->doubleBlockOffset),
                                 static_cast<std::size_t>(s->doubleBlockSize));
      auto d = block ? DoubleStarBlock::decode(*block) : std::nullopt;
      if (d && !d->pairs.empty()) {
        r.type = BestObjectRecord::kDoubleStar;
        r.separation = d->pairs[0].separation;
        // Takes the stronger of two needs, seeing the star and splitting the pair, which relies on
        // the constants rising with the instrument. A naked-eye star with separation 4 becomes a
        // small telescope object; with separation 6 it needs binoculars.
        r.observationMean = std::max<int8_t>(
            r.observationMean, r.separation < 6 ? BestObjectRecord::kSmallTelescope : BestObjectRecord::kBinoculars);
        add(r);
        ++doubles;
        continue;
      }
    }
    if (!s->name.empty() && named < kStarCount) {
      r.type = BestObjectRecord::kStar;
      add(r);
      ++named;
    }
  }
  return writeBundleFile(dir, "bestObjects_search.bin", out);
}

}  // namespace velmora::bundlegen
