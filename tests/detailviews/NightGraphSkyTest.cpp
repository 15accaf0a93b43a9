// The night graph against the sky it stands for. On the pages of the Moon, a planet and a
// star at Paris, each hourly dot, the full-screen cursor's dials (at the map time and
// dragged to other hours) and the Moon's path are checked against the object's altitude
// and azimuth at the instant the Paris clock reads that hour in the night (noon to noon)
// that holds the map time, as the pages compute places. Map times after noon, before
// midnight and after midnight, and on the nights the clock goes back and forward.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../catalogues/CatalogTestSupport.h"
#include "DetailViewsTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "detailviews/GraphDials.h"
#include "detailviews/SkyObjectDetailedViews.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "detailviews/VisibilityFullScreenGraph.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "projection/SkyProjection.h"
#include "services/TimeManager.h"
#include "support/Fingers.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

constexpr double kSkyDeg = std::numbers::pi / 180;
constexpr int kStar = -1;

struct SkyPlace {
  double alt, az;  // radians, azimuth from north through east
};

TimeZone parisZone() { return *TimeZone::named("Europe/Paris"); }

// Paris on its own clock: the device's zone, the place and the map time the computers read.
class ParisAtMapTime {
 public:
  explicit ParisAtMapTime(Date date) {
    TimeZone::setDeviceZone(parisZone());
    SolarSystemEnvironment sky;
    sky.mapDate = [] { return TimeManager::sharedManager().date(); };
    sky.presentPlace = [] { return testing::kParis; };
    sky.presentZoneSecondsFromGMT = [](Date d) { return parisZone().secondsFromGMT(d); };
    SolarSystemComputer::setEnvironment(sky);
    TimeManager::sharedManager().setDate(date);
    refresh();
  }
  ~ParisAtMapTime() {
    TimeManager::sharedManager().setAsRealTime();
    SolarSystemComputer::setEnvironment({});
    refresh();
    TimeZone::setDeviceZone(std::nullopt);
  }

 private:
  static void refresh() {
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
    SolarSystemCatalog::sharedCatalog().refreshEphemeris();
  }
};

Date parisDate(int year, int month, int day, int hour) {
  return Calendar(parisZone()).date(DateComponents{year, month, day, hour, 0, 0, 0, 0});
}

// The place of a body (bodyIndex), or of the J2000 position (ra, de) for kStar, at `date`
// as the pages compute it: the solar-system catalogue's attitude computer at that instant
// and, for a position, the catalogue's place on a sky projection of that computer. The
// computer is left at `date`: the fixture computes it again at the map time.
SkyPlace pagePlaceAt(Date date, int body, double ra, double de) {
  SolarSystemComputer& computer = SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
  const double jd = SolarSystemComputer::julianDate(date);
  computer.computeFromJDStart(jd, jd, false);
  if (body != kStar) return {computer.altOfBody(body)[0], computer.azOfBody(body)[0]};
  SkyProjection projection;
  projection.setAttitudeMatrices(computer.earthLocalToAltAzimutalMat()[0], computer.earthHeliocentricToLocalMat()[0]);
  projection.updateTransforms();
  const AltAz place = CatalogPlace(&projection, &computer).altAzOfJ2000(ra, de);
  return {place.alt, place.az};
}

// The instants at which the Paris clock reads `hour` (whole hours from the midnight of the
// night that begins on `firstDay`, -13..13): none for the hour the clock skips in spring,
// two for the one it reads twice in autumn.
std::vector<Date> clockInstants(int year, int month, int firstDay, int hour) {
  const Calendar calendar(parisZone());
  const int clock = hour < 0 ? hour + 24 : hour;
  const Date guess = parisDate(year, month, hour < 0 ? firstDay : firstDay + 1, clock);
  std::vector<Date> instants;
  for (double shift : {-3600.0, 0.0, 3600.0}) {
    const DateComponents c = calendar.components(guess + shift);
    if (c.hour == clock && c.minute == 0) instants.push_back(guess + shift);
  }
  return instants;
}

