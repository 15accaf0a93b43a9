/*
 * Converts between the share cache's files and records in memory, and finds the descriptors from
 * which the indexes are built. The descriptors read from a folder are turned into position or
 * identifier records, which the encoders sort and write as fixed-size binary records; the decoders
 * reverse that layout. Each reader of binary records passes the hash field through one shared
 * check, so a bad hash costs its own record and not the rest of the file. Apart from creating
 * folders, nothing here writes to disk: the encoders return bytes for the caller to store.
 */
#include "content/share/VelmoraShareCacheFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <tuple>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {

namespace {

// 41 bytes, a width shared by the three record layouts: with the 11-byte time stamp it makes the
// 52 bytes of a photo list record.
constexpr std::size_t kHashFieldSize = kShareHashMaxLength + 1;  // text and its NUL
constexpr std::size_t kTimeStampFieldSize = 11;
// A descriptor is a small property list; anything far larger is not one.
constexpr std::size_t kMaxDescriptorBytes = 1u << 20;

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The NUL-terminated text of a fixed field (the whole field when it has no NUL).
std::string fieldText(std::string_view field) {
  std::size_t end = field.find('\0');
  return std::string(field.substr(0, end == std::string_view::npos ? field.size() : end));
}

// Copies at most size - 1 characters, so the zero-filled field keeps a final NUL. A hash of 40
// characters just fits its 41 bytes; a longer one would be cut silently.
void putField(std::string& out, std::string_view text, std::size_t size) {
  std::string field(size, '\0');
  std::memcpy(field.data(), text.data(), std::min(text.size(), size - 1));
  out += field;
}

void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller guarantees four bytes from `at`. The cast to unsigned char matters: where char is
// signed, a byte such as 0xFF would otherwise be sign-extended and set the higher bits too.
std::uint32_t getU32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

// The float's bit pattern is stored, not a rounded value, so getFloat gives back the same bits.
void putFloat(std::string& out, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  putU32(out, bits);
}

float getFloat(std::string_view bytes, std::size_t at) {
  std::uint32_t bits = getU32(bytes, at);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// The hash of a record's field, or nullopt (logged) when the service or a damaged file
// put anything else there.
std::optional<std::string> recordHash(std::string_view field, const char* what) {
  // A field without a NUL yields all 41 characters, one over the limit, so it is refused here
  // rather than cut to a plausible hash.
  std::string hash = fieldText(field);
  if (isValidShareHash(hash)) return hash;
  logLine("VelmoraShare: %s record skipped: its hash is not 1 to 40 letters and digits", what);
  return std::nullopt;
}

}  // namespace

bool isValidShareHash(std::string_view hash) {
  return !hash.empty() && hash.size() <= kShareHashMaxLength && std::all_of(hash.begin(), hash.end(), isAsciiAlnum);
}

std::string identifierIndexFileName(std::string_view identifierKind) {
  return std::string(identifierKind) + "Index.bin";
}

VelmoraShareFolders VelmoraShareFolders::under(const std::string& root) {
  return {root, root + "/images", root + "/thumbs", root + "/largeDisplay", root + "/descriptors"};
}

bool VelmoraShareFolders::create() const {
  bool ok = true;
  // The root comes first because the others lie inside it. A failure does not stop the loop, so
  // each folder is tried and each failure logged.
  for (const std::string* folder : {&root, &thumbs, &largeDisplay, &descriptors, &images}) {
    // The user's own, private, never made through another user's link or in their folder.
    if (Result<OwnFolder> made = OwnFolder::makePrivate(*folder); !made) {
      logLine("VelmoraShare: cannot create the folder %s: %s", folder->c_str(), made.error().c_str());
      ok = false;
    }
  }
  return ok;
}

std::optional<std::vector<CacheListRecord>> parseCacheList(std::string_view body) {
  // A list of 104 bytes holds two records; one of 105 is refused whole. An empty body passes and
  // gives an empty list, which callers can tell from the nullopt of a refusal.
  if (body.size() % kCacheListRecordSize != 0) {
    logLine("VelmoraShare: photo list of %zu bytes refused (not a whole number of %zu-byte records)", body.size(),
            kCacheListRecordSize);
    return std::nullopt;
  }
  std::vector<CacheListRecord> records;
  records.reserve(body.size() / kCacheListRecordSize);
  for (std::size_t at = 0; at < body.size(); at += kCacheListRecordSize) {
    std::string_view record = body.substr(at, kCacheListRecordSize);
    auto hash = recordHash(record.substr(0, kHashFieldSize), "photo list");
    if (!hash) continue;
    records.push_back({std::move(*hash), fieldText(record.substr(kHashFieldSize, kTimeStampFieldSize))});
  }
  return records;
}

std::optional<Value> readShareDescriptor(const std::string& path) {
  auto list = readPropertyListFile(path, kMaxDescriptorBytes);
  if (!list) return std::nullopt;  // the reader logged why
  if (!list->isDictionary()) {
    logLine("VelmoraShare: descriptor %s refused: it holds a %s, not a dictionary", path.c_str(),
            Value::typeName(list->type()));
    return std::nullopt;
  }
  return std::move(list).value();
}

std::vector<std::pair<std::string, Value>> cachedDescriptors(const std::string& folder) {
  std::vector<std::pair<std::string, Value>> out;
  // The user's own files in the user's own folders: no link followed, nothing another
  // user put there read.
  for (const std::string& relative : listOwnFilesBelow(folder)) {
    const std::filesystem::path path = std::filesystem::path(folder) / relative;
    if (path.extension() != ".xml") continue;
    // Only the last extension is removed: "ab12.xml" gives "ab12", while "ab.12.xml" gives
    // "ab.12", which the check refuses for its dot.
    std::string hash = path.stem().string();
    if (!isValidShareHash(hash)) {
      logLine("VelmoraShare: descriptor %s skipped: its name is not a photo hash", path.c_str());
      continue;
    }
    if (auto descriptor = readShareDescriptor(path.string())) out.emplace_back(std::move(hash), std::move(*descriptor));
  }
  // Subfolders are searched too, so two files of the same name can both be present. Both stay in
  // the result, in no defined order between them.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

PositionRecord positionRecordOf(const std::string& hash, const Value& descriptor) {
  auto f = [&](const char* key) { return static_cast<float>(descriptor[key].toDouble(0.0)); };
  return {f("xSearchMin"), f("xSearchMax"), f("ySearchMin"), f("ySearchMax"), f("zSearchMin"), f("zSearchMax"), hash};
}

std::string encodePositionIndex(std::vector<PositionRecord> records) {
  // The list was taken by value, so sorting leaves the caller's records in their order. The maxima
  // take no part in the comparison.
  std::sort(records.begin(), records.end(), [](const PositionRecord& a, const PositionRecord& b) {
    return std::tie(a.xMin, a.yMin, a.zMin, a.hash) < std::tie(b.xMin, b.yMin, b.zMin, b.hash);
  });
  std::string out;
  out.reserve(records.size() * kPositionRecordSize);
  for (const auto& r : records) {
    for (float v : {r.xMin, r.xMax, r.yMin, r.yMax, r.zMin, r.zMax}) putFloat(out, v);
    putField(out, r.hash, kHashFieldSize);
    // Padding to the record size: six floats take 24 bytes and the hash 41, and 3 more make 68.
    // The decoder steps by that size, so a change here must be matched there.
    out.append(3, '\0');
  }
  return out;
}

std::vector<PositionRecord> decodePositionIndex(std::string_view bytes) {
  std::vector<PositionRecord> out;
  // Integer division drops a partial record at the end: 140 bytes give two records and 4 ignored
  // bytes. It also keeps the fixed offsets below inside the data.
  std::size_t count = bytes.size() / kPositionRecordSize;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = i * kPositionRecordSize;
    auto hash = recordHash(bytes.substr(at + 24, kHashFieldSize), "position index");
    if (!hash) continue;
    out.push_back({getFloat(bytes, at), getFloat(bytes, at + 4), getFloat(bytes, at + 8), getFloat(bytes, at + 12),
                   getFloat(bytes, at + 16), getFloat(bytes, at + 20), std::move(*hash)});
  }
  return out;
}

std::vector<PositionRecord> positionIndexFor(const std::vector<std::pair<std::string, Value>>& descriptors) {
  std::vector<PositionRecord> out;
  out.reserve(descriptors.size());
  for (const auto& [hash, descriptor] : descriptors) out.push_back(positionRecordOf(hash, descriptor));
  return out;
}

std::string encodeIdentifierIndex(std::vector<IdentifierRecord> records) {
  std::sort(records.begin(), records.end(), [](const IdentifierRecord& a, const IdentifierRecord& b) {
    return std::tie(a.number, a.hash) < std::tie(b.number, b.hash);
  });
  std::string out;
  out.reserve(records.size() * kIdentifierRecordSize);
  for (const auto& r : records) {
    putU32(out, r.number);
    putField(out, r.hash, kHashFieldSize);
    // 4 bytes of number, 41 of hash and these 3 make the 48 of a record.
    out.append(3, '\0');
  }
  return out;
}

std::vector<IdentifierRecord> decodeIdentifierIndex(std::string_view bytes) {
  std::vector<IdentifierRecord> out;
  std::size_t count = bytes.size() / kIdentifierRecordSize;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = i * kIdentifierRecordSize;
    auto hash = recordHash(bytes.substr(at + 4, kHashFieldSize), "identifier index");
    if (!hash) continue;
    out.push_back({getU32(bytes, at), std::move(*hash)});
  }
  return out;
}

std::vector<IdentifierRecord> identifierIndexFor(const std::vector<std::pair<std::string, Value>>& descriptors,
                                                 std::string_view identifierKind) {
  std::vector<IdentifierRecord> out;
  for (const auto& [hash, descriptor] : descriptors) {
    // Zero, also the fallback passed here, means no number and gives no record. 4294967295 is
    // kept; 4294967296 is dropped, since the cast below would wrap it to 0.
    std::int64_t number = descriptor[identifierKind].toInteger(0);
    // A negative or oversized number cannot be an unsigned 32-bit catalogue number.
    if (number > 0 && number <= std::int64_t(std::numeric_limits<std::uint32_t>::max()))
      out.push_back({static_cast<std::uint32_t>(number), hash});
  }
  return out;
}

}  // namespace velmora
