#pragma once
// The pictures of the space view's solar system: the surface map of each of the 29
// bodies, Saturn's ring colours, and the sprites the view tints or draws as they are
// (body points, the Sun's halo and flares, the night-side shadow, the satellite model).
//
//   spaceTextureTable     every file with its pixel size, in a fixed order
//   writeSpaceTextures    makes them from the planetary surface maps of the star-atlas data
//   verifySpaceTextures   re-reads them and checks their sizes
//
// Surface maps are equirectangular (longitude -180 .. 180 degrees across, north on the
// first row), opaque, 512 x 256; a body whose map is missing from the data gets a
// shaded grey globe. Sprites meant for the view's GL_BLEND texture mode are black with
// the shape in alpha (the view's colour shows through); pictures drawn in their own
// colours carry colour and alpha. Everything is deterministic: same inputs, same bytes.
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct SpaceTexture {
  std::string name;
  int width, height;  // pixels
};

const std::vector<SpaceTexture>& spaceTextureTable();
// False (and a log line) when a picture cannot be made or written.
bool writeSpaceTextures(const std::string& texturesDir, const std::string& bundle);
bool verifySpaceTextures(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
