// The planet close-ups and their section: moons behind the planet painted first, the dot
// sizes, selection and scale of Saturn's moons, the date arrows on the manual clock, the
// moons' sides against the solar-system computer, right ascension across 0 h, and one
// computation at a time on the section's computer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DetailViewsTestSupport.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/PlanetCloseupDisplay.h"
#include "detailviews/PlanetsSatelittesDateArrows.h"
#include "detailviews/PlanetsSatellitesDetailedViewGraph.h"
#include "detailviews/PlanetsSatellitesGraph.h"
#include "detailviews/PlanetsSatellitesIdentifiersDetailedView.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

constexpr double kCloseupDeg = std::numbers::pi / 180;
// 2026-12-09 00:00 UTC, seconds since 2001.
constexpr Date kCloseupDate = 818467200.0;

Value closeupPlanet(int index) {
  return Value(Value::Dictionary{{"index", Value(int64_t{index})}, {"kind", Value("P")}});
}

// A one-step computer holding the planet, the Earth and the moons, computed at `date`.
std::unique_ptr<SolarSystemComputer> closeupComputer(int planet, Date date) {
  auto c = std::make_unique<SolarSystemComputer>(1);
  c->computesAll();
  c->setAllBodiesActive(false);
  c->setSolarSystemBody(1, true);
  c->setSatellitesOfPlanet(planet, true);
  const double jd = SolarSystemComputer::julianDate(date);
  c->computeFromJDStart(jd, jd, false);
  return c;
}

TEST(PlanetCloseup, MoonsBehindThePlanetArePaintedFirst) {
  DetailEnvironment env;
  for (int planet : {5, 6, 7, 8}) {
    auto closeup = makePlanetCloseupDisplay(planet);
    ASSERT_TRUE(closeup) << planet;
    auto computer = closeupComputer(planet, kCloseupDate);
    closeup->setFrame({0, 0, 320, 150});
    closeup->setPlanet(closeupPlanet(planet));
    closeup->setSolarSystemComputer(computer.get());
    closeup->refreshDisplay();
    const float planetDistance = computer->distanceToEarthOfBody(planet)[0];
    const auto order = closeup->drawingOrder();
    ASSERT_EQ(order.size(), static_cast<std::size_t>(closeup->numberOfSatellites() + 1)) << planet;
    bool planetSeen = false;
    for (const auto& item : order) {
      if (item.slot < 0) {
        planetSeen = true;
        continue;
      }
      const int body = closeup->satelliteIndex(item.slot);
      const bool behind = computer->distanceToEarthOfBody(body)[0] > planetDistance;
      EXPECT_EQ(behind, !planetSeen) << "planet " << planet << " moon " << body;
      EXPECT_GE(item.radius, 1);
      EXPECT_LE(item.radius, 3);
    }
    EXPECT_TRUE(planetSeen);
    EXPECT_TRUE(closeup->snapshot());
  }
  // No computer: nothing but the black field and the bottom band.
  auto empty = makePlanetCloseupDisplay(6);
  empty->setFrame({0, 0, 100, 50});
  empty->refreshDisplay();
  EXPECT_TRUE(empty->drawingOrder().empty());
  EXPECT_FALSE(makePlanetCloseupDisplay(3));
}

TEST(PlanetCloseup, DotRadiusIsKeptWithinOneToThreePoints) {
  DetailEnvironment env;
  JupiterCloseupDisplay jupiter;  // 64,000 points per radian, dots magnified 13 times
  struct Case {
    float apparentRadius;
    double radius;
  };
  for (Case c : {Case{1e-9f, 1}, Case{2e-6f, 2e-6 * 64000 * 13}, Case{1e-4f, 3}, Case{0, 1}, Case{NAN, 1}})
    EXPECT_NEAR(jupiter.dotRadius(c.apparentRadius), c.radius, 1e-3) << c.apparentRadius;
}

