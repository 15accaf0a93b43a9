#pragma once
// The sky map's pictures and point sets: the Moon's tiles at five levels of detail
// and its limb shadow, the twilight and town-glow textures, the Milky Way
// photograph stretched for the band mesh, and the dotted Milky Way outline.
//
//   GreyMap                  a grey picture (0..1) read from an RGB(A) PNG
//   loadGreyPng              PNG -> grey levels (Rec. 709 luminance)
//   moonTile                 one Moon tile (level 0..4, row i, column j) as alpha pixels
//   twilightCircle / twilightCylinder   the glow textures (alpha, row 0 at the horizon)
//   milkyWayBand             the band texture for the mesh's galactic texture coordinates
//   milkyWayOutline          the dotted outline, level 0..2, as unit vectors (J2000 equatorial)
//   writeSkyTextures         all the files above, and the Moon's feature labels, into the bundle
#include <cstdint>
#include <string>
#include <vector>

#include "formats/PvrTexture.h"

namespace velmora::bundlegen {

struct GreyMap {
  int width = 0, height = 0;
  std::vector<float> pixels;  // row 0 at the top
  // Bilinear sample at pixel coordinates (x wraps around, y is clamped).
  float sample(double x, double y) const;
};

bool loadGreyPng(const std::string& path, GreyMap& out);
// Galactic (l, b) to J2000 equatorial (RA, Dec), degrees.
void galacticToEquatorialDegrees(double l, double b, double& ra, double& dec);

inline constexpr int kMoonTileSide = 128;  // texels of every tile
inline constexpr int kMoonLevels = 5;      // level L has 2^L x 2^L tiles
// A tile of the Moon's disc seen from the Earth (mean libration), from an
// equirectangular map of the Moon (longitude -180..180 left to right, north up).
AlphaImage moonTile(const GreyMap& moonMap, int level, int row, int column);
// The limb shadow laid over the whole disc: black, its alpha rising towards the limb.
// RGBA bytes, side x side.
std::vector<uint8_t> moonShadowRgba(int side);

AlphaImage twilightCircle();
AlphaImage twilightCylinder();

// Milky Way photograph resampled for the band mesh: RGBA bytes (grey, opaque),
// width x height, row 0 at texture v = 0. The source is an equirectangular J2000
// map, right ascension decreasing to the right with 90 degrees at its left edge.
std::vector<uint8_t> milkyWayBand(const GreyMap& milkyWay, int width, int height);
// Points of the outline at level 0 (coarse), 1 or 2 (finest additions).
std::vector<float> milkyWayOutline(const GreyMap& milkyWay, int level);

bool writeSkyTextures(const std::string& stellariumDir, const std::string& dir);

}  // namespace velmora::bundlegen
