/*
 * Shows a planet's main moons as a graph, a date stepper, identifiers and a list of names, all fed
 * by one computer. Setting an object activates the planet and its moons in that computer; a date
 * then goes through requestComputation, at once or on the background queue, and refreshViews
 * brings the result to the children. While a background run uses the computer, new dates and
 * planets are only noted in the shared state, and finishComputation takes them up on the main
 * thread.
 */
#include "detailviews/PlanetsSatellitesDetailedViewGraph.h"

#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/PlanetsSatellitesGraph.h"
#include "detailviews/PlanetsSatellitesIdentifiersDetailedView.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "services/TimeManager.h"

namespace velmora {

namespace {

constexpr int kEarth = 1;

struct PlanetMoons {
  int planet, first, count;
};
// Each row is a planet, its first moon and the number of moons. The moon ranges follow on without
// gaps: 10..11, 12..15, 16..23 and 24..28. The largest count, 8, is also the number of lines the
// list creates, so a longer row needs more lines there.
constexpr PlanetMoons kPlanetMoons[] = {{5, 10, 2}, {6, 12, 4}, {7, 16, 8}, {8, 24, 5}};

// Gives null for a body that has no row; configureSatellites then shows no moons.
const PlanetMoons* moonsOfPlanet(int planet) {
  for (const PlanetMoons& p : kPlanetMoons)
    if (p.planet == planet) return &p;
  return nullptr;
}

}  // namespace

// --- the list -----------------------------------------------------------------------------

PlanetsSatellitesList::PlanetsSatellitesList() {
  setBackgroundColor(std::nullopt);
  // The lines are made once and later only shown or hidden, so a change of planet adds and removes
  // no elements.
  for (int i = 0; i < 8; ++i) {
    auto line = std::make_shared<DetailedViewLine>();
    satellitesLines_.push_back(line);
    addElement(line);
  }
  setNbSatellites(0);
}

void PlanetsSatellitesList::setNbSatellites(int count) {
  // The clamp keeps refreshContent, which loops up to this count, inside the eight lines.
  nbSatellites_ = std::clamp(count, 0, 8);
  for (int i = 0; i < 8; ++i) {
    const bool shown = i < nbSatellites_;
    satellitesLines_[static_cast<std::size_t>(i)]->setHidden(!shown);
    satellitesLines_[static_cast<std::size_t>(i)]->setAlpha(shown ? 1 : 0);
  }
  setNeedsLayout();
}

void PlanetsSatellitesList::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  // An object that is not a dictionary leaves the former planet's index in place.
  if (object.isDictionary()) centralBodyIndex_ = static_cast<int>(object["index"].toInteger(-1));
}

void PlanetsSatellitesList::refreshContent() {
  // There is nothing to name until the section has handed over its index array.
  if (!satellitesIndexes_) return;
  for (int i = 0; i < nbSatellites_; ++i)
    satellitesLines_[static_cast<std::size_t>(i)]->setValue(SolarSystemCatalog::sharedCatalog().planetNameForIndex(
        static_cast<uint32_t>((*satellitesIndexes_)[static_cast<std::size_t>(i)])));
}

void PlanetsSatellitesList::layoutSubviews() {
  // The names are set before the base lays the lines out, so the layout works with the current
  // texts.
  refreshContent();
  DetailedViewElement::layoutSubviews();
}

// --- the section --------------------------------------------------------------------------

// What a background computation needs to find the section again: cleared when the section
// goes, so that a late result is dropped.
struct PlanetsSatellitesDetailedViewGraph::ComputeState {
  // These fields are read and written on the main thread only; the background block just carries
  // the pointer to them.
  PlanetsSatellitesDetailedViewGraph* section = nullptr;
  // Stays true from the launch until the main-thread block runs; meanwhile the section neither
  // configures the computer nor starts another computation.
  bool running = false;
  std::optional<double> pending;  // Julian date of the newest request made while running
  bool reconfigure = false;       // a new planet arrived while running
};

PlanetsSatellitesDetailedViewGraph::PlanetsSatellitesDetailedViewGraph()
    : solarSystemComputer_(std::make_shared<SolarSystemComputer>(1)),
      state_(std::make_shared<ComputeState>()),
      header_(std::make_shared<DetailedViewSectionHeader>()),
      graph_(std::make_shared<PlanetsSatellitesGraph>()),
      arrows_(std::make_shared<PlanetsSatelittesDateArrows>()),
      identifiers_(std::make_shared<PlanetsSatellitesIdentifiersDetailedView>()),
      list_(std::make_shared<PlanetsSatellitesList>()) {
  setBackgroundColor(std::nullopt);
  state_->section = this;
  solarSystemComputer_->computesAll();
  // No body is active until configureSatellites chooses those of a planet.
  solarSystemComputer_->setAllBodiesActive(false);
  header_->setLegend(localized("Main satellites"));
  header_->setSection(this);
  arrows_->setVisibleOnExtension(true);
  identifiers_->setVisibleOnExtension(true);
  list_->setVisibleOnExtension(true);
  list_->setHidden(true);
  addElement(header_);
  addElement(graph_);
  addElement(arrows_);
  addElement(identifiers_);
  addElement(list_);
  graph_->setSolarSystemComputer(solarSystemComputer_.get());
  list_->setSolarSystemComputer(solarSystemComputer_.get());
  arrows_->setDate(TimeManager::sharedManager().date());
  arrows_->setDelegate(this);
}