TEST(PlanetCloseup, SaturnSelectionAndScale) {
  DetailEnvironment env;
  SaturnCloseupDisplay saturn;
  const std::string titan = SolarSystemCatalog::sharedCatalog().planetNameForIndex(21);
  saturn.selectSatellite(21);
  EXPECT_EQ(saturn.selectedIndex(), 5);
  ASSERT_TRUE(saturn.selectedSatelliteName());
  EXPECT_EQ(*saturn.selectedSatelliteName(), titan);
  saturn.selectSatellite(21);  // twice: cleared
  EXPECT_EQ(saturn.selectedIndex(), -1);
  EXPECT_FALSE(saturn.selectedSatelliteName());
  EXPECT_EQ(saturn.pixelPerDegrees(), 200000);
  saturn.selectSatellite(23);  // Iapetus widens the field
  EXPECT_EQ(saturn.pixelPerDegrees(), 64000);
  EXPECT_EQ(saturn.satelliteMagnification(), 50);
  saturn.selectSatellite(23);  // deselected, the field stays wide
  EXPECT_EQ(saturn.selectedIndex(), -1);
  EXPECT_EQ(saturn.pixelPerDegrees(), 64000);
  saturn.selectSatellite(16);
  EXPECT_EQ(saturn.pixelPerDegrees(), 200000);
  EXPECT_EQ(saturn.satelliteMagnification(), 25);
  // Another planet's moon or no moon at all changes nothing.
  for (int stray : {12, 28, -1, 99}) {
    saturn.selectSatellite(stray);
    EXPECT_EQ(saturn.selectedIndex(), 0) << stray;
    EXPECT_EQ(saturn.pixelPerDegrees(), 200000) << stray;
  }
  // The picture follows the ring tilt of the catalogue.
  EXPECT_EQ(SaturnCloseupDisplay::presentSaturnImage().rfind("saturnOppositions_00", 0), 0u);
}

TEST(PlanetCloseup, SlotsAndBodiesOfTheFamily) {
  DetailEnvironment env;
  struct Case {
    int planet, first, count;
  };
  for (Case c : {Case{5, 10, 2}, Case{6, 12, 4}, Case{7, 16, 8}, Case{8, 24, 5}}) {
    auto closeup = makePlanetCloseupDisplay(c.planet);
    EXPECT_EQ(closeup->numberOfSatellites(), c.count);
    EXPECT_EQ(closeup->initials().size(), static_cast<std::size_t>(c.count));
    for (int slot = 0; slot < c.count; ++slot) {
      EXPECT_EQ(closeup->satelliteIndex(slot), c.first + slot) << c.planet;
      EXPECT_EQ(closeup->index(c.first + slot), slot) << c.planet;
      EXPECT_TRUE(closeup->hasMoon(c.first + slot));
    }
    EXPECT_EQ(closeup->satelliteIndex(c.count + 3), c.first + c.count - 1);
    EXPECT_FALSE(closeup->hasMoon(c.first + c.count));
  }
}

TEST(PlanetCloseup, RightAscensionAcrossZeroHoursLandsBesideThePlanet) {
  DetailEnvironment env;
  JupiterCloseupDisplay jupiter;
  jupiter.setFrame({0, 0, 320, 150});
  const double de = 20 * kCloseupDeg;
  jupiter.setCentralPosition(359.9 * kCloseupDeg, de);
  // A moon 0.15° of right ascension east, across 0 h.
  const ui::Point p = jupiter.pointForRa(0.05 * kCloseupDeg, de);
  EXPECT_NEAR(p.x - 160, 0.15 * kCloseupDeg * std::cos(de) * 64000, 1e-6);
  EXPECT_NEAR(p.y, 75, 1e-9);
  // And the other way round: a planet just past 0 h, a moon just before it.
  jupiter.setCentralPosition(0.02 * kCloseupDeg, -de);
  EXPECT_NEAR(jupiter.pointForRa(359.98 * kCloseupDeg, -de).x - 160, -0.04 * kCloseupDeg * std::cos(de) * 64000, 1e-6);
  // Declination grows downwards.
  EXPECT_GT(jupiter.pointForRa(0.02 * kCloseupDeg, -de + 1e-4).y, 75);
}

