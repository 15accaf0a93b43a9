#pragma once
// Record layouts of the blobs of the zone files zoneData%d.bin (one blob per sky
// face, see formats/SkyZones.h and formats/ZoneFile.h) and a validating decoder of a blob
// as stored in the file.
//
// Contents
//   ZoneDataLayout      byte offsets of every sub-header field, for the layers that
//                       read a loaded (relocated) blob in place
//   ZoneCountTable      16 counts, one per integer magnitude limit 1..16
//   ZoneLabel/Labels    a names block: anchors, label records of glyph indices
//   ZoneStarGroup       stars, double-star or variable-star markers
//   ZoneDeepSkyGroup    one of the six deep-sky kinds with its names and size halos
//   ZoneTrace           one nebula outline
//   ZoneClusters        galaxy clusters with their names
//   ZoneFaceTile        the face's textured triangle mesh
//   ZoneContents        everything a blob holds
//   decodeZoneBlob      the blob's bytes (offsets, not addresses) to ZoneContents,
//                       every offset, count, length and glyph index checked
//   validateZoneBlob    the same checks, for the loader
//   magnitudeIndex      magnitude to the one-byte index (16 i / 255)
//   zoneCountTable      count table of a list of magnitudes sorted brightest first
//
// Stored layout (little-endian; offsets of slots are 8-byte aligned and their low
// four bytes hold an offset from the start of the sub-header holding the slot):
//   blob header: 10 slots, sub-header offsets from the blob start: 0 stars, 1 face
//   tile, 2..7 galaxies, open clusters, globular clusters, nebulae, planetary
//   nebulae, other deep-sky objects, 8 nebula outlines, 9 galaxy clusters.
//   Names block (40 bytes, at 8 of the stars, deep-sky and cluster sub-headers):
//     0 int32 count c | 8 anchors float[3c] | 16 working buffer | 24 label records |
//     32 count table uint16[16]
//   Label record: uint32 glyph count n, float width (font units), uint8 flags (1
//     centred, 2 left of the anchor, else right; 4 small), n glyph indices < 128,
//     zero padding to a multiple of 4.
//   Stars sub-header (264 bytes): names at 8; star points at 48, double-star markers
//     at 120, variable-star markers at 192 (each 72 bytes: uint32 colour-buffer bytes,
//     uint32 point-size count, uint32 count n, then four arrays and two working
//     buffers). Points and variables: colours 24, magnitude indices 32, count table
//     40, directions 48. Doubles: directions 24, count table 32, magnitude indices 40,
//     colours 48. Working buffers at 56 and 64.
//   Deep-sky sub-header (144 bytes): names at 8; at 48 uint32 n, count table slot
//     64, directions 72, working buffer 80; halos: count table 96, major axis 104,
//     minor axis 112 (radians, full length), position angle 120, right ascension
//     128, declination 136 (degrees).
//   Nebula outlines (16 bytes): int32 count at 4, first record at 8; a record is
//     int16 v, one unused byte, uint8 kind, v directions.
//   Galaxy clusters (80 bytes): names at 8; uint32 n at 48, diameter 56, right
//     ascension 64, declination 72 (degrees).
//   Face tile (88 bytes): int32 picture number at 60, texture name at 64, int32
//     vertex count at 68, vertices (3 floats) 72, texture coordinates (2 floats) 80.
// Directions are unit vectors of the J2000 equatorial frame (x to 0 h, z north).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

namespace ZoneDataLayout {

inline constexpr int kSlotCount = 10;
inline constexpr std::size_t kBlobHeaderSize = 80;
enum Slot : int {
  kStars = 0,
  kFaceTile = 1,
  kGalaxies = 2,
  kOpenClusters = 3,
  kGlobularClusters = 4,
  kNebulae = 5,
  kPlanetaryNebulae = 6,
  kOtherDeepSky = 7,
  kNebulaTraces = 8,
  kGalaxiesClusters = 9,
};
inline constexpr int kDeepSkyKinds = 6;

inline constexpr std::size_t kStarsHeaderSize = 264, kFaceTileSize = 88, kDeepSkyHeaderSize = 144,
                             kTraceHeaderSize = 16, kClustersHeaderSize = 80;
std::size_t subHeaderSize(int slot);

// Names block (offsets from the sub-header start: the block sits at 8).
inline constexpr std::size_t kNames = 8;
inline constexpr std::size_t kNamesCount = 0, kNamesAnchors = 8, kNamesFlat = 16, kNamesRecords = 24, kNamesTable = 32;
inline constexpr std::size_t kLabelHeaderSize = 9;
inline constexpr uint8_t kLabelCentred = 1, kLabelLeft = 2, kLabelSmall = 4;

// Star groups inside the stars sub-header and their fields (from the group start).
inline constexpr std::size_t kStarPoints = 48, kStarDoubles = 120, kStarVariables = 192;
inline constexpr std::size_t kGroupColourBytes = 0, kGroupSizeCount = 4, kGroupCount = 8;
struct StarGroupFields {
  std::size_t colours, magnitudes, table, directions;
};
inline constexpr StarGroupFields kPointsFields{24, 32, 40, 48};
inline constexpr StarGroupFields kDoublesFields{48, 40, 32, 24};
inline constexpr StarGroupFields kVariablesFields{24, 32, 40, 48};
inline constexpr std::size_t kGroupDrawnColours = 56, kGroupPointSizes = 64;

// Deep-sky sub-header.
inline constexpr std::size_t kDeepSkyCount = 48, kDeepSkyTable = 64, kDeepSkyDirections = 72, kDeepSkyColours = 80,
                             kHaloTable = 96, kHaloMajor = 104, kHaloMinor = 112, kHaloAngle = 120, kHaloRa = 128,
                             kHaloDec = 136;
// Nebula outlines.
inline constexpr std::size_t kTraceCount = 4, kTraceFirst = 8, kTraceRecordHeader = 4;
// Galaxy clusters.
inline constexpr std::size_t kClusterCount = 48, kClusterDiameter = 56, kClusterRa = 64, kClusterDec = 72;
// Face tile.
inline constexpr std::size_t kTilePicture = 60, kTileTexture = 64, kTileVertexCount = 68, kTileVertices = 72,
                             kTileUv = 80;

}  // namespace ZoneDataLayout

