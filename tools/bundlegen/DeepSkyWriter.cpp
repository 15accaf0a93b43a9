#include "DeepSkyWriter.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "Constellations.h"
#include "formats/ByteIO.h"
#include "formats/DeepSkyRecords.h"
#include "formats/IndexFiles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

using L = DeepSkyIndexLayout;

// The Abell radius (1.5 Mpc/h) seen at redshift 1, arcminutes; it scales as 1/z.
constexpr double kAbellRadiusArcminAtUnitRedshift = 1.72;

// Type text and list of a deep-sky catalogue object type (-1: in no list).
struct TypeInfo {
  const char* text;
  int list;
};

TypeInfo typeInfo(int32_t type) {
  switch (type) {
    case kGalaxy:
    case kActiveGalaxy:
    case kRadioGalaxy:
    case kBLLac:
    case kBlazar:
    case kQuasar:
    case kPossibleQuasar: return {"Galaxy", L::kGalaxies};
    case kInteractingGalaxies: return {"Galaxy pair", L::kGalaxies};
    case kPartOfGalaxy: return {"Part of galaxy", -1};
    case kOpenCluster: return {"Open cluster", L::kOpenClusters};
    case kStarCluster: return {"Star cluster", L::kOpenClusters};
    case kStellarAssociation: return {"Association", L::kOpenClusters};
    case kStarCloud: return {"Star cloud", -1};
    case kGlobularCluster: return {"Globular cluster", L::kGlobularClusters};
    case kPlanetaryNebula:
    case kPossiblePlanetaryNebula: return {"Planetary nebula", L::kPlanetaryNebulae};
    case kProtoplanetaryNebula: return {"Protoplanetary", L::kPlanetaryNebulae};
    case kNebula: return {"Nebula", L::kNebulae};
    case kDarkNebula: return {"Dark nebula", L::kNebulae};
    case kReflectionNebula: return {"Reflection neb.", L::kNebulae};
    case kBipolarNebula: return {"Bipolar nebula", L::kNebulae};
    case kEmissionNebula: return {"Emission nebula", L::kNebulae};
    case kClusterWithNebulosity: return {"Cluster+nebula", L::kNebulae};
    case kHIIRegion: return {"HII region", L::kNebulae};
    case kSupernovaRemnant:
    case kSupernovaRemnantCandidate: return {"Supernova rem.", L::kNebulae};
    case kInterstellarMatter: return {"Interstellar", L::kNebulae};
    case kMolecularCloud: return {"Molecular cloud", L::kNebulae};
    case kGalaxyCluster: return {"Galaxy cluster", -1};
    case kStar:
    case kSymbioticStar:
    case kEmissionLineStar: return {"Star", -1};
    case kYoungStellarObject: return {"Young star", -1};
    case kEmissionObject: return {"Emission object", -1};
    case kSupernovaCandidate: return {"Supernova", -1};
    default: return {"Other", -1};
  }
}

// KStars type codes of the OpenNGC list.
TypeInfo openNgcTypeInfo(int type) {
  switch (type) {
    case 0: return {"Star", -1};
    case 3: return {"Open cluster", L::kOpenClusters};
    case 4: return {"Globular cluster", L::kGlobularClusters};
    case 5: return {"Nebula", L::kNebulae};
    case 6: return {"Planetary nebula", L::kPlanetaryNebulae};
    case 7: return {"Supernova rem.", L::kNebulae};
    case 8: return {"Galaxy", L::kGalaxies};
    case 13: return {"Asterism", -1};
    case 14: return {"Galaxy cluster", -1};
    case 17: return {"Double star", -1};
    default: return {"Duplicate/none", -1};  // a duplicate entry or a lost object
  }
}

std::string key(const char* prefix, int n) { return std::string(prefix) + " " + std::to_string(n); }

// The record's name field holds 23 bytes: a longer name would be cut mid-word ("Great
// Sagittarius Clust") on the map, in the space view and in the search.
constexpr std::size_t kNameBytes = 23;

