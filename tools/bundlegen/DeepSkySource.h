#pragma once
// Readers of the open deep-sky catalogues:
//   readDsoCatalogue   the gzip-compressed, big-endian deep-sky catalogue (NGC, IC,
//                      Messier, Caldwell, Sharpless, van den Bergh, LBN, LDN, Barnard, ACO ...)
//   readDsoNames       its common names, keyed by catalogue and number ("M 31")
//   readOpenNgc        the complete NGC/IC list of the OpenNGC database (SQLite)
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::bundlegen {

// One object of the deep-sky catalogue. Angles in degrees (J2000), sizes in
// arcminutes, distance in light years (0 when unknown), magnitudes 99 when unknown.
struct DsoObject {
  int32_t id = 0;
  double ra = 0, dec = 0;
  float bMag = 99, vMag = 99;
  int32_t type = -1;  // the catalogue's object type code (see typeText)
  std::string morphology;
  float majorArcmin = 0, minorArcmin = 0;
  int32_t positionAngle = -1;  // degrees, -1 when unknown
  double redshift = 99;
  double distanceLy = 0;
  int32_t ngc = 0, ic = 0, messier = 0, caldwell = 0, barnard = 0, sh2 = 0, vdb = 0, ldn = 0, lbn = 0, pgc = 0;
  std::string aco;  // Abell (ACO) designation, "" when none
};

bool readDsoCatalogue(const std::string& gzipPath, std::vector<DsoObject>& out);
// Key "M 31" -> its common names in the file's order.
bool readDsoNames(const std::string& path, std::map<std::string, std::vector<std::string>>& out);

// Object type codes of the deep-sky catalogue used by the writers.
enum DsoType : int32_t {
  kGalaxy = 0,
  kActiveGalaxy = 1,
  kRadioGalaxy = 2,
  kInteractingGalaxies = 3,
  kQuasar = 4,
  kStarCluster = 5,
  kOpenCluster = 6,
  kGlobularCluster = 7,
  kStellarAssociation = 8,
  kStarCloud = 9,
  kNebula = 10,
  kPlanetaryNebula = 11,
  kDarkNebula = 12,
  kReflectionNebula = 13,
  kBipolarNebula = 14,
  kEmissionNebula = 15,
  kClusterWithNebulosity = 16,
  kHIIRegion = 17,
  kSupernovaRemnant = 18,
  kInterstellarMatter = 19,
  kEmissionObject = 20,
  kBLLac = 21,
  kBlazar = 22,
  kMolecularCloud = 23,
  kYoungStellarObject = 24,
  kPossibleQuasar = 25,
  kPossiblePlanetaryNebula = 26,
  kProtoplanetaryNebula = 27,
  kStar = 28,
  kSymbioticStar = 29,
  kEmissionLineStar = 30,
  kSupernovaCandidate = 31,
  kSupernovaRemnantCandidate = 32,
  kGalaxyCluster = 33,
  kPartOfGalaxy = 34,
  kRegion = 35,
  kUnknown = 36,
};

// One entry of the OpenNGC list. Degrees, arcminutes; magnitude 99 when unknown.
struct OpenNgcObject {
  std::string identifier;  // "NGC0224", "IC4715", "NGC1234A"
  std::string name;        // "M 31", "NGC 6"
  std::string longName;    // common name and cross identifications
  int type = 255;          // KStars object type code
  double ra = 0, dec = 0;
  float magnitude = 99;
  float majorArcmin = 0, minorArcmin = 0;
  int positionAngle = -1;
};

bool readOpenNgc(const std::string& sqlitePath, std::vector<OpenNgcObject>& out);

}  // namespace velmora::bundlegen