// Entry k: how many leading items of a list (sorted brightest first) are drawn
// when the magnitude limit is k + 1. Never decreasing, never above the list size.
using ZoneCountTable = std::array<uint16_t, 16>;

struct ZoneLabel {
  float width = 0;              // font units (sum of the glyph advances)
  uint8_t flags = 0;            // ZoneDataLayout::kLabelCentred, kLabelLeft, kLabelSmall
  std::vector<uint8_t> glyphs;  // glyph indices (formats/GlyphTable.h), each < 128
};

struct ZoneLabels {
  std::vector<float> anchors;  // 3 per label: unit direction, J2000 equatorial
  std::vector<ZoneLabel> labels;
  ZoneCountTable counts{};
};

struct ZoneStarGroup {
  std::vector<uint8_t> colours;     // 4 per item: red, green, blue, unused (255)
  std::vector<uint8_t> magnitudes;  // magnitude index per item
  ZoneCountTable counts{};
  std::vector<float> directions;  // 3 per item: unit direction, J2000 equatorial
  std::size_t size() const { return magnitudes.size(); }
};

struct ZoneHalos {
  ZoneCountTable counts{};
  std::vector<float> major, minor;   // radians, full angular length of the axes
  std::vector<float> positionAngle;  // degrees from north through east
  std::vector<float> ra, dec;        // degrees, J2000
};

struct ZoneDeepSkyGroup {
  ZoneLabels names;
  ZoneCountTable counts{};
  std::vector<float> directions;  // 3 per object
  ZoneHalos halos;
  std::size_t size() const { return directions.size() / 3; }
};

struct ZoneTrace {
  uint8_t kind = 0;             // 1 dashed, other values solid
  std::vector<float> vertices;  // 3 per vertex: unit direction, J2000 equatorial
};

struct ZoneClusters {
  ZoneLabels names;
  std::vector<float> diameter;  // degrees
  std::vector<float> ra, dec;   // degrees, J2000
};

struct ZoneFaceTile {
  int32_t picture = 0;
  std::vector<float> vertices;  // 3 per vertex
  std::vector<float> uv;        // 2 per vertex
};

struct ZoneContents {
  ZoneLabels starNames;
  ZoneStarGroup stars, doubles, variables;
  std::array<ZoneDeepSkyGroup, ZoneDataLayout::kDeepSkyKinds> deepSky;  // slots 2..7 in order
  std::vector<ZoneTrace> traces;
  ZoneClusters clusters;
  ZoneFaceTile tile;
};

// Decodes a blob as stored in a zone file. nullopt, with the reason in *error, when
// any sub-header, array, count table, label record or outline record does not lie
// wholly and aligned inside the blob, when two of them share a byte (the loader
// writes addresses into the sub-headers after the checks, so whatever lay over one
// would change under the layers), when a count table decreases or exceeds its
// list, when a working-buffer size is smaller than its group needs, or when a label
// holds a glyph index of 128 or more. Counts are checked against the bytes left
// before anything is allocated for them.
std::optional<ZoneContents> decodeZoneBlob(std::span<const uint8_t> blob, std::string* error = nullptr);

// True when decodeZoneBlob accepts the blob; otherwise the reason in *error. The
// zone loader runs it on every blob before turning its offsets into addresses.
bool validateZoneBlob(std::span<const uint8_t> blob, std::string* error = nullptr);

// Magnitude index of a visual magnitude: round(255 m / 16), limited to 0..255.
uint8_t magnitudeIndex(float magnitude);

// Count table of a list sorted brightest first: entry k counts the magnitudes <= k + 1.
ZoneCountTable zoneCountTable(std::span<const float> sortedMagnitudes);

}  // namespace velmora
