// The go-to row: the map search message with places of date (the sky map centres what the
// deep-sky layer draws), its state in the space view, and the telescope button unconnected.
#include <gtest/gtest.h>

#include <cmath>

#include "DetailViewsTestSupport.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "ephemeris/SolarSystemComputer.h"
#include "platform/foundation/NotificationCenter.h"
#include "skymap/ZoneDataBlocks.h"
#include "support/LogCapture.h"
#include "telescope/ConnectionManager.h"

using namespace velmora;
using velmora::testing::DetailEnvironment;

namespace {

// Radians in one degree; the catalogue places and the separations below are in radians.
constexpr double kGotoDegree = M_PI / 180;

// The map time of the clock, at Paris, for the solar-system computers.
struct GotoMapTime {
  // The environment is shared by all solar-system computers, so it must be in place before the
  // catalogue is updated from it. The date is captured by value, since the closure outlives the
  // constructor's argument.
  explicit GotoMapTime(Date date) {
    SolarSystemEnvironment e;
    e.mapDate = [date] { return date; };
    e.presentPlace = [] { return ObserverPlace{2.35, 48.85}; };
    e.presentZoneSecondsFromGMT = [](Date) { return 0; };
    SolarSystemComputer::setEnvironment(e);
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
  }
  // Puts back an empty environment, so that the fixed date and place do not leak into later tests.
  ~GotoMapTime() { SolarSystemComputer::setEnvironment({}); }
};

// Law of cosines on the sphere, angles in radians. For two equal places rounding can push the
// cosine just above 1, where acos gives NaN, hence the clamp.
double angularSeparation(double ra1, double de1, double ra2, double de2) {
  const double c = std::sin(de1) * std::sin(de2) + std::cos(de1) * std::cos(de2) * std::cos(ra1 - ra2);
  return std::acos(std::clamp(c, -1.0, 1.0));
}

// Records the user info of each map search posted from its construction on. The observer holds
// this object's address, so it must not be copied or moved while registered.
struct PostedSearches {
  std::vector<Value> userInfos;
  ObserverToken token = NotificationCenter::defaultCenter().addObserver(
      kMapSearchRequestedNotification, nullptr, [this](const Notification& n) { userInfos.push_back(n.userInfo); });
};

}  // namespace

TEST(GotoRow, MapSearchCarriesThePlaceTheDeepSkyLayerDraws) {
  DetailEnvironment env;
  GotoMapTime time(818737200.0);  // 2026-12-12
  const Value m31 = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(31);
  ASSERT_TRUE(m31.isDictionary());
  CoordinatesDetailedView coordinates;
  coordinates.setObject(m31);
  coordinates.setDistanceForSpaceMapSearch(2.5e6f);
  PostedSearches posted;
  // The row answers to touch-down, not to touch-up inside as the plus button does.
  coordinates.gotoActionButton()->gotoButton()->sendActionsForControlEvents(ui::kTouchDown);
  ASSERT_EQ(posted.userInfos.size(), 1u);
  const Value& request = posted.userInfos[0];
  // The same request is both posted and stored in the settings, so the two must agree.
  EXPECT_EQ(request, SettingsManager::sharedManager().objectForKey(kSearchRequest));
  EXPECT_EQ(request["searchedObject"], m31);
  EXPECT_FLOAT_EQ(static_cast<float>(request["distance"].toDouble()), 2.5e6f);

  // Where the deep-sky layer draws M 31: its J2000 direction turned by the map's matrix.
  const double ra = m31["rightAscension"].toDouble(), de = m31["declination"].toDouble();
  // The direction goes in as a unit vector (cos de cos ra, cos de sin ra, sin de). Without a
  // matrix there is nothing to compare with, so its absence ends the test.
  float toDate[16], drawn[3];
  ASSERT_TRUE(currentJ2000ToDateMatrix(toDate));
  rotateToDate(toDate, static_cast<float>(std::cos(de) * std::cos(ra)), static_cast<float>(std::cos(de) * std::sin(ra)),
               static_cast<float>(std::sin(de)), drawn);
  // Back from the vector to angles. atan2 may give a negative right ascension where the request
  // has one above pi; comparing separations on the sky makes that wrap harmless.
  const double drawnRa = std::atan2(drawn[1], drawn[0]), drawnDe = std::atan2(drawn[2], std::hypot(drawn[0], drawn[1]));
  const double sentRa = request["rightAscension"].toDouble(), sentDe = request["declination"].toDouble();
  EXPECT_LT(angularSeparation(sentRa, sentDe, drawnRa, drawnDe), 0.01 * kGotoDegree);
  // Not the J2000 place: a quarter of a century of precession lies between them.
  EXPECT_GT(angularSeparation(sentRa, sentDe, ra, de), 0.1 * kGotoDegree);
}

