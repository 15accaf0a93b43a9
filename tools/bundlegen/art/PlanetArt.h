#pragma once
// Pictures of the Sun and the planets in their own colours: the globe of a cylindrical
// surface map (longitude across, latitude down) seen from far away with north up,
// lit from the observer's side, with darkening toward the limb; Saturn with its rings
// at a ring tilt. Transparent outside the body, anti-aliased at the edges.
#include <string>

#include "ArtCanvas.h"

namespace velmora::bundlegen {

// The globe fills the square picture (its radius is half the side).
ArtPicture drawGlobe(const std::string& body, const ArtPicture& surfaceMap, int size);
// Saturn in a picture twice as wide as high: the globe's equatorial radius is 0.7 of
// half the height, the rings reach 2.33 globe radii. `rings` is a radial strip from the
// inner edge (74,510 km) to the outer edge (140,390 km) of the rings. A positive tilt
// shows the north face of the rings (the north pole toward the observer).
ArtPicture drawSaturn(const ArtPicture& surfaceMap, const ArtPicture& rings, double tiltDegrees, int width, int height);
// A small picture for the layer that keeps one but never shows it: a framed checkerboard.
ArtPicture drawTestTile(int width, int height);

}  // namespace velmora::bundlegen
