#pragma once
// The four large moons of Jupiter and eight moons of Saturn on the sky map: small
// discs ("planetSymbol.png" in its own colours) at their apparent places, each the
// size of its angular radius enlarged by a fixed factor (6 for Jupiter's moons and
// Titan, 12 for Saturn's smaller moons, 24 for Hyperion), so that they stay apart
// from their planet at every zoom. Drawn after the planets, so a moon in front of
// or behind its planet still shows over the planet's picture; the planets' alpha
// (slot 18) shows or hides them with the planets.
//
//   updateSatellitesPositions   places and sizes from the catalogue's one-step computer
//   drawSatellites              Jupiter's moons, then Saturn's, in table order (equatorial projection)
//   updateAfterFovChange        passed on to every picture
//   jupiterSatellites / saturnSatellites / satelliteOfBody / sizeFactorOfBody
//   pictureRadius               how far a moon's picture reaches on the screen, for the names
//
// A moon the computer has no finite place or radius for is not drawn (rather than
// drawn at a stale or NaN place). Main thread only, with the sky view's GL context current.
#include <memory>
#include <vector>

#include "skymap/DynamicImageRenderer.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class SolarSystemComputer;

class PlanetsSatellitesRenderer : public OpenGLRenderer {
 public:
  struct Satellite {
    int bodyIndex;
    float sizeFactor;
    std::unique_ptr<DynamicImageRenderer> picture;
    bool placed = false;  // the last update gave a finite place and radius
    float flatReach = 0;  // points: pictureRadius, measured after each change of view
  };

  PlanetsSatellitesRenderer();
  ~PlanetsSatellitesRenderer() override;

  void updateSatellitesPositions();
  void drawSatellites();
  void updateAfterFovChange() override;
  void updateAfterEyeViewChange() override;

  const std::vector<Satellite>& jupiterSatellites() const { return jupiterSatellites_; }
  const std::vector<Satellite>& saturnSatellites() const { return saturnSatellites_; }
  // The moon of a body index (12..23), or nullptr.
  const Satellite* satelliteOfBody(int bodyIndex) const;
  // How far from its centre the picture of a moon (body index) is drawn on the screen in
  // this frame (points of the flat projection as of the last change of the field or the
  // eye's view); 0 while it is not drawn, or for a body that is not drawn here.
  float pictureRadius(int bodyIndex) const;
  // The enlargement of a moon's angular radius (0 for a body that is not drawn here).
  static float sizeFactorOfBody(int bodyIndex);

 private:
  void updateSatellite(Satellite& satellite);

  SolarSystemComputer* solarSystemComputer_;
  std::vector<Satellite> jupiterSatellites_;  // Io, Europa, Ganymede, Callisto
  std::vector<Satellite> saturnSatellites_;   // Mimas .. Iapetus
};

}  // namespace velmora
