// A tap on the sky map picks what is drawn under the finger, then the brighter: the
// view's own conversion of the tapped pixel and the shared search over the bundle, with
// the map limits the program installs at launch.
#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/RootCatalog.h"

namespace velmora::testing {
namespace {

constexpr double kMizarRa = 200.9814, kMizarDe = 54.9254;  // degrees, J2000

class TouchedObjectUnderPointerTest : public GridViewFixture {
 protected:
  // What a tap at the pixel selects, as the sky view asks for it.
  Value tapAt(std::pair<int, int> pixel, char* kind) {
    bool valid = false;
    const RaDec at = projection().raDecFromPixel({double(pixel.first), double(pixel.second)}, &valid);
    EXPECT_TRUE(valid);
    return RootCatalog::sharedCatalog().touchedObjectForRightAscension(at.ra, at.de, kind);
  }
  // Where the map draws a catalogue object (J2000 place) or a body (place of date).
  std::pair<int, int> pixelOfObject(const Value& object, char kind) {
    double ra = object["rightAscension"].toDouble(), de = object["declination"].toDouble();
    if (kind != 'P' && kind != 'K' && kind != 'A') {
      const RaDec date = CatalogPlace::shared().toDate(ra, de);
      ra = date.ra;
      de = date.de;
    }
    return pixelOfRaDec(float(ra / kDeg), float(de / kDeg));
  }
};

// Mizar's dot, at every zoom, gives Mizar, not Alcor 12' away (fainter, drawn smaller).
TEST_F(TouchedObjectUnderPointerTest, TheStarDrawnUnderThePointerWins) {
  makeView(320, 240);
  for (double fov : {70.0, 40.0, 20.0, 8.0}) {
    SCOPED_TRACE(fov);
    const auto mizar = centreOnJ2000(kMizarRa * kDeg, kMizarDe * kDeg, fov);
    char kind = '-';
    const Value star = tapAt(mizar, &kind);
    EXPECT_EQ(kind, 'S');
    EXPECT_EQ(star["name"].toString(), "Mizar");
  }
}

// Taps all over the map: whatever a tap selects is drawn within reach of the finger
// (some 16 pixels at the centre, a little more where the projection widens towards the
// edges), never a faint star 30 pixels away across empty sky.
TEST_F(TouchedObjectUnderPointerTest, NothingBeyondReachOfTheFingerIsSelected) {
  makeView(320, 240);
  for (double fov : {60.0, 20.0}) {
    SCOPED_TRACE(fov);
    centreOnJ2000(kMizarRa * kDeg, kMizarDe * kDeg, fov);
    int selected = 0;
    for (int y = 12; y < 240; y += 24)
      for (int x = 12; x < 320; x += 24) {
        char kind = '-';
        const Value object = tapAt({x, y}, &kind);
        if (kind == '-' || kind == 'C') continue;  // a constellation is everywhere in it
        ++selected;
        const auto drawn = pixelOfObject(object, kind);
        EXPECT_LE(std::hypot(drawn.first - x, drawn.second - y), 20.0)
            << kind << " " << object["name"].toString() << " tapped at " << x << "," << y;
      }
    EXPECT_GT(selected, 0);
  }
}

}  // namespace
}  // namespace velmora::testing
