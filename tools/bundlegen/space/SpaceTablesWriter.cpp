/*
 * Makes the space view's tables of nearby stars and distant galaxies and the two round sprites for
 * their points. The stars come from stars_search.bin, which must already be in the bundle; they
 * are filtered, merged into single points, cut to the nearest and then given names from a text
 * table. The galaxies come from the deep-sky catalogue, cut to the brightest and ordered by
 * distance. The star table is made first, and if that fails nothing is written. The check reads
 * the files back and accepts a short galaxy table but not a short star table.
 */
#include "SpaceTablesWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "Bundle.h"
#include "art/ArtCanvas.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

constexpr std::size_t kNeighborhoodStars = 400;
constexpr std::size_t kDrawnStars = 100;      // the brightest of the 400 get a point size
constexpr double kNakedEyeMagnitude = 6.0;    // merged V
constexpr double kSearchRadiusLy = 150;       // well beyond the 400th star (about 94 light-years)
constexpr double kMergeArcmin = 1.0;          // components closer than this ...
constexpr double kMergeDistanceRatio = 0.05;  // ... and at the same distance within 5 % are one point

// An upper limit: a catalogue with fewer suitable galaxies is reported and used as it is.
constexpr std::size_t kGalaxies = 5642;
constexpr double kFarthestGalaxyLy = 7.3e8;
constexpr double kNearestGalaxyLy = 1e5;  // nearer "galaxies" are catalogue errors inside the Milky Way
constexpr double kHubbleConstant = 70.0;  // km/s/Mpc, for galaxies with a redshift only
constexpr double kLightSpeedKms = 299792.458;
constexpr double kLightYearsPerMpc = 3.26156e6;
constexpr double kGalaxyUnitLy = 2e7;
constexpr std::array<uint8_t, 4> kGalaxyColor{153, 192, 243, 127};

struct Dir {
  double x, y, z;
};
// Unit vector with x toward right ascension 0, y toward 90 degrees and z toward the north pole.
// Both angles are in degrees, right ascension too.
Dir direction(double raDeg, double decDeg) {
  const double ra = raDeg * kDegToRad, de = decDeg * kDegToRad;
  return {std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)};
}

// Colour of a point by the spectral class of its type: O and B, A, F, G, K, M, and
// white for a star without a usable type.
std::array<uint8_t, 4> classColor(const std::string& spectrum) {
  // Only the first letter counts, and the empty string is tested first, so a star without a type
  // ends in the default case.
  switch (spectrum.empty() ? ' ' : spectrum[0]) {
    case 'O':
    case 'B': return {193, 198, 255, 255};
    case 'A': return {226, 232, 255, 255};
    case 'F': return {252, 255, 209, 255};
    case 'G': return {255, 249, 145, 255};
    case 'K': return {255, 211, 130, 255};
    case 'M': return {255, 178, 165, 255};
    default: return {255, 255, 255, 255};
  }
}

// Point size of a star of visual magnitude v: grows with the fifth root of the flux
// or so, Sirius (V -1.45) 17 pixels, Rigil Kentaurus with Toliman (V -0.24) 13.2.
float pointSize(double v) { return float(std::round(12.567 * std::pow(10.0, -0.0905 * v) * 10) / 10); }

