#include "StarsWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "Sky.h"
#include "formats/StarRecords.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

constexpr double kLightYearsPerParsec = 3.261563777;
constexpr float kUnknownMagnitude = 99.0f;

// A pair closer than this is "best" for observing when its primary is this bright.
constexpr double kBestDoubleMinSeparation = 2.0, kBestDoubleMaxSeparation = 60.0;  // arcseconds
constexpr float kBestDoubleMaxMagnitude = 6.5f;
// The double-star lists by constellation: systems whose brightest member shows in binoculars.
constexpr float kDoubleListMaxMagnitude = 7.0f;
// A companion closer than this to the primary is one of a close pair Aa-Ab (arcseconds).
constexpr double kCloseCompanionSeparation = 1.0;
// A Hipparcos star that the double-star part does not list, this close to a listed member
// of a system, is a component of it too (arcseconds): alpha Centauri B beside A.
constexpr double kCompanionJoinSeparation = 30.0;

}  // namespace

std::map<const SourceStar*, std::string> doubleStarMembership(const StarSource& source,
                                                              const std::vector<const SourceStar*>& order) {
  std::map<const SourceStar*, std::string> systemOf;
  std::vector<const SourceStar*> listed;
  for (const SourceStar* s : order) {
    auto d = s->hip ? source.doubles.find(s->hip) : source.doubles.end();
    if (d == source.doubles.end()) continue;
    systemOf[s] = d->second.wds;
    listed.push_back(s);
  }
  std::sort(listed.begin(), listed.end(), [](const SourceStar* a, const SourceStar* b) { return a->dec < b->dec; });
  const double window = kCompanionJoinSeparation / 3600.0;
  for (const SourceStar* s : order) {
    if (!s->hip || systemOf.count(s)) continue;
    auto it = std::lower_bound(listed.begin(), listed.end(), s->dec - window,
                               [](const SourceStar* m, double dec) { return m->dec < dec; });
    const SourceStar* nearest = nullptr;
    double best = kCompanionJoinSeparation;
    for (; it != listed.end() && (*it)->dec <= s->dec + window; ++it) {
      const double separation = separationDegrees(s->ra, s->dec, (*it)->ra, (*it)->dec) * 3600.0;
      if (separation <= best) {
        best = separation;
        nearest = *it;
      }
    }
    if (nearest) systemOf[s] = systemOf.at(nearest);
  }
  return systemOf;
}

DoubleStarBlock doubleStarBlockOf(const std::string& wds, const std::vector<const SourceStar*>& members,
                                  const DoubleEntry& entry) {
  DoubleStarBlock block;
  block.wdsId = wds;
  if (members.empty()) return block;
  // The brightest member is the primary; the others are lettered B, C, ... outwards, as
  // the double-star catalogues letter a system's companions. A companion too close to the
  // primary to be told apart from it in a telescope makes the primary a pair itself: Aa,
  // with its close companions Ab, Ac, ...
  const SourceStar* primary = members.front();
  for (const SourceStar* m : members)
    if (m->magnitude < primary->magnitude) primary = m;
  const double cosDec = std::cos(primary->dec * std::numbers::pi / 180.0);
  struct Placed {
    const SourceStar* star;
    double north, east;  // arcseconds from the primary
    double separation() const { return std::hypot(north, east); }
  };
  std::vector<Placed> others;
  for (const SourceStar* m : members) {
    if (m == primary) continue;
    double dra = m->ra - primary->ra;
    if (dra > 180) dra -= 360;
    if (dra < -180) dra += 360;
    others.push_back({m, (m->dec - primary->dec) * 3600.0, dra * cosDec * 3600.0});
  }
  std::stable_sort(others.begin(), others.end(),
                   [](const Placed& a, const Placed& b) { return a.separation() < b.separation(); });
  const bool closePrimary = !others.empty() && others.front().separation() < kCloseCompanionSeparation;
  // The chart reads like the sky: north up (x), east to the left (y toward the west).
  auto component = [](std::string name, float mag, double north, double east) {
    return DoubleStarBlock::Component{std::move(name), mag, static_cast<float>(north), static_cast<float>(-east)};
  };
  auto pair = [](const std::string& a, const std::string& b, double positionAngle, double separation) {
    DoubleStarBlock::Pair p;
    p.star1 = a;
    p.star2 = b;
    p.positionAngle = static_cast<float>(positionAngle);
    p.separation = static_cast<float>(separation);
    p.isVisualPair = 1;
    return p;
  };
  block.components.push_back(component(closePrimary ? "Aa" : "A", primary->magnitude, 0, 0));
  char closeLetter = 'b', wideLetter = 'B';
  for (const Placed& o : others) {
    const bool close = o.separation() < kCloseCompanionSeparation;
    if ((close && closeLetter > 'z') || (!close && wideLetter > 'Z')) continue;
    const std::string name = close ? std::string("A") + closeLetter++ : std::string(1, wideLetter++);
    block.components.push_back(component(name, o.star->magnitude, o.north, o.east));
    double pa = std::atan2(o.east, o.north) * 180.0 / std::numbers::pi;
    block.pairs.push_back(pair(close ? "Aa" : "A", name, pa < 0 ? pa + 360 : pa, o.separation()));
  }
  if (others.empty() && entry.separation > 0 && entry.separation < 999.0) {
    // Only the primary is in the star catalogue: place the companion from the measured
    // position angle and separation; its magnitude is not known.
    const double pa = entry.positionAngle * std::numbers::pi / 180.0;
    block.components.push_back(
        component("B", kUnknownMagnitude, entry.separation * std::cos(pa), entry.separation * std::sin(pa)));
    block.pairs.push_back(pair("A", "B", entry.positionAngle, entry.separation));
  }
  block.isMultipleSystem = block.components.size() > 2 ? 1 : 0;
  block.minX = block.maxX = block.components[0].x;
  block.minY = block.maxY = block.components[0].y;
  for (const auto& c : block.components) {
    block.minX = std::min(block.minX, c.x);
    block.maxX = std::max(block.maxX, c.x);
    block.minY = std::min(block.minY, c.y);
    block.maxY = std::max(block.maxY, c.y);
  }
  return block;
}

