#pragma once
// The named lunar features of the bundle (moonElementsDescriptions.bin, 68-byte
// records grouped by kind through moonElementIndexes.bin, with the origins of
// their names in moonElementNameOrigins.bin) and where each one stands on the sky
// now, from the Moon's apparent place and radius.
//
// Contents
//   MoonCatalog::sharedCatalog        bundle files, the solar-system catalogue's Moon
//   catalogContentForKey              row "MoonElements"
//   numberOfMoonElementsOfKind        features of kind 0..15
//   moonElementDescription            feature dictionary (kind "MoonEl"), by record or by kind
//   raDecForMoonElement               sky position of a feature (radians, true equator of date)
//   nameOfElementKind                 localised name of a kind
//
// Libration and the tilt of the lunar axis are not applied: latitude 0, longitude
// 0 is the centre of the disc, +y towards the celestial north.
#include <cstdint>
#include <functional>
#include <string>

#include "catalogues/CatalogPlace.h"
#include "maths/SkyTypes.h"
#include "platform/foundation/Value.h"

namespace velmora {

class MoonCatalog {
 public:
  static MoonCatalog& sharedCatalog();
  // moon: the Moon's dictionary (rightAscension, declination, apparentRadius, radians, of date).
  MoonCatalog(std::string descriptionsPath, std::string nameOriginsPath, std::string indexPath, CatalogPlace place,
              std::function<Value()> moon);

  static Value catalogContentForKey(const std::string& key);

  // Count of kind k (0..15); 0 for another kind or an unreadable index file.
  uint32_t numberOfMoonElementsOfKind(int32_t kind) const;
  // The i-th feature of kind k; null when i is not below the kind's count.
  Value moonElementDescription(uint32_t i, int32_t kind) const;
  // Feature dictionary of a record; null when unreadable.
  Value moonElementDescription(uint32_t record) const;
  // Where the feature lies on the sky now (radians, true equator of date, ra -pi..pi).
  RaDec raDecForMoonElement(uint32_t record) const;
  // The same for a selenographic latitude and longitude (degrees).
  RaDec raDecForSelenographic(double latitudeDeg, double longitudeDeg) const;
  static std::string nameOfElementKind(int32_t kind);

 private:
  std::string descriptionsPath_, nameOriginsPath_, indexPath_;
  CatalogPlace place_;
  std::function<Value()> moon_;
};

}  // namespace velmora
