#pragma once
// The two belts of small bodies at the solar-system scale of the space view: the main
// asteroid belt between Mars and Jupiter and the Kuiper belt beyond Neptune, each a flat
// textured ring in the ecliptic plane (heliocentric AU) with its name written along the
// first 30 degrees of the ring, counter-clockwise from +x, just below the ring's plane.
// A name reads left to right from either side of the ecliptic: each frame lays its picture
// along the arc as the camera sees it, never mirrored (from the north with the arc beyond
// the Sun it reads clockwise, the tops of its letters outward).
//
//   drawMainBelt / drawKuiperBelt   one ring and its name, in the frame already set up
//   mainBeltRadius / kuiperBeltRadius   the radii (AU) by which the scene decides whether
//                                       a belt is large enough on the screen to be drawn
//
// Colours: rings blue-grey at 0.3 opacity; the main belt's name white, the Kuiper belt's
// in the ring's colour; in night vision (read when the manager is made) every part red
// at 0.2. Textures that cannot be loaded draw nothing visible. Main thread only, with
// the space view's GL context current.
#include <array>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

class AsteroidBeltManager : public OpenGLRenderer {
 public:
  static constexpr int kRingVertices = 300;  // 50 segments of two triangles
  static constexpr int kNameVertices = 60;   // 10 segments of 3 degrees

  AsteroidBeltManager();
  ~AsteroidBeltManager() override;

  void drawMainBelt();
  void drawKuiperBelt();
  float mainBeltRadius() const { return mainBeltRadius_; }
  float kuiperBeltRadius() const { return kuiperBeltRadius_; }
  void updateAfterColorChange() override {}

  const std::array<float, 3 * kRingVertices>& mainBeltVertices() const { return mainBeltVertices_; }
  const std::array<float, 3 * kRingVertices>& kuiperBeltVertices() const { return kuiperBeltVertices_; }
  const std::array<float, 3 * kNameVertices>& mainBeltNameVertices() const { return mainBeltNameVertices_; }
  const std::array<float, 3 * kNameVertices>& kuiperBeltNameVertices() const { return kuiperBeltNameVertices_; }
  // The texture coordinates of each name's vertices as last drawn (u along the picture,
  // v 0 at its top).
  const std::array<float, 2 * kNameVertices>& mainBeltNameUVs() const { return mainBeltNameUVs_; }
  const std::array<float, 2 * kNameVertices>& kuiperBeltNameUVs() const { return kuiperBeltNameUVs_; }

 private:
  // Lays a name's picture along its arc so that it reads left to right from the camera.
  void faceTheCamera(const std::array<float, 3 * kNameVertices>& name, std::array<float, 2 * kNameVertices>& uvs);
  void drawBelt(const float* ring, unsigned nameTexture, const float* name, const float* nameUVs,
                bool nameInBeltColour);

  std::array<float, 3 * kRingVertices> mainBeltVertices_, kuiperBeltVertices_;
  std::array<float, 2 * kRingVertices> UVs_;
  std::array<float, 3 * kNameVertices> mainBeltNameVertices_, kuiperBeltNameVertices_;
  std::array<float, 2 * kNameVertices> mainBeltNameUVs_, kuiperBeltNameUVs_;
  unsigned textureName_, mainBeltNameTextureName_, kuiperBeltNameTextureName_;
  float mainBeltRadius_ = 2.65f, kuiperBeltRadius_ = 41.0f;
  bool nightVision_ = false;
};

}  // namespace velmora
