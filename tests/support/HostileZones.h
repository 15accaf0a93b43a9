#pragma once
// Zone blobs (formats/ZoneFile.h) that the checks made before relocation once let
// through: records lying over a sub-header's address slots, which relocation turns
// into 8-byte addresses after the checks ran. Header only: the programs that include
// it link the formats library.
//
//   layStarLabelsOverClusterSlots   points the star names' records at the galaxy-cluster
//                                   sub-header's array slots (two labels of 0 glyphs there)
//   hostileZoneBlob                 an empty blob with two such star names anchored at a
//                                   direction and counted at every magnitude limit
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/ZoneData.h"
#include "formats/ZoneFile.h"

namespace velmora::testing {

namespace hostile_zones_detail {
inline uint32_t u32(const std::vector<uint8_t>& b, std::size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
inline void setU32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
}  // namespace hostile_zones_detail

// The blob's star names (two or more) read their records from the cluster sub-header
// at its diameters' slot, emptied so that the labels there hold 0 glyphs before
// relocation and an address's worth after it.
inline void layStarLabelsOverClusterSlots(std::vector<uint8_t>& blob) {
  using namespace hostile_zones_detail;
  using namespace ZoneDataLayout;
  const uint32_t stars = u32(blob, 8 * kStars), clusters = u32(blob, 8 * kGalaxiesClusters);
  setU32(blob, clusters + kClusterDiameter, 0);  // no clusters: their diameters may point at the sub-header
  setU32(blob, stars + kNames + kNamesRecords, clusters + kClusterDiameter - stars);
}

inline std::vector<uint8_t> hostileZoneBlob(float x, float y, float z) {
  using namespace hostile_zones_detail;
  using namespace ZoneDataLayout;
  std::vector<uint8_t> b = emptyZoneBlob();
  const uint32_t stars = u32(b, 8 * kStars);
  const std::size_t anchors = b.size();
  for (float v : {x, y, z, x, y, z}) {
    b.resize(b.size() + 4);
    std::memcpy(b.data() + b.size() - 4, &v, 4);
  }
  setU32(b, stars + kNames + kNamesCount, 2);
  setU32(b, stars + kNames + kNamesAnchors, static_cast<uint32_t>(anchors - stars));
  const uint32_t table = stars + u32(b, stars + kNames + kNamesTable);
  for (int k = 0; k < 16; ++k) b[table + 2 * k] = 2;  // both drawn at every limit
  layStarLabelsOverClusterSlots(b);
  return b;
}

}  // namespace velmora::testing
