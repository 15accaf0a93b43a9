// The sky zones: the celestial sphere cut into triangular faces at four levels of
// detail, an icosahedron (20 faces) split three times into four (80, 320, 1280).
// The sky map loads the data of the faces it can show; the bundle generator
// assigns every object to the face that contains it. This file depends on nothing
// but the standard library so that host tools can use it.
//
// Contents
//   FaceData                     one face: number, 3 neighbours, 4 children, 3 corners
//   SkyZones::kLevelCount        4 levels, 0 (coarsest) to 3
//   SkyZones::facesCount         20, 80, 320, 1280
//   SkyZones::pointingDivision   5, 7, 10, 26: size of the start-face grid
//   SkyZones::facesData          the level's faces, index = face number
//   SkyZones::pointingFaceData   grid of pointingDivision x 2*pointingDivision face
//                                numbers, cell band + pointingDivision * sector
//   SkyZones::faceForDirection   the face of a level containing an equatorial direction
//   SkyZones::faceForRaDec       the same from right ascension and declination
//
// Geometry. Level 0 has the two poles, five points at declination +30 degrees and
// right ascensions 18, 90, 162, 234, 306 degrees (N), five at -30 degrees and 54,
// 126, 198, 270, 342 degrees (S); with k = 0..4:
//   face k       (north pole, N(18+72k), N(90+72k))
//   face 5+2k    (N(18+72k), S(342+72k), S(54+72k))
//   face 6+2k    (N(18+72k), S(54+72k),  N(90+72k))
//   face 15+k    (S(342+72k), south pole, S(54+72k))
// A face (a, b, c) of a level is split at its edge midpoints pushed out to the unit
// sphere into (a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca): faces 4f..4f+3
// of the next level. Neighbours are the three faces of the same level sharing an
// edge, in ascending order. Corners are unit vectors of the equatorial frame
// (cos dec cos ra, cos dec sin ra, sin dec).
#pragma once

#include <cstdint>

namespace velmora {

struct FaceData {
  int16_t faceIndex;
  int16_t neighbourCount;  // always 3
  int16_t neighbours[3];
  int16_t childCount;  // always 4 (the faces of level 3 name children too)
  int16_t children[4];
  float vertices[9];  // corners a, b, c: x, y, z each
};

namespace SkyZones {

inline constexpr int kLevelCount = 4;

// Number of faces of a level (0..3); 0 for any other level.
int facesCount(int level);

// Side of the start-face grid of a level (0..3); 0 for any other level.
int pointingDivision(int level);

// The level's faces (facesCount(level) of them), or nullptr for another level.
// Built once on first use; safe from any thread.
const FaceData* facesData(int level);

// The level's start-face grid (pointingDivision x 2 * pointingDivision entries,
// read at band + pointingDivision * sector), or nullptr for another level. Each
// cell holds the face containing the centre of the cell (band of declination,
// sector of right ascension).
const int16_t* pointingFaceData(int level);

// The face of `level` containing the equatorial direction (x, y, z) (need not be
// unit length, must not be zero); on a shared edge or corner one of the faces
// sharing it. -1 for an unknown level or a zero or non-finite direction.
int faceForDirection(int level, double x, double y, double z);

// The same for right ascension and declination in radians.
int faceForRaDec(int level, double ra, double dec);

}  // namespace SkyZones
}  // namespace velmora
