#pragma once
// The constellation files of the bundle and the constellation tables of the program.
//
//   boundary<ABBR>.bin             a constellation's boundary: points of 3 little-endian
//                                  floats (a J2000 equatorial unit vector), 12 bytes each
//   constellation_text_compact.bin binary property list of the names' glyph geometry in
//                                  three forms ("usualName", "name", "abreviation")
//   artwork<ABBR>.xml              XML property list placing one constellation's artwork
//   constellationLineTable()       stick figures: segments filed by equatorial quadrant
//   constellationNameTable()       per name of the names file: its constellation, text
//                                  angle and size factor
//
// Vectors are unit vectors of the J2000 equator: x towards right ascension 0 h, y
// towards 6 h, z towards the north pole. The readers take untrusted bytes: every
// count, offset and length is checked, and a fault gives nothing and a log line.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace velmora {

inline constexpr int kConstellationCount = 88;
inline constexpr int kEquatorialQuadrants = 18;
inline constexpr int kNameVertexFloats = 18;  // per character: 6 vertices x (x, y, z)
inline constexpr int kNameUVFloats = 12;      // per character: 6 x (u, v)

// Centres of the 18 equatorial quadrants: 0 the north pole, 1..8 declination +30 degrees
// at right ascensions 22.5 + 45 k degrees, 9..16 the same at -30 degrees, 17 the south pole.
const std::array<std::array<float, 3>, kEquatorialQuadrants>& equatorialQuadrantCentres();
// The quadrant whose centre is closest to a direction (any length but zero).
int equatorialQuadrantOf(double x, double y, double z);

// ---------------------------------------------------------------- boundaries

std::string constellationBoundaryFileName(std::string_view abbreviation);  // "boundaryOri.bin"
std::vector<uint8_t> encodeConstellationBoundary(std::span<const float> points);
// Points (3 floats each) of a boundary file: nothing when the length is not a positive
// multiple of 12 or a point is not a finite unit vector.
std::optional<std::vector<float>> readConstellationBoundary(std::span<const uint8_t> bytes);

// ---------------------------------------------------------------- names

struct ConstellationNameForm {
  std::vector<float> vertices;         // totalNbChars x kNameVertexFloats
  std::vector<float> uvs;              // totalNbChars x kNameUVFloats
  std::vector<float> insertionPoints;  // nbStrings x 3
  std::vector<int32_t> nbChars;        // per name
  std::array<int32_t, kEquatorialQuadrants> startIndexStrings{}, lengthStrings{};
  std::array<uint32_t, kEquatorialQuadrants> startIndexVertices{}, lengthVertices{};  // floats, vertices
  int32_t nbStrings = 0, totalNbChars = 0;
};

inline constexpr const char* kConstellationNameFormKeys[3] = {"usualName", "name", "abreviation"};
inline constexpr const char* kConstellationNamesFile = "constellation_text_compact.bin";

struct ConstellationNames {
  std::array<ConstellationNameForm, 3> forms;  // in the order of kConstellationNameFormKeys
};

Value constellationNamesValue(const ConstellationNames& names);
// Checks every table against the others: sizes, name and vertex runs of the quadrants
// (consecutive, inside the arrays), character counts, unit anchors, finite numbers.
std::optional<ConstellationNames> readConstellationNames(const Value& root);
std::optional<ConstellationNames> readConstellationNamesFile(const std::string& path);

// ---------------------------------------------------------------- artworks

struct ConstellationArtwork {
  std::string imageFileName;  // ".png" name; the image the bundle holds is the ".jpg" one
  double ra = 0;              // centre, degrees (J2000)
  double de = 0;              // centre, degrees
  double size = 0;            // width, radians
  double angle = 0;           // rotation about the centre, degrees
  double ratio = 1;           // height / width
};

std::string constellationArtworkFileName(std::string_view abbreviation);  // "artworkOri.xml"
Value constellationArtworkValue(const ConstellationArtwork& artwork);
// Nothing when a key is missing or out of range (size in 0..pi, |de| <= 90, finite values).
std::optional<ConstellationArtwork> readConstellationArtwork(const Value& root);
// The image the texture cache is asked for: ".png" replaced by ".jpg".
std::string constellationArtworkImageName(const ConstellationArtwork& artwork);

// Sky direction of a point of an artwork's picture, as the map lays the picture on the
// sphere: u from the left column (0) to the right one (1), t from the top row (0) to
// the bottom one (1) of the picture as seen on the sky. Unit vector, J2000.
std::array<double, 3> constellationArtworkDirection(const ConstellationArtwork& artwork, double u, double t);

// ---------------------------------------------------------------- program tables

struct ConstellationLineTable {
  std::span<const float> vertices;       // 3 floats per vertex, two vertices per segment
  std::span<const int32_t> firstVertex;  // per quadrant
  std::span<const int32_t> vertexCount;  // per quadrant (even)
};
const ConstellationLineTable& constellationLineTable();

struct ConstellationNameEntry {
  int16_t constellation;  // index in the constellation catalogue
  float angle;            // degrees, from the local parallel (westward) towards north
  float sizeFactor;       // 1.0 for the larger constellations, 0.8 for the others
};
// In the order of the names file (the same in its three forms).
std::span<const ConstellationNameEntry> constellationNameTable();

}  // namespace velmora