// Reads lines of a Hipparcos number, a tab and a name, skipping empty lines and those starting
// with #. The first bad line ends the reading with false, and out then still holds the names read
// before it.
bool readNames(const std::string& path, std::vector<std::pair<uint32_t, std::string>>& out) {
  std::ifstream in(path);
  if (!in) {
    logLine("bundlegen: star name table %s missing", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    // Zero marks a number that could not be read, since strtoul returns 0 for text; a line with
    // number 0 is therefore refused as well.
    unsigned long hip = 0;
    if (tab == std::string::npos || (hip = std::strtoul(line.c_str(), nullptr, 10)) == 0 ||
        line.size() - tab - 1 >= NeighborhoodStarTable::kNameSize) {
      logLine("bundlegen: bad line in %s: %s", path.c_str(), line.c_str());
      return false;
    }
    out.emplace_back(uint32_t(hip), line.substr(tab + 1));
  }
  return true;
}

// One point of the table while its components are gathered. Flux is relative, 1 at magnitude 0.
// Distance and brightest come from the first component, which is the brightest because the stars
// arrive in that order. The pointer refers into the list of stars, which must not grow or be
// sorted again while this is in use.
struct MergedStar {
  double distance, flux;
  Dir weighted;  // flux-weighted sum of the components' directions
  const StarRecord* brightest;
};

// Sprites, black with the shape in alpha (the view's colours show through).
ArtPicture roundSprite(int size, double (*alphaAt)(double r)) {
  ArtPicture out{size, size, std::vector<uint8_t>(std::size_t(size) * size * 4, 0)};
  // Sixteen samples a pixel smooth the steep core. The radius passed on is 1 at the middle of an
  // edge and up to about 1.4 in the corners, so the alpha functions have to return 0 beyond 1.
  constexpr int kSub = 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx)
          a += alphaAt(std::hypot((x + (sx + 0.5) / kSub) / size * 2 - 1, (y + (sy + 0.5) / kSub) / size * 2 - 1));
      out.rgba[(std::size_t(y) * size + x) * 4 + 3] =
          uint8_t(std::lround(std::clamp(a / (kSub * kSub), 0.0, 1.0) * 255));
    }
  return out;
}
// A star: a solid core and a glow falling to nothing at the edge.
double starAlpha(double r) {
  // The sum exceeds 1 in the middle, and the clamp makes that the solid core. Halfway out, at r =
  // 0.5, the glow gives most of the 0.09 that is left.
  return r >= 1 ? 0.0 : std::clamp(std::exp(-r * r / 0.05) + 0.35 * std::pow(1 - r, 2), 0.0, 1.0);
}
// A galaxy: a soft round smudge.
double galaxyAlpha(double r) { return r >= 1 ? 0.0 : std::pow(1 - r * r, 2); }

}  // namespace