// The shorter form, in common use, of the catalogue's names that do not fit the field
// even without a leading "The": without it the object would lose its name and be found
// by its number alone ("sagittarius cluster" would find nothing).
constexpr std::pair<std::string_view, std::string_view> kShorterNames[] = {
    {"Great Sagittarius Cluster", "Sagittarius Cluster"},            // M22
    {"January Salt-and-Pepper Cluster", "Salt and Pepper Cluster"},  // M37
    {"Auriga Salt and Pepper Cluster", "Salt and Pepper Cluster"},
    {"Gumball Globular Cluster", "Gumball Globular"},        // M12
    {"Flickering Globular Cluster", "Flickering Globular"},  // M62
    {"Casper the Friendly Ghost Nebula", "Casper Nebula"},   // M78
    {"Blinking Planetary Nebula", "Blinking Planetary"},     // C15
    {"Southern Pinwheel Galaxy", "Southern Pinwheel"},       // C70
    {"Great Star Cloud in Andromeda Galaxy", "Andromeda Star Cloud"},
    {"Darth Vader's Starfighter", "Vader's Starfighter"},
    {"Perseus Lenticular Galaxy", "Perseus Lenticular"},
    {"Patrick Starfish Cluster", "Patrick Starfish"},
    {"Great Barred Spiral Galaxy", "Great Barred Spiral"},
    {"Poor Man's Double Cluster", "Poor Man's Double"},
    {"Kissing Crescents Nebula", "Kissing Crescents"},
    {"Charlie Brown's Christmas Tree", "Charlie Brown's Tree"},
    {"Stinging Scorpion Cluster", "Stinging Scorpion"},
    {"Prize Comet Globular Cluster", "Prize Comet Globular"},
};

std::string_view shorterDeepSkyName(std::string_view name) {
  for (const auto& [whole, shorter] : kShorterNames)
    if (whole == name) return shorter;
  return {};
}

// The first of the names that fits the name field whole, else the first that fits
// without a leading "The", else the first shorter form that fits; "" when none does (the
// object is then named by its catalogue numbers).
std::string wholeDeepSkyName(const std::vector<const std::string*>& candidates) {
  auto fits = [](std::string_view n) { return !n.empty() && n.size() <= kNameBytes; };
  for (const std::string* name : candidates)
    if (fits(*name)) return *name;
  for (const std::string* name : candidates)
    if (std::string_view n = *name; n.starts_with("The ") && fits(n.substr(4))) return std::string(n.substr(4));
  for (const std::string* name : candidates)
    if (std::string_view n = shorterDeepSkyName(*name); fits(n)) return std::string(n);
  // Said at each build, so that a new source's long name is given a shorter form.
  if (!candidates.empty())
    logLine("bundlegen: deep-sky name \"%s\" is too long for its record and has no shorter form: left out",
            candidates.front()->c_str());
  return {};
}

// The object's common names by its catalogue numbers, stored whole or not at all.
std::string commonName(const std::map<std::string, std::vector<std::string>>& names, const DsoObject& o) {
  std::vector<const std::string*> candidates;
  for (auto [prefix, n] : {std::pair{"M", o.messier}, {"NGC", o.ngc}, {"IC", o.ic}, {"C", o.caldwell}})
    if (n > 0)
      if (auto it = names.find(key(prefix, n)); it != names.end())
        for (const std::string& name : it->second) candidates.push_back(&name);
  return wholeDeepSkyName(candidates);
}

}  // namespace

