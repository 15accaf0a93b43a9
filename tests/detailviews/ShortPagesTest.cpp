// The short pages: which kinds have one, the description's lines on both devices, the
// recent entry filed once, and the swap between a short page and its detailed page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "../catalogues/CatalogTestSupport.h"
#include "../catalogues/ErfaSky.h"
#include "DetailViewsTestSupport.h"
#include "catalogues/FavoritesCatalog.h"
#include "catalogues/RiseSetComputer.h"
#include "catalogues/StarsCatalog.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/EphemerisDetailedView.h"
#include "detailviews/IdentifiersDetailedView.h"
#include "detailviews/IllustrationDetailedView.h"
#include "detailviews/ObjectPageMakers.h"
#include "detailviews/ShortPagesByKind.h"
#include "detailviews/SkyObjectDetailedViews.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Screen.h"
#include "services/GeolocationManager.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;
using namespace velmora::testing;

std::size_t shortPagesRecentCount(const std::string& kind, std::uint32_t index) {
  std::size_t n = 0;
  for (const Value& e : FavoritesCatalog::sharedCatalog().recentObjects())
    if (e["objectKind"].toString() == kind && e["index"].toInteger() == index) ++n;
  return n;
}

TEST(ShortPages, FactoryMakesAPageForEachKindLetterAndNothingElse) {
  DetailEnvironment env;
  for (char kind : std::string("ACDGKMNPS")) EXPECT_TRUE(objectShortViewForKindLetter(kind)) << kind;
  for (char kind : std::string("BEWZs0 ")) EXPECT_FALSE(objectShortViewForKindLetter(kind)) << kind;
  EXPECT_FALSE(shortViewForKind('W', Value(Value::Dictionary{{"index", Value(0)}})));
}

TEST(ShortPages, DescriptionLinesOnBothDevices) {
  {
    DetailEnvironment env(ui::UserInterfaceIdiom::Phone);
    ShortViewDescription description;
    description.setObject(Value(Value::Dictionary{{"azimuth", Value(-0.1)},
                                                  {"altitude", Value(0.5)},
                                                  {"rightAscension", Value(1.0)},
                                                  {"declination", Value(0.2)},
                                                  {"magnitude", Value(3.0)},
                                                  {"kind", Value("C")}}));
    EXPECT_EQ(description.azimuthLine().value(), "354.27\u00b0");
    EXPECT_EQ(description.azimuthLine().legend(), "Az");
    EXPECT_TRUE(description.magnitudeLine().isHidden());  // a constellation has no magnitude
    EXPECT_FALSE(description.riseTime());
  }
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  const struct {
    double declination;
    bool rise, transit, set;
  } cases[] = {
      {1.55, false, true, false},   // near the pole: never sets, only its transit
      {-1.4, false, false, false},  // far south: never rises
      {0.1, true, true, true},
  };
  for (const auto& c : cases) {
    ShortViewDescription description;
    description.setObject(Value(Value::Dictionary{{"rightAscension", Value(1.0)},
                                                  {"declination", Value(c.declination)},
                                                  {"kind", Value("S")},
                                                  {"magnitude", Value(2.0)}}));
    EXPECT_EQ(!description.riseTime()->isHidden(), c.rise) << c.declination;
    EXPECT_EQ(!description.transitTime()->isHidden(), c.transit) << c.declination;
    EXPECT_EQ(!description.setTime()->isHidden(), c.set) << c.declination;
    EXPECT_FALSE(description.magnitudeLine().isHidden());
  }
}

