// The full-screen night graph's legend and twilight bands against the Sun they stand for,
// and the night's curves where the clock changes. The Sun's set and each dusk belong to the
// evening that opens the night (noon to noon) holding the map time, each dawn and the
// Sun's rise to the morning that closes it: each legend time must read the place's clock
// at the instant the Sun crosses that altitude (found here by bisection on the same
// computer's altitudes), and each band must start or end at that clock hour. Paris on an
// ordinary March night and on both nights its clock changes, a night on the equator, and
// Tromsø's midnight sun and polar night, at map times before and after midnight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "DetailViewsTestSupport.h"
#include "catalogues/RiseSetComputer.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "detailviews/VisibilityFullScreenGraph.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Label.h"
#include "services/TimeManager.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

constexpr double kTwilightDeg = std::numbers::pi / 180;

// A place on its own clock: the device's zone, the place and the map time the computers read.
class PlaceAtMapTime {
 public:
  PlaceAtMapTime(ObserverPlace place, const TimeZone& zone, Date date) {
    TimeZone::setDeviceZone(zone);
    SolarSystemEnvironment sky;
    sky.mapDate = [] { return TimeManager::sharedManager().date(); };
    sky.presentPlace = [place] { return place; };
    sky.presentZoneSecondsFromGMT = [zone](Date d) { return zone.secondsFromGMT(d); };
    SolarSystemComputer::setEnvironment(sky);
    TimeManager::sharedManager().setDate(date);
    refresh();
  }
  ~PlaceAtMapTime() {
    TimeManager::sharedManager().setAsRealTime();
    SolarSystemComputer::setEnvironment({});
    refresh();
    TimeZone::setDeviceZone(std::nullopt);
  }
  PlaceAtMapTime(const PlaceAtMapTime&) = delete;
  PlaceAtMapTime& operator=(const PlaceAtMapTime&) = delete;

 private:
  static void refresh() {
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
    SolarSystemCatalog::sharedCatalog().refreshEphemeris();
  }
};

// The Sun's crossings of `altitude` (radians) from `from` to `to`: downward (set, dusk) or
// upward (rise, dawn), each to a second, from the shared computer's altitudes.
std::vector<Date> sunCrossings(Date from, Date to, double altitude, bool downward) {
  RiseSetComputer& computer = RiseSetComputer::sharedComputer();
  std::vector<Date> dates;
  for (Date d = from; d <= to; d += 600) dates.push_back(d);
  const std::vector<double> alts = computer.altitudesOfBodyAt(0, dates);
  std::vector<Date> found;
  if (alts.size() != dates.size()) return found;
  const auto crosses = [&](double a, double b) {
    return downward ? a >= altitude && b < altitude : a < altitude && b >= altitude;
  };
  for (std::size_t k = 1; k < dates.size(); ++k) {
    if (!crosses(alts[k - 1], alts[k])) continue;
    Date lo = dates[k - 1], hi = dates[k];
    while (hi - lo > 1) {
      const Date mid = (lo + hi) / 2;
      const double a = computer.altitudesOfBodyAt(0, {mid}).at(0);
      ((downward ? a >= altitude : a < altitude) ? lo : hi) = mid;
    }
    found.push_back((lo + hi) / 2);
  }
  return found;
}

// "HH:MM - HH:MM" of the legend's line `name`, as minutes of the day; none without the line.
std::optional<std::pair<int, int>> legendLine(const std::string& legend, const std::string& name) {
  const std::size_t at = legend.find(name + ": ");
  if (at == std::string::npos) return std::nullopt;
  int h0 = 0, m0 = 0, h1 = 0, m1 = 0;
  if (std::sscanf(legend.c_str() + at + name.size() + 2, "%d:%d - %d:%d", &h0, &m0, &h1, &m1) != 4) return std::nullopt;
  return std::pair<int, int>{h0 * 60 + m0, h1 * 60 + m1};
}

int minutesApart(int a, int b) {
  const int d = std::abs(a - b) % 1440;
  return std::min(d, 1440 - d);
}

struct TwilightCase {
  const char* name;
  ObserverPlace place;
  const char* zone;
  int year, month, day, hour;  // the map time on the place's clock
  int firstDay;                // the day whose noon opens the night that holds the map time
};