TEST(GotoRow, SolarSystemPlacesGoAsTheyAreAndNoPlacePostsNothing) {
  DetailEnvironment env;
  CoordinatesDetailedView coordinates;
  PostedSearches posted;
  Value::Dictionary mars;
  mars.set("kind", "P");
  mars.set("rightAscension", 1.25);
  mars.set("declination", 0.25);
  // This setter marks the place as one that is sent unturned: 1.25 goes in and 1.25 comes out.
  coordinates.setSolarSystemObject(Value(std::move(mars)));
  coordinates.gotoButtonRequestMapSearch(*coordinates.gotoActionButton());
  ASSERT_EQ(posted.userInfos.size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(posted.userInfos[0]["rightAscension"].toDouble()), 1.25f);
  // No distance was set on the row, and -1 is what the request then carries.
  EXPECT_EQ(posted.userInfos[0]["distance"].toDouble(), -1);

  // Opened after the good request, so that the count below covers just the refused ones.
  velmora::testing::LogCapture log;
  for (double bad : {NAN, INFINITY}) {
    Value::Dictionary broken;
    broken.set("kind", "S");
    broken.set("rightAscension", bad);
    broken.set("declination", 0.1);
    coordinates.setObject(Value(std::move(broken)));
    coordinates.gotoButtonRequestMapSearch(*coordinates.gotoActionButton());
  }
  Value::Dictionary missing;
  missing.set("kind", "D");
  coordinates.setObject(Value(std::move(missing)));
  coordinates.gotoButtonRequestMapSearch(*coordinates.gotoActionButton());
  EXPECT_EQ(posted.userInfos.size(), 1u);
  // One message each for NaN, infinity and the record without coordinates.
  EXPECT_EQ(log.count("without a finite place"), 3);
  // Refused requests leave the stored one alone: it still holds the planet's place. 1.25 is exact
  // in float, so plain equality works.
  EXPECT_EQ(SettingsManager::sharedManager().objectForKey(kSearchRequest)["rightAscension"].toDouble(), 1.25f);
}

TEST(GotoRow, EnabledStateFollowsTheViewAndTheDistance) {
  struct Case {
    const char* mode;
    bool allowed;
    float distance;
    bool enabled;
  } cases[] = {
      {"skyview", true, -1, true},   {"spaceview", true, -1, false},  {"spaceview", true, 32.6f, true},
      {"skyview", false, -1, false}, {"spaceview", false, 10, false},
  };
  for (const Case& c : cases) {
    DetailEnvironment env(ui::UserInterfaceIdiom::Phone, c.mode);
    CoordinatesDetailedView coordinates;
    // Permission and distance arrive through separate setters; the state must combine both,
    // whichever came last.
    coordinates.setGotoButtonEnabled(c.allowed);
    coordinates.setDistanceForSpaceMapSearch(c.distance);
    EXPECT_EQ(coordinates.gotoActionButton()->gotoButtonEnabled(), c.enabled) << c.mode << " " << c.distance;
  }
  EXPECT_EQ(DetailedViewGotoButton::gotoImageName(false, true, true), "goTo3DButtonNightvisionIpad.png");
  EXPECT_EQ(DetailedViewGotoButton::gotoImageName(true, false, false), "goToButtonIphone.png");
  EXPECT_EQ(DetailedViewGotoButton::controlImageName(true, false), "controlButtonNightvisionIphone.png");
}

TEST(GotoRow, TelescopeButtonStaysDimAndDoesNothingUnconnected) {
  DetailEnvironment env;
  // The manager is shared, so a link left open by another test would make the checks below
  // meaningless.
  ASSERT_FALSE(ConnectionManager::sharedManager().telescopeIsConnected());
  CoordinatesDetailedView coordinates;
  Value::Dictionary vega;
  vega.set("kind", "S");
  vega.set("rightAscension", 4.87);
  vega.set("declination", 0.677);
  coordinates.setObject(Value(std::move(vega)));
  auto& row = *coordinates.gotoActionButton();
  // Unconnected, the button is dimmed but stays visible.
  EXPECT_EQ(row.telescopeControlButton()->alpha(), 0.3);
  EXPECT_FALSE(row.telescopeControlButton()->isHidden());
  velmora::testing::LogCapture log;
  PostedSearches posted;
  row.telescopeControlButton()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_TRUE(posted.userInfos.empty());
  EXPECT_EQ(log.count("telescope"), 0);
  // The row follows the link's reports.
  row.connectionManagerHasConnected();
  EXPECT_EQ(row.telescopeControlButton()->alpha(), 1);
  row.connectionManagerHasDisconnected();
  EXPECT_EQ(row.telescopeControlButton()->alpha(), 0.3);
  // The row is at least as high as its pictures, and lies at the section's right.
  row.setFrame({0, 0, 375, row.neededHeight()});
  row.layoutSubviews();
  EXPECT_GT(row.neededHeight(), 0);
  // The go-to button's right edge lies one margin inside the row's 375 points.
  EXPECT_NEAR(row.gotoButton()->frame().origin.x + row.gotoButton()->frame().size.width, 375 - row.margin(), 1e-9);
}
