#pragma once
// The tables and sprites of the space view's neighbourhood and supercluster scenes:
//
//   neighborhoodStars.bin     the 400 nearest naked-eye stars of the bundle's own star
//                             file, close components merged, nearest first, with the
//                             names of the repository table neighborhoodNames.tsv
//   superClusterGalaxies.bin  the 5,642 brightest galaxies of the deep-sky catalogue
//                             with a distance (or a redshift distance) out to 730 million
//                             light-years, nearest first
//   SpaceStarsTexture.png, superClusterPoints.png   their point sprites (black, shape in alpha)
//
// Layouts: src/formats/SpaceTables.h. Sources, choices and gaps: docs/DATA.md.
#include <string>
#include <vector>

#include "DeepSkySource.h"
#include "formats/SpaceTables.h"

namespace velmora::bundlegen {

// The star table from the records of stars_search.bin in `bundle`; false (logged)
// when the file is unreadable, a name of the table names no star of the 400, or
// there are fewer than 400 stars.
bool makeNeighborhoodStars(const std::string& bundle, const std::string& namesTable, NeighborhoodStarTable& out);
// The galaxy table; a catalogue holding fewer galaxies than asked gives what it has
// (logged, never filled).
GalaxyTable makeSuperClusterGalaxies(const std::vector<DsoObject>& dso);

// Both tables and both sprites; false (logged) on a failure.
bool writeSpaceTables(const std::vector<DsoObject>& dso, const std::string& namesTable, const std::string& bundle);
bool verifySpaceTables(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
