#pragma once
// The 150-point band of the "Main satellites" section that holds the close-up of the
// planet: a new close-up (Mars, Jupiter, Saturn or Uranus) each time a different planet
// is given, none for any other body.
//
// Contents
//   setObject                 a planet's dictionary; a different body replaces the close-up
//   setSolarSystemComputer    not owned; handed to the close-up
//   selectSatellite           a moon's body index, to the close-up
//   refreshSatellitesDisplay  the close-up reads the computer again
//   planetCloseupDisplay      the present close-up (nullptr for a body without one)
// Main thread only.
#include <memory>

#include "detailviews/DetailedViewElement.h"

namespace velmora {

class PlanetCloseupDisplay;
class SolarSystemComputer;

class PlanetsSatellitesGraph : public DetailedViewElement {
 public:
  PlanetsSatellitesGraph();
  ~PlanetsSatellitesGraph() override;

  void setObject(const Value& object) override;
  void setSolarSystemComputer(SolarSystemComputer* computer);
  void selectSatellite(int bodyIndex);
  void refreshSatellitesDisplay();
  const std::shared_ptr<PlanetCloseupDisplay>& planetCloseupDisplay() const { return planetCloseupDisplay_; }

  float neededHeight() const override { return 150; }
  void layoutSubviews() override;

 private:
  void viewSetup();

  SolarSystemComputer* solarSystemComputer_ = nullptr;
  std::shared_ptr<PlanetCloseupDisplay> planetCloseupDisplay_;
  int shownBody_ = -1;
};

}  // namespace velmora
