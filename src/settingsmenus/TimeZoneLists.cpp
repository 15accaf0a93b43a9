/*
 * Filters zone names by region prefix and turns the matches into descriptions, keeping the order
 * of the names given.
 */
#include "settingsmenus/TimeZoneLists.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/TimeZone.h"
#include "services/GeolocationManager.h"

namespace velmora {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  // Keeps std::equal from reading past the end of a shorter text.
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    // std::tolower is undefined for negative values, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

const std::vector<std::string>& timeZoneRegions() {
  // Allocated once and never destroyed, so the reference stays valid even during program exit.
  static const std::vector<std::string>& regions = *new std::vector<std::string>{
      "Africa", "America", "Antarctica", "Arctic", "Asia", "Atlantic", "Australia", "Europe", "Indian", "Pacific"};
  return regions;
}

// Case counts here, unlike in the zone filter: "europe" is no region.
bool isTimeZoneRegion(std::string_view name) {
  const auto& regions = timeZoneRegions();
  return std::find(regions.begin(), regions.end(), name) != regions.end();
}

std::vector<Value> timeZonesOfRegion(std::string_view region, const std::vector<std::string>& names) {
  std::vector<Value> zones;
  // An empty prefix would match all names.
  if (region.empty()) return zones;
  for (const std::string& name : names)
    if (startsWithIgnoringCase(name, region)) zones.push_back(GeolocationManager::timeZoneDescription(name));
  return zones;
}

std::vector<Value> timeZonesOfRegion(std::string_view region) {
  return timeZonesOfRegion(region, TimeZone::canonicalTimeZoneNames());
}

}  // namespace velmora