std::vector<const SourceStar*> starRecordOrder(const StarSource& source) {
  // Brightest first, so the record numbers of the program's tables stay small.
  std::vector<const SourceStar*> order;
  order.reserve(source.stars.size());
  for (const SourceStar& s : source.stars) order.push_back(&s);
  std::stable_sort(order.begin(), order.end(), [](const SourceStar* a, const SourceStar* b) {
    if (a->magnitude != b->magnitude) return a->magnitude < b->magnitude;
    if (a->hip != b->hip) return a->hip < b->hip;
    if (a->ra != b->ra) return a->ra < b->ra;
    return a->dec < b->dec;
  });
  return order;
}

bool writeDoubleStarLists(const StarSource& source, const ConstellationBoundaries& boundaries, const std::string& dir) {
  const std::vector<const SourceStar*> order = starRecordOrder(source);
  std::set<std::string> listedSystems;
  std::map<std::string, Value::Array> lists;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const SourceStar* s = order[i];
    if (s->magnitude > kDoubleListMaxMagnitude) break;
    auto d = s->hip ? source.doubles.find(s->hip) : source.doubles.end();
    // The brightest member stands for its system (record order is brightest first).
    if (d == source.doubles.end() || !listedSystems.insert(d->second.wds).second) continue;
    const std::string constellation = boundaries.constellationAt(s->ra, s->dec);
    if (constellation.empty()) continue;
    std::string name;
    if (auto n = source.properNames.find(s->hip); n != source.properNames.end())
      name = n->second;
    else if (auto g = source.designations.find(s->hip); g != source.designations.end())
      name = g->second;
    else
      name = "HIP " + std::to_string(s->hip);
    Value::Dictionary entry;
    entry.set("index", static_cast<int64_t>(i));
    entry.set("displayedName", name);
    lists[constellation].push_back(Value(std::move(entry)));
  }
  Value::Dictionary counts, indexes;
  for (auto& [constellation, entries] : lists) {
    counts.set(constellation, static_cast<int64_t>(entries.size()));
    indexes.set(constellation, Value(std::move(entries)));
  }
  return writeBundleList(dir, "numberOfDoubleStarsPerConstellations.xml", Value(std::move(counts))) &&
         writeBundleList(dir, "doubleStarIndexByConstellation.xml", Value(std::move(indexes)));
}

