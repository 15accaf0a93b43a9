/*
 * Joins a city table with a country table and writes the places twice, as a property list and as a
 * binary index. readPlaces loads the countries first, since a city line is kept only if its
 * country code resolves. Unusable city lines are skipped and counted, while an empty result from
 * either table is an error.
 */
#include "PlacesWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

#include "formats/PlacesIndex.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {

namespace {

// Keeps empty cells, including a last one, so that column positions hold: "a", two tabs and "b"
// give three cells.
std::vector<std::string> placesSplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

bool placesParseNumber(const std::string& text, double& out) {
  // strtod would accept empty text as 0, placing a city without coordinates on the equator.
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

}  // namespace

bool readPlaces(const std::string& citiesPath, const std::string& countriesPath, std::vector<Place>& out) {
  std::map<std::string, std::string> countries;
  std::ifstream countryFile(countriesPath);
  std::string line;
  // A file that could not be opened yields no lines and is reported by the empty check below.
  while (std::getline(countryFile, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto f = placesSplitTabs(line);
    // Column 0 is the code that city lines refer to and column 4 the name; a repeated code takes
    // the later name.
    if (f.size() > 4 && !f[0].empty() && !f[4].empty()) countries[f[0]] = f[4];
  }
  if (countries.empty()) {
    logLine("bundlegen: no country list in %s", countriesPath.c_str());
    return false;
  }
  std::ifstream cities(citiesPath);
  std::size_t skipped = 0;
  while (std::getline(cities, line)) {
    auto f = placesSplitTabs(line);
    Place p;
    double population = 0;
    // The size test guards the indexes up to 17. A zone must contain a slash, as in
    // "Europe/Paris".
    if (f.size() < 18 || f[1].empty() || !placesParseNumber(f[4], p.latitude) ||
        !placesParseNumber(f[5], p.longitude) || std::fabs(p.latitude) > 90 || std::fabs(p.longitude) > 180 ||
        f[17].find('/') == std::string::npos || !countries.count(f[8])) {
      ++skipped;
      continue;
    }
    p.city = f[1];
    p.country = countries[f[8]];
    p.zone = f[17];
    // An unreadable population does not cost the city its place; the field just keeps its default.
    if (placesParseNumber(f[14], population)) p.population = static_cast<long>(population);
    out.push_back(std::move(p));
  }
  if (out.empty()) {
    logLine("bundlegen: no place in %s", citiesPath.c_str());
    return false;
  }
  if (skipped)
    logLine("bundlegen: %zu lines of %s left out (no zone, country or position)", skipped, citiesPath.c_str());
  // Most populous first: on equal distance the nearest-place search keeps the earlier entry.
  std::stable_sort(out.begin(), out.end(), [](const Place& a, const Place& b) { return a.population > b.population; });
  return true;
}

bool writePlaces(const std::vector<Place>& places, const std::string& dir) {
  Value::Array list;
  list.reserve(places.size());
  for (const Place& p : places)
    list.push_back(Value(Value::Dictionary{{"city", Value(p.city)},
                                           {"crty", Value(p.country)},
                                           {"lat", Value(p.latitude)},
                                           {"lon", Value(p.longitude)},
                                           {"tzID", Value(p.zone)}}));
  std::vector<PlaceRecord> records;
  records.reserve(places.size());
  // Built in the same order as the list above, so both files rank the places alike.
  for (const Place& p : places) records.push_back({p.city, p.country, p.zone, p.latitude, p.longitude});
  return writeBundleList(dir, "latLon.xml", Value(Value::Dictionary{{"cities", Value(std::move(list))}})) &&
         writeBundleFile(dir, kPlacesIndexName, encodePlacesIndex(records));
}

}  // namespace velmora::bundlegen
