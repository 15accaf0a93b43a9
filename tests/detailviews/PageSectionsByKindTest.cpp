// The sections each solar-system page stacks: the moons band only for the planets whose
// moons it can show, the Moon's phase calendar and libration in place of its year graph,
// and the sections of comets, asteroids, meteor showers and lunar features given their
// objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "DetailViewsTestSupport.h"
#include "catalogues/AsteroidCatalog.h"
#include "detailviews/BodyCharacteristicsDetailedViews.h"
#include "detailviews/DetailedViewElement.h"
#include "detailviews/MeteorCalendarDetailedView.h"
#include "detailviews/MoonCalendarDetailedView.h"
#include "detailviews/MoonElementsDetailedViews.h"
#include "detailviews/MoonLibrationDetailedView.h"
#include "detailviews/PlanetIllustrationDetailledView.h"
#include "detailviews/PlanetsSatellitesDetailedViewGraph.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "detailviews/YearVisibilityDetailedViewGraph.h"
#include "platform/foundation/RunLoop.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

// Turns the main loop until `done` or about five seconds have passed.
template <typename Done>
bool pageSectionsSettle(Done done) {
  for (int i = 0; i < 500 && !done(); ++i) RunLoop::main().runFor(0.01);
  return done();
}

std::ptrdiff_t pageSectionsPosition(const ObjectDetailedView& page, const DetailedViewElement* section) {
  const auto& all = page.detailedViewElements();
  const auto it = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.get() == section; });
  return it == all.end() ? -1 : it - all.begin();
}

TEST(PageSectionsByKind, MoonsBandOnlyForPlanetsWithMoonsToShow) {
  DetailEnvironment env;
  const struct {
    std::uint32_t index;
    bool band;
  } cases[] = {{6, true}, {5, true}, {9, false}, {0, false}};  // Jupiter, Mars, Neptune, the Sun
  for (const auto& c : cases) {
    PlanetDetailedView page;
    page.setObjectIndex(c.index);
    page.contentDidAppear();
    const auto& band = page.planetsSatellitesDetailedViewGraph();
    ASSERT_TRUE(band) << c.index;
    ASSERT_TRUE(page.planetsCharacteristicsDetailedView()) << c.index;
    EXPECT_EQ(page.planetsCharacteristicsDetailedView()->object()["index"].toInteger(-1), c.index);
    EXPECT_FALSE(page.identifiersDetailedView());
    EXPECT_FALSE(page.characteristicsDetailedView());
    EXPECT_EQ(band->alpha(), c.band ? 1 : 0) << c.index;
    EXPECT_EQ(band->isHidden(), !c.band) << c.index;
    EXPECT_EQ(band->nbSatellites() > 0, c.band) << c.index;
    // The section after the band starts right at it when the band takes no room.
    const std::ptrdiff_t at = pageSectionsPosition(page, band.get());
    ASSERT_GE(at, 0);
    const auto& next = page.detailedViewElements()[static_cast<std::size_t>(at) + 1];
    if (c.band)
      EXPECT_GE(next->frame().origin.y, band->frame().origin.y + band->frame().size.height) << c.index;
    else
      EXPECT_EQ(next->frame().origin.y, band->frame().origin.y) << c.index;
    EXPECT_TRUE(pageSectionsSettle([&] { return !band->isComputing(); })) << c.index;
  }
}

TEST(PageSectionsByKind, MoonShowsPhaseAndLibrationInsteadOfTheYearGraph) {
  DetailEnvironment env;
  PlanetDetailedView page;
  page.setObjectIndex(2);
  page.contentDidAppear();
  ASSERT_TRUE(page.moonPhaseDetailedView());
  ASSERT_TRUE(page.moonLibrationDetailedView());
  EXPECT_EQ(page.moonPhaseDetailedView()->alpha(), 1);
  EXPECT_EQ(page.moonLibrationDetailedView()->alpha(), 1);
  EXPECT_EQ(page.yearVisibilityGraph()->alpha(), 0);
  EXPECT_EQ(page.planetsSatellitesDetailedViewGraph()->alpha(), 0);
  // The phase calendar comes before the night graph, the libration after the year graph.
  EXPECT_LT(pageSectionsPosition(page, page.moonPhaseDetailedView().get()),
            pageSectionsPosition(page, page.visibilityGraph().get()));
  EXPECT_GT(pageSectionsPosition(page, page.moonLibrationDetailedView().get()),
            pageSectionsPosition(page, page.yearVisibilityGraph().get()));
  // Both are computed off the main thread and shown once back on it.
  ASSERT_TRUE(pageSectionsSettle([&] {
    return page.moonLibrationDetailedView()->moonLibrationDiagramView().librationsAreComputed() &&
           !page.moonPhaseDetailedView()->isComputing();
  }));
  EXPECT_FALSE(page.moonLibrationDetailedView()->latitudeLine().value().empty());
  // Reused for a planet, the page gives the Moon's sections no room and shows the year.
  page.setObjectIndex(4);
  page.contentDidAppear();
  EXPECT_EQ(page.moonPhaseDetailedView()->alpha(), 0);
  EXPECT_EQ(page.moonLibrationDetailedView()->alpha(), 0);
  EXPECT_EQ(page.yearVisibilityGraph()->alpha(), 1);
}

