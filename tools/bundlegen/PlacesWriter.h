#pragma once
// latLon.xml and its mapped form placesIndex.bin: the world places the geolocation
// manager names a position after.
#include <string>
#include <vector>

#include "Bundle.h"

namespace velmora::bundlegen {

struct Place {
  std::string city, country, zone;
  double latitude = 0, longitude = 0;  // degrees, north and east positive
  long population = 0;
};

// Reads a cities table (tab separated: id, name, ascii name, other names, latitude,
// longitude, class, code, country code, ..., population at column 14, zone at 17) and
// a country list (code at column 0, name at 4). Places without an IANA zone name or with
// an unknown country are left out; the rest come most populous first. False when a
// file is missing or holds no place.
bool readPlaces(const std::string& citiesPath, const std::string& countriesPath, std::vector<Place>& out);
bool writePlaces(const std::vector<Place>& places, const std::string& dir);

}  // namespace velmora::bundlegen