TEST(PlanetCloseup, JupiterMoonsOnTheSidesTheComputerGives) {
  DetailEnvironment env;
  PlanetsSatellitesDetailedViewGraph section;
  section.setFrame({0, 0, 320, 0});
  section.planetsSatelittesDateArrows()->setDate(kCloseupDate);
  section.setObject(closeupPlanet(6));
  section.computeSatellitesPosition();
  const auto& closeup = section.planetsSatellitesGraph()->planetCloseupDisplay();
  ASSERT_TRUE(closeup);
  ASSERT_TRUE(closeup->hasScene());
  auto reference = closeupComputer(6, kCloseupDate);
  const double centre = closeup->bounds().size.width / 2;
  EXPECT_NEAR(closeup->centralRa(), reference->raOfBody(6)[0], 1e-9);
  for (int body = 12; body <= 15; ++body) {
    const double dRa = std::remainder(reference->raOfBody(body)[0] - reference->raOfBody(6)[0], 2 * std::numbers::pi);
    const auto& moon = closeup->moons()[static_cast<std::size_t>(body - 12)];
    const double x = closeup->pointForRa(moon.ra, moon.de).x - centre;
    EXPECT_EQ(x > 0, dRa > 0) << body;
    EXPECT_NEAR(x, dRa * std::cos(reference->deOfBody(6)[0]) * 64000, 1e-3) << body;
  }
}

TEST(PlanetCloseupArrows, TapsHoldsAndTheDateTouch) {
  DetailEnvironment env;
  auto clock = std::make_shared<ManualClock>(kCloseupDate);
  Clock::setCurrent(clock);
  struct Recorder : PlanetsSatelittesDateArrowsDelegate {
    std::vector<Date> dates;
    void planetsSatelittesDateArrows(PlanetsSatelittesDateArrows&, Date d) override { dates.push_back(d); }
  } recorder;
  PlanetsSatelittesDateArrows arrows;
  arrows.setDelegate(&recorder);
  arrows.setDate(kCloseupDate);
  auto step = [&](double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      clock->advance(0.05);
      RunLoop::main().runFor(0);
    }
  };
  // A quick tap: one second at the touch, twenty minutes at the release.
  arrows.nextButton()->sendActionsForControlEvents(ui::kTouchDown);
  step(0.2);
  arrows.nextButton()->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(arrows.date() - kCloseupDate, 20 * 60 + 1);
  EXPECT_EQ(arrows.dateLabel()->titleColor(), MenuAppearanceProxy::proxy().actuatorColor());
  // A tap on the date brings the reference back, in the title colour.
  arrows.dateLabel()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_EQ(arrows.date(), kCloseupDate);
  EXPECT_EQ(arrows.timeLabel()->titleColor(), MenuAppearanceProxy::proxy().titleColor());
  // Held 1.05 s: +1 s, then a repeat from 0.5 s with ticks at 0.6 .. 1.0 s; nothing at the release.
  arrows.nextButtonPressed();
  step(1.05);
  arrows.nextButtonPressedEnd();
  EXPECT_EQ(arrows.date() - kCloseupDate, 25 * 60 + 1);
  step(0.5);  // the timers ended with the finger
  EXPECT_EQ(arrows.date() - kCloseupDate, 25 * 60 + 1);
  // The previous arrow, tapped: 19 minutes 59 seconds back.
  arrows.datePressed();
  arrows.previousButtonPressed();
  arrows.previousButtonPressedEnd();
  EXPECT_EQ(arrows.date() - kCloseupDate, -(19 * 60 + 59));
  ASSERT_FALSE(recorder.dates.empty());
  EXPECT_EQ(recorder.dates.back(), arrows.date());
  Clock::setCurrent(nullptr);
}

TEST(PlanetCloseupSection, BandFollowsThePlanetAndTheExtension) {
  DetailEnvironment env;
  testing::RecordingHolder holder;
  PlanetsSatellitesDetailedViewGraph section;
  section.setDetailedViewElementHolder(&holder);
  section.setFrame({0, 0, 320, 0});
  section.setObject(closeupPlanet(7));
  EXPECT_TRUE(dynamic_cast<SaturnCloseupDisplay*>(section.planetsSatellitesGraph()->planetCloseupDisplay().get()));
  EXPECT_EQ(section.nbSatellites(), 8);
  EXPECT_EQ(section.planetsSatellitesIdentifiersDetailedView()->labels().size(), 8u);
  EXPECT_TRUE(section.solarSystemComputer().bodyIsActive(21));
  EXPECT_FALSE(section.solarSystemComputer().bodyIsActive(12));
  // Closed: the header and the 150-point band.
  const float header = section.detailedViewSectionHeader()->neededHeight();
  section.layoutSubviews();
  EXPECT_EQ(section.neededHeight(), header + 150);
  section.setExtented(true);
  section.layoutSubviews();
  EXPECT_GT(section.neededHeight(), header + 150 + section.planetsSatelittesDateArrows()->neededHeight());
  EXPECT_TRUE(section.detailedViewSectionHeader()->headerIsOpen());
  // A touched name selects its moon on the close-up.
  auto& label = *section.planetsSatellitesIdentifiersDetailedView()->labels()[5];
  label.elementAction()(label);
  EXPECT_EQ(section.planetsSatellitesGraph()->planetCloseupDisplay()->selectedIndex(), 5);
  // Mercury: no close-up, the band stays empty.
  section.setObject(closeupPlanet(3));
  EXPECT_FALSE(section.planetsSatellitesGraph()->planetCloseupDisplay());
  EXPECT_TRUE(section.planetsSatellitesGraph()->subviews().empty());
  EXPECT_EQ(section.nbSatellites(), 0);
}