TEST(PageSectionsByKind, SmallBodiesShowersAndFeaturesFillTheirSections) {
  DetailEnvironment env;
  CometDetailedView comet;
  comet.setObjectIndex(0);
  ASSERT_TRUE(comet.cometInfoDetailedView());
  EXPECT_EQ(comet.cometInfoDetailedView()->object()["code"].toString(), comet.title());
  EXPECT_FALSE(comet.title().empty());

  AsteroidDetailedView asteroid;
  asteroid.setObjectIndex(0);
  ASSERT_TRUE(asteroid.asteroidCharacteristicsDetailedView());
  EXPECT_EQ(asteroid.asteroidCharacteristicsDetailedView()->object()["name"].toString(), asteroid.title());
  EXPECT_FALSE(asteroid.asteroidCharacteristicsDetailedView()->magnitudeDetailedViewLine().value().empty());

  MeteorsDetailedView shower;
  shower.setObjectIndex(0);
  ASSERT_TRUE(shower.meteorInfoDetailedView());
  ASSERT_TRUE(shower.meteorVisibilityDetailedView());
  EXPECT_EQ(shower.meteorInfoDetailedView()->object()["name"].toString(), shower.title());
  EXPECT_FALSE(shower.meteorInfoDetailedView()->zhrLine().value().empty());
  // The calendar waits for the page to be on screen, then computes its month.
  const unsigned before = shower.meteorVisibilityDetailedView()->computationsStarted();
  shower.contentDidAppear();
  EXPECT_GT(shower.meteorVisibilityDetailedView()->computationsStarted(), before);
  EXPECT_TRUE(pageSectionsSettle([&] { return !shower.meteorVisibilityDetailedView()->isComputing(); }));

  MoonElementDetailedView feature;
  feature.setObjectIndex(0, 1);
  ASSERT_TRUE(feature.moonElementsInfoDetailedView());
  ASSERT_TRUE(feature.moonElementsPhysicsDetailedView());
  EXPECT_EQ(feature.moonElementsInfoDetailedView()->object()["name"].toString(), feature.title());
  EXPECT_EQ(feature.moonElementsInfoDetailedView()->nameLine().value(), feature.title());
  EXPECT_FALSE(feature.moonElementsPhysicsDetailedView()->diameterLine().value().empty());
}

// A Moon page closed while its libration is still computed: the answer reaches the
// section, which must no longer call the page that is gone.
TEST(PageSectionsByKind, APageGoneBeforeItsComputationEndsIsNotCalledBack) {
  DetailEnvironment env;
  std::shared_ptr<MoonLibrationDetailedView> libration;
  {
    auto page = std::make_shared<PlanetDetailedView>();
    page->setObjectIndex(2);
    page->view();
    page->contentDidAppear();
    libration = page->moonLibrationDetailedView();
    ASSERT_TRUE(libration);
    EXPECT_EQ(libration->detailedViewElementHolder(), page.get());
  }
  EXPECT_EQ(libration->detailedViewElementHolder(), nullptr);
  EXPECT_TRUE(pageSectionsSettle([&] { return !libration->isComputing(); }));
}

// Thousands of ordinary asteroids carry extra information in the bundle: only the bodies
// with a photograph of their own get a photograph band; Vesta is not shown as Varuna.
TEST(PageSectionsByKind, AsteroidPhotographOnlyForBodiesWithOne) {
  DetailEnvironment env;
  AsteroidCatalog& catalog = AsteroidCatalog::sharedCatalog();
  auto indexOf = [&](const std::string& name) -> std::int64_t {
    for (const Value& list : {catalog.dwarfPlanets()["dwarves"], catalog.mainAsteroids()["mainAsteroids"]})
      for (const Value& a : list.array())
        if (a["name"].toString() == name) return a["index"].toInteger(-1);
    return -1;
  };
  const struct {
    const char* name;
    bool photograph;
  } cases[] = {{"Ceres", true}, {"Pluto", true}, {"Vesta", false}, {"Pallas", false}};
  for (const auto& c : cases) {
    const std::int64_t index = indexOf(c.name);
    ASSERT_GE(index, 0) << c.name;
    // The fixture shows the fault only if the body carries the extra information.
    ASSERT_FALSE(catalog.asteroidForIndex(static_cast<std::int32_t>(index))["additionalInformation"].isNull())
        << c.name;
    AsteroidDetailedView page;
    page.setObjectIndex(static_cast<std::uint32_t>(index));
    page.view();
    EXPECT_EQ(page.title(), c.name);
    EXPECT_EQ(dynamic_cast<DwarfPlanetIllustrationDetailledView*>(page.illustration().get()) != nullptr, c.photograph)
        << c.name;
  }
}

}  // namespace
}  // namespace velmora