// On true, out holds the stars nearest first, with names that refer to them by index. On false its
// content is not to be used: a name that cannot be placed is found out only after the stars have
// been filled in.
bool makeNeighborhoodStars(const std::string& bundle, const std::string& namesTable, NeighborhoodStarTable& out) {
  std::vector<std::pair<uint32_t, std::string>> names;
  if (!readNames(namesTable, names)) return false;
  auto bytes = readWholeFile(bundle + "/stars_search.bin");
  if (!bytes || bytes->size() % StarRecord::kSize) {
    logLine("bundlegen: %s/stars_search.bin unreadable", bundle.c_str());
    return false;
  }
  // Stars with a parallax that may be visible once merged, brightest first.
  std::vector<StarRecord> stars;
  for (std::size_t at = 0; at < bytes->size(); at += StarRecord::kSize) {
    auto s = StarRecord::decode(std::span(*bytes).subspan(at, StarRecord::kSize));
    // The limit is two magnitudes fainter than the naked eye's, because components too faint alone
    // may be visible together: two of magnitude 6.5 make one of 5.75. A distance of 0 or less
    // counts as no parallax.
    if (s && s->distance > 0 && s->distance < kSearchRadiusLy && s->magnitude < kNakedEyeMagnitude + 2)
      stars.push_back(std::move(*s));
  }
  std::stable_sort(stars.begin(), stars.end(),
                   [](const StarRecord& a, const StarRecord& b) { return a.magnitude < b.magnitude; });
  // Close components (and the catalogue's repeated records of one star) become one point.
  const double mergeCos = std::cos(kMergeArcmin / 60 * kDegToRad);
  std::vector<MergedStar> merged;
  // A star is compared with the brightest component of each point, not with the growing mean, so a
  // chain of close stars cannot drag a point along. Taking the brightest stars first is what makes
  // that component the reference.
  for (const StarRecord& s : stars) {
    const Dir d = direction(s.rightAscension, s.declination);
    const double flux = std::pow(10.0, -0.4 * s.magnitude);
    MergedStar* into = nullptr;
    for (MergedStar& m : merged) {
      const StarRecord& p = *m.brightest;
      const Dir q = direction(p.rightAscension, p.declination);
      // An equal Hipparcos number is enough by itself, and 0 means that there is none. Otherwise
      // both tests must hold: the cosine is above the limit when the angle is below it, and for a
      // star at 10 light-years the distances may differ by less than 0.5.
      if ((s.hip && s.hip == p.hip) || (d.x * q.x + d.y * q.y + d.z * q.z > mergeCos &&
                                        std::fabs(s.distance - p.distance) < kMergeDistanceRatio * p.distance)) {
        into = &m;
        break;
      }
    }
    if (!into) {
      // Starts with no flux and no direction, because the lines below add the first component in
      // the same way as later ones. The pointer is taken after the insertion, which may move the
      // whole list.
      merged.push_back({s.distance, 0, {0, 0, 0}, &s});
      into = &merged.back();
    }
    // Light adds up as flux; magnitudes are logarithms and cannot be summed.
    into->flux += flux;
    into->weighted = {into->weighted.x + flux * d.x, into->weighted.y + flux * d.y, into->weighted.z + flux * d.z};
  }
  // Only now, with the components together, can the naked-eye limit be applied.
  std::erase_if(merged, [](const MergedStar& m) { return -2.5 * std::log10(m.flux) > kNakedEyeMagnitude; });
  std::stable_sort(merged.begin(), merged.end(),
                   [](const MergedStar& a, const MergedStar& b) { return a.distance < b.distance; });
  if (merged.size() < kNeighborhoodStars) {
    logLine("bundlegen: only %zu naked-eye stars with a parallax", merged.size());
    return false;
  }
  merged.resize(kNeighborhoodStars);
  // The last star must lie within 135 light-years. One closer to the search radius would suggest
  // that the radius, and not the count, had set the limit.
  if (merged.back().distance > kSearchRadiusLy * 0.9) {
    logLine("bundlegen: the 400 nearest stars reach beyond the search radius");
    return false;
  }
  // The brightest get a point; the others are kept for their places only.
  std::vector<std::size_t> byFlux(merged.size());
  for (std::size_t i = 0; i < byFlux.size(); ++i) byFlux[i] = i;
  // Sorts indices and not the stars themselves, because merged has to stay in order of distance
  // for the table.
  std::stable_sort(byFlux.begin(), byFlux.end(),
                   [&](std::size_t a, std::size_t b) { return merged[a].flux > merged[b].flux; });
  std::vector<bool> drawn(merged.size(), false);
  for (std::size_t k = 0; k < kDrawnStars; ++k) drawn[byFlux[k]] = true;

  out = {};
  for (std::size_t i = 0; i < merged.size(); ++i) {
    const MergedStar& m = merged[i];
    // The sum of the weighted directions is not of unit length, so it is divided by its own length
    // before the distance is applied. The point then lies at the components' centre of light, in
    // light-years from the origin.
    const double len =
        std::sqrt(m.weighted.x * m.weighted.x + m.weighted.y * m.weighted.y + m.weighted.z * m.weighted.z);
    for (double c : {m.weighted.x, m.weighted.y, m.weighted.z}) out.positions.push_back(float(m.distance * c / len));
    // Size 0 marks a star outside the brightest hundred; it keeps its position and colour in the
    // table.
    out.sizes.push_back(drawn[i] ? pointSize(-2.5 * std::log10(m.flux)) : 0.0f);
    for (uint8_t c : classColor(m.brightest->spectrum)) out.colors.push_back(c);
  }
  std::map<uint32_t, uint32_t> indexOfHip;
  // Only the number of the brightest component is entered, so the name table must use that one for
  // a merged star. If a number came up twice, emplace would keep the nearer star.
  for (std::size_t i = 0; i < merged.size(); ++i)
    if (merged[i].brightest->hip) indexOfHip.emplace(merged[i].brightest->hip, uint32_t(i));
  for (const auto& [hip, name] : names) {
    auto it = indexOfHip.find(hip);
    if (it == indexOfHip.end()) {
      logLine("bundlegen: the named star HIP %u (%s) is not among the %zu nearest", hip, name.c_str(),
              kNeighborhoodStars);
      return false;
    }
    out.names.push_back({it->second, name});
  }
  // Star indices follow distance, so this puts the names nearest first.
  std::stable_sort(
      out.names.begin(), out.names.end(),
      [](const NeighborhoodStarTable::Name& a, const NeighborhoodStarTable::Name& b) { return a.star < b.star; });
  return true;
}

