// Markers of searched bright nebulae, dark nebulae and online-lookup objects on the
// real sky view (Mesa GL ES 1.1, the real bundle's nebula files and art): a map
// search marks the object with its icon and designation at its place of date, a
// linked record at the linked object, each kind keeps its own last marker, and
// indexes the source does not know leave the marker.
#include <GLES/gl.h>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/CatalogSearch.h"
#include "catalogues/NebulaCatalog.h"
#include "skymap/BrightNebulaRenderer.h"
#include "skymap/DarkNebulaRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/SimbadObjectRenderer.h"

namespace velmora::testing {
namespace {

struct Place {
  double ra = 0, de = 0;  // radians, J2000
};

bool placeOf(const Value& v, Place& p) {
  if (!v.isDictionary() || !v.dictionary().contains("rightAscension")) return false;
  p = {v["rightAscension"].toDouble(), v["declination"].toDouble()};
  return true;
}

class SearchedDeepSkyMarkersTest : public GridViewFixture {
 protected:
  void markersView() {
    appearance();
    makeView(320, 240);
    drawOnly({kBrightNebulaRenderer, kDarkNebulaRenderer, kSimbadObjectRenderer});
    paint(4, 248, 156, 64, 0, 1, 0);    // icons green
    paint(10, 302, 210, 118, 1, 0, 0);  // labels red
    bright = dynamic_cast<BrightNebulaRenderer*>(view->renderer(kBrightNebulaRenderer));
    dark = dynamic_cast<DarkNebulaRenderer*>(view->renderer(kDarkNebulaRenderer));
    simbad = dynamic_cast<SimbadObjectRenderer*>(view->renderer(kSimbadObjectRenderer));
    ASSERT_TRUE(bright && dark && simbad);
  }
  // A map search for object `index` of `kind` at its J2000 place, as an object page
  // posts it: the view goes to the place of date.
  void search(const char* kind, int index, Place p) {
    Value::Dictionary object;
    object.set("kind", kind);
    object.set("index", index);
    const RaDec date = CatalogPlace::shared().toDate(p.ra, p.de);
    Value::Dictionary info;
    info.set("searchedObject", Value(std::move(object)));
    info.set("rightAscension", double(date.ra));
    info.set("declination", double(date.de));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
  }
  std::pair<int, int> pixelOfJ2000(Place p) {
    const RaDec date = CatalogPlace::shared().toDate(p.ra, p.de);
    return pixelOfRaDec(float(date.ra / kDeg), float(date.de / kDeg));
  }
  // A bright nebula record with its own place, and one that only links to a catalogue object.
  void findBrightNebulae(int& own, Place& ownPlace, int& linked, Place& linkedPlace) {
    own = linked = -1;
    NebulaCatalog& catalog = NebulaCatalog::sharedCatalog();
    for (uint32_t i = 0; i < 5000 && (own < 0 || linked < 0); ++i) {
      const Value n = catalog.brightNebulaForIndex(i);
      if (n.isNull()) break;
      if (own < 0 && placeOf(n, ownPlace) && !catalog.brightNebulaNameForIndex(i).empty()) own = int(i);
      if (linked < 0 && placeOf(n["linkedObject"], linkedPlace)) linked = int(i);
    }
  }
  BrightNebulaRenderer* bright = nullptr;
  DarkNebulaRenderer* dark = nullptr;
  SimbadObjectRenderer* simbad = nullptr;
};

TEST_F(SearchedDeepSkyMarkersTest, SearchedBrightNebulaIsMarkedWithIconAndNameAtItsPlaceOfDate) {
  markersView();
  int own, linked;
  Place ownPlace, linkedPlace;
  findBrightNebulae(own, ownPlace, linked, linkedPlace);
  ASSERT_GE(own, 0) << "no bright nebula with a place of its own";
  ASSERT_GE(linked, 0) << "no bright nebula linked to a catalogue object";
  EXPECT_EQ(litPixels(frame()), 0);  // nothing searched yet

  search("Dbrg", own, ownPlace);
  ASSERT_EQ(bright->selectedIndex(), own);
  ASSERT_NE(bright->label(), nullptr);
  EXPECT_EQ(bright->label()->nbChars(), NebulaCatalog::sharedCatalog().brightNebulaNameForIndex(own).size());
  EXPECT_EQ(NebulaCatalog::sharedCatalog().selectedBrightNebulaIndex(), uint32_t(own))
      << "a tap finds the marked nebula";
  const auto at = pixelOfJ2000(ownPlace);
  EXPECT_EQ(pixelOf(bright->flatInsertionPoint()), at);
  graphics::Image& image = frame();
  EXPECT_TRUE(near(image, at, 14, isGreen)) << "icon";
  int label = 0, labelLeft = 0;
  for (int y = at.second - 20; y <= at.second + 20; ++y)
    for (int x = at.first - 80; x <= at.first + 80; ++x)
      if (x >= 0 && y >= 0 && x < image.pixelWidth() && y < image.pixelHeight() && isRed(image.pixel(x, y)))
        ++(x >= at.first + 18 ? label : labelLeft);
  EXPECT_GT(label, 10) << "designation right of the icon";
  EXPECT_EQ(labelLeft, 0);
  EXPECT_FALSE(near(image, {at.first - 40, at.second}, 6, isLit));

  // A record that only links to a catalogue object is marked where that object stands.
  search("Dbrg", linked, linkedPlace);
  EXPECT_EQ(pixelOf(bright->flatInsertionPoint()), pixelOfJ2000(linkedPlace));
  EXPECT_TRUE(near(frame(), pixelOfJ2000(linkedPlace), 14, isGreen));
}

TEST_F(SearchedDeepSkyMarkersTest, EachKindKeepsItsOwnLastMarker) {
  markersView();
  int own, linked;
  Place ownPlace, linkedPlace;
  findBrightNebulae(own, ownPlace, linked, linkedPlace);
  ASSERT_GE(own, 0);
  ASSERT_GE(linked, 0);
  Place darkPlace;
  ASSERT_TRUE(placeOf(NebulaCatalog::sharedCatalog().darkNebulaForIndex(3), darkPlace));

  search("Dbrg", own, ownPlace);
  search("Ddrk", 3, darkPlace);  // another kind: both marked
  EXPECT_EQ(bright->selectedIndex(), own);
  EXPECT_EQ(dark->selectedIndex(), 3);
  search("Dbrg", linked, linkedPlace);  // the same kind: replaces
  EXPECT_EQ(bright->selectedIndex(), linked);
  EXPECT_EQ(dark->selectedIndex(), 3);
  // Stars, planets, constellations and deep-sky objects touch none of them.
  for (const char* kind : {"S", "P", "C", "D", "K"}) search(kind, 1, ownPlace);
  EXPECT_EQ(bright->selectedIndex(), linked);
  EXPECT_EQ(dark->selectedIndex(), 3);
  // An index the catalogue does not hold leaves the marker where it was.
  const vecteur3d<float> before = bright->equatorialVec();
  search("Dbrg", 99999999, ownPlace);
  search("Dbrg", -4, ownPlace);
  EXPECT_EQ(bright->selectedIndex(), linked);
  EXPECT_EQ(bright->equatorialVec(), before);

  // Both markers on the map at once, at a field that holds both places.
  centreOnJ2000(darkPlace.ra, darkPlace.de, 20);
  graphics::Image& image = frame();
  EXPECT_TRUE(near(image, pixelOfJ2000(darkPlace), 14, isGreen));
}

TEST_F(SearchedDeepSkyMarkersTest, OnlineResultIsMarkedWithItsIdentifierUntilAnotherIsSearched) {
  markersView();
  CatalogSearch& lookup = CatalogSearch::sharedCatalog();
  auto result = [](int index, const char* identifier, double raDeg, double deDeg) {
    Value::Dictionary display;
    display.set("explainText", identifier);
    Value::Dictionary r;
    r.set("index", index);
    r.set("kind", "W");
    r.set("rightAscension", float(raDeg * kDeg));
    r.set("declination", float(deDeg * kDeg));
    r.set("objectDisplay", Value(std::move(display)));
    return Value(std::move(r));
  };
  lookup.storeSimbadSearch(result(4242, "HD 4242", 50.0, 20.0));
  const Place place{50.0 * kDeg, 20.0 * kDeg};
  search("W", 4242, place);
  ASSERT_EQ(simbad->selectedIndex(), 4242);
  ASSERT_NE(simbad->label(), nullptr);
  EXPECT_EQ(simbad->label()->nbChars(), 7u);
  const auto at = pixelOfJ2000(place);
  EXPECT_EQ(pixelOf(simbad->flatInsertionPoint()), at);
  EXPECT_TRUE(near(frame(), at, 14, isGreen));
  // A result no longer stored leaves the marker.
  search("W", 777, place);
  EXPECT_EQ(simbad->selectedIndex(), 4242);
  EXPECT_TRUE(near(frame(), at, 14, isGreen));
}

}  // namespace
}  // namespace velmora::testing
