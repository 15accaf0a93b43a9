#pragma once
// alphabeticMainCraters.xml: the sections the catalogue browser opens the craters by. An
// array, in display order, of {sectionName, firstLetter, firstCraterIndex,
// lastCraterIndex, indexes}: first one section per initial letter (sectionName empty,
// first and last the records of the letter's first and last crater by name), then named
// groups (firstLetter empty). indexes holds the records of the section's main craters as
// 32-bit little-endian integers, in display order. Records are those of
// moonElementsDescriptions.bin as written from the same features.
#include <string>
#include <vector>

#include "LunarWriter.h"
#include "platform/foundation/Value.h"

namespace velmora::bundlegen {

// Craters of at least this diameter (km) make the named group of large craters.
inline constexpr float kLargeCraterDiameter = 100;

Value craterSections(const std::vector<LunarFeature>& features);
bool writeCraterSections(const std::vector<LunarFeature>& features, const std::string& dir);

}  // namespace velmora::bundlegen
