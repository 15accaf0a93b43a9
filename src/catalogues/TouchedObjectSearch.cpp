/*
 * Finds the one object that a tapped point of the sky map stands for, by letting several sources
 * compete on distance. A search first brings the point into range and converts it to J2000, then
 * asks the body source, then the displayed and selected candidates, and last scans the catalogue
 * records of the surrounding zones. With a known map scale the rivals are ranked by what is drawn
 * under the pointer; otherwise one distance, weighed by magnitude at wide fields, decides. The
 * shared search reads its map limits through a mutex-guarded store at the moment it needs them, so
 * they may be installed before or after it is created.
 */
#include "catalogues/TouchedObjectSearch.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "catalogues/AsteroidCatalog.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/CometCatalog.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/NebulaCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "formats/BundleTables.h"
#include "formats/RecordFile.h"
#include "formats/TouchedRecord.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {

// An angle (radians) in -pi..pi.
float wrapToPi(float angle) {
  // The remainder is taken to the nearest multiple of 2 pi, so 3.5 becomes about -2.78. An
  // infinite or NaN angle gives NaN, which is turned into 0.
  float a = std::remainder(angle, kTwoPiF);
  return std::isfinite(a) ? a : 0.0f;
}
// The candidates measure flat distances in right ascension from -pi to pi: near the
// ends of that range a point is also measured across it, so that an object just over
// the 12 h meridian is not 2 pi away.
bool nearRightAscensionSeam(float ra) { return std::fabs(ra) > kPiF - TouchedObjectSearch::kMaximumDistance; }
// The same direction written one turn away: 3.1 becomes about -3.18, so an object at -3.1 measures
// 0.08 away instead of 6.2.
float acrossRightAscensionSeam(float ra) { return ra > 0 ? ra - kTwoPiF : ra + kTwoPiF; }
// Angular reach (degrees) of the zones read around a point: the angle whose chord
// is the largest distance at which anything is found, so that no object within it
// hides behind a zone border.
constexpr double kZoneReachDegrees = 17.26;
// No zone of a sky-wide file holds more records than this; a larger count is damage.
constexpr int32_t kMaximumZoneRecords = 1 << 20;

}  // namespace

namespace {

// Returned for both magnitude limits while the map has installed none, so that real magnitudes
// pass the filters.
constexpr int kNoMagnitudeLimit = 99;

// Allocated once and never destroyed, so a search or an install during program exit still finds a
// live mutex.
std::mutex& mapLimitsMutex() {
  static std::mutex& m = *new std::mutex();
  return m;
}

// Callers must hold mapLimitsMutex() while they use the returned reference.
TouchedObjectSearch::MapLimits& storedMapLimits() {
  static auto& limits = *new TouchedObjectSearch::MapLimits();
  return limits;
}

// Returns a copy, so the installed functions run after the lock is released. Called under the
// lock, a function that itself installs limits would deadlock on this non-recursive mutex.
TouchedObjectSearch::MapLimits mapLimits() {
  std::lock_guard<std::mutex> lock(mapLimitsMutex());
  return storedMapLimits();
}

}  // namespace

// Replaces the whole set at once: a function left empty here goes back to its default in shared(),
// it does not keep the previous one.
void TouchedObjectSearch::setMapLimits(MapLimits limits) {
  std::lock_guard<std::mutex> lock(mapLimitsMutex());
  storedMapLimits() = std::move(limits);
}

