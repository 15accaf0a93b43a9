#pragma once
// The Earth of the space view: a planet that, while selected, also shows a line from
// its centre through the observer's place and, once an artificial satellite has been
// searched, that satellite's ground track for one revolution with a small model of
// the satellite at its present position, moved every second.
//
//   createUserLocationVertices   the observer's line from the stored present place (degrees)
//   createSatellitesVertices     the ground track of satellite `index`; a negative index stops tracking
//   satellitesComputer           the one-second update of the tracked satellite (its delegate)
//   drawBody                     the planet, then (selected) the observer's line, track and model
//
// Vertices are in Earth radii in the frame the globe is drawn in: a place at latitude
// phi, longitude lambda (degrees) and height h km is at
// -(1 + h / 6371) (cos phi cos lambda, cos phi sin lambda, sin phi).
// Each change of the track or of the satellite posts REFRESH_COLORS (the space view
// redraws on it). Tracking does not depend on the selection; only the drawing does.
#include <vector>

#include "orbit/SatellitesComputer.h"
#include "platform/foundation/NotificationCenter.h"
#include "spaceview/SolarSystemBodyPlanetManager.h"

namespace velmora {

inline constexpr char kRefreshColors[] = "REFRESH_COLORS";

class SolarSystemBodyEarthManager : public SolarSystemBodyPlanetManager, public SatellitesComputerDelegate {
 public:
  SolarSystemBodyEarthManager();
  ~SolarSystemBodyEarthManager() override;

  void createUserLocationVertices();
  void createSatellitesVertices(int index);
  void satellitesComputer(SatellitesComputer& computer, const Value& satellite) override;
  void drawBody() override;

  const std::vector<float>& userLocationVertices() const { return userLocationVertices_; }
  const std::vector<float>& satellitesTrajectoryVertices() const { return satellitesTrajectoryVertices_; }
  bool tracksSatellite() const { return tracking_; }
  vecteur3d<float> satellitePosition() const { return {{xSat_, ySat_, zSat_}}; }
  SatellitesComputer& satellites() { return satellitesComputer_; }

  // A point of the Earth-fixed frame (Earth radii) from degrees and km above the surface.
  static vecteur3d<float> earthFixedPoint(float latitudeDeg, float longitudeDeg, float heightKm);

 private:
  void drawTracking();

  std::vector<float> userLocationVertices_;
  std::vector<float> satellitesTrajectoryVertices_;
  bool tracking_ = false;
  SatellitesComputer satellitesComputer_;
  float xSat_ = 0, ySat_ = 0, zSat_ = 0;
  unsigned satelliteTexture_;
  ObserverToken searchObserver_;
};

}  // namespace velmora