TEST(PlanetCloseupSection, NamesFlowInCentredRows) {
  DetailEnvironment env;
  PlanetsSatellitesIdentifiersDetailedView row;
  const double m = row.margin(), available = MenuAppearanceProxy::proxy().calendarSize().width - 2 * m;
  row.setFrame({0, 0, 320, 0});
  // A first name wider than the row goes to a second row; the next name starts a third.
  row.addIdentifier(std::string(200, 'W'), 1);
  row.addIdentifier("Io", 2);
  row.layoutSubviews();
  const auto& wide = *row.labels()[0];
  const auto& io = *row.labels()[1];
  EXPECT_GT(wide.neededWidth(), available);
  EXPECT_EQ(wide.frame().origin.y, 5);
  EXPECT_EQ(io.frame().origin.y, 30);
  EXPECT_EQ(row.neededHeight(), 55);
  // Short names share one centred row.
  row.clearIdentifiers();
  for (int body = 12; body <= 15; ++body) row.addSatteliteIndex(body);
  row.layoutSubviews();
  double width = 0;
  for (const auto& label : row.labels()) {
    EXPECT_EQ(label->frame().origin.y, 5);
    width += label->neededWidth() + 5;
  }
  EXPECT_EQ(row.labels()[0]->frame().origin.x, std::floor(m + (available - width) / 2));
  EXPECT_EQ(row.neededHeight(), 30);
}

TEST(PlanetCloseupSection, OneComputationAtATimeTheNewestWinning) {
  DetailEnvironment env;
  PlanetsSatellitesDetailedViewGraph section;
  section.setFrame({0, 0, 320, 0});
  section.planetsSatelittesDateArrows()->setDate(kCloseupDate);
  section.setObject(closeupPlanet(6));
  section.refreshPositions();
  ASSERT_TRUE(section.isComputing());
  // Two taps while the background computation holds the computer: they wait, the second
  // replacing the first.
  section.planetsSatelittesDateArrows()->nextButtonPressed();
  section.planetsSatelittesDateArrows()->nextButtonPressedEnd();
  section.planetsSatelittesDateArrows()->nextButtonPressed();
  section.planetsSatelittesDateArrows()->nextButtonPressedEnd();
  EXPECT_FALSE(section.planetsSatellitesGraph()->planetCloseupDisplay()->hasScene());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !section.isComputing(); }, 30));
  const Date shown = section.planetsSatelittesDateArrows()->date();
  EXPECT_EQ(shown - kCloseupDate, 2 * (20 * 60 + 1));
  auto reference = closeupComputer(6, shown);
  // The planet series are evaluated once every few days on each thread and carried on
  // along the orbit in between, so two computations of one instant agree to about 1e-8
  // radian, depending on where their thread last evaluated them. One step of the arrows
  // moves Saturn about 3e-6 radian here: 1e-7 still tells the steps apart.
  EXPECT_NEAR(section.planetsSatellitesGraph()->planetCloseupDisplay()->centralRa(), reference->raOfBody(6)[0], 1e-7);
  // A section gone before its computation ends drops the result.
  {
    PlanetsSatellitesDetailedViewGraph gone;
    gone.setObject(closeupPlanet(5));
    gone.refreshPositions();
  }
  RunLoop::main().runFor(0.5);
}

}  // namespace
}  // namespace velmora
