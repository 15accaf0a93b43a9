#pragma once
// The path among the stars of the Sun, the Moon or a planet the user searched on the
// map: the catalogue's apparent places over a span of days centred on the map date,
// drawn as one line strip (three passes, widths 3, 2, 1) that is brightest at the
// map date and fades out toward both ends. It is computed once per search and stays
// until a search for anything else; the "PlanetsTrajectories" key shows or hides it.
//
// Contents
//   SolarSystemTrajectoryRenderer     the layer (drawTrajectory in the equatorial projection of date)
//   mapSearchRequested                a map search: a kind "P" body gets its path, anything else clears it
//   showTrajectoryForPlanet           asks the catalogue for a body's path (body index 0..28)
//   generateVertices                  unit vectors of a path of {ra, de} places (radians)
//   trajectoryPresenceHasChanged      the key handler
//   updateAfterColorChange            colours and alphas of the points from the live slots
//   pointAlphaFactor                  the fade along the path, for tests and reuse
//
// A path whose places are missing, not numbers or not finite, or that has fewer than
// two points, is refused with a log line and nothing is drawn. Main thread only.
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class SolarSystemCatalog;

class SolarSystemTrajectoryRenderer : public OpenGLRenderer {
 public:
  SolarSystemTrajectoryRenderer();
  ~SolarSystemTrajectoryRenderer() override;

  void mapSearchRequested(const Value& userInfo);
  void showTrajectoryForPlanet(int bodyIndex);
  // False (and no path) when the array is refused; see above.
  bool generateVertices(const Value::Array* places);
  void trajectoryPresenceHasChanged();
  void drawTrajectory();
  void updateAfterColorChange() override;

  // Fraction (0..1) of the path's alpha at point i of n: rises from 0 at the first
  // point to 1 at point n / 2, then falls to 1 / (n / 2) at the last. 0 for n < 2.
  static float pointAlphaFactor(int i, int n);

  int nbPoints() const { return nbPoints_; }
  // Points of the present path (0 when there is none).
  int pathPoints() const { return pathPoints_; }
  bool drawsTrajectory() const { return drawTrajectory_; }
  const std::vector<float>& trajectoryVertices() const { return trajectoryVertices_; }
  const std::vector<float>& trajectoryColors() const { return trajectoryColors_; }

 private:
  void clearPath();

  SolarSystemCatalog* solarSystemCatalog_;
  int nbPoints_;
  int pathPoints_ = 0;
  bool drawTrajectory_ = false;
  std::vector<float> trajectoryVertices_;  // nbPoints x (x, y, z), equatorial of date
  std::vector<float> trajectoryColors_;    // nbPoints x (r, g, b, a)
  const float* trajectoryColorR_;
  const float* trajectoryColorG_;
  const float* trajectoryColorB_;
  const float* trajectoryColorA_;
  ObserverToken keyToken_;
  ObserverToken searchToken_;
};

}  // namespace velmora
