#pragma once
// The files that mirror the photo-sharing service's collection on the device: the
// service's cache list, the photo descriptors, the position index and the identifier
// indexes, with the folders of the permanent and transient caches.
//
// Contents
//   isValidShareHash               1 to 40 ASCII letters and digits
//   VelmoraShareFolders            root, images, thumbs, largeDisplay, descriptors of a cache
//   CacheListRecord / parseCacheList          52-byte records: hash, update time stamp
//   readShareDescriptor            a descriptor file as a dictionary (nullopt + log otherwise)
//   cachedDescriptors              every readable "*.xml" descriptor of a folder, by hash
//   PositionRecord                 68-byte record: the box of the covered directions, hash
//   encode/decodePositionIndex     "cachePositionIndex.bin" (sorted by x, y, z minimum)
//   IdentifierRecord               48-byte record: catalogue number, hash
//   encode/decodeIdentifierIndex   "messierIndex.bin", "ngcIndex.bin", "icIndex.bin"
//   positionIndexFor / identifierIndexFor     the records of a set of descriptors
//
// Everything here reads untrusted bytes: lists and indexes come from the network or
// from files a crash may have cut. A hash becomes a file name and a query value, so only
// hashes of 1 to 40 letters and digits are taken; any other record is skipped with a log
// line. Binary numbers are little-endian. Index readers ignore a trailing partial record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

inline constexpr std::size_t kShareHashMaxLength = 40;
inline constexpr std::size_t kCacheListRecordSize = 52;
inline constexpr std::size_t kPositionRecordSize = 68;
inline constexpr std::size_t kIdentifierRecordSize = 48;

inline constexpr const char* kPositionIndexFileName = "cachePositionIndex.bin";
inline constexpr const char* kCacheTraceFileName = "cacheTrace.bin";
inline constexpr const char* kWebTraceFileName = "velmoraShareWebTrace.bin";
// The catalogue keys of the identifier indexes, in the order a photo names its object.
inline constexpr const char* kShareIdentifierKinds[] = {"messier", "ngc", "ic"};

// Accepts 1 to 40 ASCII letters and digits.
bool isValidShareHash(std::string_view hash);
// "<kind>Index.bin" of an identifier kind.
std::string identifierIndexFileName(std::string_view identifierKind);

struct VelmoraShareFolders {
  std::string root, images, thumbs, largeDisplay, descriptors;
  // The five folders below a cache root.
  static VelmoraShareFolders under(const std::string& root);
  // Creates the missing ones; false when one cannot be made.
  bool create() const;
};

struct CacheListRecord {
  std::string hash;
  std::string timeStamp;
};
// nullopt (and a log line) when the length is not a multiple of 52; records whose hash
// is not valid are skipped with a log line.
std::optional<std::vector<CacheListRecord>> parseCacheList(std::string_view body);

// The dictionary of a descriptor file; nullopt and one log line when the file cannot be
// read or holds anything but a dictionary.
std::optional<Value> readShareDescriptor(const std::string& path);

// Every "*.xml" file of a folder (and below) that reads as a dictionary and whose name
// is a valid hash, as (hash, descriptor), sorted by hash.
std::vector<std::pair<std::string, Value>> cachedDescriptors(const std::string& folder);

struct PositionRecord {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
  std::string hash;
};
PositionRecord positionRecordOf(const std::string& hash, const Value& descriptor);
// Sorts by xMin, then yMin, then zMin (hash last, so that the file is reproducible).
std::string encodePositionIndex(std::vector<PositionRecord> records);
std::vector<PositionRecord> decodePositionIndex(std::string_view bytes);
std::vector<PositionRecord> positionIndexFor(const std::vector<std::pair<std::string, Value>>& descriptors);

struct IdentifierRecord {
  std::uint32_t number = 0;
  std::string hash;
};
// Sorts by number (hash next, so that the file is reproducible).
std::string encodeIdentifierIndex(std::vector<IdentifierRecord> records);
std::vector<IdentifierRecord> decodeIdentifierIndex(std::string_view bytes);
// The descriptors whose value under the identifier kind is a number from 1 to 2^32 - 1.
std::vector<IdentifierRecord> identifierIndexFor(const std::vector<std::pair<std::string, Value>>& descriptors,
                                                 std::string_view identifierKind);

}  // namespace velmora