// The sources hold no map limits themselves; each of their functions fetches the current ones when
// called, so a later setMapLimits takes effect at the next query.
TouchedObjectSearch& TouchedObjectSearch::shared() {
  static std::atomic<TouchedObjectSearch*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    return new TouchedObjectSearch([] {
      Sources sources;
      // The catalogue's null pointer becomes a null Value, which the searches read as no body.
      sources.body = [](float ra, float de, float* distance) {
        const Value* body = SolarSystemCatalog::sharedCatalog().bodyForRightAscension(ra, de, distance);
        return body ? *body : Value();
      };
      sources.candidates.push_back({'K', false,
                                    [](float ra, float de) {
                                      CometCatalog& comets = CometCatalog::sharedCatalog();
                                      // With no comet displayed the distance is 99, beyond every
                                      // reach, so the object function below is not called with
                                      // index -1. The asteroid and the nebulae follow the same
                                      // pattern.
                                      if (comets.displayedCometIndex() == -1) return kNoCandidate;
                                      return comets.distanceToCometRa(ra, de);
                                    },
                                    [] {
                                      CometCatalog& comets = CometCatalog::sharedCatalog();
                                      return comets.cometForIndex(comets.displayedCometIndex());
                                    }});
      sources.candidates.push_back({'A', false,
                                    [](float ra, float de) {
                                      AsteroidCatalog& asteroids = AsteroidCatalog::sharedCatalog();
                                      if (asteroids.displayedAsteroidIndex() == -1) return kNoCandidate;
                                      return asteroids.distanceToAsteroidRa(ra, de);
                                    },
                                    [] {
                                      AsteroidCatalog& asteroids = AsteroidCatalog::sharedCatalog();
                                      return asteroids.asteroidForIndex(asteroids.displayedAsteroidIndex());
                                    }});
      // The flag true makes the searches hand this candidate the J2000 point; the comet and
      // asteroid above get the point of date.
      sources.candidates.push_back({'G', true,
                                    [](float ra, float de) {
                                      const NebulaCatalog& n = NebulaCatalog::sharedCatalog();
                                      if (n.selectedBrightNebulaIndex() == NebulaCatalog::kNoSelection)
                                        return kNoCandidate;
                                      return n.distanceToBrightNebulaRa(ra, de);
                                    },
                                    [] {
                                      const NebulaCatalog& n = NebulaCatalog::sharedCatalog();
                                      return n.brightNebulaForIndex(n.selectedBrightNebulaIndex());
                                    }});
      sources.candidates.push_back({'N', true,
                                    [](float ra, float de) {
                                      const NebulaCatalog& n = NebulaCatalog::sharedCatalog();
                                      if (n.selectedDarkNebulaIndex() == NebulaCatalog::kNoSelection)
                                        return kNoCandidate;
                                      return n.distanceToDarkNebulaRa(ra, de);
                                    },
                                    [] {
                                      const NebulaCatalog& n = NebulaCatalog::sharedCatalog();
                                      return n.darkNebulaForIndex(n.selectedDarkNebulaIndex());
                                    }});
      sources.touchedPath = [] { return resourcePath(sharedResourceLookup(), "touched_search.bin"); };
      sources.zoneFirst = bundle::touchedZoneFirst();
      sources.zoneCount = bundle::touchedZoneCount();
      sources.maximumDisplayedMagnitude = [] {
        MapLimits limits = mapLimits();
        return limits.maximumDisplayedMagnitude ? limits.maximumDisplayedMagnitude() : kNoMagnitudeLimit;
      };
      sources.starMagnitudeLimitForSelection = [] {
        MapLimits limits = mapLimits();
        return limits.starMagnitudeLimitForSelection ? limits.starMagnitudeLimitForSelection()
                                                     : static_cast<float>(kNoMagnitudeLimit);
      };
      sources.fov = [] {
        MapLimits limits = mapLimits();
        // The 90-degree default is wider than pi / 8, so the search weighs records by magnitude
        // until a field is installed.
        return limits.fov ? limits.fov() : kHalfPiF;
      };
      sources.meteorIsCurrent = [](uint32_t index) {
        return MeteorsCatalog::sharedCatalog().meteorForIndex(index)["dateVisibility"].toBool();
      };
      // A letter outside these four gives null, which the searches report as kind '-'.
      sources.catalogueObject = [](char kind, uint32_t index) -> Value {
        switch (kind) {
          case 'S': return StarsCatalog::sharedCatalog().starForIndex(index);
          case 'D': return DeepSkyCatalog::sharedCatalog().deepSkyForIndex(index);
          case 'C': return ConstellationsCatalog::sharedCatalog().constellationForIndex(index);
          case 'M': return MeteorsCatalog::sharedCatalog().meteorForIndex(index);
          default: return Value();
        }
      };
      sources.toJ2000 = [](float ra, float de) { return CatalogPlace::shared().toJ2000(ra, de); };
      sources.pixelAngle = [] {
        MapLimits limits = mapLimits();
        // Zero means the scale is unknown and selects the search without pixel ranking.
        return limits.pixelAngle ? limits.pixelAngle() : 0.0f;
      };
      sources.drawnRadius = [](float magnitude) {
        MapLimits limits = mapLimits();
        return limits.drawnRadius ? limits.drawnRadius(magnitude) : 0.0f;
      };
      return sources;
    }());
  });
}

