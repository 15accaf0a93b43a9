#pragma once
// The searched comet and asteroid of the space view's solar-system scale. The scene
// makes each one at the first search of its kind and re-targets it on later searches
// (new ephemeris slots, colour, name and orbit size); neither has a parent or children.
//
//   SolarSystemBodyCometManager      the orbit as 100 dots; the tail: up to 100 point
//                                    sprites running away from the Sun from the comet's
//                                    present place, more of them the nearer the Sun
//                                    (one beyond 9 AU, all inside 4 AU), over a sixth of
//                                    the camera's distance to the comet, so the tail keeps
//                                    its length on the screen as the camera moves
//   SolarSystemBodyAsteroidManager   the orbit as 100 dots at 0.4 of the opacity, the body
//                                    as one point sprite
//   defineBodyAlpha                  opacity from the orbit's size over the camera's distance
//                                    from the Sun: hidden up to 0.2, whole from 0.7
//
// Slots: the trajectory slot holds the 100 heliocentric points of the orbit, the first
// one the present place; the position slot the present place. An empty slot, a point
// that is no number or a missing texture draws nothing. Main thread only, with the
// space view's GL context current (the managers hold textures).
#include <array>

#include "spaceview/SolarSystemBodyManager.h"

namespace velmora {

// Opacity of an orbit of size `ratio` (orbit size over the camera's distance from the Sun).
float minorBodyAlpha(float ratio);

class SolarSystemBodyCometManager : public SolarSystemBodyManager {
 public:
  static constexpr int kTailPoints = 100;

  SolarSystemBodyCometManager();
  ~SolarSystemBodyCometManager() override;

  void defineBodyAlpha() override;
  void drawTrajectory() override;
  // The tail, in the sprite pass of the scene (point sprites on).
  void drawCometSprites();

  // How many tail points a comet `distanceFromSun` AU from the Sun shows (1 .. 100).
  static int tailPointCount(float distanceFromSun);

  unsigned cometHeadTexture() const { return cometHeadTexture_; }
  unsigned cometTailTexture() const { return cometTailTexture_; }
  unsigned cometTexture() const { return cometTexture_; }

 private:
  unsigned cometHeadTexture_, cometTailTexture_, cometTexture_;
  std::array<float, 3 * kTailPoints> cometPointsVertices_;
  std::array<float, kTailPoints> cometPointsSizes_;
  std::array<uint8_t, 4 * kTailPoints> cometPointsColors_;
};

class SolarSystemBodyAsteroidManager : public SolarSystemBodyManager {
 public:
  SolarSystemBodyAsteroidManager();
  ~SolarSystemBodyAsteroidManager() override;

  void defineBodyAlpha() override;
  void drawTrajectory() override;
  void drawBodySprites() override;
  // Half the point sprite's size, flat units.
  float symbolRadius() override;
  unsigned spriteAsteroidTextureName() const { return spriteAsteroidTextureName_; }

 private:
  unsigned spriteAsteroidTextureName_;
};

}  // namespace velmora
