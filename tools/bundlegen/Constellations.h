#pragma once
// The 88 constellations in the program's constellation index order, with the
// reference point (equatorial unit vector, J2000) of each.
#include <array>
#include <string>

namespace velmora::bundlegen {

struct ConstellationEntry {
  const char* abbreviation;
  double x, y, z;
};

const std::array<ConstellationEntry, 88>& constellationTable();
// Index 0..87 of an IAU abbreviation, or -1.
int constellationIndex(const std::string& abbreviation);

}  // namespace velmora::bundlegen
