/*
 * Finds deep-sky objects and galaxy clusters in two files of fixed-size records and turns them
 * into dictionaries with their present altitude and azimuth. Queries by constellation or catalogue
 * number first ask index_ for record numbers, then read those records through deepSkyForIndex. The
 * visibility ranges take another path: they load the whole file once and decode the records in
 * memory. Nothing is kept between calls, so each answer reflects the file and the map time of that
 * moment.
 */
#include "catalogues/DeepSkyCatalog.h"

#include <cmath>
#include <cstdio>

#include "catalogues/RootCatalog.h"
#include "formats/BundleTables.h"
#include "formats/DeepSkyRecords.h"
#include "formats/RecordFile.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedInstances.h"

namespace velmora {

namespace {}  // namespace

DeepSkyCatalog& DeepSkyCatalog::sharedCatalog() {
  static std::atomic<DeepSkyCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    // The deep-sky path is a function and is looked up again for each query, while the galaxy
    // cluster path is resolved once, here.
    return new DeepSkyCatalog([] { return resourcePath(sharedResourceLookup(), "deepsky_search.bin"); },
                              resourcePath(sharedResourceLookup(), "galaxiesClustersCatalogue.bin"),
                              bundle::deepSkyIndexTable(), bundle::deepSkyIndexLayout(), CatalogPlace::shared());
  });
}

// index_ is built from the member layout_, not from the parameter, so layout_ must stay declared
// before index_ in the class: members are initialised in order of declaration.
DeepSkyCatalog::DeepSkyCatalog(std::function<std::string()> deepSkyPath, std::string galaxyClustersPath,
                               std::span<const uint16_t> indexTable, const DeepSkyIndexLayout& layout,
                               CatalogPlace place)
    : deepSkyPath_(std::move(deepSkyPath)),
      galaxyClustersCataloguePath_(std::move(galaxyClustersPath)),
      layout_(layout),
      index_(indexTable, layout_),
      place_(place) {}

Value DeepSkyCatalog::catalogContentForKey(const std::string& key) {
  return catalogEntry(key,
                      {{"Galaxies", "Galaxies", true},
                       {"OpenClusters", "Open clusters", true},
                       {"GlobularClusters", "Globular clusters", true},
                       {"Nebulae", "Nebulae", true},
                       {"PlanetaryNebulae", "Planetary nebulae", true},
                       {"GalaxyClusters", "Galaxy clusters", true},
                       {"Messier", "Messier", false},
                       {"NGC", "NGC", false},
                       {"IC", "IC", false},
                       {"Caldwell", "Caldwell", false},
                       {"Abell", "Abell", false}},
                      "DeepSkyCatalog");
}

Value DeepSkyCatalog::deepSkyForIndex(uint32_t index) const {
  const std::string path = deepSkyPath_ ? deepSkyPath_() : std::string();
  if (!fileSize(path)) {
    logLine("WARNING: catalogue %s (deepsky_search) could not be opened", path.c_str());
    return Value();
  }
  auto bytes = readRecord(path, index, DeepSkyRecord::kSize);
  // A record that can't be read and one that can't be decoded both end as an empty optional, so a
  // single check below covers the two.
  std::optional<DeepSkyRecord> r = bytes ? DeepSkyRecord::decode(*bytes) : std::nullopt;
  if (!r) {
    logLine("WARNING: deep-sky object %u is not in %s", static_cast<unsigned>(index), path.c_str());
    return Value();
  }
  // The file holds degrees, while the dictionary and the projection use radians. The projection
  // gets the full doubles; only the stored coordinates are rounded to float.
  const double ra = r->rightAscension * kDegToRad, de = r->declination * kDegToRad;
  const AltAz altAz = place_.altAzOfJ2000(ra, de);
  Value::Dictionary d;
  d.set("index", index);
  d.set("name", r->name);
  d.set("imageName", "");
  d.set("rightAscension", static_cast<float>(ra));
  d.set("declination", static_cast<float>(de));
  d.set("NGC", r->ngc);
  d.set("IC", r->ic);
  d.set("PGC", r->pgc);
  d.set("messier", r->messier);
  d.set("caldwell", r->caldwell);
  d.set("magnitude", r->magnitude);
  d.set("MagOk", r->magOk != 0);
  d.set("dimAMin", r->dimAMin);
  d.set("dimBMin", r->dimBMin);
  d.set("type", r->type);
  d.set("classe", r->classe);
  d.set("constellationAbb", r->constellation);
  d.set("altitude", altAz.alt);
  d.set("azimuth", altAz.az);
  d.set("distance", r->distance);
  d.set("kind", "D");
  return Value(std::move(d));
}

// Reads the file once per object. Unreadable records are dropped, so the list can be shorter than
// the count that index_ gives for the same constellation.
Value::Array DeepSkyCatalog::listed(DeepSkyIndexLayout::ListType type, uint32_t constellation) const {
  Value::Array out;
  for (uint16_t record : index_.list(type, constellation)) {
    Value object = deepSkyForIndex(record);
    if (!object.isNull()) out.push_back(std::move(object));
  }
  return out;
}

