#pragma once
// The sky-zone files zoneData0.bin .. zoneData3.bin: every star of stars_search.bin,
// every deep-sky object of deepsky_search.bin, the galaxy clusters and the nebula
// outlines, cut by the faces of each level of detail (formats/SkyZones.h), with the
// blob layout of formats/ZoneData.h and the file layout of formats/ZoneFile.h.
//
//   ZoneObjects        what goes into the zones, read from the bundle's record files
//   readZoneObjects    reads them (and the outline text file, when given)
//   buildLevel         the blobs of one level
//   writeZones         generates the four files into the bundle folder
//   verifyZones        re-reads them with the program's zone loader and checks them
//   printZoneStats     counts per level, and the generation time when generated
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ZoneData.h"

namespace velmora::bundlegen {

// Faintest star magnitude of each level: the coarse levels serve wide fields, whose
// faintest displayed magnitude is about 7 (level 0, fields of 30 degrees and more)
// and 9 (level 1, 20 to 30 degrees); the fine levels hold every star.
inline constexpr std::array<float, 4> kZoneStarLimit = {7.0f, 9.0f, 99.0f, 99.0f};
// Magnitude given to a deep-sky object whose magnitude is unknown (as in the
// touched-object file): shown from a limit of 14 on.
inline constexpr float kZoneUnknownMagnitude = 14.0f;

struct ZoneStar {
  float direction[3];
  float magnitude;
  uint8_t rgb[3];
  bool isDouble = false, isVariable = false;
  std::vector<uint8_t> label;  // glyphs of its name, empty for none
};

struct ZoneDeepSkyObject {
  int slot;  // ZoneDataLayout::kGalaxies .. kOtherDeepSky
  float direction[3];
  float magnitude;
  float majorRad = 0, minorRad = 0, positionAngle = 0;  // radians, radians, degrees
  float raDeg = 0, decDeg = 0;
  std::vector<uint8_t> label;
};

struct ZoneCluster {
  float direction[3];
  float diameterDeg, raDeg, decDeg;
  std::vector<uint8_t> label;
};

struct ZoneOutline {
  uint8_t kind = 0;
  std::vector<std::array<float, 3>> vertices;
};

// Pen advances (font units) of the 128 glyphs of the two label fonts; empty when
// the character maps are not in the bundle, and widths are then estimated.
struct ZoneLabelFonts {
  std::vector<float> sans;  // star names
  std::vector<float> mono;  // deep-sky and galaxy-cluster names
};

struct ZoneObjects {
  std::vector<ZoneStar> stars;             // brightest first
  std::vector<ZoneDeepSkyObject> deepSky;  // brightest first
  std::vector<ZoneCluster> clusters;
  std::vector<ZoneOutline> outlines;
  ZoneLabelFonts fonts;
};

// Reads stars_search.bin, deepsky_search.bin and galaxiesClustersCatalogue.bin of the
// bundle folder, and the nebula outlines of `outlinesPath` (none when empty). False,
// with a log line, when a file is missing or corrupt.
bool readZoneObjects(const std::string& bundleDir, const std::string& outlinesPath, ZoneObjects& out);

// Reads an outline text file: lines "RA(hours) Dec(degrees) start|vertex|end [name]".
bool readNebulaOutlines(const std::string& path, std::vector<ZoneOutline>& out);

// The contents of every face of a level. False when a face would hold more items
// than a count table can count.
bool buildLevel(const ZoneObjects& objects, int level, std::vector<ZoneContents>& faces);

// Glyphs of a label text (formats/GlyphTable.h), with surrounding spaces removed.
std::vector<uint8_t> zoneLabelGlyphs(const std::string& text);
// Width of a label in font units: the sum of the advances of its glyphs, estimated
// when `advances` does not hold the 128 glyphs.
float zoneLabelWidth(const std::vector<uint8_t>& glyphs, const std::vector<float>& advances = {});
// The advances of a character map (its "verticesData": 6 vertices of x, y, z per
// glyph, the advance being the x of the third). Empty when the file is missing or
// does not hold 128 glyphs.
std::vector<float> readGlyphAdvances(const std::string& characterMapPath);

bool writeZones(const std::string& bundleDir, const std::string& outlinesPath);
bool verifyZones(const std::string& bundleDir);
bool printZoneStats(const std::string& bundleDir);

}  // namespace velmora::bundlegen
