// The pass graph of a satellite: the azimuth axis that wraps at north-west, the Sun in
// both azimuth conventions, the duration words, and passes whose samples do not parse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "DetailViewsTestSupport.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/SatellitePassageGraphDetailedView.h"
#include "detailviews/SatellitesDataDetailedViews.h"
#include "detailviews/SatellitesEphemerisDetailedView.h"
#include "detailviews/SatellitesPassagesDetailedView.h"
#include "orbit/SatellitesComputer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

// Packs the samples as raw floats in the machine's own byte order, the form in which a pass
// carries its altitudes and azimuths. An empty list gives an empty byte value; the copy is skipped
// for it because data() of an empty vector may be null, which memcpy must not be given even for
// zero bytes.
Value passData(const std::vector<float>& values) {
  Value::Bytes bytes(values.size() * sizeof(float));
  if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return Value(bytes);
}

// Builds one pass with its angles in degrees. The two lists are packed separately and their
// lengths are not compared, so a test can pass lists that disagree. The rising date is the same
// for each pass; `seconds` is what sets passes apart.
Value passOf(const std::vector<float>& alt, const std::vector<float>& az, double sunAlt, double sunAz,
             double seconds = 300) {
  return Value(Value::Dictionary{{"altitudes", passData(alt)},
                                 {"azimuths", passData(az)},
                                 {"sunAltitude", Value(sunAlt)},
                                 {"sunAzimuth", Value(sunAz)},
                                 {"risingDate", Value::date(818737200.0)},
                                 {"visibilityTime", Value(seconds)}});
}

TEST(SatellitePassGraph, AzimuthAxisAndTheSun) {
  DetailEnvironment env;
  SatellitePassageGraphDetailedView graph({0, 0, 480, 240});
  const double w = 480;
  struct Case {
    double azimuth, x;
  };
  // The axis starts at 315° and runs through north, east, south and west, so x is w times the
  // degrees past 315° over 360. For 330° that is 15/360, or w/24; for 180° it is 225/360, or 5w/8.
  // The seam itself, 315°, belongs to the right edge and not to 0. A negative azimuth is wrapped
  // first: -90° is 270°, 315 degrees past the seam, hence 7w/8.
  for (Case c : {Case{330, w / 24}, Case{315, w}, Case{300, 23 * w / 24}, Case{0, w / 8}, Case{180, 5 * w / 8},
                 Case{-90, 7 * w / 8}}) {
    EXPECT_NEAR(graph.pointForAltAz(10, c.azimuth).x, c.x, 1e-9) << c.azimuth;
  }
  // Altitude grows upwards while y grows downwards: the zenith is at 74 and the horizon at 228, so
  // both lie inside the 240-point frame.
  EXPECT_DOUBLE_EQ(graph.pointForAltAz(90, 0).y, 74);
  EXPECT_DOUBLE_EQ(graph.pointForAltAz(0, 0).y, 228);

  // The Sun at -90° (west, in the -180..180 convention) stands inside the graph, at west.
  graph.setTrajectory(passOf({10, 20, 30}, {100, 110, 120}, 12, -90));
  const ui::Rect sun = graph.sunIconFrame();
  EXPECT_EQ(sun.size.width, 25);
  EXPECT_GE(sun.origin.x, 0);
  // With w = 480 the centre falls at 420. The icon is placed by its centre, so its 25-point width
  // has to be taken into account when moving it.
  EXPECT_NEAR(sun.midX(), 7 * w / 8, 1e-9);
  // Down or unknown: no icon.
  graph.setTrajectory(passOf({10, 20, 30}, {100, 110, 120}, -0.5, 100));
  // A width of zero is how the graph says that no icon is shown. The same graph had an icon just
  // before, so this also checks that a new trajectory clears the old one.
  EXPECT_EQ(graph.sunIconFrame().size.width, 0);
  graph.setTrajectory(Value());
  EXPECT_EQ(graph.sunIconFrame().size.width, 0);
  EXPECT_TRUE(graph.legendLabel()->text().empty());
}

