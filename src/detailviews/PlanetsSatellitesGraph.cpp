/*
 * Keeps one planet close-up in step with the object given to the section: a different body index
 * builds a new close-up, the same index only passes the fresh dictionary on. The computer pointer
 * is stored here as well as handed on, so it may be set before or after the planet. Selection and
 * refresh requests do nothing while there is no close-up.
 */
#include "detailviews/PlanetsSatellitesGraph.h"

#include "detailviews/PlanetCloseupDisplay.h"

namespace velmora {

PlanetsSatellitesGraph::PlanetsSatellitesGraph() { setClipsToBounds(true); }

PlanetsSatellitesGraph::~PlanetsSatellitesGraph() = default;

void PlanetsSatellitesGraph::setObject(const Value& object) {
  const int body = object.isDictionary() ? static_cast<int>(object["index"].toInteger(-1)) : -1;
  DetailedViewElement::setObject(object);
  // The planet's dictionary is refreshed with the map time: only another body makes a
  // new close-up, which would otherwise lose its selection at every refresh.
  if (body != shownBody_)
    viewSetup();
  else if (planetCloseupDisplay_)
    planetCloseupDisplay_->setPlanet(object);
}

void PlanetsSatellitesGraph::viewSetup() {
  // A null object leaves the present close-up and shownBody_ as they are.
  if (object().isNull()) return;
  if (planetCloseupDisplay_) planetCloseupDisplay_->removeFromSuperview();
  planetCloseupDisplay_.reset();
  // Recorded before the close-up is made, so that a body without one is remembered too and the
  // same body does not come back here at every refresh.
  shownBody_ = static_cast<int>(object()["index"].toInteger(-1));
  planetCloseupDisplay_ = makePlanetCloseupDisplay(shownBody_);
  if (!planetCloseupDisplay_) return;
  insertSubview(planetCloseupDisplay_, 0);
  planetCloseupDisplay_->setPlanet(object());
  planetCloseupDisplay_->setSolarSystemComputer(solarSystemComputer_);
  setNeedsLayout();
  layoutSubviews();
}

void PlanetsSatellitesGraph::setSolarSystemComputer(SolarSystemComputer* computer) {
  solarSystemComputer_ = computer;
  if (planetCloseupDisplay_) planetCloseupDisplay_->setSolarSystemComputer(computer);
}

void PlanetsSatellitesGraph::selectSatellite(int bodyIndex) {
  if (planetCloseupDisplay_) planetCloseupDisplay_->selectSatellite(bodyIndex);
}

void PlanetsSatellitesGraph::refreshSatellitesDisplay() {
  if (planetCloseupDisplay_) planetCloseupDisplay_->refreshDisplay();
}

void PlanetsSatellitesGraph::layoutSubviews() {
  DetailedViewElement::layoutSubviews();
  if (planetCloseupDisplay_) planetCloseupDisplay_->setFrame(bounds());
}

}  // namespace velmora
