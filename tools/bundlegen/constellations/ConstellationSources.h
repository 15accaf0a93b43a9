#pragma once
// The open sources of the constellation files: Hipparcos positions of the stick-figure
// stars, the western stick figures, the IAU boundaries as a grid of B1875 cells, and
// the placement of the western artworks.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Sky.h"

namespace velmora::bundlegen {

// J2000 unit vectors of the Hipparcos stars of the brighter zone files (to about V 8).
bool readHipparcosDirections(const std::string& starDir, std::map<uint32_t, Vec3>& out);

// constellationship.fab: per abbreviation, the Hipparcos numbers of its segments, two by two.
bool readStickFigures(const std::string& path, std::map<std::string, std::vector<uint32_t>>& out);

// The IAU boundaries cut into cells by every right ascension and declination at which a
// boundary runs (equinox B1875). Each cell belongs to one constellation.
class BoundaryGrid {
 public:
  // Reads lines "h:m:s h:m:s ±d:m Abb"; false when unreadable or empty.
  bool load(const std::string& spansPath);
  // Abbreviation owning a B1875 point (hours, degrees), or "".
  std::string ownerAt(double raHours, double decDegrees) const;
  // Boundary of a constellation as J2000 unit vectors, sampled every `stepDegrees` of
  // arc along each straight run (runs of right ascension are arcs of B1875 parallels).
  std::vector<Vec3> boundaryPoints(const std::string& abbreviation, double stepDegrees) const;
  // Area of a constellation in square degrees.
  double areaSquareDegrees(const std::string& abbreviation) const;

 private:
  struct Span {
    int raFrom, raTo, decLow;
    std::string abbreviation;
  };  // seconds of time, arcminutes
  std::string ownerOfUnits(double raSeconds, double decArcmin) const;
  std::vector<Span> spans_;
  std::vector<int> raBreaks_, decBreaks_;  // seconds of time 0..86400, arcminutes -5400..5400
  std::vector<std::vector<int>> owner_;    // [ra cell][dec cell] -> index in names_, -1 none
  std::vector<std::string> names_;
};

// constellationsart.fab: the picture and three anchors (picture pixel -> Hipparcos star).
struct ArtSource {
  std::string abbreviation;
  std::string image;               // file name in the sky-culture folder
  std::array<double, 6> pixels{};  // x1 y1 x2 y2 x3 y3, from the picture's top left
  std::array<uint32_t, 3> stars{};
};
bool readArtSources(const std::string& path, std::vector<ArtSource>& out);

}  // namespace velmora::bundlegen
