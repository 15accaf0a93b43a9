#pragma once
// The 88 constellations of constellation_search.xml, kept in memory, with their
// position above the horizon and their name in the user's chosen form
// (setting ConstellationNameType).
//
// Contents
//   ConstellationsCatalog::sharedCatalog      bundle list, shared projection and settings
//   catalogContentForKey                      row "Constellations"
//   numberOfConstellations                    88
//   constellations                            {allConstellations, visibleConstellations}, refreshed
//   constellationForIndex                     record i with fresh altitude and azimuth (kind "C")
//   constellationAbbreviationForIndex, constellationPreferedNameForIndex, preferedConstellationKeyName
//
// The records are written under the catalogue's lock and handed out as copies,
// so the tonight search may read them from its background queue.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "catalogues/CatalogPlace.h"
#include "platform/foundation/Value.h"

namespace velmora {

class ConstellationsCatalog {
 public:
  static ConstellationsCatalog& sharedCatalog();
  // nameType: the ConstellationNameType setting (nullptr reads as 0).
  ConstellationsCatalog(const std::string& constellationListPath, CatalogPlace place,
                        std::function<int64_t()> nameType = nullptr);

  static Value catalogContentForKey(const std::string& key);
  static uint32_t numberOfConstellations() { return 88; }

  // Every record with fresh visibleToObserver, altitude and azimuth (radians):
  // {"allConstellations", "visibleConstellations"}, index order.
  Value constellations();
  // Record i with fresh altitude, azimuth and kind "C" (visibleToObserver keeps the
  // value of the last constellations() call); null beyond the list or when the
  // record's id isn't i.
  Value constellationForIndex(uint32_t index);
  std::optional<std::string> constellationAbbreviationForIndex(uint32_t index) const;
  std::optional<std::string> constellationPreferedNameForIndex(uint32_t index) const;
  // "usualName" for 0 and 1, "name" for 2, "abreviation" for anything else.
  std::string preferedConstellationKeyName() const;

 private:
  void writePosition(Value::Dictionary& record) const;
  const Value::Dictionary* recordAt(uint32_t index) const;  // caller holds the lock

  mutable std::mutex mutex_;
  Value::Array constellations_;
  CatalogPlace place_;
  std::function<int64_t()> nameType_;
};

}  // namespace velmora
