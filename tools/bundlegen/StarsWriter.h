#pragma once
#include <map>
#include <string>
#include <vector>

#include "Bundle.h"
#include "Sky.h"
#include "StarSource.h"
#include "formats/StarRecords.h"

namespace velmora::bundlegen {

// stars_search.bin, doubleStarsAdditions.bin and the main- and bright-star tables.
bool writeStars(const StarSource& source, const std::string& bundleDir, GeneratedTables& tables);

// The double-star block of one WDS system from its catalogued members (at least one) and
// the system's catalogue entry: the brightest member is A, the others lettered B, C, ...
// by their distance from it, those within an arcsecond Ab, Ac, ... beside it as Aa; one
// pair per companion, from the catalogued positions. A system of one catalogued member
// gets a companion B at the entry's measured place, when it has one.
DoubleStarBlock doubleStarBlockOf(const std::string& wds, const std::vector<const SourceStar*>& members,
                                  const DoubleEntry& entry);

// The WDS system of each star that belongs to one: the stars the double-star part lists
// under it, and a Hipparcos star it leaves out that stands within 30" of a listed member
// (the nearest one's system): alpha Centauri B, a catalogue star of its own, beside A.
std::map<const SourceStar*, std::string> doubleStarMembership(const StarSource& source,
                                                              const std::vector<const SourceStar*>& order);

// The stars in record order of stars_search.bin: brightest first.
std::vector<const SourceStar*> starRecordOrder(const StarSource& source);

// The double stars by constellation: numberOfDoubleStarsPerConstellations.xml (abbreviation ->
// count) and doubleStarIndexByConstellation.xml (abbreviation -> [{index, displayedName}]),
// one entry per double system (its brightest catalogued member) down to magnitude 7,
// brightest first. The two files agree: each count is its list's length.
bool writeDoubleStarLists(const StarSource& source, const ConstellationBoundaries& boundaries,
                          const std::string& bundleDir);

}  // namespace velmora::bundlegen
