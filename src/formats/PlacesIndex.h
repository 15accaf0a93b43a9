// The places index placesIndex.bin: the world places a position is named after
// (the same list as latLon.xml, in the same order), in a form that is mapped and
// used in place instead of parsed, so that naming a place costs neither the parse
// of megabytes of XML nor a tree of them kept for the process.
//
// Contents
//   kPlacesIndexName           the bundle file's name
//   PlaceRecord                one place as the bundle generator writes it
//   encodePlacesIndex          the bytes of an index of places (bundle generator, tests)
//   PlacesIndex::open          maps and checks a file; an empty index when it is damaged
//   PlacesIndex::fromBytes     checks bytes held in memory (a list read from XML)
//   PlacesIndex::size / place  the places, in the list's order
//   PlacesIndex::coordinates   where a place lies, its names left unread
//   PlacesIndex::releasePages  gives back the pages of a mapped index that were read
//
// File layout (little-endian):
//   0   char[4]  "VPIX"
//   4   uint32   version (1)
//   8   uint32   number of places n
//   12  uint32   size of the text block in bytes t
//   16  uint64   FNV-1a 64 of every byte from offset 24 to the end
//   24  n records of 32 bytes: float64 latitude, float64 longitude (degrees, north
//       and east positive), uint32 offsets of the city, country and zone names in
//       the text block, uint32 0
//   24 + 32 n   the text block: zero-terminated UTF-8 names, its last byte 0
// The file is exactly 24 + 32 n + t bytes long.
//
// The file is untrusted. Before any place is used, open checks the length, the
// header, the checksum and every record (finite coordinates within +-90 and +-180
// degrees, name offsets inside the text block); a file failing any check is an
// index of no places with the reason in problem(), never a read outside the file
// nor a place made of damaged bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* kPlacesIndexName = "placesIndex.bin";

struct PlaceRecord {
  std::string city, country, zone;
  double latitude = 0, longitude = 0;  // degrees, north and east positive
};

std::vector<std::uint8_t> encodePlacesIndex(const std::vector<PlaceRecord>& places);

struct PlaceCoordinates {
  double latitude = 0, longitude = 0;  // degrees
};

struct PlaceView {
  double latitude = 0, longitude = 0;  // degrees
  std::string_view city, country, zone;
};

class PlacesIndex {
 public:
  // Maps the file at path. A missing, short or damaged file gives an index of no
  // places whose problem() says why.
  static std::shared_ptr<const PlacesIndex> open(const std::string& path);
  // The same checks over bytes held in memory.
  static std::shared_ptr<const PlacesIndex> fromBytes(std::vector<std::uint8_t> bytes);

  ~PlacesIndex();
  PlacesIndex(const PlacesIndex&) = delete;
  PlacesIndex& operator=(const PlacesIndex&) = delete;

  std::size_t size() const { return count_; }
  PlaceView place(std::size_t i) const;               // i < size()
  PlaceCoordinates coordinates(std::size_t i) const;  // i < size()
  // A mapped index is read in place: its check, and a search through every place,
  // bring the whole file into the process's memory. This lets the system take those
  // pages back (they are the file's, never changed); the next read finds them again in
  // the system's file cache. The places read afterwards are the same; an index held
  // in memory is left as it is.
  void releasePages() const;
  // Empty when the index is usable; else what was wrong with it.
  const std::string& problem() const { return problem_; }

 private:
  PlacesIndex() = default;
  void check(const std::uint8_t* data, std::size_t size);

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t count_ = 0;
  void* mapping_ = nullptr;  // the mapped file, unmapped with the index
  std::size_t mappedSize_ = 0;
  std::vector<std::uint8_t> owned_;  // bytes held in memory instead
  std::string problem_;
};

}  // namespace velmora
