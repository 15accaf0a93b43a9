// One zone blob (formats/ZoneFile.h) from untrusted bytes: the validating decoder,
// then the loader; a blob the loader accepts is walked through its relocated
// addresses as the sky-map layers walk it (names blocks, star groups, outlines), so
// that AddressSanitizer sees any read the checks let past the blob.
#include <cstring>
#include <span>

#include "FuzzSupport.h"
#include "formats/ZoneData.h"
#include "formats/ZoneFile.h"

namespace {

using namespace velmora;
namespace L = ZoneDataLayout;

template <class T>
T at(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
const uint8_t* address(const uint8_t* slot) { return reinterpret_cast<const uint8_t*>(at<uintptr_t>(slot)); }

// Every glyph of every label and every count, read through the addresses.
unsigned walkNames(const uint8_t* header) {
  const uint8_t* block = header + L::kNames;
  const int32_t count = at<int32_t>(block + L::kNamesCount);
  const uint8_t* records = address(block + L::kNamesRecords);
  const uint8_t* anchors = address(block + L::kNamesAnchors);
  const uint8_t* table = address(block + L::kNamesTable);
  unsigned sum = at<uint16_t>(table + 30);
  for (int32_t i = 0; i < count; ++i) {
    sum += anchors[12 * i + 11];
    const uint32_t length = at<uint32_t>(records);
    for (uint32_t j = 0; j < length; ++j) sum += records[L::kLabelHeaderSize + j];
    records += (L::kLabelHeaderSize + std::size_t(length) + 3) / 4 * 4;
  }
  return sum;
}

unsigned walkStars(const uint8_t* group, const L::StarGroupFields& f) {
  const uint32_t n = at<uint32_t>(group + L::kGroupCount);
  unsigned sum = 0;
  if (n == 0) return sum;
  sum += address(group + f.colours)[4 * n - 1] + address(group + f.magnitudes)[n - 1];
  sum += address(group + f.directions)[12 * n - 1] + address(group + f.table)[31];
  return sum;
}

unsigned walkTraces(const uint8_t* header) {
  const int32_t count = at<int32_t>(header + L::kTraceCount);
  const uint8_t* record = address(header + L::kTraceFirst);
  unsigned sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int16_t v = at<int16_t>(record);
    if (v < 0) break;
    if (v > 0) sum += record[L::kTraceRecordHeader + 12 * std::size_t(v) - 1];
    record += L::kTraceRecordHeader + 12 * std::size_t(v);
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> bytes(data, size);
  const bool decoded = decodeZoneBlob(bytes).has_value();
  std::unique_ptr<ZoneBlob> blob = ZoneBlob::fromBytes(data, size, 0);
  if (!blob) return 0;
  fuzz::require(decoded, "the loader accepts only blobs the decoder accepts");
  volatile unsigned sum = 0;
  for (int slot : {L::kStars, L::kGalaxies, L::kOpenClusters, L::kGlobularClusters, L::kNebulae, L::kPlanetaryNebulae,
                   L::kOtherDeepSky, L::kGalaxiesClusters})
    sum = sum + walkNames(blob->subHeader(slot));
  const uint8_t* stars = blob->subHeader(L::kStars);
  sum = sum + walkStars(stars + L::kStarPoints, L::kPointsFields) +
        walkStars(stars + L::kStarDoubles, L::kDoublesFields) +
        walkStars(stars + L::kStarVariables, L::kVariablesFields);
  sum = sum + walkTraces(blob->subHeader(L::kNebulaTraces));
  return 0;
}