TEST(SatellitePassGraph, DurationsAndLegend) {
  DetailEnvironment env;
  struct Case {
    double seconds;
    const char* text;
  };
  // Hours and minutes are cut, not rounded: 3725 s is one hour and 125 s, giving 2 minutes with 5
  // s dropped, and 59 s gives 0 minutes. The hour part is left out when it is zero. NaN has to be
  // caught before any conversion to an integer, which would be undefined for it.
  for (Case c : {Case{3725, "1 hour 2 minutes"}, Case{59, "0 minutes"}, Case{7300, "2 hours 1 minutes"},
                 Case{std::numeric_limits<double>::quiet_NaN(), "0 minutes"}}) {
    EXPECT_EQ(SatellitePassageGraphDetailedView::durationString(c.seconds), c.text) << c.seconds;
  }
  SatellitePassageGraphDetailedView graph({0, 0, 320, 240});
  graph.setTrajectory(passOf({10, 20}, {0, 10}, -10, 0, 3725));
  EXPECT_NE(graph.legendLabel()->text().find("1 hour 2 minutes"), std::string::npos) << graph.legendLabel()->text();
}

TEST(SatellitePassGraph, MalformedSamplesAreLeftOut) {
  DetailEnvironment env;
  SatellitePassageGraphDetailedView graph({0, 0, 320, 240});
  // One dot per step after the first; a non-finite step is skipped.
  graph.setTrajectory(passOf({5, 15, std::nanf(""), 25}, {10, 20, 30, 40}, -5, 0));
  // Four samples make three steps after the first; the NaN one drops out, leaving the dots for 15°
  // and 25°.
  EXPECT_EQ(graph.trackPoints().size(), 2u);
  // Fewer azimuths than altitudes: the track stops at the shorter list.
  graph.setTrajectory(passOf({5, 15, 25, 35}, {10, 20}, -5, 0));
  EXPECT_EQ(graph.trackPoints().size(), 1u);
  // Bytes that are no floats at all, or a single step: no dots, no crash.
  Value odd = passOf({5}, {10}, -5, 0);
  // Three bytes are fewer than one four-byte float, so no altitude can be read, although the
  // azimuth list still holds a sample.
  odd.asDictionary()->set("altitudes", Value(Value::Bytes{1, 2, 3}));
  graph.setTrajectory(odd);
  EXPECT_TRUE(graph.trackPoints().empty());
  // Drawing has to cope with an empty track too, not only the code that builds it.
  EXPECT_TRUE(graph.snapshot());
}

// Each pass lasts one second longer than the one before, starting at `firstSeconds`, so its
// visibility time tells which pass a graph was given.
Value passList(int n, double firstSeconds = 60) {
  Value::Array passes;
  for (int i = 0; i < n; ++i) passes.push_back(passOf({5, 15, 25}, {10, 20, 30}, -5, 0, firstSeconds + i));
  return Value(passes);
}

TEST(SatellitePasses, GraphsAreReusedAddedAndRemovedAtTheEnd) {
  DetailEnvironment env;
  testing::RecordingHolder holder;
  SatellitesPassagesDetailedView section;
  section.setDetailedViewElementHolder(&holder);
  section.setFrame({0, 0, 320, 0});
  EXPECT_TRUE(section.detailedViewSectionHeader()->isHidden());
  section.setTrajectories(passList(5));
  ASSERT_EQ(section.passageGraphs().size(), 5u);
  // Copied on purpose: a reference would follow the slot in the list, and the comparison below
  // would then hold even if the graph had been replaced.
  const auto first = section.passageGraphs()[0];
  section.setTrajectories(passList(3, 600));
  ASSERT_EQ(section.passageGraphs().size(), 3u);
  EXPECT_EQ(section.passageGraphs()[0], first);  // kept and refilled
  // The first list gave this graph 60 s, so 600 shows that the kept graph took the new pass.
  EXPECT_EQ(first->trajectory()["visibilityTime"].toDouble(), 600);
  // Closed, only the first pass shows; extended, all three.
  const float header = section.detailedViewSectionHeader()->neededHeight();
  // Each graph takes 240 points. The height is read without a layout call in between, so
  // setTrajectories and setExtented must update it themselves.
  EXPECT_EQ(section.neededHeight(), header + 240);
  section.setExtented(true);
  EXPECT_EQ(section.neededHeight(), header + 3 * 240);
  // A malformed pass is skipped; none left hides the header.
  Value::Array mixed = passList(2).array();
  // The stray string sits between two good passes, so the section must go on past it rather than
  // stop: three entries, two graphs.
  mixed.insert(mixed.begin() + 1, Value("no pass"));
  section.setTrajectories(Value(mixed));
  EXPECT_EQ(section.passageGraphs().size(), 2u);
  section.setTrajectories(Value(Value::Array{}));
  EXPECT_TRUE(section.passageGraphs().empty());
  EXPECT_TRUE(section.detailedViewSectionHeader()->isHidden());
  // The section is still extended here, yet without passes not even the header counts towards its
  // height.
  EXPECT_EQ(section.neededHeight(), 0);
}