constexpr ObserverPlace kParisPlace{2.35, 48.85};
constexpr ObserverPlace kQuito{-78.5, 0.0};
constexpr ObserverPlace kTromsoPlace{18.96, 69.65};

TEST(NightGraphTwilights, LegendAndBandsGiveTheNightsOwnEveningAndMorning) {
  const TwilightCase cases[] = {
      {"Paris in March, before midnight", kParisPlace, "Europe/Paris", 2026, 3, 19, 21, 19},
      {"Paris in March, after midnight", kParisPlace, "Europe/Paris", 2026, 3, 20, 3, 19},
      // The clock goes back from 03:00 to 02:00 on 25 October: the evening in summer time,
      // the morning in winter time.
      {"Paris, the clock goes back, evening", kParisPlace, "Europe/Paris", 2026, 10, 24, 21, 24},
      {"Paris, the clock went back, 03:00", kParisPlace, "Europe/Paris", 2026, 10, 25, 3, 24},
      // It goes forward from 02:00 to 03:00 on 29 March.
      {"Paris, the clock goes forward, evening", kParisPlace, "Europe/Paris", 2026, 3, 28, 22, 28},
      {"Paris, the clock went forward, morning", kParisPlace, "Europe/Paris", 2026, 3, 29, 5, 28},
      {"equator, before midnight", kQuito, "America/Guayaquil", 2026, 9, 10, 20, 10},
      {"equator, after midnight", kQuito, "America/Guayaquil", 2026, 9, 11, 4, 10},
      {"Tromsø, midnight sun", kTromsoPlace, "Europe/Oslo", 2026, 6, 21, 23, 21},
      {"Tromsø, midnight sun after midnight", kTromsoPlace, "Europe/Oslo", 2026, 6, 22, 2, 21},
      {"Tromsø, polar night", kTromsoPlace, "Europe/Oslo", 2026, 12, 15, 22, 15},
      {"Tromsø, polar night after midnight", kTromsoPlace, "Europe/Oslo", 2026, 12, 16, 3, 15},
  };
  const struct {
    const char* name;
    double altitude;  // degrees: the Sun's centre when its upper limb is on the horizon, then the twilights
    double alpha;     // the band between this altitude and the next one down
  } pairs[] = {{"Sun", -50.0 / 60.0, 0.4}, {"Civil", -6, 0.3}, {"Nautical", -12, 0.2}, {"Astronomical", -18, 0.1}};

  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  for (const TwilightCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
    const TimeZone zone = *TimeZone::named(c.zone);
    const Calendar calendar(zone);
    const auto local = [&](int day, int hour) {
      return calendar.date(DateComponents{c.year, c.month, day, hour, 0, 0, 0, 0});
    };
    PlaceAtMapTime site(c.place, zone, local(c.day, c.hour));
    const Date opening = local(c.firstDay, 12), closing = local(c.firstDay + 1, 12);

    auto page = std::make_shared<PlanetDetailedView>();
    page->setObjectIndex(0);
    page->view();
    ASSERT_TRUE(page->visibilityGraph());
    auto full = std::dynamic_pointer_cast<VisibilityFullScreenGraph>(page->visibilityGraph()->fullScreenContent());
    ASSERT_TRUE(full);
    full->view();
    const VisibilityDetailedViewGraph& graph = *full->graph();
    ASSERT_TRUE(graph.legendLabel() && graph.legendLabel()->attributedText());
    const std::string legend = graph.legendLabel()->attributedText()->string();
    const std::vector<VisibilityDetailedViewGraph::Band> bands = graph.twilightBands();
    const double w = graph.curveRect().size.width, tolerance = 1.5 + w / 24 / 60;  // a pixel and a minute
    bool anyPair = false;
    for (const auto& p : pairs) {
      SCOPED_TRACE(p.name);
      const std::vector<Date> sets = sunCrossings(opening, closing, p.altitude * kTwilightDeg, true);
      const std::vector<Date> rises = sunCrossings(opening, closing, p.altitude * kTwilightDeg, false);
      ASSERT_LE(sets.size(), 1u);
      ASSERT_LE(rises.size(), 1u);
      const std::optional<std::pair<int, int>> line = legendLine(legend, p.name);
      if (sets.empty() || rises.empty()) {
        EXPECT_FALSE(line) << "the Sun never crosses this altitude that night; legend:\n" << legend;
        const double midnight =
            RiseSetComputer::sharedComputer().altitudesOfBodyAt(0, {local(c.firstDay + 1, 0)}).at(0);
        bool opens = false, closes = false, any = false;
        for (const auto& band : bands) {
          if (band.alpha != p.alpha) continue;
          any = true;
          opens = opens || band.rect.origin.x == 0;
          closes = closes || band.rect.maxX() == w;
        }
        if (midnight > p.altitude * kTwilightDeg) {
          EXPECT_FALSE(any) << "no band below an altitude the Sun stays above";
        } else {
          // Below it all night: the band under it runs from edge to edge of the night.
          EXPECT_TRUE(opens && closes) << "the band under an altitude the Sun stays below, alpha " << p.alpha;
        }
        continue;
      }
      anyPair = true;
      // Written on the place's clock at each instant.
      const DateComponents set = calendar.components(sets[0]), rise = calendar.components(rises[0]);
      ASSERT_TRUE(line) << "legend:\n" << legend;
      EXPECT_LE(minutesApart(line->first, set.hour * 60 + set.minute), 1)
          << "evening " << set.hour << ":" << set.minute << ", legend:\n"
          << legend;
      EXPECT_LE(minutesApart(line->second, rise.hour * 60 + rise.minute), 1)
          << "morning " << rise.hour << ":" << rise.minute << ", legend:\n"
          << legend;
      // The band below this altitude opens at the evening's clock hour and closes at the morning's.
      const double xSet = graph.xForHour(set.hour - 24 + set.minute / 60.0 + set.second / 3600.0);
      const double xRise = graph.xForHour(rise.hour + rise.minute / 60.0 + rise.second / 3600.0);
      bool opens = false, closes = false;
      for (const auto& band : bands) {
        if (band.alpha != p.alpha) continue;
        opens = opens || std::fabs(band.rect.origin.x - xSet) <= tolerance;
        closes = closes || std::fabs(band.rect.maxX() - xRise) <= tolerance;
      }
      EXPECT_TRUE(opens) << "no band of alpha " << p.alpha << " opens at x " << xSet;
      EXPECT_TRUE(closes) << "no band of alpha " << p.alpha << " closes at x " << xRise;
    }
    // The day's band exists only where the Sun sets; without any crossing, one band of day.
    const bool sunSets = legendLine(legend, "Sun").has_value();
    bool day = false;
    for (const auto& band : bands) day = day || band.alpha == 0.5;
    EXPECT_EQ(day, sunSets || !anyPair);
    if (!anyPair) {
      ASSERT_EQ(bands.size(), 1u);
      EXPECT_EQ(bands[0].rect.origin.x, 0);
      EXPECT_EQ(bands[0].rect.maxX(), w);
    }
    // The bands tile the width in order.
    double x = 0;
    for (const auto& band : bands) {
      EXPECT_GE(band.rect.origin.x, x);
      x = band.rect.maxX();
    }
    EXPECT_LE(x, w);
  }
}