bool writeStars(const StarSource& source, const std::string& dir, GeneratedTables& tables) {
  const std::vector<const SourceStar*> order = starRecordOrder(source);

  // Double-star blocks, one per WDS system, shared by its catalogued components.
  const std::map<const SourceStar*, std::string> systemOf = doubleStarMembership(source, order);
  std::map<std::string, std::vector<const SourceStar*>> systems;
  for (const SourceStar* s : order)
    if (auto m = systemOf.find(s); m != systemOf.end()) systems[m->second].push_back(s);
  std::vector<uint8_t> additions;
  std::map<std::string, std::pair<int32_t, int32_t>> blockOf;
  for (const auto& [wds, members] : systems) {
    // The system's entry is that of its brightest listed member (a joined one has none).
    const DoubleEntry* entry = nullptr;
    for (const SourceStar* m : members)
      if (auto d = source.doubles.find(m->hip); !entry && d != source.doubles.end()) entry = &d->second;
    std::vector<uint8_t> bytes = doubleStarBlockOf(wds, members, *entry).encode();
    blockOf[wds] = {static_cast<int32_t>(additions.size()), static_cast<int32_t>(bytes.size())};
    additions.insert(additions.end(), bytes.begin(), bytes.end());
  }

  std::vector<uint8_t> out;
  out.reserve(order.size() * StarRecord::kSize);
  std::set<uint32_t> namedHips;
  for (const SourceStar* s : order) {
    StarRecord r;
    r.rightAscension = static_cast<float>(s->ra);
    r.declination = static_cast<float>(s->dec);
    r.magnitude = s->magnitude;
    r.hip = s->hip;
    r.spectrum = s->spectrum;
    r.spectrumCode = spectrumCode(s->spectrum);
    r.starColor = colorFromBV(s->bv);
    r.distance = s->parallaxMas > 0 ? static_cast<float>(1000.0 / s->parallaxMas * kLightYearsPerParsec) : 0.0f;
    if (s->hip) {
      // The brightest record of a Hipparcos number carries its name and designation; its
      // other components are other stars, found by their own numbers, not a second star of
      // that name in the search and on the map.
      const bool firstOfHip = namedHips.insert(s->hip).second;
      if (firstOfHip) {
        if (auto it = source.properNames.find(s->hip); it != source.properNames.end()) r.name = it->second;
        if (auto it = source.designations.find(s->hip); it != source.designations.end()) r.designation = it->second;
      }
      auto ids = source.crossIds.find({s->hip, s->component});
      if (ids == source.crossIds.end() && firstOfHip) ids = source.crossIds.lower_bound({s->hip, std::string()});
      if (ids != source.crossIds.end() && ids->first.first == s->hip) {
        r.sao = ids->second.first;
        r.hd = ids->second.second;
      }
      r.variableStar = source.variables.count(s->hip) ? 1 : 0;
      if (auto m = systemOf.find(s); m != systemOf.end()) {
        r.doubleStar = 1;
        const auto& [offset, size] = blockOf.at(m->second);
        r.doubleBlockOffset = offset;
        r.doubleBlockSize = size;
        auto d = source.doubles.find(s->hip);
        r.bestDouble = d != source.doubles.end() && d->second.separation >= kBestDoubleMinSeparation &&
                               d->second.separation <= kBestDoubleMaxSeparation &&
                               s->magnitude <= kBestDoubleMaxMagnitude
                           ? 1
                           : 0;
      }
    }
    if (!s->component.empty()) r.doubleStar = 1;
    std::vector<uint8_t> bytes = r.encode();
    out.insert(out.end(), bytes.begin(), bytes.end());
  }

  // Main stars: the brightest stars with a proper name, one per name.
  tables.mainStars.clear();
  std::map<std::string, bool> seenNames;
  for (std::size_t i = 0; i < order.size() && tables.mainStars.size() < 180; ++i) {
    const SourceStar* s = order[i];
    auto it = s->hip ? source.properNames.find(s->hip) : source.properNames.end();
    if (it == source.properNames.end() || seenNames.count(it->second)) continue;
    seenNames[it->second] = true;
    if (i > UINT16_MAX) break;
    tables.mainStars.push_back(static_cast<uint16_t>(i));
  }
  // Bright stars: the brightest stars, skipping a star within 0.2 degree of one already taken.
  tables.brightRa.clear();
  tables.brightDec.clear();
  std::vector<std::pair<double, double>> taken;
  for (const SourceStar* s : order) {
    if (taken.size() == 276) break;
    bool close = false;
    for (const auto& [ra, dec] : taken) close = close || separationDegrees(ra, dec, s->ra, s->dec) < 0.2;
    if (close) continue;
    taken.emplace_back(s->ra, s->dec);
    tables.brightRa.push_back(static_cast<float>(s->ra * std::numbers::pi / 180.0));
    tables.brightDec.push_back(static_cast<float>(s->dec * std::numbers::pi / 180.0));
  }
  if (tables.mainStars.size() != 180 || tables.brightRa.size() != 276) {
    logLine("bundlegen: too few named or bright stars for the program tables");
    return false;
  }
  return writeBundleFile(dir, "stars_search.bin", out) && writeBundleFile(dir, "doubleStarsAdditions.bin", additions);
}

}  // namespace velmora::bundlegen
