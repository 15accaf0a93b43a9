/*
 * Loads the constellation list once and answers from memory, adding positions that depend on the
 * observer and the map time. A record's place in the list must equal its id, and the lookups by
 * index return nothing when the two differ. The position fields are written into the kept records
 * themselves, so even reading methods such as constellations() change shared state and take
 * mutex_. What leaves the class is a copy, made while the lock is held.
 */
#include "catalogues/ConstellationsCatalog.h"

#include "catalogues/RootCatalog.h"
#include "formats/RecordFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "services/SettingsManager.h"

namespace velmora {

ConstellationsCatalog& ConstellationsCatalog::sharedCatalog() {
  static std::atomic<ConstellationsCatalog*> s{nullptr};
  return SharedInstances::obtain(s, [] {
    // The name type is passed as a function, so a changed setting applies from the next name
    // lookup without rebuilding the catalogue.
    return new ConstellationsCatalog(
        resourcePath(sharedResourceLookup(), "constellation_search.xml"), CatalogPlace::shared(),
        [] { return SettingsManager::sharedManager().integerForKey("ConstellationNameType"); });
  });
}

ConstellationsCatalog::ConstellationsCatalog(const std::string& path, CatalogPlace place,
                                             std::function<int64_t()> nameType)
    : place_(place), nameType_(std::move(nameType)) {
  // Without a readable list the catalogue stays empty but usable: lookups by index return null or
  // nullopt.
  if (path.empty() || !fileSize(path)) {
    logLine("WARNING: constellation list %s could not be opened", path.c_str());
    return;
  }
  Result<Value> list = readPropertyListFile(path, 16u << 20);
  if (!list.ok()) return;
  for (const Value& record : list.value()["constellations"].array())
    constellations_.push_back(record.isDictionary() ? record : Value(Value::Dictionary()));
}

Value ConstellationsCatalog::catalogContentForKey(const std::string& key) {
  return catalogEntry(key, {{"Constellations", "Constellations", true}}, "ConstellationsCatalog");
}

// Overwrites the position fields in place, so the caller must hold mutex_.
void ConstellationsCatalog::writePosition(Value::Dictionary& record) const {
  const AltAz altAz =
      place_.altAzOfJ2000(record.get("rightAscension").toDouble(), record.get("declination").toDouble());
  record.set("altitude", altAz.alt);
  record.set("azimuth", altAz.az);
}

Value ConstellationsCatalog::constellations() {
  std::lock_guard<std::mutex> lock(mutex_);
  Value::Array all, visible;
  for (Value& record : constellations_) {
    Value::Dictionary* d = record.asDictionary();
    if (!d) continue;
    const bool isVisible =
        place_.visibleToObserverJ2000(d->get("cx").toDouble(), d->get("cy").toDouble(), d->get("cz").toDouble());
    // The fields are set before the record is copied into the arrays below, so both copies carry
    // the fresh values.
    d->set("visibleToObserver", isVisible);
    writePosition(*d);
    if (isVisible) visible.push_back(record);
    all.push_back(record);
  }
  Value::Dictionary result;
  result.set("allConstellations", Value(std::move(all)));
  result.set("visibleConstellations", Value(std::move(visible)));
  return Value(std::move(result));
}

Value ConstellationsCatalog::constellationForIndex(uint32_t index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index >= constellations_.size()) return Value();
  Value::Dictionary* d = constellations_[index].asDictionary();
  if (!d) return Value();
  writePosition(*d);
  d->set("kind", "C");
  const Value& id = d->get("id");
  // The fallback -1 can't equal an index, so a missing id is refused, as is a record with id 6 at
  // place 5.
  if (!id.isNumber() || id.toInteger(-1) != static_cast<int64_t>(index)) return Value();
  return constellations_[index];
}

// The pointer leads into constellations_, so it may be used only while the lock is held. The
// callers copy the string out before they release it.
const Value::Dictionary* ConstellationsCatalog::recordAt(uint32_t index) const {
  if (index >= constellations_.size()) return nullptr;
  const Value& record = constellations_[index];
  if (!record.isDictionary() || record["id"].toInteger(-1) != static_cast<int64_t>(index)) return nullptr;
  return &record.dictionary();
}

std::optional<std::string> ConstellationsCatalog::constellationAbbreviationForIndex(uint32_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Value::Dictionary* d = recordAt(index);
  if (!d) return std::nullopt;
  return d->get("abreviation").string();
}

std::optional<std::string> ConstellationsCatalog::constellationPreferedNameForIndex(uint32_t index) const {
  // The setting is read before the lock is taken, so the nameType_ callback does not run while
  // mutex_ is held.
  const std::string key = preferedConstellationKeyName();
  std::lock_guard<std::mutex> lock(mutex_);
  const Value::Dictionary* d = recordAt(index);
  if (!d) return std::nullopt;
  return d->get(key).string();
}

std::string ConstellationsCatalog::preferedConstellationKeyName() const {
  const int64_t type = nameType_ ? nameType_() : 0;
  if (type == 0 || type == 1) return "usualName";
  if (type == 2) return "name";
  return "abreviation";
}

}  // namespace velmora
