#pragma once
// The comet and asteroid element files of the bundle, from JSON exports of a
// small-body database ({"fields": [...], "data": [[...], ...]}):
//   cometsDataV2.bin, cometsUpdateReport.xml, cometsIndexes.xml
//   asteroids.bin, asteroidsIndex.bin, asteroidsInfo.xml
#include <string>
#include <vector>

#include "formats/CometAsteroidRecords.h"

namespace velmora::bundlegen {

struct CometEntry {
  CometV2 record;
  char family = 'C';  // first letter of the designation kind: P, C, D, X, I, A
  int number = 0;     // periodic comet number, 0 when none
  int year = 0;       // year of the provisional designation, 0 when none
};

struct AsteroidEntry {
  Asteroid record;
  long number = 0;  // minor-planet number, 0 when unnumbered
  double h = 0;     // absolute magnitude
  bool neo = false;
  std::string orbitClass;
  std::string information;  // rotation period and dimensions, when the source has them
};

// Splits "1P/Halley" into code "1P" and name "Halley", "C/2020 F3 (NEOWISE)" into
// "C/2020 F3" and "NEOWISE".
void splitCometName(const std::string& fullName, std::string& code, std::string& name);
// "1 Ceres (A801 AA)" gives number 1 and "Ceres"; "(2020 KT11)" gives 0 and "2020 KT11".
void splitAsteroidName(const std::string& fullName, long& number, std::string& name);

bool readComets(const std::string& path, std::vector<CometEntry>& out);
bool readAsteroids(const std::string& path, std::vector<AsteroidEntry>& out);  // sorted by folded name
bool writeComets(const std::vector<CometEntry>& comets, const std::string& dir);
bool writeAsteroids(const std::vector<AsteroidEntry>& asteroids, const std::string& dir);

}  // namespace velmora::bundlegen
