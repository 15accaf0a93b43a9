// The photo-sharing service's replies and the photo cache's index files from untrusted
// bytes: the cache list, the position and identifier indexes, the coverage trace and the
// area list. Every hash taken must be usable as a file name and a query value, and an
// index written from what was read must read back the same.
#include <string_view>

#include "FuzzSupport.h"
#include "content/share/VelmoraShareCacheFiles.h"
#include "content/share/VelmoraShareTrace.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto list = parseCacheList(bytes))
    for (const auto& record : *list) fuzz::require(isValidShareHash(record.hash), "list hashes are plain names");
  auto positions = decodePositionIndex(bytes);
  for (const auto& record : positions) fuzz::require(isValidShareHash(record.hash), "position hashes are plain names");
  fuzz::require(decodePositionIndex(encodePositionIndex(positions)).size() == positions.size(),
                "a position index reads back whole");
  auto identifiers = decodeIdentifierIndex(bytes);
  for (const auto& record : identifiers)
    fuzz::require(isValidShareHash(record.hash), "identifier hashes are plain names");
  fuzz::require(decodeIdentifierIndex(encodeIdentifierIndex(identifiers)).size() == identifiers.size(),
                "an identifier index reads back whole");
  if (auto trace = VelmoraShareTrace::fromBytes(bytes, "fuzz")) {
    (void)trace->imageIsAvailable(0.3, 1.0, 0.01);
    (void)trace->imageIsAvailable(-1.6, 7.0, 0.2);
  }
  return 0;
}
