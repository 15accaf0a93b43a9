#pragma once
// The sky behind the solar system and the Sun's neighbourhood (space-view modes 0 and
// 1): the band of the Milky Way as a textured band of the unit sphere along the
// galactic plane, and a fixed field of background stars as point sprites. It has no
// depth: the scene loads the background projection (the camera's turn only) first, so
// the background follows where the camera looks, never where it is.
//
//   drawBackground     the band, then the stars
//   bandColour         the band's tint for a view mode and camera distance: blue-grey,
//                      brightening to white at 140 in the neighbourhood mode; red in
//                      night vision
//   bandVertex         the band mesh's point at a latitude and longitude (degrees) in the
//                      mesh's own frame; the bundle's band picture is made for this mesh
//
// Data: "MilkyWayBackgroundFinal.png" (the band), "SpaceStarsTexture.png" (the star
// sprite) and "SpaceStarsPositions.bin", the star field: kStarCount records of four
// little-endian float32, a unit vector x, y, z and a point size in pixels (6.41 to
// 9.07). A star file that is missing or malformed gets one log line and the band is
// drawn without stars; a picture that cannot be loaded draws nothing visible. The
// galactic matrix and the night-vision flag are read once, when the manager is made.
// Main thread only, with the space view's GL context current.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maths/Vectors.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class MilkywayBackgroundManager : public OpenGLRenderer {
 public:
  static constexpr int kStarCount = 1000;
  static constexpr float kSmallestStar = 6.41f, kLargestStar = 9.07f;
  static constexpr int kBandColumns = 25, kBandRows = 9;
  static constexpr int kBandTriangles = 2 * (kBandColumns - 1) * (kBandRows - 1);
  static constexpr char kStarsFile[] = "SpaceStarsPositions.bin";

  MilkywayBackgroundManager();
  ~MilkywayBackgroundManager() override;

  void drawBackground();
  void updateAfterColorChange() override {}

  static std::array<float, 4> bandColour(int viewMode, float cameraDistance, bool nightVision);
  static vecteur3d<float> bandVertex(double latitudeDegrees, double longitudeDegrees);
  // The star field of a star file's bytes; empty (and `problem` says why) when malformed.
  static std::vector<float> readStars(const std::string& bytes, std::string& problem);

  unsigned milkywayTextureName() const { return milkywayTextureName_; }
  unsigned spriteTextureName() const { return spriteTextureName_; }
  int starCount() const { return int(starPositions_.size() / 3); }

 private:
  unsigned milkywayTextureName_, spriteTextureName_;
  matrice4d<float> eclToGal_;
  bool nightVision_ = false;
  std::array<float, 3 * kBandColumns * kBandRows> bandVertices_;
  std::array<float, 2 * kBandColumns * kBandRows> bandUVs_;
  std::array<uint16_t, 3 * kBandTriangles> bandIndices_;
  std::vector<float> starPositions_, starSizes_;
};

}  // namespace velmora
