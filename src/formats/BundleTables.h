#pragma once
// Tables generated with the bundle's record files (library velmora_bundle_tables,
// compiled from the generated source next to the bundle):
//   mainStars()             record numbers of stars_search.bin of the main-star list
//   brightStarRightAscensions(), brightStarDeclinations()   radians, J2000, same rows
//   deepSkyIndexTable(), deepSkyIndexLayout()               the deep-sky index table
//   touchedZoneFirst(), touchedZoneCount()   per zone (a, d) of touched_search.bin, at
//                           [a * kTouchedZonesDec + d]: first record and record count
#include <cstdint>
#include <span>

#include "formats/DeepSkyIndex.h"

namespace velmora::bundle {

inline constexpr std::size_t kMainStarCount = 180;
inline constexpr std::size_t kBrightStarCount = 276;

std::span<const uint16_t> mainStars();
std::span<const float> brightStarRightAscensions();
std::span<const float> brightStarDeclinations();
std::span<const uint16_t> deepSkyIndexTable();
const DeepSkyIndexLayout& deepSkyIndexLayout();
std::span<const int32_t> touchedZoneFirst();
std::span<const int32_t> touchedZoneCount();

}  // namespace velmora::bundle
