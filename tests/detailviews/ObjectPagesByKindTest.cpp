// The pages of each kind of object: their titles and look-up names, the frames their
// coordinates offer, the visibility data of the solar system's bodies, the go-to of pages
// that only the sky view can show, the live satellite page, and the makers the menus use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DetailViewsTestSupport.h"
#include "browser/ObjectDetailPage.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/MoonCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/IdentifiersDetailedView.h"
#include "detailviews/ObjectPageMakers.h"
#include "detailviews/SatellitesEphemerisDetailedView.h"
#include "detailviews/SatellitesPassagesDetailedView.h"
#include "detailviews/ShortPagesByKind.h"
#include "detailviews/SkyObjectDetailedViews.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "detailviews/YearVisibilityDetailedViewGraph.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

// The first star of the catalogue with no name and no constellation identifier but both an
// HD and a SAO number.
std::uint32_t kindPagesUnnamedStar() {
  for (std::uint32_t i = 0; i < 20000; ++i) {
    const Value star = StarsCatalog::sharedCatalog().starForIndex(i);
    if (star.isNull()) break;
    const std::string name = star["name"].toString();
    if ((name.empty() || name == " ") && star["idConst"].toString().empty() && star["HD"].toInteger() > 0 &&
        star["SAO"].toInteger() > 0)
      return i;
  }
  return ObjectDetailedView::kNoObjectIndex;
}

TEST(ObjectPagesByKind, StarTitleAndLookupNameFollowTheirOwnOrders) {
  DetailEnvironment env;
  const std::uint32_t index = kindPagesUnnamedStar();
  ASSERT_NE(index, ObjectDetailedView::kNoObjectIndex);
  const Value star = StarsCatalog::sharedCatalog().starForIndex(index);
  StarDetailedView page;
  page.setObjectIndex(index);
  EXPECT_EQ(page.title(), "HD" + std::to_string(star["HD"].toInteger()));
  EXPECT_EQ(page.simbadRequestName().value_or(""), "SAO" + std::to_string(star["SAO"].toInteger()));
  // The same index again fetches nothing.
  page.setObjectIndex(index);
  EXPECT_EQ(page.fetchCount(), 1);
  EXPECT_TRUE(page.illustration());
  page.cancelPendingInternetAccesses();
}

TEST(ObjectPagesByKind, GalaxiesGetSupergalacticCoordinatesAndDeepSkyRefetches) {
  DetailEnvironment env;
  const Value m31 = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(31);
  ASSERT_TRUE(m31.isDictionary());
  const auto index = static_cast<std::uint32_t>(m31["index"].toInteger());
  DeepSkyDetailedView page;
  page.setObjectIndex(index);
  ASSERT_TRUE(page.coordinatesDetailedView());
  EXPECT_TRUE(page.coordinatesDetailedView()->hasSuperGalacticCoordinates());
  EXPECT_FALSE(page.coordinatesDetailedView()->hasGalacticCoordinates());
  EXPECT_EQ(page.title(), DeepSkyCatalog::deepSkyNameForObject(m31, false));
  EXPECT_FALSE(page.title().empty());
  page.setObjectIndex(index);
  EXPECT_EQ(page.fetchCount(), 2);
  page.cancelPendingInternetAccesses();
}

// A deep-sky page names the object by its Messier number among its identifiers, before
// its NGC number; one with no catalogue number left (M45 has no NGC number) shows no empty
// "Identifiers" band, and the section after it takes its place.
TEST(ObjectPagesByKind, DeepSkyIdentifiersShowTheMessierNumberAndNoEmptySection) {
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  const struct {
    std::uint32_t messier;
    std::vector<std::string> identifiers;
  } cases[] = {{42, {"M42", "NGC1976"}}, {31, {"M31", "NGC224"}}, {45, {"M45"}}};
  for (const auto& c : cases) {
    const Value object = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(c.messier);
    ASSERT_TRUE(object.isDictionary()) << c.messier;
    DeepSkyDetailedView page;
    page.setObjectIndex(static_cast<std::uint32_t>(object["index"].toInteger()));
    const auto& section = page.identifiersDetailedView();
    ASSERT_TRUE(section);
    std::vector<std::string> shown;
    for (const auto& label : section->labels()) shown.push_back(label->identifier());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + std::min(shown.size(), std::size_t{2})),
              c.identifiers)
        << c.messier;
    EXPECT_FALSE(section->isHidden()) << c.messier;
    page.cancelPendingInternetAccesses();
  }
  // An object without any number among its identifiers: no section, no room kept for it.
  Value pleiades = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(45);
  ASSERT_TRUE(pleiades.isDictionary());
  EXPECT_EQ(pleiades["NGC"].toInteger(0), 0);
  DeepSkyDetailedView page;
  page.setObjectIndex(static_cast<std::uint32_t>(pleiades["index"].toInteger()));
  const auto& section = page.identifiersDetailedView();
  section->clearIdentifiers();
  page.layoutSubviews();
  EXPECT_TRUE(section->isHidden());
  const auto& all = page.detailedViewElements();
  const auto at = std::find(all.begin(), all.end(), section);
  ASSERT_NE(at, all.end());
  ASSERT_NE(at + 1, all.end());
  EXPECT_EQ((*(at + 1))->frame().origin.y, section->frame().origin.y);
  page.cancelPendingInternetAccesses();
}