// The optional keeps "no such number" apart from record 0, which is a real object.
Value DeepSkyCatalog::byNumber(DeepSkyIndexLayout::Catalogue catalogue, uint32_t n) const {
  std::optional<uint16_t> record = index_.recordForNumber(catalogue, n);
  return record ? deepSkyForIndex(*record) : Value();
}

int32_t DeepSkyCatalog::indexForNumber(DeepSkyIndexLayout::Catalogue catalogue, uint32_t n) const {
  std::optional<uint16_t> record = index_.recordForNumber(catalogue, n);
  return record ? static_cast<int32_t>(*record) : -1;
}

void DeepSkyCatalog::visibility(DeepSkyIndexLayout::Catalogue catalogue, uint32_t first, uint32_t last,
                                std::span<uint8_t> into) const {
  // Clearing first lets every later return or continue simply leave its zeros in place.
  std::fill(into.begin(), into.end(), uint8_t{0});
  if (last < first || into.empty()) return;
  // One read of the whole file serves the range (a page colours up to thousands of numbers).
  const std::string path = deepSkyPath_ ? deepSkyPath_() : std::string();
  std::optional<std::vector<uint8_t>> file = readWholeFile(path, 64u << 20);
  if (!file) return;
  const std::span<const uint8_t> bytes(*file);
  // Widening to 64 bits before adding 1 keeps the full range 0 to 4294967295 from wrapping to a
  // count of 0. The size of the buffer also limits the count: numbers 1 to 110 with 50 bytes fill
  // only 1 to 50.
  const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(last) - first + 1, into.size());
  for (uint64_t k = 0; k < count; ++k) {
    std::optional<uint16_t> record = index_.recordForNumber(catalogue, static_cast<uint32_t>(first + k));
    if (!record) continue;
    const uint64_t at = static_cast<uint64_t>(*record) * DeepSkyRecord::kSize;
    // The whole record must lie inside the file. With 100-byte records, record 3 starts at byte
    // 300 and needs a file of at least 400 bytes.
    if (at + DeepSkyRecord::kSize > bytes.size()) continue;
    std::optional<DeepSkyRecord> r = DeepSkyRecord::decode(bytes.subspan(at, DeepSkyRecord::kSize));
    if (!r) continue;
    // An object exactly on the horizon counts as not visible, since the comparison is strict.
    into[k] = place_.altAzOfJ2000(r->rightAscension * kDegToRad, r->declination * kDegToRad).alt > 0.0f ? 1 : 0;
  }
}

// Works on the dictionary alone and reads no file. An unnamed object with messier 0 and NGC 7000
// becomes "NGC7000"; with a known magnitude of 4 and appendMagnitude set, "NGC7000  (4.0)".
std::string DeepSkyCatalog::deepSkyNameForObject(const Value& object, bool appendMagnitude) {
  std::string name = object["name"].string();
  if (name.empty()) {
    // The order is the priority: an object with both a Messier and an NGC number is shown by its
    // Messier number. Only that key starts with a small m, which is how the short prefix "M" is
    // chosen below.
    for (const char* key : {"messier", "NGC", "IC"}) {
      const int64_t number = object[key].toInteger();
      if (number == 0) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%s%lld", key[0] == 'm' ? "M" : key, static_cast<long long>(number));
      name = text;
      break;
    }
  }
  // MagOk is the record's own flag for a usable magnitude; without it the figure is not shown.
  if (appendMagnitude && object["MagOk"].toBool()) {
    char text[48];
    std::snprintf(text, sizeof text, "  (%.1f)", object["magnitude"].toDouble());
    name += text;
  }
  return name;
}

Value DeepSkyCatalog::galaxyClusterForIndex(uint32_t index) const {
  // The fixed count is checked before the file is touched, so an index of 300 or more returns null
  // without a log line, unlike a failed read.
  if (index >= numberOfGalaxyClusters()) return Value();
  if (!fileSize(galaxyClustersCataloguePath_)) {
    logLine("WARNING: catalogue %s (galaxy cluster catalogue) could not be opened",
            galaxyClustersCataloguePath_.c_str());
    return Value();
  }
  auto bytes = readRecord(galaxyClustersCataloguePath_, index, AbellRecord::kSize);
  std::optional<AbellRecord> r = bytes ? AbellRecord::decode(*bytes) : std::nullopt;
  if (!r) {
    logLine("WARNING: galaxy cluster %u is not in %s", static_cast<unsigned>(index),
            galaxyClustersCataloguePath_.c_str());
    return Value();
  }
  const double ra = r->rightAscension * kDegToRad, de = r->declination * kDegToRad;
  const AltAz altAz = place_.altAzOfJ2000(ra, de);
  Value::Dictionary d;
  // The index comes from the number stored in the record, not from the argument.
  d.set("index", r->number);
  d.set("abellId", r->abellId);
  d.set("rightAscension", static_cast<float>(ra));
  d.set("declination", static_cast<float>(de));
  d.set("magnitude10", r->magnitude10);
  d.set("radius", r->radius);
  d.set("richness", r->richness);
  d.set("altitude", altAz.alt);
  d.set("azimuth", altAz.az);
  return Value(std::move(d));
}

}  // namespace velmora