TEST(SatellitePasses, OneGraphPerPassOfTheStation) {
  DetailEnvironment env;
  SatellitesComputer computer;
  const uint32_t station = 249;  // the station's record in the bundle's index
  const Value passes = computer.computeNextPasses(station);
  ASSERT_TRUE(passes.isArray());
  // An empty list would let the loop below pass without checking anything.
  ASSERT_GT(passes.size(), 0u);
  SatellitesPassagesDetailedView section;
  section.setFrame({0, 0, 320, 0});
  section.setTrajectories(passes);
  ASSERT_EQ(section.passageGraphs().size(), passes.size());
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const auto& graph = *section.passageGraphs()[i];
    EXPECT_FALSE(graph.trackPoints().empty()) << i;
    for (const ui::Point& p : graph.trackPoints()) {
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 320);
    }
    // The icon is optional, as the Sun may be down during a pass; a zero-width frame has no
    // position worth checking.
    if (graph.sunIconFrame().size.width > 0) {
      EXPECT_GE(graph.sunIconFrame().midX(), 0);
      EXPECT_LE(graph.sunIconFrame().midX(), 320);
    }
  }
}

TEST(SatelliteSections, CodesUnitsAndTheClosedSection) {
  DetailEnvironment env;
  struct Case {
    std::string got, want;
  };
  // Codes are matched with their padding to seven characters, so "US" without its five spaces is
  // not found. An unknown code comes back unchanged, spaces included. Owners and launch sites have
  // separate tables: the same "SEAL   " gives two different names.
  const Case cases[] = {
      {SatellitesInfoDetailedView::formattedOwnership("US     "), "United States"},
      {SatellitesInfoDetailedView::formattedOwnership("US"), "US"},  // unpadded: the code itself
      {SatellitesInfoDetailedView::formattedOwnership("SEAL   "), "Sea Launch"},
      {SatellitesInfoDetailedView::formattedLaunchSite("SEAL   "), "Sea Launch Platform"},
      {SatellitesInfoDetailedView::formattedLaunchSite("XYZ    "), "XYZ    "},
      {SatellitesInfoDetailedView::formattedLaunchSite(""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  SatellitesOrbitalDataDetailedView orbit;
  orbit.setObject(Value(Value::Dictionary{{"orbitalPeriod", Value(92.7)},
                                          {"inclination", Value(51.64)},
                                          {"apogeeAltitude", Value(421.0)},
                                          {"radarCrossSection", Value(399.05)}}));
  // Values are rounded to the nearest whole number, not cut: 92.7 becomes 93 and 51.64 becomes 52.
  EXPECT_EQ(orbit.lines()[1]->value(), "93");
  EXPECT_EQ(orbit.lines()[2]->value(), "52\u00b0");
  EXPECT_EQ(orbit.lines()[3]->value(), "421 Km");
  EXPECT_EQ(orbit.lines()[4]->value(), "");  // the record has no perigee: nothing is made up
  EXPECT_EQ(orbit.lines()[5]->value(), "399 m\u00b2");
  // Closed, only the first two lines count; open, all six.
  orbit.setFrame({0, 0, 320, 0});
  orbit.layoutSubviews();
  const float closed = orbit.neededHeight();
  orbit.setExtented(true);
  orbit.layoutSubviews();
  // Six lines less the two always shown leave four, and one line's height stands for each of them.
  EXPECT_NEAR(orbit.neededHeight() - closed, 4 * orbit.lines()[2]->neededHeight(), 1e-3);
}

TEST(SatelliteSections, EphemerisLinesAndTheGotoToTheZenith) {
  DetailEnvironment env;
  SatellitesEphemerisDetailedView ephemeris;
  ephemeris.setObject(Value(Value::Dictionary{{"name", Value("ISS")},
                                              {"alt", Value(90.0)},
                                              {"az", Value(123.4)},
                                              {"lat", Value(48.5)},
                                              {"lon", Value(std::numeric_limits<double>::quiet_NaN())},
                                              {"height", Value(418.6)},
                                              {"speed", Value(7.66)},
                                              {"range", Value(420.2)},
                                              {"rangeRate", Value(-0.4)}}));
  const auto& lines = ephemeris.lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[3]->value(), "");  // a longitude that is not a number is not shown
  EXPECT_EQ(lines[4]->value(), "419 Km");
  EXPECT_EQ(lines[5]->value(), "8 Km/s");
  // Rounding -0.4 to a whole number keeps its sign, so the text is "-0" and not "0".
  EXPECT_EQ(lines[7]->value(), "-0 Km/s");
  EXPECT_FALSE(ephemeris.gotoActionButton()->hasTelescopeButton());
  // Closed: elevation, azimuth and the go-to row; open: the six other lines too.
  ephemeris.setFrame({0, 0, 320, 0});
  ephemeris.layoutSubviews();
  const float closed = ephemeris.neededHeight();
  ephemeris.setExtented(true);
  ephemeris.layoutSubviews();
  EXPECT_NEAR(ephemeris.neededHeight() - closed, 6 * lines[2]->neededHeight(), 1e-3);

  // A go-to of a satellite overhead aims at the zenith of the present time and place.
  Value posted;
  // The handler writes into `posted` by reference. No run loop is turned before `posted` is read,
  // so the request must be delivered within the call that makes it.
  auto token = NotificationCenter::defaultCenter().addObserver("MAP_SEARCH_REQUESTED", nullptr,
                                                               [&](const Notification& n) { posted = n.userInfo; });
  ephemeris.gotoButtonRequestMapSearch(*ephemeris.gotoActionButton());
  ASSERT_TRUE(posted.isDictionary());
  EXPECT_EQ(posted["distance"].toDouble(), 0);
  EXPECT_EQ(posted["searchedObject"]["name"].toString(), "ISS");
  const RaDec aimed{static_cast<float>(posted["rightAscension"].toDouble()),
                    static_cast<float>(posted["declination"].toDouble())};
  // Converting back with the manager's own time and place makes the check independent of both.
  // Only the altitude is compared, since azimuth means nothing at the zenith. The tolerance is
  // wide because the sine is flat there: a float error of 6e-8 in it already moves the angle by
  // about 3.5e-4 radian.
  EXPECT_NEAR(ProjectionManager::sharedManager().altAzFromRaDec(aimed).alt, 3.14159265f / 2, 1e-3);
  // The request is also stored in the settings, besides being posted.
  EXPECT_EQ(SettingsManager::sharedManager().objectForKey("SearchRequest")["distance"].toDouble(), 0);

  // Without an altitude nothing is asked of the map.
  posted = Value();
  ephemeris.setObject(Value(Value::Dictionary{{"name", Value("ISS")}}));
  ephemeris.gotoButtonRequestMapSearch(*ephemeris.gotoActionButton());
  EXPECT_TRUE(posted.isNull());
}

}  // namespace
}  // namespace velmora
