#pragma once
// The pictures of the space view's solar system: the surface map of each of the 29
// bodies, Saturn's ring colours, and the sprites the view tints or draws as they are
// (body points, the Sun's halo and flares, the night-side shadow, the satellite model).
//
//   spaceTextureTable     every file with its pixel size, in a fixed order
//   writeSpaceTextures    makes them from the planetary surface maps of the star-atlas data
//   writeSpaceBackground  the comet's, the belts' and the sky background's pictures: the
//                         Milky Way band reprojected from the sky map's panorama, the belt
//                         names from the strings table in the art font
//   writeSpaceStarField   the background star field from the brightest stars
//   verifySpaceTextures   re-reads them and checks their sizes (and the star field's)
//
// Surface maps are equirectangular (longitude -180 .. 180 degrees across, north on the
// first row), opaque, 512 x 256; a body whose map is missing from the data gets a
// shaded grey globe. Sprites meant for the view's GL_BLEND texture mode are black with
// the shape in alpha (the view's colour shows through); pictures drawn in their own
// colours carry colour and alpha. Everything is deterministic: same inputs, same bytes.
#include <string>
#include <vector>

#include "StarSource.h"

namespace velmora::bundlegen {

struct SpaceTexture {
  std::string name;
  int width, height;  // pixels
};

const std::vector<SpaceTexture>& spaceTextureTable();
// False (and a log line) when a picture cannot be made or written.
bool writeSpaceTextures(const std::string& texturesDir, const std::string& bundle);
bool writeSpaceBackground(const std::string& panoramaPath, const std::string& fontPath, const std::string& stringsTable,
                          const std::string& bundle);
// "SpaceStarsPositions.bin": the 1000 brightest stars as J2000 unit vectors, each with a
// point size from 9.07 pixels (the brightest) to 6.41 (the faintest of them); records
// of four little-endian float32 (x, y, z, size).
inline constexpr int kSpaceStarCount = 1000;
bool writeSpaceStarField(const StarSource& stars, const std::string& bundle);
bool verifySpaceTextures(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