// Works out the rows from the declination reach and the columns from the widest right ascension
// the reach touches. For ra 0, de 0 the rows are 7 to 10 and the columns -2 to 1, which wrap to
// 34, 35, 0 and 1.
std::vector<std::pair<int, int>> TouchedObjectSearch::zonesAround(double ra, double de) {
  double raDeg = std::fmod(ra / kDegToRad, 360.0);
  // fmod keeps the sign of its input, so -10 degrees becomes 350 here. The negated test also
  // catches NaN, which is read as 0.
  if (!(raDeg >= 0)) raDeg = std::isfinite(raDeg) ? raDeg + 360.0 : 0.0;
  const double deDeg = std::isfinite(de) ? std::clamp(de / kDegToRad, -90.0, 90.0) : 0.0;
  auto row = [](double dec) {
    // Declination +90 would give row 18, one past the last, so it is clamped into the top row.
    return std::clamp(static_cast<int>(std::floor((dec + 90.0) / 10.0)), 0, kTouchedZonesDec - 1);
  };
  // Every direction within the reach lies within halfWidth of right ascension
  // (the whole circle when the reach passes over a pole).
  const double sinRatio = std::sin(kZoneReachDegrees * kDegToRad) / std::cos(deDeg * kDegToRad);
  // The second test keeps asin within its domain if rounding lets the first one through near a
  // pole.
  const bool allColumns = std::fabs(deDeg) + kZoneReachDegrees >= 90.0 || !(sinRatio < 1.0);
  // Columns narrow towards the poles, so the same reach spans more of them: at declination 60 the
  // ratio is 0.297 / 0.5 = 0.593, a half width of about 36 degrees instead of 17.
  const double halfWidth = allColumns ? 180.0 : std::asin(sinRatio) / kDegToRad;
  std::vector<std::pair<int, int>> zones;
  for (int d = row(deDeg - kZoneReachDegrees); d <= row(deDeg + kZoneReachDegrees); ++d) {
    if (allColumns) {
      for (int a = 0; a < kTouchedZonesRa; ++a) zones.emplace_back(a, d);
      continue;
    }
    const int from = static_cast<int>(std::floor((raDeg - halfWidth) / 10.0));
    const int to = static_cast<int>(std::floor((raDeg + halfWidth) / 10.0));
    // The remainder of a negative column stays negative, so the count is added before the second
    // remainder: -2 becomes 34.
    for (int a = from; a <= to; ++a) zones.emplace_back(((a % kTouchedZonesRa) + kTouchedZonesRa) % kTouchedZonesRa, d);
  }
  // visitRecords relies on this order: column first, then rising declination, each zone once. A
  // repeated zone that holds records would break its check for consecutive records and cost the
  // whole column.
  std::sort(zones.begin(), zones.end());
  zones.erase(std::unique(zones.begin(), zones.end()), zones.end());
  return zones;
}

