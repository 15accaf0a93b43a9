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
  float a = std::remainder(angle, kTwoPiF);
  return std::isfinite(a) ? a : 0.0f;
}
// Angular reach (degrees) of the zones read around a point: the angle whose chord
// is the largest distance at which anything is found, so that no object within it
// hides behind a zone border.
constexpr double kZoneReachDegrees = 17.26;
// No zone of a sky-wide file holds more records than this; a larger count is damage.
constexpr int32_t kMaximumZoneRecords = 1 << 20;

}  // namespace

namespace {

constexpr int kNoMagnitudeLimit = 99;

std::mutex& mapLimitsMutex() {
  static std::mutex& m = *new std::mutex();
  return m;
}

TouchedObjectSearch::MapLimits& storedMapLimits() {
  static auto& limits = *new TouchedObjectSearch::MapLimits();
  return limits;
}

TouchedObjectSearch::MapLimits mapLimits() {
  std::lock_guard<std::mutex> lock(mapLimitsMutex());
  return storedMapLimits();
}

}  // namespace

void TouchedObjectSearch::setMapLimits(MapLimits limits) {
  std::lock_guard<std::mutex> lock(mapLimitsMutex());
  storedMapLimits() = std::move(limits);
}

TouchedObjectSearch& TouchedObjectSearch::shared() {
  static std::atomic<TouchedObjectSearch*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    return new TouchedObjectSearch([] {
      Sources sources;
      sources.body = [](float ra, float de, float* distance) {
        const Value* body = SolarSystemCatalog::sharedCatalog().bodyForRightAscension(ra, de, distance);
        return body ? *body : Value();
      };
      sources.candidates.push_back({'K', false,
                                    [](float ra, float de) {
                                      CometCatalog& comets = CometCatalog::sharedCatalog();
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
        return limits.fov ? limits.fov() : kHalfPiF;
      };
      sources.meteorIsCurrent = [](uint32_t index) {
        return MeteorsCatalog::sharedCatalog().meteorForIndex(index)["dateVisibility"].toBool();
      };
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
      return sources;
    }());
  });
}

std::vector<std::pair<int, int>> TouchedObjectSearch::zonesAround(double ra, double de) {
  double raDeg = std::fmod(ra / kDegToRad, 360.0);
  if (!(raDeg >= 0)) raDeg = std::isfinite(raDeg) ? raDeg + 360.0 : 0.0;
  const double deDeg = std::isfinite(de) ? std::clamp(de / kDegToRad, -90.0, 90.0) : 0.0;
  auto row = [](double dec) {
    return std::clamp(static_cast<int>(std::floor((dec + 90.0) / 10.0)), 0, kTouchedZonesDec - 1);
  };
  // Every direction within the reach lies within halfWidth of right ascension
  // (the whole circle when the reach passes over a pole).
  const double sinRatio = std::sin(kZoneReachDegrees * kDegToRad) / std::cos(deDeg * kDegToRad);
  const bool allColumns = std::fabs(deDeg) + kZoneReachDegrees >= 90.0 || !(sinRatio < 1.0);
  const double halfWidth = allColumns ? 180.0 : std::asin(sinRatio) / kDegToRad;
  std::vector<std::pair<int, int>> zones;
  for (int d = row(deDeg - kZoneReachDegrees); d <= row(deDeg + kZoneReachDegrees); ++d) {
    if (allColumns) {
      for (int a = 0; a < kTouchedZonesRa; ++a) zones.emplace_back(a, d);
      continue;
    }
    const int from = static_cast<int>(std::floor((raDeg - halfWidth) / 10.0));
    const int to = static_cast<int>(std::floor((raDeg + halfWidth) / 10.0));
    for (int a = from; a <= to; ++a) zones.emplace_back(((a % kTouchedZonesRa) + kTouchedZonesRa) % kTouchedZonesRa, d);
  }
  std::sort(zones.begin(), zones.end());
  zones.erase(std::unique(zones.begin(), zones.end()), zones.end());
  return zones;
}

