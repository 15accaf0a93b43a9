/*
 * Writes a list of places into one checksummed block of bytes and reads such a block in place,
 * from a mapped file or from owned memory. The block is a header, fixed-size records, then a
 * shared text block that records refer to by offset. Both ways of opening run the same check,
 * which publishes the data pointer and count only when the whole block passes. Lookups rely on
 * that check and do no testing of their own.
 */
#include "formats/PlacesIndex.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>

namespace velmora {

namespace {

static_assert(std::endian::native == std::endian::little, "the index is read in place as little-endian");

constexpr char kMagic[4] = {'V', 'P', 'I', 'X'};
constexpr std::uint32_t kVersion = 1;
// The header holds the magic at 0, version at 4, place count at 8, text size at 12 and checksum at
// 16. A record uses 28 of its 32 bytes, so the doubles of each record start at a multiple of 8
// from the start of the block.
constexpr std::size_t kHeaderSize = 24, kRecordSize = 32;

// FNV-1a hash, relying on unsigned 64-bit multiplication wrapping around. Changing it makes
// existing index files fail their checksum.
std::uint64_t fnv1a(const std::uint8_t* data, std::size_t size) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  return hash;
}

// Copying the bytes avoids any demand on the alignment of the address and any aliasing trouble
// from a pointer cast.
template <class T>
T load(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The number of bytes written is the size of T, so the argument's type decides the file layout;
// the buffer must already be large enough.
template <class T>
void store(std::vector<std::uint8_t>& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

}  // namespace

std::vector<std::uint8_t> encodePlacesIndex(const std::vector<PlaceRecord>& places) {
  // Names are stored once each: the thousands of places share a few hundred
  // countries and zones.
  std::string text;
  std::map<std::string, std::uint32_t, std::less<>> offsets;
  auto offsetOf = [&](const std::string& name) {
    // The offset is the text length before the name is added. After the empty name at 0, "Paris"
    // gets offset 1 and "France" gets 7; a repeated name gets its earlier offset back.
    auto [it, added] = offsets.try_emplace(name, static_cast<std::uint32_t>(text.size()));
    if (added) text.append(name).push_back('\0');
    return it->second;
  };
  offsetOf("");  // the text block is never empty, so that it always ends with a zero
  std::vector<std::uint8_t> out(kHeaderSize + kRecordSize * places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    const PlaceRecord& p = places[i];
    std::size_t at = kHeaderSize + kRecordSize * i;
    store(out, at, p.latitude);
    store(out, at + 8, p.longitude);
    store(out, at + 16, offsetOf(p.city));
    store(out, at + 20, offsetOf(p.country));
    store(out, at + 24, offsetOf(p.zone));
  }
  out.insert(out.end(), text.begin(), text.end());
  std::memcpy(out.data(), kMagic, 4);
  store(out, 4, kVersion);
  store(out, 8, static_cast<std::uint32_t>(places.size()));
  store(out, 12, static_cast<std::uint32_t>(text.size()));
  // Computed last because it covers all records and text. The header lies outside it, so filling
  // in the header fields does not alter the sum.
  store(out, 16, fnv1a(out.data() + kHeaderSize, out.size() - kHeaderSize));
  return out;
}

// Failures are described in problem_ of the returned object, not signalled by a null pointer.
std::shared_ptr<const PlacesIndex> PlacesIndex::open(const std::string& path) {
  std::shared_ptr<PlacesIndex> index(new PlacesIndex());
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    index->problem_ = "cannot be opened (" + std::string(std::strerror(errno)) + ")";
    return index;
  }
  struct stat st {};
  // An empty file is turned away here because mmap refuses a length of zero.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    index->problem_ = "is empty or not a file";
    ::close(fd);
    return index;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  // The mapping stays valid after its descriptor is closed, so the descriptor need not be kept.
  void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapping == MAP_FAILED) {
    index->problem_ = "cannot be mapped (" + std::string(std::strerror(errno)) + ")";
    return index;
  }
  // Recorded before the check so that the destructor also unmaps a file that the check rejects.
  index->mapping_ = mapping;
  index->mappedSize_ = size;
  index->check(static_cast<const std::uint8_t*>(mapping), size);
  // The check read every byte; a lookup reads only what it needs.
  index->releasePages();
  return index;
}