namespace {

// How a candidate weighs against the others on a map of known scale: drawn under the
// pointer first, then the brighter, then the nearer.
struct PointerRank {
  // The defaults describe the weakest rank: not under the pointer, very faint and out of reach.
  bool under = false;
  float magnitude = 99;
  float distance = TouchedObjectSearch::kNoCandidate;
};

// A strict order: equal ranks give false, so the candidate considered earlier keeps the lead. A
// magnitude 5 star drawn under the pointer beats a magnitude 1 star beside it; if both are under
// it, the magnitude 1 star wins.
bool ranksBefore(const PointerRank& a, const PointerRank& b) {
  if (a.under != b.under) return a.under;
  if (a.magnitude != b.magnitude) return a.magnitude < b.magnitude;
  return a.distance < b.distance;
}

// A missing or non-finite magnitude counts as 99, the faintest, so NaN never reaches the
// comparisons in ranksBefore.
float magnitudeOf(const Value& object) {
  const double m = object["magnitude"].toDouble(NAN);
  return std::isfinite(m) ? static_cast<float>(m) : 99.0f;
}

// Pixels around its place within which a record's object is drawn: its star disc, and at
// least the symbol of a deep-sky object or a radiant.
float recordRadius(char kind, float drawn) {
  // Other kinds get at least 3 pixels, so a faint star with a tiny disc can still be hit.
  const float symbol = kind == 'D' || kind == 'M' ? 6.0f : 3.0f;
  return std::max(std::isfinite(drawn) ? drawn : 0.0f, symbol);
}

}  // namespace

