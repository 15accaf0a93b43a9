#pragma once
// The Moon's "Phase Calendar": a month grid whose squares show the Moon's phase on each
// day at 12:00, with buttons to the months before and after.
//
// Contents
//   MoonPhaseIcon               one of 24 phase tiles, tinted; moonPhaseTile: -pi .. pi cut
//                               into 24 tiles (tile 0 also takes the lowest half step,
//                               New Moon at 0 is tile 11, Full Moon at -pi tile 23; a
//                               positive, waxing phase gets a tile lit on the right)
//   MoonCalendarEngine          one ephemeris engine of 42 daily steps with the Moon
//                               active, used by one computation at a time (its mutex)
//   MoonCalendarMonth           the grid's days and their phases, computed as plain values
//   MoonCalendarDetailedView    setObject shows the current month; refreshCalendar computes
//                               and shows the shown month at once; the month buttons too;
//                               applyMonth shows a computed month (main thread)
//   MoonPhaseDetailedView       the section: header and calendar; refreshCalendar computes on
//                               the background queue and shows the result on the main queue,
//                               unless a newer computation or a month button came since
// Views are touched on the main thread only.
#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "detailviews/CalendarGridView.h"
#include "ephemeris/SolarSystemComputer.h"
#include "menus/ColoredImageView.h"

namespace velmora {

class DetailedViewSectionHeader;

int moonPhaseTile(float phase);

class MoonPhaseIcon : public ColoredImageView {
 public:
  MoonPhaseIcon();
  void setPhase(float phase);
  int tile() const { return tile_; }
  static std::string moonPhaseImageName(float phase);

 private:
  int tile_ = -1;
};

struct MoonCalendarEngine {
  MoonCalendarEngine();
  std::mutex mutex;
  SolarSystemComputer computer;
};

struct MoonCalendarMonth {
  int year = 0, month = 0;
  std::array<CalendarDay, kCalendarCells> days;
  std::array<float, kCalendarCells> phases{};
};

// Any thread: locks the engine while it computes.
MoonCalendarMonth computeMoonCalendarMonth(MoonCalendarEngine& engine, int year, int month, const Calendar& calendar);

class MoonCalendarDetailedView : public CalendarGridView {
 public:
  MoonCalendarDetailedView();
  void setObject(const Value& object) override;
  void refreshCalendar();
  void applyMonth(const MoonCalendarMonth& month);

  const std::shared_ptr<MoonCalendarEngine>& engine() const { return engine_; }
  MoonPhaseIcon& phaseIcon(int k) const;
  // Bumped by every computation started; a result of an older one is not shown.
  unsigned generation() const { return generation_; }
  unsigned startComputation() { return ++generation_; }

 protected:
  void monthDidChange() override { refreshCalendar(); }

 private:
  std::shared_ptr<MoonCalendarEngine> engine_;
  unsigned generation_ = 0;
};

class MoonPhaseDetailedView : public DetailedViewElement {
 public:
  MoonPhaseDetailedView();
  explicit MoonPhaseDetailedView(const Value& moon) : MoonPhaseDetailedView() { setObject(moon); }
  void refreshCalendar();
  bool isComputing() const { return pending_ > 0; }

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  MoonCalendarDetailedView& moonCalendarDetailedView() const { return *calendar_; }

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<MoonCalendarDetailedView> calendar_;
  int pending_ = 0;
};

}  // namespace velmora
