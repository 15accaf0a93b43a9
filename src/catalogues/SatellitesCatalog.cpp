/*
 * Locates the two satellite content files, derives a date and a record count from the elements
 * file's metadata, and filters the index list against that count. The accessors keep no result
 * between calls: satellitesIndex reads the list and takes the count anew, then keeps the entries
 * whose index falls inside the elements file. Failures come back as nullopt, 0 or an empty
 * dictionary.
 */
#include "catalogues/SatellitesCatalog.h"

#include <sys/stat.h>

#include "formats/SatelliteRecord.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "services/ResourceFiles.h"

namespace velmora {

SatellitesCatalog& SatellitesCatalog::sharedCatalog() {
  static std::atomic<SatellitesCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] { return new SatellitesCatalog(); });
}

SatellitesCatalog::SatellitesCatalog() = default;

std::optional<std::string> SatellitesCatalog::satelliteIndexPath() {
  return ResourceFiles::pathForResource("satellitesIndex", "xml");
}

std::optional<std::string> SatellitesCatalog::satelliteElementsPath() {
  return ResourceFiles::pathForResource(kSatelliteElementsFile);
}

std::optional<Date> SatellitesCatalog::elementsDate() {
  std::optional<std::string> path = satelliteElementsPath();
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  // The file time counts from 1970 and Date from 2001, hence the subtraction; the nanoseconds are
  // kept as a fraction of a second.
  return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9 - kUnixEpochOffset;
}

int32_t SatellitesCatalog::numberOfSatellites() {
  std::optional<std::string> path = satelliteElementsPath();
  struct stat st;
  if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // The division drops an incomplete record at the end: with 256-byte records, a 1000-byte file
  // counts as 3.
  const uint64_t count = static_cast<uint64_t>(st.st_size) / SatelliteRecord::kSize;
  // Clamped before the cast, so a huge file cannot turn into a negative count.
  return count > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
}

Value SatellitesCatalog::satellitesIndex() {
  std::optional<std::string> path = satelliteIndexPath();
  if (!path) {
    logLine("Warning, the satellitesIndex.xml file has not been found");
    return Value(Value::Dictionary{});
  }
  Result<Value> list = readPropertyListFile(*path, 16u << 20);
  // The failed read is tested first, because the list may be dereferenced only when it holds a
  // value.
  if (!list || !list->isDictionary()) {
    logLine("Warning, the satellite index list %s could not be read: %s", path->c_str(),
            list ? "not a dictionary" : list.error().c_str());
    return Value(Value::Dictionary{});
  }
  // Taken once, so every entry is checked against the same count. When the elements file is absent
  // the count is 0, each entry is dropped and the result is empty.
  const int64_t count = numberOfSatellites();
  Value::Dictionary groups;
  for (const auto& [group, entries] : list->dictionary()) {
    Value::Array kept;
    for (const Value& entry : entries.array()) {
      const Value& index = entry["index"];
      // An index that is missing or not a number becomes -1 and fails the range test below. Valid
      // indexes start at 0: with 3 records, 2 passes and 3 is dropped. The 64-bit type keeps a
      // large index from wrapping into range.
      const int64_t i = index.isNumber() ? index.toInteger(-1) : -1;
      if (i < 0 || i >= count) {
        logLine("Warning, satellite \"%s\" of group \"%s\" names record %lld of the %lld in satellitesElements.bin",
                entry["name"].toString().c_str(), group.c_str(), static_cast<long long>(i),
                static_cast<long long>(count));
        continue;
      }
      kept.push_back(entry);
    }
    if (!kept.empty()) groups.set(group, Value(std::move(kept)));
  }
  return Value(std::move(groups));
}

void SatellitesCatalog::satellitesElementsRequest(const Value&) {}

}  // namespace velmora