// Trouble with the file as a whole is logged and nothing is visited. Trouble within one
// right-ascension column costs only that column, and the search goes on with the others.
void TouchedObjectSearch::visitRecords(RaDec j2000,
                                       const std::function<void(const TouchedRecord&, float chord)>& visit) const {
  const std::string path = sources_.touchedPath ? sources_.touchedPath() : std::string();
  const std::optional<uint64_t> size = path.empty() ? std::nullopt : fileSize(path);
  if (!size) {
    logLine("WARNING: catalogue %s (touched_search) could not be opened", path.c_str());
    return;
  }
  // Checked before any slot is computed, because the spans are indexed below without a bounds
  // check.
  if (sources_.zoneFirst.size() < static_cast<std::size_t>(kTouchedZonesRa * kTouchedZonesDec) ||
      sources_.zoneCount.size() < static_cast<std::size_t>(kTouchedZonesRa * kTouchedZonesDec)) {
    logLine("WARNING: catalogue %s (touched_search) has no zone tables", path.c_str());
    return;
  }
  // Whole records only: the division drops an incomplete one at the end of the file.
  const int64_t fileRecords = static_cast<int64_t>(*size / TouchedRecord::kSize);
  // The point as a unit vector. Straight-line distances between such vectors have no seam in right
  // ascension and no distortion near the poles; a chord of 0.3 is an angle of about 0.301 radians.
  const float px = std::cos(j2000.de) * std::cos(j2000.ra);
  const float py = std::cos(j2000.de) * std::sin(j2000.ra);
  const float pz = std::sin(j2000.de);

  // Zones of one right-ascension column and neighbouring declinations are
  // consecutive in the file: one read per column.
  const std::vector<std::pair<int, int>> zones = zonesAround(j2000.ra, j2000.de);
  // The outer loop has no step of its own: the inner loop moves z past the whole column, even a
  // damaged one, so each continue below goes on to the next column.
  for (std::size_t z = 0; z < zones.size();) {
    const int a = zones[z].first;
    int64_t first = -1, count = 0;
    bool damaged = false;
    for (; z < zones.size() && zones[z].first == a; ++z) {
      const std::size_t slot = static_cast<std::size_t>(a * kTouchedZonesDec + zones[z].second);
      const int32_t f = sources_.zoneFirst[slot], n = sources_.zoneCount[slot];
      // Each zone must start where the one before it ended: after a zone of 5 records from 40, the
      // next must start at 45, even if it is empty. The single read below depends on this.
      if (f < 0 || n < 0 || n > kMaximumZoneRecords || (first >= 0 && f != first + count)) damaged = true;
      if (first < 0) first = f;
      count += n;
    }
    // The sums are 64-bit, so the bounded counts can't overflow them before they are compared with
    // the file length.
    if (damaged || first + count > fileRecords) {
      logLine("WARNING: catalogue %s (touched_search) does not hold the records of its zones", path.c_str());
      continue;
    }
    if (count == 0) continue;
    std::optional<std::vector<uint8_t>> bytes = readFileRange(path, static_cast<uint64_t>(first) * TouchedRecord::kSize,
                                                              static_cast<std::size_t>(count) * TouchedRecord::kSize);
    if (!bytes) {
      logLine("WARNING: could not allocate touchedObjectStructures");
      continue;
    }
    for (int64_t i = 0; i < count; ++i) {
      std::optional<TouchedRecord> r = TouchedRecord::decode(
          std::span<const uint8_t>(*bytes).subspan(static_cast<std::size_t>(i) * TouchedRecord::kSize));
      // A record that can't be decoded ends this column only.
      if (!r) break;
      const float dx = px - r->x, dy = py - r->y, dz = pz - r->z;
      // The record lives for one turn of the loop, so a visitor must copy what it wants to keep.
      visit(*r, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
  }
}

// Changes ra and de in place, so the callers also query the bodies and the candidates of date with
// the corrected values.
bool TouchedObjectSearch::pointedPlace(float& ra, float& de, RaDec& j2000) const {
  if (!std::isfinite(ra) || !std::isfinite(de)) return false;
  de = std::clamp(de, -kHalfPiF, kHalfPiF);
  ra = wrapToPi(ra);
  j2000 = sources_.toJ2000 ? sources_.toJ2000(ra, de) : RaDec{ra, de};
  // The conversion may return an angle outside -pi..pi, while the seam test expects that range.
  j2000.ra = wrapToPi(j2000.ra);
  return true;
}

// Keeps one leader through all sources. Bodies and candidates bring their dictionary along when
// they take the lead; a record leaves only its index, and its dictionary is fetched after the
// scan.
Value TouchedObjectSearch::objectUnderPointer(float ra, float de, float pixel, char* kind) const {
  if (kind) *kind = '-';
  RaDec j2000;
  if (!pointedPlace(ra, de, j2000)) return Value();
  // At 0.001 radians per pixel the reach is 0.016; at 0.02 it would be 0.32 and is cut to 0.3.
  const float reach = std::min(kMaximumDistance, kReachPixels * pixel);
  const auto drawn = [&](float magnitude) { return sources_.drawnRadius ? sources_.drawnRadius(magnitude) : 0.0f; };

  char found = '-';
  PointerRank best;
  Value result;
  int64_t foundIndex = -1;
  const auto consider = [&](char k, const PointerRank& rank) {
    // The negated test also rejects a NaN distance. The first candidate within reach is taken
    // without a comparison, and later ones must rank strictly ahead. On true the caller has to
    // store the matching result.
    if (!(rank.distance <= reach) || (found != '-' && !ranksBefore(rank, best))) return false;
    found = k;
    best = rank;
    return true;
  };

  // The nearest solar-system body: its disc, or its drawn dot when smaller.
  if (sources_.body) {
    float distance = kNoCandidate;
    Value body = sources_.body(ra, de, &distance);
    // A distance that came with a null body must not keep the query across the seam from winning.
    if (body.isNull()) distance = kNoCandidate;
    if (nearRightAscensionSeam(ra)) {
      float across = kNoCandidate;
      Value other = sources_.body(acrossRightAscensionSeam(ra), de, &across);
      if (!other.isNull() && across < distance) {
        body = std::move(other);
        distance = across;
      }
    }
    if (!body.isNull()) {
      const float magnitude = magnitudeOf(body);
      const double disc = body["apparentRadius"].toDouble(0);
      // The drawn dot is converted from pixels to the unit of the distance. At 0.001 per pixel a
      // disc of 0.005 counts in full, while a tiny one is hit within at least 0.003.
      const float radius =
          std::max(std::isfinite(disc) ? static_cast<float>(disc) : 0.0f, recordRadius('S', drawn(magnitude)) * pixel);
      if (consider('P', {distance <= radius, magnitude, distance})) result = std::move(body);
    }
  }
  // The displayed comet and asteroid, the marked nebulae: their marks are some 15 pixels.
  for (const Candidate& c : sources_.candidates) {
    if (!c.distance) continue;
    const RaDec point = c.j2000 ? j2000 : RaDec{ra, de};
    float d = c.distance(point.ra, point.de);
    if (nearRightAscensionSeam(point.ra)) d = std::min(d, c.distance(acrossRightAscensionSeam(point.ra), point.de));
    // The dictionary is asked for only once the distance is within reach, since its magnitude is
    // needed for the ranking.
    if (!(d <= reach) || !c.object) continue;
    Value object = c.object();
    if (object.isNull()) continue;
    if (consider(c.kind, {d <= 15.0f * pixel, magnitudeOf(object), d})) result = std::move(object);
  }
  // The catalogue records: a star's disc grows with its brightness.
  const int maximumMagnitude = sources_.maximumDisplayedMagnitude ? sources_.maximumDisplayedMagnitude() : 99;
  const float starLimit = sources_.starMagnitudeLimitForSelection ? sources_.starMagnitudeLimitForSelection() : 99;
  visitRecords(j2000, [&](const TouchedRecord& r, float chord) {
    // The cheap tests come first: meteorIsCurrent, which in the shared search looks up the
    // shower's dictionary, runs only for records within reach and bright enough.
    if (!(chord <= reach)) return;
    if (!(r.magnitude <= static_cast<float>(maximumMagnitude))) return;  // NaN too
    if (r.kind == 'M' && !(sources_.meteorIsCurrent && sources_.meteorIsCurrent(r.index))) return;
    if (r.kind == 'S' && r.magnitude > starLimit) return;
    if (r.kind != 'S' && r.kind != 'D' && r.kind != 'C' && r.kind != 'M') return;
    if (consider(r.kind, {chord <= recordRadius(r.kind, drawn(r.magnitude)) * pixel, r.magnitude, chord})) {
      foundIndex = r.index;
      // Drops the dictionary of a body or candidate that led until now; otherwise it would be kept
      // under a record's kind.
      result = Value();
    }
  });
  // Records are weighed last, so once one has taken the lead only another record can replace it,
  // and foundIndex belongs to the winner.
  if (foundIndex >= 0 && (found == 'S' || found == 'D' || found == 'C' || found == 'M')) {
    result = sources_.catalogueObject ? sources_.catalogueObject(found, static_cast<uint32_t>(foundIndex)) : Value();
  }
  // A winner whose catalogue can't give it is no result at all.
  if (result.isNull()) found = '-';
  if (kind) *kind = found;
  return result;
}

// Uses the pixel ranking when the scale is a positive finite number. Otherwise a single best
// distance is lowered from source to source, and only the winner's dictionary is built, except for
// the body, which arrives with its own.
Value TouchedObjectSearch::touchedObjectForRightAscension(float ra, float de, char* kind) const {
  const float pixel = sources_.pixelAngle ? sources_.pixelAngle() : 0.0f;
  if (std::isfinite(pixel) && pixel > 0) return objectUnderPointer(ra, de, pixel, kind);
  char found = '-';
  if (kind) *kind = found;
  RaDec j2000;
  if (!pointedPlace(ra, de, j2000)) return Value();

  // Solar-system body, then the displayed and selected objects.
  float best = kNoCandidate;
  // Held until the end, because a nearer candidate or record may still beat the body.
  Value body;
  if (sources_.body) {
    float distance = kNoCandidate;
    body = sources_.body(ra, de, &distance);
    if (body.isNull()) distance = kNoCandidate;
    if (nearRightAscensionSeam(ra)) {
      float across = kNoCandidate;
      Value other = sources_.body(acrossRightAscensionSeam(ra), de, &across);
      if (!other.isNull() && across < distance) {
        body = std::move(other);
        distance = across;
      }
    }
    if (!body.isNull() && distance < kMaximumDistance) {
      found = 'P';
      best = distance;
    }
  }
  // Points into sources_.candidates, which this const search leaves unchanged, so it stays valid
  // until the result is built.
  const Candidate* winner = nullptr;
  for (const Candidate& c : sources_.candidates) {
    if (!c.distance) continue;
    const RaDec point = c.j2000 ? j2000 : RaDec{ra, de};
    float d = c.distance(point.ra, point.de);
    if (nearRightAscensionSeam(point.ra)) d = std::min(d, c.distance(acrossRightAscensionSeam(point.ra), point.de));
    // The strict comparison leaves a tie with the source weighed earlier.
    if (d < kMaximumDistance && d < best) {
      found = c.kind;
      best = d;
      winner = &c;
    }
  }

  // The catalogue records of the zones around the point.
  int64_t foundIndex = -1;
  const int maximumMagnitude = sources_.maximumDisplayedMagnitude ? sources_.maximumDisplayedMagnitude() : 99;
  const float starLimit = sources_.starMagnitudeLimitForSelection ? sources_.starMagnitudeLimitForSelection() : 99;
  const float fov = sources_.fov ? sources_.fov() : 0.0f;
  // The threshold is a field of 22.5 degrees.
  const bool weighByMagnitude = fov > static_cast<float>(kPi / 8);
  visitRecords(j2000, [&](const TouchedRecord& r, float chord) {
    if (!(r.magnitude <= static_cast<float>(maximumMagnitude))) return;  // NaN too
    float dist = chord;
    // At wide fields bright objects win over faint ones at equal distance.
    if (r.magnitude > 0 && weighByMagnitude) dist *= r.magnitude;
    // 99 can't be less than best, so a record too far away, or one with a NaN distance, drops out
    // at the last comparison.
    if (!(dist <= kMaximumDistance)) dist = kNoCandidate;
    if (r.kind == 'M' && !(sources_.meteorIsCurrent && sources_.meteorIsCurrent(r.index))) return;
    if (r.kind == 'S' && r.magnitude > starLimit) return;
    if (r.kind != 'S' && r.kind != 'D' && r.kind != 'C' && r.kind != 'M') return;
    if (dist < best) {
      best = dist;
      found = r.kind;
      foundIndex = r.index;
      // The record has overtaken any candidate, so the pointer to it is cleared together with the
      // change of kind.
      winner = nullptr;
    }
  });

  Value result;
  // The kind letter tells where the dictionary comes from: the held body, the winning candidate or
  // the catalogue of the record.
  switch (found) {
    case 'P': result = std::move(body); break;
    case 'K':
    case 'A':
    case 'G':
    case 'N':
      if (winner && winner->object) result = winner->object();
      break;
    case 'S':
    case 'D':
    case 'C':
    case 'M':
      if (sources_.catalogueObject && foundIndex >= 0)
        result = sources_.catalogueObject(found, static_cast<uint32_t>(foundIndex));
      break;
    default: break;
  }
  // A winner whose catalogue can't give it is no result at all: the kind must not
  // announce an object that isn't there.
  if (result.isNull()) found = '-';
  if (kind) *kind = found;
  return result;
}

}  // namespace velmora
