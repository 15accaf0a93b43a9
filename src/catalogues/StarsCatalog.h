#pragma once
// The star catalogue of the bundle: one 108-byte record per star in
// stars_search.bin, read on demand, with the double-star descriptions of
// doubleStarsAdditions.bin; the main-star list and the nearest bright star.
//
// Contents
//   StarsCatalog::sharedCatalog        bundle files, the generated tables, shared projection
//   catalogContentForKey               root-catalogue rows "Stars", "DoubleStars"
//   starForIndex                       star dictionary (kind "S"), null when unreadable
//   mainStars                          {allStars, visibleStars}
//   coordinatesOfClosestLuminousStarTo nearest of the bright stars (radians, J2000)
//   displayedName                      display name of a star dictionary
//
// Every call opens, reads and closes the record file; nothing is cached. Any thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "catalogues/CatalogPlace.h"
#include "maths/SkyTypes.h"
#include "platform/foundation/Value.h"

namespace velmora {

class StarsCatalog {
 public:
  struct Tables {
    std::span<const uint16_t> mainStars;           // record numbers, list order
    std::span<const float> brightRightAscensions;  // radians, J2000
    std::span<const float> brightDeclinations;     // radians, J2000, same rows
  };

  static StarsCatalog& sharedCatalog();
  // visibleOnly: the "VisibleOnly" setting (nullptr reads as off).
  StarsCatalog(std::string starSearchCataloguePath, std::string doubleStarAdditionCataloguePath, Tables tables,
               CatalogPlace place, std::function<bool()> visibleOnly = nullptr);

  static Value catalogContentForKey(const std::string& key);

  // The star dictionary of record `index`: angles in radians, altitude and azimuth
  // at the map time; a null Value (with a log line) when the record can't be read.
  Value starForIndex(uint32_t index) const;
  // {"allStars": the main stars in table order, "visibleStars": those above the horizon}.
  Value mainStars() const;
  // The bright star nearest to `point` (radians, J2000); with VisibleOnly on only
  // stars above the horizon count. Row 0 when none is accepted.
  RaDec coordinatesOfClosestLuminousStarTo(RaDec point) const;
  // "name\n", else "idConst\n", else "HD%d\n" / "HIP%d\n" / "SAO%d\n", else the localised "Star".
  static std::string displayedName(const Value& star);

  const std::string& starSearchCataloguePath() const { return starSearchCataloguePath_; }

 private:
  Value doubleStarAddition(int32_t offset, int32_t size) const;

  std::string starSearchCataloguePath_;
  std::string doubleStarAdditionCataloguePath_;
  Tables tables_;
  CatalogPlace place_;
  std::function<bool()> visibleOnly_;
};

}  // namespace velmora