PlanetsSatellitesDetailedViewGraph::~PlanetsSatellitesDetailedViewGraph() {
  // A block still on its way finds no section and stops there. It holds its own references to the
  // computer and the state, so a computation under way can finish after the section is gone.
  state_->section = nullptr;
  arrows_->setDelegate(nullptr);
}

void PlanetsSatellitesDetailedViewGraph::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  // Changing the active bodies during a run would alter the computer while the other thread uses
  // it, so the change waits for finishComputation. When idle, only the configuration happens here,
  // and positions come with the next request.
  if (state_->running)
    state_->reconfigure = true;
  else
    configureSatellites();
  graph_->setObject(object);
  list_->setObject(object);
}

void PlanetsSatellitesDetailedViewGraph::configureSatellites() {
  if (object().isNull()) return;
  const int planet = static_cast<int>(object()["index"].toInteger(-1));
  SolarSystemComputer& c = *solarSystemComputer_;
  // Everything is switched off first, or the former planet's moons would stay active. For Jupiter
  // (6) the bodies 6, 1 and 12..15 are then switched on and nbSatellites_ becomes 4.
  c.setAllBodiesActive(false);
  const PlanetMoons* moons = moonsOfPlanet(planet);
  if (moons) {
    c.setSolarSystemBody(planet, true);
    c.setSolarSystemBody(kEarth, true);
    for (int k = 0; k < moons->count; ++k) c.setSolarSystemBody(moons->first + k, true);
    nbSatellites_ = moons->count;
    // Only the first nbSatellites_ entries count. Going from Saturn to Mars writes 10 and 11 and
    // leaves 18..23 in the six slots behind them.
    for (int k = 0; k < moons->count; ++k) satellitesIndexes_[static_cast<std::size_t>(k)] = moons->first + k;
    identifiers_->clearIdentifiers();
    for (int k = 0; k < moons->count; ++k) identifiers_->addSatteliteIndex(moons->first + k);
  } else {
    nbSatellites_ = 0;
  }
  c.computesAll();
  list_->setNbSatellites(nbSatellites_);
  list_->setSatellitesIndexes(&satellitesIndexes_);
  identifiers_->setElementTarget([this](DetailedViewElement& sender) { satelliteSelected(sender); });
}

bool PlanetsSatellitesDetailedViewGraph::isComputing() const { return state_->running; }

void PlanetsSatellitesDetailedViewGraph::refreshPositions() {
  if (object().isNull()) return;
  // Runs in the background, so the views change only once the result is back on the main thread.
  requestComputation(SolarSystemComputer::julianDate(arrows_->date()), true);
}

void PlanetsSatellitesDetailedViewGraph::computeSatellitesPosition() {
  if (object().isNull()) return;
  // Computes before returning, so the graph follows each step of a held arrow; during a background
  // run the date is queued instead.
  requestComputation(SolarSystemComputer::julianDate(arrows_->date()), false);
}

void PlanetsSatellitesDetailedViewGraph::planetsSatelittesDateArrows(PlanetsSatelittesDateArrows&, Date) {
  computeSatellitesPosition();
}

void PlanetsSatellitesDetailedViewGraph::requestComputation(double julianDate, bool inBackground) {
  if (state_->running) {
    // Only the newest date is kept: three arrow steps during one run cost a single further
    // computation, for the third date.
    state_->pending = julianDate;
    return;
  }
  if (!inBackground) {
    solarSystemComputer_->computeFromJDStart(julianDate, julianDate, false);
    refreshViews();
    return;
  }
  state_->running = true;
  // The block gets its own shared pointers and not this, because the section may be destroyed
  // before it runs.
  std::shared_ptr<SolarSystemComputer> computer = solarSystemComputer_;
  std::shared_ptr<ComputeState> state = state_;
  Dispatch::background().async([computer, state, julianDate] {
    computer->computeFromJDStart(julianDate, julianDate, false);
    Dispatch::main().async([state] {
      // Cleared before finishComputation, so that a request made from there is carried out and not
      // left pending.
      state->running = false;
      if (state->section) state->section->finishComputation();
    });
  });
}

void PlanetsSatellitesDetailedViewGraph::finishComputation() {
  // A waiting planet comes before a waiting date, since the computation below must run with the
  // new planet's bodies active.
  if (state_->reconfigure) {
    state_->reconfigure = false;
    configureSatellites();
    // The finished result is of the previous planet: compute again for the new one.
    if (!state_->pending) state_->pending = SolarSystemComputer::julianDate(arrows_->date());
  }
  if (state_->pending) {
    // This second computation runs directly on the main thread, so the views are refreshed once,
    // with the newest date, and never with the outdated result.
    const double jd = *state_->pending;
    state_->pending.reset();
    solarSystemComputer_->computeFromJDStart(jd, jd, false);
  }
  refreshViews();
}

void PlanetsSatellitesDetailedViewGraph::refreshViews() {
  graph_->refreshSatellitesDisplay();
  list_->refreshContent();
  setNeedsDisplay();
  setNeedsLayout();
  // Called directly so that the children are placed at once and not at the next layout pass.
  layoutSubviews();
}

void PlanetsSatellitesDetailedViewGraph::satelliteSelected(DetailedViewElement& sender) {
  // The tag is passed on unchanged, so the identifiers must carry the number by which the graph
  // selects a moon.
  graph_->selectSatellite(sender.tag());
}

void PlanetsSatellitesDetailedViewGraph::setExtented(bool extented) {
  DetailedViewElement::setExtented(extented);
  graph_->setExtented(extented);
  header_->setHeaderIsOpen(extented);
}

void PlanetsSatellitesDetailedViewGraph::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  sectionAsksForExtension(*this, *header_);
}

}  // namespace velmora
