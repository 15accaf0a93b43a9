#pragma once
// Reader of the open star catalogues: the zone files of the Hipparcos/Tycho-based
// catalogue (icosahedral zones, little-endian) with their spectral-type and
// component tables, and the text files of names, designations, cross-identifications,
// double and variable stars.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct SourceStar {
  uint32_t hip = 0;        // 0 for a star without a Hipparcos number
  std::string component;   // Hipparcos component letter, "" when none
  double ra = 0, dec = 0;  // degrees, J2000 at epoch J2000
  float magnitude = 0;     // V
  float bv = 0;            // B-V
  std::string spectrum;    // "" when none
  double parallaxMas = 0;  // milliarcseconds, 0 when none
};

struct DoubleEntry {
  std::string wds;
  double positionAngle = 0;
  double separation = 0;
};  // degrees, arcseconds

// One line of the name list: a star's name with the list's references for it, in the
// order the list gives them.
struct ListedName {
  uint32_t hip = 0;
  std::string name;
  std::vector<int> references;
};

// The name list cites the IAU's catalogue and its naming pages as these references.
inline constexpr int kIauReferences[] = {6, 12};

// The proper name each star is given: its first listed name, that name belonging to one
// star only. Where the list gives two stars the same first name (both o and zeta Persei
// "Atik"), the star whose line cites the IAU keeps it, else the one listed first; the
// other takes its next listed name that no star shows, or none.
std::map<uint32_t, std::string> properNamesFromList(const std::vector<ListedName>& list);

struct StarSource {
  std::vector<SourceStar> stars;
  std::map<uint32_t, std::string> properNames;   // HIP -> name
  std::map<uint32_t, std::string> designations;  // HIP -> "α And"
  // (HIP, component letter or "") -> (SAO, HD): a component of a Hipparcos star may have
  // numbers of its own.
  std::map<std::pair<uint32_t, std::string>, std::pair<uint32_t, uint32_t>> crossIds;
  std::map<uint32_t, DoubleEntry> doubles;  // HIP -> WDS entry
  std::map<uint32_t, bool> variables;       // HIP -> listed

  // Reads everything below the star folder and the western sky culture folder.
  // Returns false (after logging) when a required file is missing or corrupt.
  bool load(const std::string& starDir, const std::string& cultureDir);
};

// Reads one zone file; appends its stars. False when the file is missing or corrupt.
bool readZoneFile(const std::string& path, const std::vector<std::string>& spectra,
                  const std::vector<std::string>& components, std::vector<SourceStar>& out);

}  // namespace velmora::bundlegen