std::shared_ptr<const PlacesIndex> PlacesIndex::fromBytes(std::vector<std::uint8_t> bytes) {
  std::shared_ptr<PlacesIndex> index(new PlacesIndex());
  // The bytes move into the object before the check because check() keeps a pointer to them;
  // owned_ must not be changed afterwards.
  index->owned_ = std::move(bytes);
  index->check(index->owned_.data(), index->owned_.size());
  return index;
}

PlacesIndex::~PlacesIndex() {
  if (mapping_) ::munmap(mapping_, mappedSize_);
}

// The order of the tests matters: the header is read only once its length is known, and the
// records and text only once the sizes add up.
void PlacesIndex::check(const std::uint8_t* data, std::size_t size) {
  auto reject = [this](std::string why) {
    problem_ = std::move(why);
    count_ = 0;
  };
  if (size < kHeaderSize) return reject("is too short for its header");
  if (std::memcmp(data, kMagic, 4) != 0) return reject("is not a places index");
  if (load<std::uint32_t>(data + 4) != kVersion) return reject("has an unknown version");
  // Widened to 64 bits so that 32 times the largest 32-bit count cannot overflow in the size test.
  const std::uint64_t count = load<std::uint32_t>(data + 8), textSize = load<std::uint32_t>(data + 12);
  // The size must match exactly: 2 places with 20 bytes of text need 24 + 64 + 20 = 108 bytes.
  if (textSize == 0 || size != kHeaderSize + kRecordSize * count + textSize)
    return reject("is truncated or has bytes beyond its places");
  if (load<std::uint64_t>(data + 16) != fnv1a(data + kHeaderSize, size - kHeaderSize))
    return reject("is damaged (its checksum does not match)");
  const std::uint8_t* text = data + kHeaderSize + kRecordSize * count;
  // With a zero as the last byte, a name starting anywhere inside the text ends inside it too.
  if (text[textSize - 1] != 0) return reject("has an unterminated name");
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* r = data + kHeaderSize + kRecordSize * i;
    const double lat = load<double>(r), lon = load<double>(r + 8);
    // The finite tests are needed because a NaN compares false with any limit and would pass the
    // range tests.
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
      return reject("holds a place outside the globe");
    for (std::size_t field = 16; field < 28; field += 4)
      if (load<std::uint32_t>(r + field) >= textSize) return reject("holds a name outside its text");
  }
  // Set only after every test has passed, so a rejected block leaves no pointer to its data here.
  data_ = data;
  size_ = size;
  count_ = static_cast<std::size_t>(count);
}

void PlacesIndex::releasePages() const {
  // The mapping is private and read-only, so no page of it was ever copied: dropped
  // pages are read again from the file, not found zeroed.
  if (mapping_) ::madvise(mapping_, mappedSize_, MADV_DONTNEED);
}

// Does not test i, which must be below count_; a rejected index has a count of 0 and therefore no
// valid i.
PlaceCoordinates PlacesIndex::coordinates(std::size_t i) const {
  const std::uint8_t* r = data_ + kHeaderSize + kRecordSize * i;
  return PlaceCoordinates{load<double>(r), load<double>(r + 8)};
}

PlaceView PlacesIndex::place(std::size_t i) const {
  const std::uint8_t* r = data_ + kHeaderSize + kRecordSize * i;
  const char* text = reinterpret_cast<const char*>(data_ + kHeaderSize + kRecordSize * count_);
  // Checked when opened: the offsets lie inside the text block, whose last byte is 0.
  auto name = [&](std::size_t field) { return std::string_view(text + load<std::uint32_t>(r + field)); };
  return PlaceView{load<double>(r), load<double>(r + 8), name(16), name(20), name(24)};
}

}  // namespace velmora