// On the nights the clock changes, the hour it reads twice (25 October) or skips (29
// March) is drawn the same whatever side of the change the map time lies: the Sun's and
// the Moon's paths and the Moon's dots do not depend on the map time within one night.
TEST(NightGraphTwilights, TheHourTheClockChangesIsDrawnTheSameFromEitherSide) {
  const struct {
    const char* name;
    int month;
    int mapTimes[3][2];  // day, hour on the Paris clock
  } nights[] = {
      {"the clock goes back", 10, {{24, 21}, {25, 3}, {25, 5}}},
      {"the clock goes forward", 3, {{28, 22}, {29, 1}, {29, 5}}},
  };
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  const TimeZone paris = *TimeZone::named("Europe/Paris");
  for (const auto& night : nights) {
    SCOPED_TRACE(night.name);
    struct Drawn {
      std::vector<ui::Point> sun, moon;
      std::vector<std::pair<double, double>> dots;  // hour from midnight, y
    };
    std::vector<Drawn> drawn;
    for (const auto& [day, hour] : night.mapTimes) {
      ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
      PlaceAtMapTime site(kParisPlace, paris,
                          Calendar(paris).date(DateComponents{2026, night.month, day, hour, 0, 0, 0, 0}));
      auto page = std::make_shared<PlanetDetailedView>();
      page->setObjectIndex(2);
      page->view();
      ASSERT_TRUE(page->visibilityGraph());
      auto full = std::dynamic_pointer_cast<VisibilityFullScreenGraph>(page->visibilityGraph()->fullScreenContent());
      ASSERT_TRUE(full);
      full->view();
      const VisibilityDetailedViewGraph& graph = *full->graph();
      Drawn d{graph.sunPath(), graph.moonPath(), {}};
      for (const auto& dot : graph.dotPositions())
        if (dot) d.dots.push_back({std::round(graph.hourForX(dot->x - graph.curveRect().origin.x)), dot->y});
      drawn.push_back(std::move(d));
    }
    // The same instants give the same places (to the ephemeris' rounding, far below a pixel).
    constexpr double kSamePlace = 0.01;
    for (std::size_t i = 1; i < drawn.size(); ++i) {
      SCOPED_TRACE("map time " + std::to_string(i) + " against map time 0");
      ASSERT_EQ(drawn[i].sun.size(), drawn[0].sun.size());
      ASSERT_EQ(drawn[i].moon.size(), drawn[0].moon.size());
      for (std::size_t k = 0; k < drawn[0].moon.size(); ++k) {
        EXPECT_NEAR(drawn[i].sun[k].y, drawn[0].sun[k].y, kSamePlace) << "Sun's path at " << int(k) - 13 << " h";
        EXPECT_NEAR(drawn[i].moon[k].y, drawn[0].moon[k].y, kSamePlace) << "Moon's path at " << int(k) - 13 << " h";
      }
      for (const auto& [hour, y] : drawn[i].dots)
        for (const auto& [hour0, y0] : drawn[0].dots)
          if (hour == hour0) EXPECT_NEAR(y, y0, kSamePlace) << "Moon's dot at " << hour << " h";
    }
  }
}

