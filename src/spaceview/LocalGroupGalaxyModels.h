#pragma once
// Nine galaxies of the Local Group scene drawn as pictures rather than points: M31,
// its companions M32 and M110, M33, M101, NGC 6822, NGC 3109, IC 1613 and IC 10. Each
// is a textured square at the galaxy's place, parallel to the plane of the celestial
// equator, with a glowing point at its centre. As a galaxy comes close to the camera
// along the viewing axis, picture and glow fade out together while the glow widens, so
// the camera can pass through it.
//
//   GalaxyModelMember          what a galaxy changes: place, picture, size, fade, glow
//   Galaxy3DObjectManager      the drawing shared by the nine
//   M31_3DObjectManager ...    the nine, one class each
//   approachFactor             v: 0 far, 1 when the galaxy's depth toward the camera
//                              reaches o + w times the camera distance
//
// Frame: equatorial rectangular coordinates (x toward right ascension 0, z toward the
// north pole) in millions of light-years, the Sun at the origin. A picture that cannot
// be loaded is not drawn (the glow still is). Night vision is read once, at creation.
// Main thread, with the space view's GL context current.
#include <memory>
#include <vector>

#include "maths/Vectors.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

struct GalaxyModelMember {
  const char* name;
  vecteur3d<float> position;   // millions of light-years
  const char* picture;         // bundle file
  float size;                  // half-width of the picture, millions of light-years
  float fadeStart, fadeWidth;  // o and w of the approach factor
  unsigned char glow[3];       // glow colour
  unsigned char nightRed;      // glow colour in night vision (red only)
  float glowSize, glowGrowth;  // point size at v = 0 and its growth up to v = 1 (pixels)
};

class Galaxy3DObjectManager : public OpenGLRenderer {
 public:
  static constexpr char kSpriteTexture[] = "DefocusMore.png";

  explicit Galaxy3DObjectManager(const GalaxyModelMember& member);
  ~Galaxy3DObjectManager() override;

  void drawGalaxy();
  void updateAfterColorChange() override {}

  // v for a place (millions of light-years), the camera's object-to-eye matrix and
  // distance, and the member's fade.
  static float approachFactor(const vecteur3d<float>& p, const matrice4d<float>& objectToEye, float cameraDistance,
                              float fadeStart, float fadeWidth);
  // The alpha (0..255) and glow size (pixels) at v.
  static int alphaAt(float v) { return int((1 - v) * 255); }
  float glowSizeAt(float v) const { return member_.glowSize + member_.glowGrowth * v; }

  const GalaxyModelMember& member() const { return member_; }
  const vecteur3d<float>& positionInLocalGroup() const { return member_.position; }
  unsigned pictureTextureName() const { return pictureTextureName_; }
  bool nightVision() const { return nightVision_; }

 private:
  GalaxyModelMember member_;
  unsigned spriteTextureName_;
  unsigned pictureTextureName_;
  bool pictureLoaded_ = false;
  bool nightVision_ = false;
};

// The members, in the order the scene draws them.
const std::vector<GalaxyModelMember>& galaxyModelMembers();

class M31_3DObjectManager : public Galaxy3DObjectManager {
 public:
  M31_3DObjectManager();
};
class M32_3DObjectManager : public Galaxy3DObjectManager {
 public:
  M32_3DObjectManager();
};
class M33_3DObjectManager : public Galaxy3DObjectManager {
 public:
  M33_3DObjectManager();
};
class M101_3DObjectManager : public Galaxy3DObjectManager {
 public:
  M101_3DObjectManager();
};
class M110_3DObjectManager : public Galaxy3DObjectManager {
 public:
  M110_3DObjectManager();
};
class NGC6822_3DObjectManager : public Galaxy3DObjectManager {
 public:
  NGC6822_3DObjectManager();
};
class NGC3109_3DObjectManager : public Galaxy3DObjectManager {
 public:
  NGC3109_3DObjectManager();
};
class IC1613_3DObjectManager : public Galaxy3DObjectManager {
 public:
  IC1613_3DObjectManager();
};
class IC10_3DObjectManager : public Galaxy3DObjectManager {
 public:
  IC10_3DObjectManager();
};

// The nine models, in the drawing order.
std::vector<std::unique_ptr<Galaxy3DObjectManager>> makeGalaxyModels();

}  // namespace velmora