double degreesApart(double a, double b) { return std::fabs(std::remainder(a - b, 2 * std::numbers::pi)) / kSkyDeg; }

double altitudeOfY(const VisibilityDetailedViewGraph& graph, double y) {
  const double y0 = graph.yForAltitude(0), y90 = graph.yForAltitude(std::numbers::pi / 2);
  return (y - y0) / (y90 - y0) * std::numbers::pi / 2;
}

// What the graphs show, read off the page's own graph and its full-screen graph.
struct GraphReading {
  std::vector<std::pair<int, double>> dots;  // whole hours from midnight, altitude (radians)
  SkyPlace cursorAtMapTime{};
  std::vector<std::pair<int, SkyPlace>> dragged;  // the cursor dragged to whole hours
  std::vector<std::pair<int, double>> moonPath;   // hours from midnight, altitude
  std::optional<std::pair<int, int>> moonSet;     // the legend's Moon line: its set, hour and minute
};

GraphReading readGraphs(const ObjectDetailedView& page, int mapHour) {
  GraphReading r;
  const std::shared_ptr<VisibilityDetailedViewGraph> small = page.visibilityGraph();
  if (!small) {
    ADD_FAILURE() << "no night graph";
    return r;
  }
  for (const auto& dot : small->dotPositions()) {
    if (!dot) continue;
    const double hour = small->hourForX(dot->x - small->curveRect().origin.x);
    EXPECT_NEAR(hour, std::round(hour), 0.1) << "a map time on the hour puts the dots on whole hours";
    r.dots.push_back({static_cast<int>(std::lround(hour)), altitudeOfY(*small, dot->y - small->curveRect().origin.y)});
  }
  auto full = std::dynamic_pointer_cast<VisibilityFullScreenGraph>(small->fullScreenContent());
  if (!full) {
    ADD_FAILURE() << "no full-screen graph";
    return r;
  }
  full->view();
  VisibilityDetailedViewGraph& graph = *full->graph();
  EXPECT_TRUE(graph.hasTarget());
  r.cursorAtMapTime = {graph.altitudeDial()->altitudeAngle(), graph.azimuthDial()->azimuthAngle()};
  // The device turned (a new frame, laid out anew) keeps the cursor at its hour: its
  // mark and its text stand where its dials read, at the map time.
  const ui::Rect frame = graph.frame();
  for (auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeRight}) {
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, orientation, 1);
    const bool portrait = orientation == ui::InterfaceOrientation::Portrait;
    graph.setFrame({frame.origin.x, frame.origin.y, portrait ? frame.size.height : frame.size.width,
                    portrait ? frame.size.width : frame.size.height});
    SCOPED_TRACE(portrait ? "turned to portrait" : "turned back");
    EXPECT_NEAR(graph.hourForX(graph.target().x - graph.curveRect().origin.x), mapHour, 0.02) << "the cursor's mark";
    EXPECT_EQ(graph.cursorText(), std::to_string((mapHour + 24) % 24) + "h0m");
    EXPECT_NEAR(graph.altitudeDial()->altitudeAngle(), r.cursorAtMapTime.alt, 1e-6);
  }
  const ui::Rect curve = graph.curveRect();
  velmora::testing::Fingers finger(graph);
  double t = 0;
  // Whole hours around the map time, and both edges: the opening noon, which no sample
  // stands on, and the closing one.
  for (int hour : {mapHour - 5, mapHour - 1, mapHour + 4, -12, 12}) {
    if (hour < -12 || hour > 12) continue;  // off this night
    finger.begin({{curve.origin.x + graph.xForHour(mapHour), curve.origin.y + 100}}, t);
    // The right edge itself lies outside the curve: a touch a hair inside it.
    const double x = std::min(graph.xForHour(hour), curve.size.width - 1e-6);
    finger.move({curve.origin.x + x, curve.origin.y + 100}, t + 0.1);
    finger.end({0}, t + 0.2);
    t += 0.3;
    r.dragged.push_back({hour, {graph.altitudeDial()->altitudeAngle(), graph.azimuthDial()->azimuthAngle()}});
  }
  if (graph.legendLabel() && graph.legendLabel()->attributedText()) {
    const std::string legend = graph.legendLabel()->attributedText()->string();
    const std::size_t line = legend.find("Moon: ");
    int hour = 0, minute = 0;
    if (line != std::string::npos && std::sscanf(legend.c_str() + line, "Moon: %d:%d", &hour, &minute) == 2)
      r.moonSet = {hour, minute};
  }
  const std::vector<ui::Point>& path = graph.moonPath();
  EXPECT_EQ(path.size(), 27u);
  for (std::size_t k = 0; k < path.size(); ++k)
    r.moonPath.push_back({static_cast<int>(k) - 13, altitudeOfY(graph, path[k].y)});
  return r;
}