// The Moon's path runs through the Moon's own dots on a tablet and on a phone held either
// way: the path is laid along the curve's width, which on a phone held upright is narrower
// than the view.
TEST(NightGraphTwilights, TheMoonsPathRunsThroughItsDotsOnEveryScreen) {
  const struct {
    const char* name;
    ui::UserInterfaceIdiom idiom;
    ui::InterfaceOrientation orientation;
  } screens[] = {
      {"tablet, landscape", ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight},
      {"phone, portrait", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait},
      {"phone, landscape", ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeRight},
  };
  const TimeZone paris = *TimeZone::named("Europe/Paris");
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    DetailEnvironment env(screen.idiom);
    ui::Screen::main().configure(screen.idiom, screen.orientation, 1);
    PlaceAtMapTime site(kParisPlace, paris, Calendar(paris).date(DateComponents{2026, 12, 13, 23, 0, 0, 0, 0}));
    auto page = std::make_shared<PlanetDetailedView>();
    page->setObjectIndex(2);
    page->view();
    ASSERT_TRUE(page->visibilityGraph());
    auto full = std::dynamic_pointer_cast<VisibilityFullScreenGraph>(page->visibilityGraph()->fullScreenContent());
    ASSERT_TRUE(full);
    full->view();
    const VisibilityDetailedViewGraph& graph = *full->graph();
    const ui::Rect curve = graph.curveRect();
    ASSERT_GT(curve.size.width, 0);
    const std::vector<ui::Point>& path = graph.moonPath();
    ASSERT_EQ(path.size(), 27u);
    int checked = 0;
    for (const auto& dot : graph.dotPositions()) {
      if (!dot) continue;
      const double hour = std::round(graph.hourForX(dot->x - curve.origin.x));
      const ui::Point on = path[static_cast<std::size_t>(hour + 13)];
      // Dots stand on whole pixels.
      EXPECT_NEAR(on.x, dot->x - curve.origin.x, 0.51) << "the path's point at " << hour << " h";
      EXPECT_NEAR(on.y, dot->y - curve.origin.y, 0.01) << "the path's point at " << hour << " h";
      ++checked;
    }
    EXPECT_EQ(checked, 24);
  }
}

}  // namespace
}  // namespace velmora
