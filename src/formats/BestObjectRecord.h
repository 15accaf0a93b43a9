#pragma once
// Record layout of bestObjects_search.bin: one 60-byte record per selected object.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct BestObjectRecord {
  static constexpr std::size_t kSize = 60;

  // Section codes of "type".
  enum Type : int8_t {
    kPlanetaryNebula = 0,
    kNebula = 1,
    kGalaxy = 2,
    kOpenCluster = 3,
    kGlobularCluster = 4,
    kStar = 6,
    kDoubleStar = 7,
    kMeteorShower = 8
  };
  // Catalogue codes of "idType".
  enum IdType : uint8_t { kMessier = 0, kNgc = 1, kIc = 2, kCaldwell = 3, kSao = 4, kMeteor = 5 };
  // Least instrument of "observationMean".
  enum Mean : int8_t { kNakedEye = 0, kBinoculars = 1, kSmallTelescope = 2, kLargeTelescope = 3, kPhotography = 4 };

  std::string name;          // UTF-8, at most 27 bytes
  float rightAscension = 0;  // degrees, J2000
  float declination = 0;     // degrees, J2000
  int8_t type = 0;
  int8_t mainType = 0;  // 1 for a deep-sky object (index is a deepsky_search.bin record)
  uint8_t idType = 0;
  int8_t observationMean = 0;
  int8_t observationNote = 0;  // lower sorts first
  int8_t photoNote = 0;
  int8_t colorCode1 = 0, colorCode2 = 0;
  float magnitude = 0;
  float separation = 0;         // arcseconds (double stars), 0 otherwise
  int32_t catalogueNumber = 0;  // Messier, NGC, IC, Caldwell, SAO or meteor-shower number
  int32_t index = 0;            // record index in the object's own catalogue

  std::vector<uint8_t> encode() const;
  static std::optional<BestObjectRecord> decode(std::span<const uint8_t> bytes);
};

}  // namespace velmora
