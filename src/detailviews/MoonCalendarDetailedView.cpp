/*
 * Shows a month of Moon phases as a grid of day cells, each with one of 24 pictures. Both refresh
 * paths have computeMoonCalendarMonth fill a plain value from the shared engine and pass it to
 * applyMonth: the calendar's own does so at once, the section's by way of a background queue. A
 * generation number, raised whenever either path starts, decides whether a late result may still
 * be shown.
 */
#include "detailviews/MoonCalendarDetailedView.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "detailviews/DetailedViewSectionHeader.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

namespace velmora {

int moonPhaseTile(float phase) {
  if (!std::isfinite(phase)) return 0;
  // Tile k shows the Moon at (k + 1) x 15 degrees - 180 counted positive while it
  // wanes (lit on the left), the opposite of the ephemerides' sign (positive while it
  // waxes); New Moon is tile 11.
  const double a = std::round((std::numbers::pi - double(phase)) * 24.0 / (2.0 * std::numbers::pi));
  // The scale runs downwards: pi/2 gives a = 6 and tile 5, -pi gives 24 and tile 23. The limits
  // are tested on the double, because casting a value outside int's range is undefined.
  if (a < 1) return 0;
  return a - 1 > 23 ? 23 : static_cast<int>(a - 1);
}

MoonPhaseIcon::MoonPhaseIcon() {
  setBackgroundColor(std::nullopt);
  setColor(MenuAppearanceProxy::proxy().holo2Color());
}

std::string MoonPhaseIcon::moonPhaseImageName(float phase) {
  char name[40];
  std::snprintf(name, sizeof name, "CatalogMoonTile%02dIpad.png", moonPhaseTile(phase));
  return name;
}

void MoonPhaseIcon::setPhase(float phase) {
  const int tile = moonPhaseTile(phase);
  // tile_ starts at -1, which no phase yields, so the first call loads a picture; later phases
  // within the same tile don't load it again.
  if (tile != tile_) {
    tile_ = tile;
    setImage(menuImage(moonPhaseImageName(phase)));
  }
  setNeedsDisplay();
}

MoonCalendarEngine::MoonCalendarEngine() : computer(kCalendarCells) {
  computer.computesAll();
  // Switching all bodies off has to come first, or it would undo the activation of body 2, whose
  // phases the month is read from.
  computer.setAllBodiesActive(false);
  computer.setSolarSystemBody(2, true);
}

MoonCalendarMonth computeMoonCalendarMonth(MoonCalendarEngine& engine, int year, int month, const Calendar& calendar) {
  MoonCalendarMonth result;
  result.year = year;
  result.month = month;
  result.days = calendarDays(year, month, calendar);
  // Held until the phases are copied out, so that no other computation on this engine can run in
  // between.
  const std::lock_guard<std::mutex> lock(engine.mutex);
  const double start = SolarSystemComputer::julianDate(result.days.front().noon);
  engine.computer.computeFromJDStart(start, start + (kCalendarCells - 1), false);
  // Without a phase array the phases stay 0, which the icons show as tile 11.
  if (const float* phases = engine.computer.phaseOfBody(2))
    for (int k = 0; k < kCalendarCells; ++k) result.phases[k] = phases[k];
  return result;
}

// --- calendar --------------------------------------------------------------------------

MoonCalendarDetailedView::MoonCalendarDetailedView()
    : CalendarGridView([] { return std::make_shared<MoonPhaseIcon>(); }),
      engine_(std::make_shared<MoonCalendarEngine>()) {}

MoonPhaseIcon& MoonCalendarDetailedView::phaseIcon(int k) const {
  // The cast holds because the constructor's factory makes only MoonPhaseIcon cells.
  return static_cast<MoonPhaseIcon&>(*cellIcons().at(k));
}

void MoonCalendarDetailedView::setObject(const Value& object) {
  DetailedViewElement::setObject(object);
  const DateComponents today = gregorian().components(Clock::current()->now());
  setShownMonth(today.year, today.month);
  setNeedsDisplay();
}

void MoonCalendarDetailedView::refreshCalendar() {
  // Makes any background result still on its way stale, so it can't replace this month. The
  // computation below runs on the calling thread and waits while the engine is busy.
  startComputation();
  applyMonth(computeMoonCalendarMonth(*engine_, year(), month(), gregorian()));
}

void MoonCalendarDetailedView::applyMonth(const MoonCalendarMonth& shown) {
  for (int k = 0; k < kCalendarCells; ++k) phaseIcon(k).setPhase(shown.phases[k]);
  fillDays(shown.days, shown.year, shown.month);
}

// --- section ---------------------------------------------------------------------------

MoonPhaseDetailedView::MoonPhaseDetailedView()
    : header_(std::make_shared<DetailedViewSectionHeader>()), calendar_(std::make_shared<MoonCalendarDetailedView>()) {
  header_->setLegend(localized("Phase Calendar"));
  header_->setHeaderHasPlusButton(false);
  header_->setSection(this);
  addElement(header_);
  addElement(calendar_);
}

void MoonPhaseDetailedView::refreshCalendar() {
  // Year, month, calendar and engine are copied here so that the background work never touches the
  // views. The shared engine pointer keeps the engine alive even if the section goes away
  // meanwhile.
  const unsigned generation = calendar_->startComputation();
  const int year = calendar_->year(), month = calendar_->month();
  std::shared_ptr<MoonCalendarEngine> engine = calendar_->engine();
  const Calendar calendar = calendar_->gregorian();
  std::weak_ptr<ui::View> weakSelf = weak_from_this();
  ++pending_;
  Dispatch::backgroundThenMain(
      [engine, year, month, calendar] { return computeMoonCalendarMonth(*engine, year, month, calendar); },
      [weakSelf, generation](MoonCalendarMonth shown) {
        auto self = std::static_pointer_cast<MoonPhaseDetailedView>(weakSelf.lock());
        if (!self) return;
        // Counted down before the generation test, so a dropped result also ends its computation:
        // after two quick refreshes the first result takes pending_ from 2 to 1 and is discarded,
        // the second is shown.
        --self->pending_;
        // A month button or a later refresh has shown or will show a newer month.
        if (generation != self->calendar_->generation()) return;
        self->calendar_->applyMonth(shown);
        self->setNeedsLayout();
        if (self->detailedViewElementHolder())
          self->detailedViewElementHolder()->detailedViewElementRequestsLayout(*self);
      });
}

}  // namespace velmora
