#pragma once
// The "Main satellites" section of the pages of Mars, Jupiter, Saturn and Uranus: the
// planet's close-up at an instant, and, extended, the date arrows that step the instant
// and the touchable moon names that select a moon on the close-up.
//
// Contents
//   PlanetsSatellitesList                the moons' names as lines (kept hidden: it never
//                                        takes room on the page)
//   PlanetsSatellitesDetailedViewGraph
//     setObject              a planet's dictionary: the computer is set to the planet, the
//                            Earth and the planet's moons, the names are filled
//     refreshPositions       computes the arrows' instant on the background queue, then
//                            refreshes the close-up on the main thread
//     planetsSatelittesDateArrows   a new instant from the arrows: computed at once
//     satelliteSelected      a touched name (its tag is the moon's body index)
//     isComputing            a background computation holds the computer
//
// The section owns one solar-system computer of one step. Only one computation uses it at
// a time: a request made while one runs waits, a newer request replacing the older, and
// runs on the main thread when the running one ends; the views read the computer only on
// the main thread and only when no computation runs. Main thread only (the computation
// itself runs on the background queue).
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/PlanetsSatelittesDateArrows.h"

namespace velmora {

class DetailedViewLine;
class DetailedViewSectionHeader;
class PlanetsSatellitesGraph;
class PlanetsSatellitesIdentifiersDetailedView;
class SolarSystemComputer;

class PlanetsSatellitesList : public DetailedViewElement {
 public:
  PlanetsSatellitesList();
  void setSolarSystemComputer(SolarSystemComputer* computer) { solarSystemComputer_ = computer; }
  void setNbSatellites(int count);
  int nbSatellites() const { return nbSatellites_; }
  void setSatellitesIndexes(const std::array<int, 8>* indexes) { satellitesIndexes_ = indexes; }
  void setObject(const Value& object) override;
  void refreshContent();
  void layoutSubviews() override;
  int centralBodyIndex() const { return centralBodyIndex_; }
  const std::vector<std::shared_ptr<DetailedViewLine>>& satellitesLines() const { return satellitesLines_; }

 private:
  SolarSystemComputer* solarSystemComputer_ = nullptr;
  std::vector<std::shared_ptr<DetailedViewLine>> satellitesLines_;
  int nbSatellites_ = 0;
  const std::array<int, 8>* satellitesIndexes_ = nullptr;
  int centralBodyIndex_ = -1;
};

class PlanetsSatellitesDetailedViewGraph : public DetailedViewElement, public PlanetsSatelittesDateArrowsDelegate {
 public:
  PlanetsSatellitesDetailedViewGraph();
  ~PlanetsSatellitesDetailedViewGraph() override;

  void setObject(const Value& object) override;
  void setExtented(bool extented) override;
  void refreshPositions();
  void computeSatellitesPosition();
  void planetsSatelittesDateArrows(PlanetsSatelittesDateArrows& arrows, Date date) override;
  void satelliteSelected(DetailedViewElement& sender);
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  bool isComputing() const;
  int nbSatellites() const { return nbSatellites_; }
  const std::array<int, 8>& satellitesIndexes() const { return satellitesIndexes_; }
  SolarSystemComputer& solarSystemComputer() { return *solarSystemComputer_; }
  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  const std::shared_ptr<PlanetsSatellitesGraph>& planetsSatellitesGraph() const { return graph_; }
  const std::shared_ptr<PlanetsSatelittesDateArrows>& planetsSatelittesDateArrows() const { return arrows_; }
  const std::shared_ptr<PlanetsSatellitesIdentifiersDetailedView>& planetsSatellitesIdentifiersDetailedView() const {
    return identifiers_;
  }
  const std::shared_ptr<PlanetsSatellitesList>& planetsSatellitesList() const { return list_; }

 private:
  struct ComputeState;
  void configureSatellites();
  // Computes the instant at once when the computer is free, else leaves it for later.
  void requestComputation(double julianDate, bool inBackground);
  void finishComputation();
  void refreshViews();

  std::shared_ptr<SolarSystemComputer> solarSystemComputer_;
  std::shared_ptr<ComputeState> state_;
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<PlanetsSatellitesGraph> graph_;
  std::shared_ptr<PlanetsSatelittesDateArrows> arrows_;
  std::shared_ptr<PlanetsSatellitesIdentifiersDetailedView> identifiers_;
  std::shared_ptr<PlanetsSatellitesList> list_;
  int nbSatellites_ = 0;
  std::array<int, 8> satellitesIndexes_{};
};

}  // namespace velmora
