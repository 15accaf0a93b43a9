#pragma once
// touched_search.bin and its zone tables, from the star, deep-sky, constellation and
// meteor-shower files already written into the bundle.
#include <string>

#include "Bundle.h"

namespace velmora::bundlegen {

// Listed: stars to magnitude 6.5, every deep-sky record (an unknown magnitude counts as
// 14), the 88 constellation reference points (magnitude 4) and the meteor radiants
// (magnitude 2). Within a zone brighter entries come first, so they win ties.
inline constexpr float kTouchedStarLimit = 6.5f;
inline constexpr float kTouchedUnknownDeepSkyMagnitude = 14.0f;
inline constexpr float kTouchedConstellationMagnitude = 4.0f;
inline constexpr float kTouchedMeteorMagnitude = 2.0f;

bool writeTouchedObjects(const std::string& dir, GeneratedTables& tables);

}  // namespace velmora::bundlegen
