#pragma once
// Constellation artworks: pictures placed on the sky so that three of their points fall
// on three stars, grey JPEG images the map loads as alpha textures.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Sky.h"
#include "formats/ConstellationFiles.h"

namespace velmora::bundlegen {

struct ArtworkFit {
  ConstellationArtwork artwork;
  double worstDegrees = 0;  // largest distance between an anchor's place and its star
};

// Places a picture of width / height `ratio`: u, t of each anchor (0..1 from the
// picture's top left as seen on the sky) onto its star. Least squares over the centre,
// the angle and the size.
ArtworkFit fitArtwork(const std::array<double, 6>& anchorsUT, const std::array<Vec3, 3>& stars, double ratio);

// The picture coordinates (u, t) of a sky direction under an artwork's placement.
std::array<double, 2> artworkPictureOf(const ConstellationArtwork& artwork, const Vec3& direction);

// Grey 8-bit JPEG of `width` x `height` pixels, rows top first; empty on failure.
std::vector<uint8_t> encodeGreyJpeg(const std::vector<uint8_t>& pixels, int width, int height, int quality = 88);

// A drawn figure for a constellation without a picture: its stick figure, soft lines
// and star disks on black, `side` pixels square, placed by `artwork`.
std::vector<uint8_t> drawFigureArtwork(const ConstellationArtwork& artwork, const std::vector<Vec3>& segmentEnds,
                                       int side);

}  // namespace velmora::bundlegen