// A tapped object's short page, made as the menu makes it, is headed by its picture in
// the short form (short size, gradient): stars, the planets, the Moon, deep-sky objects
// and constellations; comets and asteroids have none.
TEST(ShortPages, TappedObjectsShortPageHasItsPicture) {
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  const struct {
    char kind;
    const char* indexKey;
    int index;
    const char* picture;  // nullptr: no picture band
  } cases[] = {
      {'S', "index", 5, "StarIllustrationDetailledView"},
      {'P', "index", 6, "PlanetIllustrationDetailledView"},
      {'P', "index", 2, "MoonIllustrationDetailledView"},
      {'D', "index", 30, "DeepSkyIllustrationDetailledView"},
      {'C', "id", 12, "ConstellationIllustrationDetailledView"},
      {'K', "index", 0, nullptr},
      {'A', "index", 0, nullptr},
  };
  for (const auto& c : cases) {
    const Value tapped(Value::Dictionary{{c.indexKey, Value(c.index)}, {"kind", Value(std::string(1, c.kind))}});
    std::shared_ptr<CatalogsMenuContent> made = shortViewForKind(c.kind, tapped);
    auto* page = dynamic_cast<ObjectShortView*>(made.get());
    ASSERT_TRUE(page) << c.kind;
    page->contentDidAppear();
    auto* band = dynamic_cast<IllustrationDetailedView*>(page->illustration().get());
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.index));
    // The page and its lines are given the catalogue's object, not only the tapped one.
    EXPECT_FALSE(page->title().empty());
    EXPECT_TRUE(page->object().isDictionary());
    EXPECT_EQ(page->shortViewDescription()->object(), page->object());
    if (!c.picture) {
      EXPECT_FALSE(page->illustration());
      continue;
    }
    ASSERT_TRUE(band);
    const std::string type = typeid(*band).name();
    EXPECT_NE(type.find(c.picture), std::string::npos) << type;
    EXPECT_TRUE(band->usedInShortView());
    EXPECT_TRUE(band->hasGradient());
    EXPECT_FALSE(band->object().isNull()) << "the picture is given the page's object";
    EXPECT_GT(band->frame().size.width, 0);
  }
}

TEST(ShortPages, SameIndexTwiceFetchesAndFilesOnce) {
  {
    DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
    StarShortView page;
    const Value touched(Value::Dictionary{{"index", Value(5)}, {"kind", Value("S")}});
    page.setObject(touched);
    page.setObject(touched);
    EXPECT_EQ(page.fetchCount(), 1);
    EXPECT_EQ(shortPagesRecentCount("S", 5), 1u);
    EXPECT_FALSE(page.title().empty());
    EXPECT_EQ(page.title().find('\n'), std::string::npos);
    ASSERT_TRUE(page.identifiersDetailedView());
  }
  // A constellation's short page on a phone: no identifiers, still a recent entry.
  DetailEnvironment phone(ui::UserInterfaceIdiom::Phone);
  ConstellationShortView constellation;
  constellation.setObject(Value(Value::Dictionary{{"id", Value(3)}, {"kind", Value("C")}}));
  EXPECT_FALSE(constellation.identifiersDetailedView());
  EXPECT_EQ(shortPagesRecentCount("C", 3), 1u);
}

// A row or band with nothing to show is left out: a meteor shower has no magnitude and no
// identifiers, so its short page has no "Magnitude" row and, on a tablet held sideways, no
// blank band between its title and its lines; a star's page keeps both.
TEST(ShortPages, NothingShownWithoutAValue) {
  for (auto idiom : {ui::UserInterfaceIdiom::Pad, ui::UserInterfaceIdiom::Phone}) {
    DetailEnvironment env(idiom);
    if (idiom == ui::UserInterfaceIdiom::Pad)
      ui::Screen::main().configure(idiom, ui::InterfaceOrientation::LandscapeLeft, 1);
    const struct {
      char kind;
      bool shown;
    } cases[] = {{'M', false}, {'S', true}};
    for (const auto& c : cases) {
      std::shared_ptr<CatalogsMenuContent> made = shortViewForKind(
          c.kind, Value(Value::Dictionary{{"index", Value(0)}, {"kind", Value(std::string(1, c.kind))}}));
      auto* page = dynamic_cast<ObjectShortView*>(made.get());
      ASSERT_TRUE(page) << c.kind;
      page->layoutSubviews();
      const ShortViewDescription& description = *page->shortViewDescription();
      EXPECT_EQ(!description.magnitudeLine().isHidden(), c.shown) << c.kind;
      if (c.shown) EXPECT_FALSE(description.magnitudeLine().value().empty()) << c.kind;
      if (const auto& identifiers = page->identifiersDetailedView()) {
        const ui::Rect title = page->shortViewTitle()->frame(), lines = description.frame();
        EXPECT_EQ(!identifiers->isHidden(), c.shown) << c.kind;
        EXPECT_EQ(lines.origin.y - title.maxY(), c.shown ? 140 : 0) << c.kind;
      }
      page->cancelPendingInternetAccesses();
    }
    ui::Screen::main().configure(idiom, ui::InterfaceOrientation::Portrait, 1);
  }
}

