#pragma once
#include <string>
#include <vector>

#include "Bundle.h"
#include "Sky.h"
#include "StarSource.h"

namespace velmora::bundlegen {

// stars_search.bin, doubleStarsAdditions.bin and the main- and bright-star tables.
bool writeStars(const StarSource& source, const std::string& bundleDir, GeneratedTables& tables);

// The stars in record order of stars_search.bin: brightest first.
std::vector<const SourceStar*> starRecordOrder(const StarSource& source);

// The double stars by constellation: numberOfDoubleStarsPerConstellations.xml (abbreviation ->
// count) and doubleStarIndexByConstellation.xml (abbreviation -> [{index, displayedName}]),
// one entry per double system (its brightest catalogued member) down to magnitude 7,
// brightest first. The two files agree: each count is its list's length.
bool writeDoubleStarLists(const StarSource& source, const ConstellationBoundaries& boundaries,
                          const std::string& bundleDir);

}  // namespace velmora::bundlegen