struct NightCase {
  const char* name;
  int body;              // bodyIndex, or kStar
  int year, month, day;  // the map time on the Paris clock, on the hour
  int hour;
  int firstDay;  // the day whose noon opens the night that holds the map time
};

// The graph's samples and the pages' places come from the same ephemeris at the same
// instants; they differ by the star's annual aberration (up to 20″), which the page's
// catalogue place leaves out, and by rounding. A day's error is 5° to 8° for the Moon and
// up to a degree (a sidereal day's turn) for a planet or a star.
constexpr double kToleranceDeg = 0.02;

TEST(NightGraphSky, DotsDialsAndMoonPathGiveTheObjectAtTheirHourOfTheNight) {
  const NightCase cases[] = {
      {"Moon after noon", 2, 2026, 12, 13, 18, 13},
      {"Moon before midnight", 2, 2026, 12, 13, 23, 13},
      {"Moon after midnight", 2, 2026, 12, 14, 3, 13},
      {"Jupiter after noon", 6, 2026, 12, 13, 18, 13},
      {"Jupiter before midnight", 6, 2026, 12, 13, 23, 13},
      {"Jupiter after midnight", 6, 2026, 12, 14, 3, 13},
      {"Betelgeuse after noon", kStar, 2026, 12, 13, 18, 13},
      {"Betelgeuse before midnight", kStar, 2026, 12, 13, 23, 13},
      {"Betelgeuse after midnight", kStar, 2026, 12, 14, 3, 13},
      // The clock goes back from 03:00 to 02:00 on 25 October: a night of 25 hours.
      {"Moon, autumn change ahead", 2, 2026, 10, 24, 23, 24},
      {"Moon, autumn change behind", 2, 2026, 10, 25, 5, 24},
      // It goes forward from 02:00 to 03:00 on 29 March: a night of 23 hours.
      {"Moon, spring change ahead", 2, 2026, 3, 28, 23, 28},
      {"Moon, spring change behind", 2, 2026, 3, 29, 5, 28},
  };
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeRight, 1);
  std::optional<std::uint32_t> betelgeuse;
  for (std::uint32_t i = 0; i < 400 && !betelgeuse; ++i)
    if (StarsCatalog::sharedCatalog().starForIndex(i)["name"].toString() == "Betelgeuse") betelgeuse = i;
  ASSERT_TRUE(betelgeuse);

  for (const NightCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Date mapTime = parisDate(c.year, c.month, c.day, c.hour);
    ParisAtMapTime paris(mapTime);
    std::shared_ptr<ObjectDetailedView> page;
    if (c.body == kStar) {
      auto star = std::make_shared<StarDetailedView>();
      star->setObjectIndex(*betelgeuse);
      page = star;
    } else {
      auto body = std::make_shared<PlanetDetailedView>();
      body->setObjectIndex(static_cast<std::uint32_t>(c.body));
      page = body;
    }
    page->view();
    const Value object = page->object();
    const double ra = object["rightAscension"].toDouble(), de = object["declination"].toDouble();
    const SkyPlace shown{object["altitude"].toDouble(), object["azimuth"].toDouble()};
    const int mapHour = c.hour > 12 ? c.hour - 24 : c.hour;
    const GraphReading graph = readGraphs(*page, mapHour);
    if (c.body == kStar) page->cancelPendingInternetAccesses();

    // The object at the instants the clock reads a whole hour of the night.
    const auto expectAt = [&](int hour, std::optional<double> alt, std::optional<double> az, const char* what) {
      const std::vector<Date> instants = clockInstants(c.year, c.month, c.firstDay, hour);
      if (instants.empty()) return false;  // the hour the clock skips
      double altError = 1e9, azError = 1e9;
      for (Date instant : instants) {
        const SkyPlace sky = pagePlaceAt(instant, c.body, ra, de);
        altError = std::min(altError, alt ? std::fabs(*alt - sky.alt) / kSkyDeg : 0);
        azError = std::min(azError, az ? degreesApart(*az, sky.az) : 0);
      }
      EXPECT_LT(altError, kToleranceDeg) << what << " altitude at " << hour << " h from midnight";
      EXPECT_LT(azError, kToleranceDeg) << what << " azimuth at " << hour << " h from midnight";
      return true;
    };
    ASSERT_EQ(graph.dots.size(), 24u);
    int skipped = 0;
    std::vector<int> hours;
    for (const auto& [hour, alt] : graph.dots) {
      hours.push_back(hour);
      if (!expectAt(hour, alt, std::nullopt, "dot")) ++skipped;
    }
    std::sort(hours.begin(), hours.end());
    EXPECT_EQ(std::unique(hours.begin(), hours.end()), hours.end()) << "one dot an hour";
    EXPECT_LE(skipped, 1);
    expectAt(mapHour, graph.cursorAtMapTime.alt, graph.cursorAtMapTime.az, "cursor at the map time");
    for (const auto& [hour, place] : graph.dragged) expectAt(hour, place.alt, place.az, "dragged cursor");
    ASSERT_EQ(graph.moonPath.size(), 27u);
    if (c.body == 2)
      for (const auto& [hour, alt] : graph.moonPath) expectAt(hour, alt, std::nullopt, "Moon's path");

    // At the map time the dials read what the page says.
    if (c.body != kStar) {
      EXPECT_NEAR(graph.cursorAtMapTime.alt / kSkyDeg, shown.alt / kSkyDeg, kToleranceDeg);
      EXPECT_LT(degreesApart(graph.cursorAtMapTime.az, shown.az), kToleranceDeg);
    }
    // The legend's Moon line gives the set the path shows: on 13 December the Moon sets in
    // the evening that opens the night, at the upper limb with refraction (its centre at
    // -0.8°; the minute shown moves it by up to 0.2°). After midnight, not the next
    // evening's set.
    if (c.body == 2 && c.month == 12) {
      ASSERT_TRUE(graph.moonSet);
      const auto [hour, minute] = *graph.moonSet;
      const Date set = parisDate(c.year, c.month, hour > 12 ? c.firstDay : c.firstDay + 1, hour) + minute * 60.0;
      EXPECT_NEAR(pagePlaceAt(set, 2, 0, 0).alt / kSkyDeg, -0.8, 0.3) << "legend's Moon set " << hour << ":" << minute;
    }
    // From an independent library: the Moon's altitude at Paris on the afternoon of 13
    // December 2026, 13:00 to 18:00, degrees (to half a degree: its refraction and
    // rounding are not ours).
    if (c.body == 2 && c.month == 12 && c.day == 13 && c.hour == 18) {
      const double reference[] = {9.2, 15.4, 19.8, 21.9, 21.6, 18.8};
      for (const auto& [hour, alt] : graph.dots)
        if (hour >= -11 && hour <= -6) EXPECT_NEAR(alt / kSkyDeg, reference[hour + 11], 0.5) << hour + 24 << " h";
    }
  }
}

}  // namespace
}  // namespace velmora