Value TouchedObjectSearch::touchedObjectForRightAscension(float ra, float de, char* kind) const {
  char found = '-';
  if (kind) *kind = found;
  if (!std::isfinite(ra) || !std::isfinite(de)) return Value();
  de = std::clamp(de, -kHalfPiF, kHalfPiF);

  // The candidates measure flat distances in right ascension from -pi to pi: the
  // point is taken into that range, and near its ends also measured across it,
  // so that an object just over the 12 h meridian is not 2 pi away.
  ra = wrapToPi(ra);
  RaDec j2000 = sources_.toJ2000 ? sources_.toJ2000(ra, de) : RaDec{ra, de};
  j2000.ra = wrapToPi(j2000.ra);
  const auto nearSeam = [](float r) { return std::fabs(r) > kPiF - kMaximumDistance; };
  const auto otherSide = [](float r) { return r > 0 ? r - kTwoPiF : r + kTwoPiF; };

  // Solar-system body, then the displayed and selected objects.
  float best = kNoCandidate;
  Value body;
  if (sources_.body) {
    float distance = kNoCandidate;
    body = sources_.body(ra, de, &distance);
    if (body.isNull()) distance = kNoCandidate;
    if (nearSeam(ra)) {
      float across = kNoCandidate;
      Value other = sources_.body(otherSide(ra), de, &across);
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
  const Candidate* winner = nullptr;
  for (const Candidate& c : sources_.candidates) {
    if (!c.distance) continue;
    const RaDec point = c.j2000 ? j2000 : RaDec{ra, de};
    float d = c.distance(point.ra, point.de);
    if (nearSeam(point.ra)) d = std::min(d, c.distance(otherSide(point.ra), point.de));
    if (d < kMaximumDistance && d < best) {
      found = c.kind;
      best = d;
      winner = &c;
    }
  }

  // The catalogue records of the zones around the point.
  int64_t foundIndex = -1;
  const std::string path = sources_.touchedPath ? sources_.touchedPath() : std::string();
  const std::optional<uint64_t> size = path.empty() ? std::nullopt : fileSize(path);
  if (!size) {
    logLine("WARNING: catalogue %s (touched_search) could not be opened", path.c_str());
  } else if (sources_.zoneFirst.size() < static_cast<std::size_t>(kTouchedZonesRa * kTouchedZonesDec) ||
             sources_.zoneCount.size() < static_cast<std::size_t>(kTouchedZonesRa * kTouchedZonesDec)) {
    logLine("WARNING: catalogue %s (touched_search) has no zone tables", path.c_str());
  } else {
    const int64_t fileRecords = static_cast<int64_t>(*size / TouchedRecord::kSize);
    const int maximumMagnitude = sources_.maximumDisplayedMagnitude ? sources_.maximumDisplayedMagnitude() : 99;
    const float starLimit = sources_.starMagnitudeLimitForSelection ? sources_.starMagnitudeLimitForSelection() : 99;
    const float fov = sources_.fov ? sources_.fov() : 0.0f;
    const bool weighByMagnitude = fov > static_cast<float>(kPi / 8);
    const float px = std::cos(j2000.de) * std::cos(j2000.ra);
    const float py = std::cos(j2000.de) * std::sin(j2000.ra);
    const float pz = std::sin(j2000.de);

    // Zones of one right-ascension column and neighbouring declinations are
    // consecutive in the file: one read per column.
    const std::vector<std::pair<int, int>> zones = zonesAround(j2000.ra, j2000.de);
    for (std::size_t z = 0; z < zones.size();) {
      const int a = zones[z].first;
      int64_t first = -1, count = 0;
      bool damaged = false;
      for (; z < zones.size() && zones[z].first == a; ++z) {
        const std::size_t slot = static_cast<std::size_t>(a * kTouchedZonesDec + zones[z].second);
        const int32_t f = sources_.zoneFirst[slot], n = sources_.zoneCount[slot];
        if (f < 0 || n < 0 || n > kMaximumZoneRecords || (first >= 0 && f != first + count)) damaged = true;
        if (first < 0) first = f;
        count += n;
      }
      if (damaged || first + count > fileRecords) {
        logLine("WARNING: catalogue %s (touched_search) does not hold the records of its zones", path.c_str());
        continue;
      }
      if (count == 0) continue;
      std::optional<std::vector<uint8_t>> bytes =
          readFileRange(path, static_cast<uint64_t>(first) * TouchedRecord::kSize,
                        static_cast<std::size_t>(count) * TouchedRecord::kSize);
      if (!bytes) {
        logLine("WARNING: could not allocate touchedObjectStructures");
        continue;
      }
      for (int64_t i = 0; i < count; ++i) {
        std::optional<TouchedRecord> r = TouchedRecord::decode(
            std::span<const uint8_t>(*bytes).subspan(static_cast<std::size_t>(i) * TouchedRecord::kSize));
        if (!r) break;
        if (!(r->magnitude <= static_cast<float>(maximumMagnitude))) continue;  // NaN too
        const float dx = px - r->x, dy = py - r->y, dz = pz - r->z;
        float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        // At wide fields bright objects win over faint ones at equal distance.
        if (r->magnitude > 0 && weighByMagnitude) dist *= r->magnitude;
        if (!(dist <= kMaximumDistance)) dist = kNoCandidate;
        if (r->kind == 'M' && !(sources_.meteorIsCurrent && sources_.meteorIsCurrent(r->index))) continue;
        if (r->kind == 'S' && r->magnitude > starLimit) continue;
        if (r->kind != 'S' && r->kind != 'D' && r->kind != 'C' && r->kind != 'M') continue;
        if (dist < best) {
          best = dist;
          found = r->kind;
          foundIndex = r->index;
          winner = nullptr;
        }
      }
    }
  }

  Value result;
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