// The menu withdraws a page's internet requests when it replaces the page: a short page
// passes that on to its picture (a deep-sky photograph still being asked for).
TEST(ShortPages, ReplacedShortPageWithdrawsItsPicturesRequests) {
  DetailEnvironment env;
  struct CountingPicture : DetailedViewElement {
    int cancels = 0;
    void cancelPendingInternetAccesses() override { ++cancels; }
  };
  struct PicturedPage : ObjectShortView {
    std::shared_ptr<CountingPicture> picture = std::make_shared<CountingPicture>();
    std::shared_ptr<DetailedViewElement> illustrationView() override { return picture; }
    void getObjectParameters(std::uint32_t) override {}
  };
  PicturedPage page;
  page.view();
  ASSERT_EQ(page.illustration(), page.picture);
  page.cancelPendingInternetAccesses();
  EXPECT_EQ(page.picture->cancels, 1);
}

TEST(ShortPages, AnIndexOutsideTheCatalogueFilesNothing) {
  DetailEnvironment env;
  DeepSkyShortView page;
  page.setObjectIndex(0x7FFFFFF0);
  EXPECT_TRUE(page.object().isNull());
  EXPECT_EQ(shortPagesRecentCount("D", 0x7FFFFFF0), 0u);
  EXPECT_TRUE(page.title().empty());
}

TEST(ShortPages, StarShortPageGrowsIntoItsDetailedPageAndShrinksBack) {
  DetailEnvironment env;
  StarShortView page;
  page.setObjectIndex(7);
  auto detailed = page.extendedView();
  auto* star = dynamic_cast<StarDetailedView*>(detailed.get());
  ASSERT_TRUE(star);
  EXPECT_EQ(star->objectIndex(), 7u);
  EXPECT_EQ(star->title(), page.title());
  auto back = star->shortView();
  auto* shortAgain = dynamic_cast<StarShortView*>(back.get());
  ASSERT_TRUE(shortAgain);
  EXPECT_EQ(shortAgain->objectIndex(), 7u);
  // Back from the detailed page leads to the list of the main stars.
  EXPECT_EQ(star->parentViewContent()->className(), "CatalogMainStarsView");
  star->cancelPendingInternetAccesses();
}

// A body tapped on the tablet: its short page gives the rise, transit and set its
// detailed page gives, the Moon followed in its own motion (13 degrees a day); and the
// Sun's set is the sky's (its upper limb on the horizon) to a minute.
TEST(ShortPages, ABodysShortAndDetailedPagesGiveTheSameTimes) {
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  // The place and its clock set first, as at the program's start: both pages read the
  // same sky.
  GeolocationManager::sharedManager();
  for (const std::uint32_t body : {0u, 2u, 6u}) {
    SCOPED_TRACE(body);
    auto shortPage = std::dynamic_pointer_cast<ObjectShortView>(
        shortViewForKind('P', Value(Value::Dictionary{{"index", Value(std::int64_t(body))}, {"kind", Value("P")}})));
    ASSERT_TRUE(shortPage);
    auto detailed = std::dynamic_pointer_cast<PlanetDetailedView>(shortPage->extendedView());
    ASSERT_TRUE(detailed);
    detailed->view();
    ASSERT_TRUE(detailed->ephemerisDetailedView());
    const ShortViewDescription& lines = *shortPage->shortViewDescription();
    const EphemerisDetailedView& ephemeris = *detailed->ephemerisDetailedView();
    EXPECT_EQ(lines.riseTime()->value(), ephemeris.riseTime().value());
    EXPECT_EQ(lines.transitTime()->value(), ephemeris.transitTime().value());
    EXPECT_EQ(lines.setTime()->value(), ephemeris.setTime().value());
    EXPECT_FALSE(lines.setTime()->value().empty());
    if (body == 0) {
      const Value sky = RiseSetComputer::sharedComputer().twilights();
      ASSERT_TRUE(sky["sunSetTime"].isDate());
      EXPECT_NEAR(detailed->riseAndSetTimes()["setTime"].dateValue(), sky["sunSetTime"].dateValue(), 60);
    }
    detailed->cancelPendingInternetAccesses();
  }
}

