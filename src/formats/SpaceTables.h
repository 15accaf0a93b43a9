#pragma once
// The space view's tables of the bundle, shared by the program and tools/bundlegen:
//
//   NeighborhoodStarTable   "neighborhoodStars.bin": the stars near the Sun, nearest
//                           first, with the names shown beside some of them
//   GalaxyTable             "superClusterGalaxies.bin": the galaxies of the local universe
//   PointGroupTable         "milkyWayPoints.bin": the Milky Way model's point clouds;
//                           "localGroupGalaxies.bin": the galaxies around the Local Group
//
// Layouts (little-endian):
//   neighborhoodStars.bin     uint32 star count n, uint32 name count k; n x 3 float
//                             positions (light-years, equatorial J2000, x toward 0 h,
//                             z toward the north pole); n float point sizes (pixels, 0:
//                             not drawn); n x 4 bytes RGBA colours; k x (uint32 star
//                             index, 28-byte zero-padded UTF-8 name)
//   superClusterGalaxies.bin  uint32 galaxy count n; n x 4 bytes RGBA colours; n x 3
//                             float positions (units of 2e7 light-years, equatorial
//                             J2000, the Milky Way at the origin)
//   PointGroupTable           uint32 group count g (1..16); g x uint32 point counts; then
//                             for all n points: n x 3 float positions, n float sizes
//                             (pixels), n x 4 bytes RGBA colours. Groups follow each
//                             other in the arrays. milkyWayPoints.bin: the bright cloud
//                             and the star field of the galaxy model (model units, the
//                             disc in the x-z plane, the centre at the origin);
//                             localGroupGalaxies.bin: one group of galaxies (millions of
//                             light-years, equatorial J2000, the Sun at the origin)
// The files are untrusted: a file shorter or longer than its header says, a count
// beyond the limits, a value that is no finite number or a name naming no star is
// refused whole (decode gives nothing and the reason).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct NeighborhoodStarTable {
  static constexpr char kFileName[] = "neighborhoodStars.bin";
  static constexpr std::size_t kHeaderSize = 8;
  static constexpr std::size_t kNameSize = 28;
  static constexpr uint32_t kMaxStars = 65535;  // drawn by 16-bit indices

  struct Name {
    uint32_t star = 0;  // index in the table
    std::string name;   // the unlocalised name (a key of the strings table "text")
  };

  std::vector<float> positions;  // 3 per star
  std::vector<float> sizes;      // 1 per star
  std::vector<uint8_t> colors;   // 4 per star
  std::vector<Name> names;

  std::size_t count() const { return sizes.size(); }
  std::vector<uint8_t> encode() const;
  static std::optional<NeighborhoodStarTable> decode(std::span<const uint8_t> bytes, std::string* why = nullptr);
};

struct GalaxyTable {
  static constexpr char kFileName[] = "superClusterGalaxies.bin";
  static constexpr std::size_t kHeaderSize = 4;
  static constexpr uint32_t kMaxGalaxies = 1000000;

  std::vector<uint8_t> colors;   // 4 per galaxy
  std::vector<float> positions;  // 3 per galaxy

  std::size_t count() const { return colors.size() / 4; }
  std::vector<uint8_t> encode() const;
  static std::optional<GalaxyTable> decode(std::span<const uint8_t> bytes, std::string* why = nullptr);
};

struct PointGroupTable {
  static constexpr char kMilkyWayFileName[] = "milkyWayPoints.bin";
  static constexpr char kLocalGroupFileName[] = "localGroupGalaxies.bin";
  static constexpr uint32_t kMaxGroups = 16;
  static constexpr uint32_t kMaxPoints = 1000000;

  std::vector<uint32_t> groups;  // point count of each group
  std::vector<float> positions;  // 3 per point
  std::vector<float> sizes;      // 1 per point
  std::vector<uint8_t> colors;   // 4 per point

  std::size_t count() const { return sizes.size(); }
  // The first point of group g (groups.size() gives the end).
  std::size_t first(std::size_t g) const;
  // Appends a group of points; positions and colours hold 3 and 4 values per size.
  void appendGroup(const std::vector<float>& groupPositions, const std::vector<float>& groupSizes,
                   const std::vector<uint8_t>& groupColors);
  std::vector<uint8_t> encode() const;
  static std::optional<PointGroupTable> decode(std::span<const uint8_t> bytes, std::string* why = nullptr);
};

}  // namespace velmora
