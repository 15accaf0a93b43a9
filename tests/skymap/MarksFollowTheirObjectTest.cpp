// The marks of the sky map on an object that moves: the selection, the finder ring and
// the finder arrow stay on a planet when the map time changes, and the go-to of the
// planet's page turns the map to it and moves the selection there.
#include "SolarSystemTestSupport.h"
#include "detailviews/CoordinatesDetailedView.h"
#include "detailviews/SolarSystemDetailedViews.h"
#include "services/SettingsManager.h"
#include "skymap/FinderArrowRenderer.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/SelectionTargetRenderer.h"

namespace velmora::testing {
namespace {

// 2026-12-13 21:00:00 UTC and 2027-03-13 21:00:00 UTC, seconds since 2001.
constexpr Date kDecemberEvening = 818888400.0;
constexpr Date kMarchEvening = 826664400.0;
constexpr int kUranus = 8;

class MarksFollowTheirObjectTest : public SolarSystemEveningFixture {
 protected:
  void TearDown() override {
    Skyview::setTouchedObjectSearch({});
    SolarSystemEveningFixture::TearDown();
  }
  template <typename Layer>
  Layer& layer(int slot) {
    auto* l = dynamic_cast<Layer*>(view->renderer(slot));
    EXPECT_NE(l, nullptr);
    return *l;
  }
  // Angle between a mark's unit vector and a place (radians).
  static double offBy(const vecteur3d<float>& mark, RaDec place) {
    const double len = std::sqrt(double(mark[0]) * mark[0] + double(mark[1]) * mark[1] + double(mark[2]) * mark[2]);
    return separation({float(std::atan2(mark[1], mark[0])), float(std::asin(mark[2] / len))}, place);
  }
  // The map centred on Uranus, which a tap at the centre then selects.
  void tapUranus() {
    Skyview::setTouchedObjectSearch([](float, float, unsigned char* kind) {
      *kind = 'P';
      return SolarSystemCatalog::sharedCatalog().planetForIndex(kUranus);
    });
    centreOnDate(placeOf(kUranus).ra, placeOf(kUranus).de, 40);
    Fingers f(*view);
    f.begin({{160, 120}}, 2.0);
    f.endAll(2.1);
  }
  // Jupiter's page, as the catalogue opens it, and its go-to button pressed.
  void goToJupiterFromItsPage() {
    PlanetDetailedView page;
    page.setObjectIndex(kJupiter);
    page.view();
    ASSERT_TRUE(page.coordinatesDetailedView());
    CoordinatesDetailedView& coordinates = *page.coordinatesDetailedView();
    coordinates.gotoButtonRequestMapSearch(*coordinates.gotoActionButton());
  }
};

TEST_F(MarksFollowTheirObjectTest, MarksStayOnAPlanetAndItsGoToTurnsTheMapAndMarksIt) {
  setMapDate(kDecemberEvening);
  makeView(320, 240);
  setMapDate(kDecemberEvening);  // the view's layers at that date
  SelectionTargetRenderer& selection = layer<SelectionTargetRenderer>(kSelectionTargetRenderer);
  FinderTargetRenderer& ring = layer<FinderTargetRenderer>(kFinderTargetRenderer);
  FinderArrowRenderer& arrow = layer<FinderArrowRenderer>(kFinderArrowRenderer);

  // Uranus tapped first: the selection is on it.
  tapUranus();
  ASSERT_TRUE(selection.canBeRendered());
  EXPECT_LT(offBy(selection.equatorialVec(), placeOf(kUranus)), 0.01 * kDeg);

  // Jupiter chosen and its go-to pressed: the map turns to Jupiter, the selection leaves
  // Uranus for Jupiter, the ring is on Jupiter.
  ASSERT_GT(separation(placeOf(kUranus), placeOf(kJupiter)), 30 * kDeg);
  goToJupiterFromItsPage();
  EXPECT_LT(separation(projection().eyeViewEq(), placeOf(kJupiter)), 0.05 * kDeg);
  EXPECT_LT(offBy(selection.equatorialVec(), placeOf(kJupiter)), 0.01 * kDeg);
  EXPECT_LT(offBy(ring.equatorialVec(), placeOf(kJupiter)), 0.01 * kDeg);
  const RaDec december = placeOf(kJupiter);

  // Three months later Jupiter has moved on; every mark is on it, none at its December place.
  setMapDate(kMarchEvening);
  const RaDec march = placeOf(kJupiter);
  ASSERT_GT(separation(december, march), 2 * kDeg);
  EXPECT_LT(offBy(selection.equatorialVec(), march), 0.1 * kDeg);
  EXPECT_LT(offBy(ring.equatorialVec(), march), 0.1 * kDeg);
  EXPECT_LT(separation({arrow.searchedObjectRa(), arrow.searchedObjectDe()}, march), 0.1 * kDeg);

  // The map tools' finder searches the stored request again (December's place): it finds
  // Jupiter where it is now.
  const Value stored = SettingsManager::sharedManager().objectForKey(kSearchRequest);
  ASSERT_TRUE(stored.isDictionary());
  NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, stored);
  EXPECT_LT(separation(projection().eyeViewEq(), march), 0.05 * kDeg);
  EXPECT_LT(offBy(ring.equatorialVec(), march), 0.1 * kDeg);
}

// The time slider open with Uranus chosen: a go-to to Jupiter holds the map on Jupiter as
// the time moves, not back on Uranus.
TEST_F(MarksFollowTheirObjectTest, AGoToWithTheTimeSliderOpenHoldsTheMapOnItsObject) {
  setMapDate(kDecemberEvening);
  makeView(320, 240);
  setMapDate(kDecemberEvening);
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSlider, nullptr);
  tapUranus();
  ASSERT_TRUE(view->timeSliderHasSelectedCoordinates());

  goToJupiterFromItsPage();
  setMapDate(kDecemberEvening + 3600);  // the slider moves the time on by an hour
  EXPECT_LT(separation(projection().eyeViewEq(), placeOf(kJupiter)), 0.5 * kDeg);
  EXPECT_GT(separation(projection().eyeViewEq(), placeOf(kUranus)), 20 * kDeg);
  NotificationCenter::defaultCenter().post(kTargetToolRequestTimeSliderClosed, nullptr);
}

}  // namespace
}  // namespace velmora::testing