// Polaris' pages at Paris on 13 December 2026 (noon UTC): its transit and hour angle
// are those of its place of date, against ERFA's apparent place of the bundle's J2000
// position (see ErfaSky.h): transit at 21:29:09 UTC, 10:29 PM in Paris. Read as a place
// of date, the J2000 right ascension put the transit at 9:52 PM and the hour angle 37
// minutes ahead.
TEST(ShortPages, PolarisPagesGiveTheTransitAndHourAngleOfItsPlaceOfDate) {
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  const Date now = utc(2026, 12, 13, 12);
  const std::optional<TimeZone> paris = TimeZone::named("Europe/Paris");
  ASSERT_TRUE(paris);
  TimeZone::setDeviceZone(paris);
  SolarSystemEnvironment sky;
  sky.mapDate = [now] { return now; };
  sky.presentPlace = [] { return kParis; };
  sky.presentZoneSecondsFromGMT = [paris](Date d) { return paris->secondsFromGMT(d); };
  SolarSystemComputer::setEnvironment(sky);

  std::optional<std::uint32_t> polaris;
  for (std::uint32_t i = 0; i < 200 && !polaris; ++i)
    if (StarsCatalog::sharedCatalog().starForIndex(i)["name"].toString() == "Polaris") polaris = i;
  ASSERT_TRUE(polaris);
  StarDetailedView page;
  page.setObjectIndex(*polaris);
  page.view();
  ASSERT_TRUE(page.ephemerisDetailedView());
  const Value& star = page.object();
  const BarycentricPosition reference = fixedStar(star["rightAscension"].toDouble(), star["declination"].toDouble());
  const std::optional<double> transit = erfaTransit(reference, jdOf(now), kParis.longitude, kParis.latitude, 24);
  ASSERT_TRUE(transit);
  EXPECT_NEAR(page.riseAndSetTimes()["transitTime"].dateValue(), (*transit - 2451910.5) * 86400.0, 60);
  const EphemerisDetailedView& ephemeris = *page.ephemerisDetailedView();
  EXPECT_NE(ephemeris.transitTime().value().find("10:29"), std::string::npos) << ephemeris.transitTime().value();
  // The hour angle line: hours, minutes and seconds of time.
  int h = 0, m = 0, s = 0;
  ASSERT_EQ(std::sscanf(ephemeris.hourAngleDetailedViewLine().value().c_str(), "%dh %d' %d", &h, &m, &s), 3)
      << ephemeris.hourAngleDetailedViewLine().value();
  const double erfaHourAngle = erfaPlace(reference, jdOf(now), kParis.longitude, kParis.latitude).hourAngle;
  EXPECT_NEAR(std::remainder((h * 3600 + m * 60 + s) - erfaHourAngle * 43200 / M_PI, 86400), 0, 60);

  // The tablet's short page gives the same transit.
  StarShortView shortPage;
  shortPage.setObjectIndex(*polaris);
  shortPage.view();
  ASSERT_TRUE(shortPage.shortViewDescription() && shortPage.shortViewDescription()->transitTime());
  EXPECT_EQ(shortPage.shortViewDescription()->transitTime()->value(), ephemeris.transitTime().value());
  page.cancelPendingInternetAccesses();
  SolarSystemComputer::setEnvironment({});
}

}  // namespace
}  // namespace velmora
