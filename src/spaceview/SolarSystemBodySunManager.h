#pragma once
// The Sun of the space view, the root of the body tree: a planet that is always
// opaque, plus what makes it read as a light source: a glow halo that the scene dims
// when a body covers the Sun on the screen, a flares picture behind the solar sphere
// when the Sun is close, and a sprite whose size and tint follow the camera distance
// (a small white point in the neighbourhood view).
//
//   glowIntensity / setGlowIntensity   0..1, the halo's strength (1 at creation)
//   drawSunHalo                        the halo (view mode 0, after the bodies)
//   drawSunFlares                      the flares picture (from the sphere's drawing)
//   drawBodySprites                    the Sun's sprite, then the planets' (mode 0 only)
//   hidesSun                           1: the Sun never hides itself
//   distanceFactor                     t = (900 - camera distance) / 800
#include "spaceview/SolarSystemBodyPlanetManager.h"

namespace velmora {

class SolarSystemBodySunManager : public SolarSystemBodyPlanetManager {
 public:
  SolarSystemBodySunManager();
  ~SolarSystemBodySunManager() override;

  float glowIntensity() const { return glowIntensity_; }
  void setGlowIntensity(float g) { glowIntensity_ = g; }

  void drawSunHalo() override;
  void drawSunFlares() override;
  void drawBodySprites() override;
  float hidesSun() override { return 1; }
  float distanceFactor();
  // Point sizes (pixels) of the halo and of the sprite at the present camera distance.
  float haloPointSize();
  float spritePointSize();
  // The halo's glowing core, the sprite or the disc with its flares, whichever reaches farthest on the
  // screen (flat units from the Sun's point); only at the solar system's scale.
  float nameClearance() override;
  float symbolRadius() override { return nameClearance(); }

 private:
  unsigned sunTextureName_;
  unsigned sunFlaresTextureName_;
  float glowIntensity_ = 1.0f;
};

}  // namespace velmora