// An object whose catalogue name is too long for its record is titled by the shorter form
// stored for it, not by its number alone ("M22").
TEST(ObjectPagesByKind, ADeepSkyObjectWithALongNameIsTitledByItsShorterForm) {
  DetailEnvironment env;
  for (const auto& [messier, title] : {std::pair{22, "Sagittarius Cluster"}, {37, "Salt and Pepper Cluster"}}) {
    const Value object = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(messier);
    ASSERT_TRUE(object.isDictionary()) << messier;
    DeepSkyDetailedView page;
    page.setObjectIndex(static_cast<std::uint32_t>(object["index"].toInteger()));
    EXPECT_EQ(page.title(), title) << messier;
    page.cancelPendingInternetAccesses();
  }
}

TEST(ObjectPagesByKind, BodiesYearGraphHourAndTheMoon) {
  DetailEnvironment env;
  SolarSystemCatalog& solar = SolarSystemCatalog::sharedCatalog();
  const struct {
    std::uint32_t index;
    std::uint32_t hour;
  } cases[] = {{4, 20}, {3, 20}, {6, 0}, {9, 0}};  // Venus, Mercury, Jupiter, Neptune
  for (const auto& c : cases) {
    PlanetDetailedView page;
    page.setObjectIndex(c.index);
    const Value expected = solar.planetAltitudesAt(c.hour, c.index);
    ASSERT_TRUE(page.midnightAltitudes()["altitudes"].isArray()) << c.index;
    EXPECT_EQ(page.midnightAltitudes()["altitudes"].array().size(), expected["altitudes"].array().size());
    for (std::size_t k = 0; k < expected["altitudes"].array().size(); ++k)
      EXPECT_NEAR(page.midnightAltitudes()["altitudes"].array()[k]["altitude"].toDouble(),
                  expected["altitudes"].array()[k]["altitude"].toDouble(), 1e-6)
          << c.index << " " << k;
    EXPECT_EQ(page.yearVisibilityGraph()->alpha(), 1) << c.index;
  }
  // The Moon: its own period for rise and set, and no room for a year graph.
  PlanetDetailedView moon;
  moon.setObjectIndex(2);
  EXPECT_EQ(moon.yearVisibilityGraph()->alpha(), 0);
  EXPECT_TRUE(moon.midnightAltitudes().isNull());
  const Value& body = solar.planetForIndex(2);
  const Value times = solar.computeRiseAndSetTimesForRightAscension(
      static_cast<float>(body["rightAscension"].toDouble()), static_cast<float>(body["declination"].toDouble()), true,
      Equator::ofDate);
  EXPECT_EQ(moon.riseAndSetTimes()["riseTime"].toDouble(), times["riseTime"].toDouble());
}

TEST(ObjectPagesByKind, LunarFeatureShowsTheMoonsRiseAndSet) {
  DetailEnvironment env;
  MoonElementDetailedView page;
  page.setObjectIndex(0, 1);
  ASSERT_FALSE(page.title().empty());
  SolarSystemCatalog& solar = SolarSystemCatalog::sharedCatalog();
  const Value& body = solar.planetForIndex(2);
  const Value times = solar.computeRiseAndSetTimesForRightAscension(
      static_cast<float>(body["rightAscension"].toDouble()), static_cast<float>(body["declination"].toDouble()), true,
      Equator::ofDate);
  EXPECT_EQ(page.riseAndSetTimes()["setTime"].toDouble(), times["setTime"].toDouble());
  EXPECT_EQ(page.object()["kind"].toString(), body["kind"].toString());
  EXPECT_FALSE(page.yearVisibilityGraph());
  page.setObjectIndex(0, 1);
  EXPECT_EQ(page.fetchCount(), 1);
}