bool writeDeepSky(const std::vector<DsoObject>& dso, const std::map<std::string, std::vector<std::string>>& names,
                  const std::vector<OpenNgcObject>& openNgc, const ConstellationBoundaries& boundaries,
                  const std::string& dir, GeneratedTables& tables, DeepSkyLookup& lookup) {
  std::map<int, const DsoObject*> byNgc, byIc, byM, byC;
  for (const DsoObject& o : dso) {
    if (o.ngc > 0) byNgc.emplace(o.ngc, &o);
    if (o.ic > 0) byIc.emplace(o.ic, &o);
    if (o.messier > 0) byM.emplace(o.messier, &o);
    if (o.caldwell > 0) byC.emplace(o.caldwell, &o);
  }
  std::map<std::string, const OpenNgcObject*> byIdentifier;
  for (const OpenNgcObject& o : openNgc) byIdentifier.emplace(o.identifier, &o);

  std::vector<DeepSkyRecord> records;
  std::vector<int> listOf;  // list type of each record
  std::map<const DsoObject*, uint16_t> recordOfObject;

  auto fromDso = [&](const DsoObject& o) -> uint16_t {
    if (auto it = recordOfObject.find(&o); it != recordOfObject.end()) return it->second;
    DeepSkyRecord r;
    r.name = commonName(names, o);
    r.rightAscension = static_cast<float>(o.ra);
    r.declination = static_cast<float>(o.dec);
    r.ngc = static_cast<uint16_t>(o.ngc);
    r.ic = static_cast<uint16_t>(o.ic);
    r.pgc = o.pgc > 0 && o.pgc <= UINT16_MAX ? static_cast<uint16_t>(o.pgc) : 0;
    r.caldwell = static_cast<uint16_t>(o.caldwell);
    r.messier = static_cast<uint16_t>(o.messier);
    if (o.vMag < 90) {
      r.magnitude = o.vMag;
      r.magOk = 1;
    } else if (o.bMag < 90) {
      r.magnitude = o.bMag;
      r.magOk = 1;
    }
    r.dimAMin = o.majorArcmin;
    r.dimBMin = o.minorArcmin > 0 ? o.minorArcmin : o.majorArcmin;
    TypeInfo t = typeInfo(o.type);
    r.type = t.text;
    r.classe = o.morphology;
    r.constellation = boundaries.constellationAt(o.ra, o.dec);
    r.distance = static_cast<float>(o.distanceLy);
    r.positionAngle = static_cast<int16_t>(o.positionAngle >= 0 && o.positionAngle <= 360 ? o.positionAngle : -1);
    auto index = static_cast<uint16_t>(records.size());
    records.push_back(r);
    listOf.push_back(t.list);
    recordOfObject[&o] = index;
    return index;
  };
  auto fromOpenNgc = [&](const OpenNgcObject& o, int ngc, int ic) -> uint16_t {
    DeepSkyRecord r;
    auto comma = o.longName.find(',');
    std::string first = o.longName.substr(0, comma);
    if (!first.empty() && first.find_first_of("0123456789") == std::string::npos) r.name = wholeDeepSkyName({&first});
    r.rightAscension = static_cast<float>(o.ra);
    r.declination = static_cast<float>(o.dec);
    r.ngc = static_cast<uint16_t>(ngc);
    r.ic = static_cast<uint16_t>(ic);
    if (o.name.rfind("M ", 0) == 0) r.messier = static_cast<uint16_t>(std::atoi(o.name.c_str() + 2));
    if (o.magnitude < 90) {
      r.magnitude = o.magnitude;
      r.magOk = 1;
    }
    r.dimAMin = o.majorArcmin;
    r.dimBMin = o.minorArcmin > 0 ? o.minorArcmin : o.majorArcmin;
    TypeInfo t = openNgcTypeInfo(o.type);
    r.type = t.text;
    r.constellation = boundaries.constellationAt(o.ra, o.dec);
    r.positionAngle = static_cast<int16_t>(o.positionAngle >= 0 && o.positionAngle <= 360 ? o.positionAngle : -1);
    auto index = static_cast<uint16_t>(records.size());
    records.push_back(r);
    listOf.push_back(t.list);
    return index;
  };

  DeepSkyNumberMaps numbers;
  int missing = 0;
  for (int cat : {L::kNGC, L::kIC}) {
    const bool isNgc = cat == L::kNGC;
    numbers[cat].assign(L::kCatalogueSizes[cat], 0);
    for (int n = 1; n <= static_cast<int>(L::kCatalogueSizes[cat]); ++n) {
      auto& by = isNgc ? byNgc : byIc;
      uint16_t index;
      if (auto it = by.find(n); it != by.end()) {
        index = fromDso(*it->second);
      } else {
        char id[16];
        std::snprintf(id, sizeof id, isNgc ? "NGC%04d" : "IC%04d", n);
        auto o = byIdentifier.find(id);
        // A number catalogued only as components (1203A, 1203B): the first component.
        if (o == byIdentifier.end()) o = byIdentifier.find(std::string(id) + "A");
        if (o == byIdentifier.end()) {
          ++missing;
          continue;
        }
        index = fromOpenNgc(*o->second, isNgc ? n : 0, isNgc ? 0 : n);
      }
      numbers[cat][n - 1] = index;
      (isNgc ? lookup.ngc : lookup.ic)[n] = index;
    }
  }
  for (int cat : {L::kMessier, L::kCaldwell}) {
    const bool isM = cat == L::kMessier;
    numbers[cat].assign(L::kCatalogueSizes[cat], 0);
    for (int n = 1; n <= static_cast<int>(L::kCatalogueSizes[cat]); ++n) {
      auto& by = isM ? byM : byC;
      auto it = by.find(n);
      if (it == by.end()) {
        ++missing;
        continue;
      }
      uint16_t index = fromDso(*it->second);
      numbers[cat][n - 1] = index;
      (isM ? lookup.messier : lookup.caldwell)[n] = index;
    }
  }
  if (missing) logLine("bundlegen: %d catalogue numbers have no object in the sources", missing);
  if (records.size() > UINT16_MAX) {
    logLine("bundlegen: %zu deep-sky records do not fit the 16-bit index", records.size());
    return false;
  }

  DeepSkyTypeLists lists;
  for (std::size_t i = 0; i < records.size(); ++i) {
    int c = constellationIndex(records[i].constellation);
    if (listOf[i] >= 0 && c >= 0) lists[listOf[i]][c].push_back(static_cast<uint16_t>(i));
  }
  tables.deepSkyIndex = buildDeepSkyIndex(lists, numbers);

  std::vector<uint8_t> out;
  for (const DeepSkyRecord& r : records) {
    auto b = r.encode();
    out.insert(out.end(), b.begin(), b.end());
  }

  // Galaxy clusters: the 300 Abell clusters whose tenth-brightest member is
  // brightest (the nearest and richest), then in Abell order, southern supplement last.
  // The catalogue keeps the Abell m10 magnitude in its B magnitude field.
  std::vector<const DsoObject*> clusters;
  for (const DsoObject& o : dso)
    if (!o.aco.empty() && o.aco.find_first_of("0123456789") != std::string::npos) clusters.push_back(&o);
  auto acoNumber = [](const DsoObject* o) { return std::atoi(o->aco.c_str() + o->aco.find_first_of("0123456789")); };
  auto southern = [](const DsoObject* o) { return o->aco.find('S') != std::string::npos; };
  auto abellOrder = [&](const DsoObject* a, const DsoObject* b) {
    if (southern(a) != southern(b)) return southern(b);
    return acoNumber(a) < acoNumber(b);
  };
  std::stable_sort(clusters.begin(), clusters.end(), [&](const DsoObject* a, const DsoObject* b) {
    if (a->bMag != b->bMag) return a->bMag < b->bMag;
    return abellOrder(a, b);
  });
  if (clusters.size() > AbellRecord::kCount) clusters.resize(AbellRecord::kCount);
  std::stable_sort(clusters.begin(), clusters.end(), abellOrder);
  std::vector<uint8_t> abell;
  std::vector<std::string> clusterNames;
  for (const DsoObject* o : clusters) {
    AbellRecord a;
    a.number = acoNumber(o);
    a.abellId = (southern(o) ? "AS" : "A") + std::to_string(a.number);
    a.rightAscension = static_cast<float>(o->ra);
    a.declination = static_cast<float>(o->dec);
    a.magnitude10 = o->bMag < 90 ? o->bMag : AbellRecord::kNoMagnitude;
    // Few clusters have a catalogued size: the others get the Abell radius (1.5 Mpc/h),
    // about 1.72 arcminutes over the redshift, where the source gives one.
    if (o->majorArcmin > 0)
      a.radius = o->majorArcmin / 2;
    else if (o->redshift > 0 && o->redshift < 1)
      a.radius = static_cast<float>(kAbellRadiusArcminAtUnitRedshift / o->redshift);
    else
      a.radius = 0;
    a.richness = -1;
    auto b = a.encode();
    abell.insert(abell.end(), b.begin(), b.end());
    clusterNames.push_back(a.abellId);
  }
  return writeBundleFile(dir, "deepsky_search.bin", out) &&
         writeBundleFile(dir, "galaxiesClustersCatalogue.bin", abell) &&
         writeBundleFile(dir, "galaxiesClustersList.bin", encodeClusterNames(clusterNames));
}

}  // namespace velmora::bundlegen
