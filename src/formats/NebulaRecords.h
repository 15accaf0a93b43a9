#pragma once
// Record layouts of the nebula files:
//   BrightNebulaRecord   one 14-byte record of brightNebula.bin (ordinary or link record)
//   DarkNebulaRecord     one 16-byte record of darkNebula.bin
//   nebulaAngleToField / nebulaFieldToDegrees / nebulaFieldToRadians   the stored coordinate unit
//   darkCloudDesignation  the text of a southern dark-cloud code
//
// Stored coordinate unit: hundredths of a degree, in a signed 16-bit field. Right
// ascensions are stored in -180..+180 degrees (a right ascension of 300 degrees is
// stored as -6000), declinations in -90..+90. The value -275 is reserved in the
// declination field for link records, so an ordinary record at declination -2.75
// degrees is stored as -276 (0.01 degree away).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// Degrees (any right ascension, or a declination) to the stored field value.
int16_t nebulaAngleToField(double degrees, bool isDeclination);
// Stored field to degrees; right ascensions come back in -180..+180.
double nebulaFieldToDegrees(int16_t field);
// Stored field to radians (what the nebula dictionaries carry).
double nebulaFieldToRadians(int16_t field);

struct BrightNebulaRecord {
  static constexpr std::size_t kSize = 14;
  static constexpr int16_t kLinkDeclination = -275;
  enum LinkKind : uint16_t { kMessier = 1, kNgc = 2, kNgcAlternate = 3 };

  uint16_t vdb = 0, sh2 = 0, lbn = 0;  // van den Bergh, Sharpless, Lynds numbers; 0 when none
  int16_t rightAscension = 0;          // stored unit (see above)
  int16_t declination = 0;             // stored unit; kLinkDeclination for a link record
  char vdbLetter = 0, sh2Letter = 0;   // component letters, 0 when none
  int16_t type = 0;                    // nebula type code (see docs/DATA.md)

  // Link records only: the linked Messier or NGC object.
  uint16_t linkKind = 0;
  uint16_t linkNumber = 0;

  bool isLink() const { return declination == kLinkDeclination; }

  std::vector<uint8_t> encode() const;
  static std::optional<BrightNebulaRecord> decode(std::span<const uint8_t> bytes);
};

struct DarkNebulaRecord {
  static constexpr std::size_t kSize = 16;

  uint16_t barnard = 0, ldn = 0;  // 0 when none
  uint32_t darkCloud = 0;         // southern dark-cloud code, 0 when none
  int16_t rightAscension = 0;     // stored unit
  int16_t declination = 0;        // stored unit
  char barnardLetter = 0, ldnLetter = 0;
  int16_t type = 0;  // nebula type code (see docs/DATA.md)

  std::vector<uint8_t> encode() const;
  static std::optional<DarkNebulaRecord> decode(std::span<const uint8_t> bytes);
};

// Nebula type codes written into both files.
enum NebulaType : int16_t {
  kNebulaUnknown = 0,
  kNebulaEmission = 1,
  kNebulaReflection = 2,
  kNebulaHII = 3,
  kNebulaGeneric = 4,
  kNebulaSupernovaRemnant = 5,
  kNebulaDark = 6,
  kNebulaMolecularCloud = 7,
  kNebulaClusterWithNebulosity = 8,
};

// "%05.1f%+05.1f" of the two angles of a dark-cloud code (300.2-16.9 for 30021631).
std::string darkCloudDesignation(uint32_t code);
// The code of a designation's two angles in degrees (inverse of the above).
uint32_t darkCloudCode(double longitude, double latitude);

}  // namespace velmora