// Cuts by brightness and then orders by distance, in two separate sorts. Unlike the stars, a
// shortage of galaxies is not a failure.
GalaxyTable makeSuperClusterGalaxies(const std::vector<DsoObject>& dso) {
  struct Galaxy {
    double magnitude, distance;
    const DsoObject* object;
  };
  std::vector<Galaxy> galaxies;
  for (const DsoObject& o : dso) {
    if (o.type != kGalaxy && o.type != kActiveGalaxy && o.type != kRadioGalaxy && o.type != kInteractingGalaxies)
      continue;
    double d = o.distanceLy;
    // Hubble's law, used only where the catalogue gives no distance: a redshift of 0.01 is 42.8
    // Mpc, or 1.4e8 light-years. The far limit is reached near redshift 0.052, where the simple
    // proportion still serves.
    if (d <= 0 && o.redshift > 0 && o.redshift < 1)
      d = kLightSpeedKms * o.redshift / kHubbleConstant * kLightYearsPerMpc;
    // This also drops the galaxies for which neither a distance nor a usable redshift was found,
    // as their d is not above 0.
    if (d < kNearestGalaxyLy || d > kFarthestGalaxyLy) continue;
    // A galaxy without a magnitude is kept here with 99, so it sorts behind the others and is the
    // first to go in the cut.
    const double mag = o.vMag < 90 ? o.vMag : o.bMag < 90 ? o.bMag : 99;
    galaxies.push_back({mag, d, &o});
  }
  // Among equal magnitudes the nearer galaxy comes first and survives the cut.
  std::stable_sort(galaxies.begin(), galaxies.end(), [](const Galaxy& a, const Galaxy& b) {
    return a.magnitude != b.magnitude ? a.magnitude < b.magnitude : a.distance < b.distance;
  });
  if (galaxies.size() < kGalaxies)
    logLine("bundlegen: the deep-sky catalogue holds %zu galaxies with a distance, not %zu", galaxies.size(),
            kGalaxies);
  else
    galaxies.resize(kGalaxies);
  std::stable_sort(galaxies.begin(), galaxies.end(),
                   [](const Galaxy& a, const Galaxy& b) { return a.distance < b.distance; });
  GalaxyTable t;
  for (const Galaxy& g : galaxies) {
    const Dir d = direction(g.object->ra, g.object->dec);
    for (uint8_t c : kGalaxyColor) t.colors.push_back(c);
    for (double c : {d.x, d.y, d.z}) t.positions.push_back(float(g.distance / kGalaxyUnitLy * c));
  }
  return t;
}

bool writeSpaceTables(const std::vector<DsoObject>& dso, const std::string& namesTable, const std::string& bundle) {
  NeighborhoodStarTable stars;
  if (!makeNeighborhoodStars(bundle, namesTable, stars)) return false;
  GalaxyTable galaxies = makeSuperClusterGalaxies(dso);
  // The writes stop at the first failure, and files written before it remain.
  return writeBundleFile(bundle, NeighborhoodStarTable::kFileName, stars.encode()) &&
         writeBundleFile(bundle, GalaxyTable::kFileName, galaxies.encode()) &&
         writeBundleFile(bundle, "SpaceStarsTexture.png", encodePicturePng(roundSprite(64, starAlpha))) &&
         writeBundleFile(bundle, "superClusterPoints.png", encodePicturePng(roundSprite(32, galaxyAlpha)));
}

bool verifySpaceTables(const std::string& bundle, bool print) {
  std::string why;
  auto starBytes = readWholeFile(bundle + "/" + NeighborhoodStarTable::kFileName);
  auto stars = starBytes ? NeighborhoodStarTable::decode(*starBytes, &why) : std::nullopt;
  auto galaxyBytes = readWholeFile(bundle + "/" + GalaxyTable::kFileName);
  auto galaxies = galaxyBytes ? GalaxyTable::decode(*galaxyBytes, &why) : std::nullopt;
  // The star count must match exactly, since the maker refuses any other, while any galaxy count
  // above 0 passes.
  bool ok = stars && stars->count() == kNeighborhoodStars && galaxies && galaxies->count() > 0;
  if (!ok) logLine("bundlegen: the space view's tables are missing or damaged %s", why.c_str());
  for (const char* sprite : {"SpaceStarsTexture.png", "superClusterPoints.png"})
    if (readPng(bundle + "/" + sprite).rgba.empty()) {
      logLine("bundlegen: %s is missing or unreadable", sprite);
      ok = false;
    }
  if (print && ok)
    std::printf("  %s stars %zu, names %zu; %s galaxies %zu\n", NeighborhoodStarTable::kFileName, stars->count(),
                stars->names.size(), GalaxyTable::kFileName, galaxies->count());
  return ok;
}

}  // namespace velmora::bundlegen