TEST(ObjectPagesByKind, SkyOnlyGotoInTheSpaceView) {
  DetailEnvironment env(ui::UserInterfaceIdiom::Phone, "spaceview");
  ConstellationDetailedView orion;
  orion.setObjectIndex(0);
  ASSERT_TRUE(orion.coordinatesDetailedView());
  EXPECT_FALSE(orion.coordinatesDetailedView()->gotoActionButton()->gotoButtonEnabled());
  EXPECT_FALSE(orion.title().empty());
  MeteorsDetailedView shower;
  shower.setObjectIndex(0);
  EXPECT_FALSE(shower.coordinatesDetailedView()->gotoActionButton()->gotoButtonEnabled());
}

TEST(ObjectPagesByKind, ConstellationNameKeyHasOneKeyPerSetting) {
  const struct {
    long long type;
    const char* key;
  } cases[] = {{0, "usualName"}, {1, "usualName"}, {2, "name"}, {3, "abreviation"}, {4, "usualName"}, {9, "usualName"}};
  for (const auto& c : cases) EXPECT_EQ(constellationNameKey(c.type), c.key) << c.type;
}

TEST(ObjectPagesByKind, SatellitePageFollowsTheStationEachSecond) {
  DetailEnvironment env;
  auto clock = std::make_shared<ManualClock>(818737200.0);
  Clock::setCurrent(clock);
  SatelliteDetailedView page;
  page.setObjectIndex(249);  // the station's record in the bundle's index
  ASSERT_TRUE(page.satellitesEphemeris());
  EXPECT_FALSE(page.coordinatesDetailedView());
  EXPECT_TRUE(page.illustration());  // the world map
  EXPECT_FALSE(page.title().empty());
  EXPECT_EQ(page.object()["kind"].toString(), "Sat");
  EXPECT_FALSE(page.satellitesPassages()->passageGraphs().empty());
  const std::string before = page.satellitesEphemeris()->lines()[2]->value();  // latitude
  ASSERT_FALSE(before.empty());
  clock->advance(1.0);
  RunLoop::main().runFor(0);
  EXPECT_NE(page.satellitesEphemeris()->lines()[2]->value(), before);
}

TEST(ObjectPagesByKind, MakersRefuseUnknownKindsAndIndexesOutsideTheCatalogue) {
  DetailEnvironment env;
  EXPECT_FALSE(detailedViewForKind("Zz", 0));
  EXPECT_FALSE(detailedViewForKind("D", 0x7FFFFFF0));
  EXPECT_FALSE(detailedViewForKind("S", 0x7FFFFFF0));
  auto page = detailedViewForKind("P", 6);
  ASSERT_TRUE(page);
  auto* indexed = dynamic_cast<ObjectIndexedPage*>(page.get());
  ASSERT_TRUE(indexed);
  EXPECT_EQ(indexed->objectKind(), "P");
  EXPECT_EQ(indexed->objectIndex(), 6u);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A recent lookup entry whose stored result is gone is looked up again under its name,
// instead of opening an empty page.
TEST(ObjectPagesByKind, LookupEntryWithoutItsStoredResultIsLookedUpAgain) {
  DetailEnvironment env;
  FavoritesCatalog::sharedCatalog().addObjectToRecent(
      Value(Value::Dictionary{{"objectKind", Value("W")}, {"index", Value(4242)}, {"name", Value("M 42")}}));
  auto page = detailedViewForKind("W", 4242);
  ASSERT_TRUE(page);
  auto* lookup = dynamic_cast<SimbadDetailedView*>(page.get());
  ASSERT_TRUE(lookup);
  EXPECT_EQ(lookup->title(), "M 42");
  EXPECT_TRUE(lookup->simbadRequester());
  lookup->cancelPendingInternetAccesses();
  // Without a recent name there is nothing to show: no page.
  EXPECT_FALSE(detailedViewForKind("W", 4243));
  RunLoop::main().runFor(0);
}

}  // namespace
}  // namespace velmora
