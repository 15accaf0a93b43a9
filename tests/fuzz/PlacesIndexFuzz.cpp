// The places index (formats/PlacesIndex.h) from untrusted bytes: the input is the
// bundle's placesIndex.bin, read mapped from a file and from memory, as given and with
// its checksum made right (so that the records behind it are reached). Both readings
// agree; an index without a problem has places within the latitudes and longitudes,
// each the same by place() and coordinates(), again the same once its pages are given
// back; and an index written from those places reads the same places.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "formats/PlacesIndex.h"

using namespace velmora;

namespace {

std::vector<PlaceRecord> placesOf(const PlacesIndex& index) {
  std::vector<PlaceRecord> out;
  for (std::size_t i = 0; i < index.size(); ++i) {
    const PlaceView place = index.place(i);
    const PlaceCoordinates at = index.coordinates(i);
    fuzz::require(std::isfinite(place.latitude) && std::fabs(place.latitude) <= 90 && std::isfinite(place.longitude) &&
                      std::fabs(place.longitude) <= 180,
                  "a place lies within the latitudes and longitudes");
    fuzz::require(at.latitude == place.latitude && at.longitude == place.longitude,
                  "a place's coordinates are the same read either way");
    out.push_back({std::string(place.city), std::string(place.country), std::string(place.zone), place.latitude,
                   place.longitude});
  }
  return out;
}

bool same(const std::vector<PlaceRecord>& a, const std::vector<PlaceRecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].city != b[i].city || a[i].country != b[i].country || a[i].zone != b[i].zone ||
        a[i].latitude != b[i].latitude || a[i].longitude != b[i].longitude)
      return false;
  return true;
}

void check(const std::vector<std::uint8_t>& bytes) {
  const std::string path = fuzz::writeInput(bytes.data(), bytes.size(), kPlacesIndexName);
  auto mapped = PlacesIndex::open(path);
  auto held = PlacesIndex::fromBytes(bytes);
  // An empty file is refused before it is mapped, with its own words.
  if (!bytes.empty())
    fuzz::require(mapped->problem() == held->problem(), "a mapped index and one held in memory have the same problem");
  fuzz::require(mapped->problem().empty() == held->problem().empty(), "a mapped index and one held in memory agree");
  if (!mapped->problem().empty()) {
    fuzz::require(mapped->size() == 0 && held->size() == 0, "a damaged index has no places");
    return;
  }
  const std::vector<PlaceRecord> places = placesOf(*mapped);
  fuzz::require(same(places, placesOf(*held)), "a mapped index and one held in memory hold the same places");
  mapped->releasePages();
  fuzz::require(same(places, placesOf(*mapped)), "an index reads the same once its pages are given back");
  auto rewritten = PlacesIndex::fromBytes(encodePlacesIndex(places));
  fuzz::require(rewritten->problem().empty(), "an index written from its places reads");
  fuzz::require(same(places, placesOf(*rewritten)), "an index written from its places holds them");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  check(bytes);
  if (bytes.size() >= 24) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a 64 of everything after the header
    for (std::size_t i = 24; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    std::memcpy(bytes.data() + 16, &hash, sizeof hash);
    check(bytes);
  }
  return 0;
}
