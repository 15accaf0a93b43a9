// The bundle's record files (formats/*Record*.h, IndexFiles.h, PvrTexture.h, SpaceTables.h) from
// untrusted bytes: the input read as a file of each fixed-size record kind, record
// after record, and as each of the variable-size blocks.
#include <span>

#include "FuzzSupport.h"
#include "formats/BestObjectRecord.h"
#include "formats/CometAsteroidRecords.h"
#include "formats/DeepSkyRecords.h"
#include "formats/IndexFiles.h"
#include "formats/LunarRecords.h"
#include "formats/MeteorRecord.h"
#include "formats/NebulaRecords.h"
#include "formats/PvrTexture.h"
#include "formats/SatelliteRecord.h"
#include "formats/SpaceTables.h"
#include "formats/StarRecords.h"
#include "formats/TouchedRecord.h"

using namespace velmora;

namespace {

// Every whole record of the bytes as a file of `size`-byte records.
template <class Decode>
void eachRecord(std::span<const uint8_t> bytes, std::size_t size, Decode decode) {
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) (void)decode(bytes.subspan(at, size));
  (void)decode(bytes.subspan(bytes.size() - std::min(bytes.size(), size)));  // a short last record
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> bytes(data, size);
  eachRecord(bytes, StarRecord::kSize, StarRecord::decode);
  eachRecord(bytes, DeepSkyRecord::kSize, DeepSkyRecord::decode);
  eachRecord(bytes, AbellRecord::kSize, AbellRecord::decode);
  eachRecord(bytes, BrightNebulaRecord::kSize, BrightNebulaRecord::decode);
  eachRecord(bytes, DarkNebulaRecord::kSize, DarkNebulaRecord::decode);
  eachRecord(bytes, LunarFeatureRecord::kSize, LunarFeatureRecord::decode);
  eachRecord(bytes, kLunarNameOriginSize, decodeLunarNameOrigin);
  eachRecord(bytes, MeteorRecord::kSize, MeteorRecord::decode);
  eachRecord(bytes, SatelliteRecord::kSize, SatelliteRecord::decode);
  eachRecord(bytes, BestObjectRecord::kSize, BestObjectRecord::decode);
  eachRecord(bytes, TouchedRecord::kSize, TouchedRecord::decode);
  eachRecord(bytes, CometV2::kSize, decodeCometV2);
  eachRecord(bytes, Asteroid::kSize, decodeAsteroid);
  for (std::size_t k = 0; decodeAsteroidIndexEntry(bytes, k); ++k) {}
  (void)LunarIndexHeader::decode(bytes);
  (void)DoubleStarBlock::decode(bytes);
  (void)decodeIndexList(bytes);
  (void)decodeClusterNames(bytes);
  (void)decodeAlphaPvr(bytes);
  (void)NeighborhoodStarTable::decode(bytes);
  (void)GalaxyTable::decode(bytes);
  (void)PointGroupTable::decode(bytes);
  return 0;
}
