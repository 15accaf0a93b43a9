// The mark of an object found in the space view, read back from the frame: an orange
// ring on the object at every scale beyond the solar system, also after the sky map's
// own finder was faded out by a tap on the map.
#include "SpaceViewTestSupport.h"
#include "catalogues/DeepSkyCatalog.h"
#include "services/SettingsManager.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/Skyview.h"
#include "spaceview/LocalGroupObjectManager.h"
#include "spaceview/MilkywayObjectManager.h"
#include "spaceview/NeighborhoodObjectManager.h"
#include "spaceview/SpaceViewTargetManager.h"

namespace velmora::testing {
namespace {

class SearchMarkTest : public SpaceViewFixture {
 protected:
  void SetUp() override {
    SpaceViewFixture::SetUp();
    SettingsManager::sharedManager().setBool(kNightVisionKey, false);
  }

  // What a visit to the sky map leaves behind: the map's finder comes up with the key
  // on, a tap on the map ends its search, its fade runs out, and the map goes away.
  void tapOnTheMap() {
    SettingsManager::sharedManager().setBool(kFinderTargetKey, true);
    {
      FinderTargetRenderer mapFinder;
      advance(1, 0.05);
      NotificationCenter::defaultCenter().post(kMapSearchRequestStop, nullptr);
      advance(1, 0.05);
    }
    ASSERT_EQ(*MapAppearanceProxy::sharedProxy().valueForIndex(kItemFinderTarget), 0.0f)
        << "the map's finder has faded out";
  }

  // A find as the object pages post it, played to its end.
  void find(Value::Dictionary object, double ra, double de, double distance) {
    NotificationCenter::defaultCenter().post("MAP_SEARCH_REQUESTED", nullptr,
                                             Value(Value::Dictionary{{"searchedObject", Value(std::move(object))},
                                                                     {"rightAscension", ra},
                                                                     {"declination", de},
                                                                     {"distance", distance}}));
    advance(3, 0.05);
    // The camera circles on for 40 s: a frame at its present place.
    view->stopAnimationTimer();
    view->dispatchEyeViewChange();
    view->drawView();
  }

  // Orange pixels (the finder's colour) within the mark's square around its point.
  int orangePixelsAround(const SpaceViewTargetManager& mark) {
    const float half = SpaceViewTargetManager::kTargetSize / 2;
    const double w = view->bounds().size.width, h = view->bounds().size.height;
    const double cx = (mark.flatVec()[0] * camera().scaleX() + 1) / 2 * w;
    const double cy = (1 - mark.flatVec()[1] * camera().scaleY()) / 2 * h;
    const int r = int(half * camera().scaleY() * h / 2) + 2;
    int orange = 0;
    for (int y = int(cy) - r; y <= int(cy) + r; ++y)
      for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
        if (x < 0 || y < 0 || x >= int(w) || y >= int(h)) continue;
        const graphics::RGBA8 p = pixel(x, y);
        orange += p.r > 120 && p.g > p.r * 0.35 && p.g < p.r * 0.8 && p.b < p.r * 0.45;
      }
    return orange;
  }
};

TEST_F(SearchMarkTest, EveryFindIsMarkedOnTheFrameAtEveryScaleAlsoAfterATapOnTheMap) {
  makeView(1024, 768);
  DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
  auto scene = [&](int index) -> SpaceScene& { return *view->scene(index); };
  struct Case {
    const char* what;
    Value::Dictionary object;
    double ra, de, distance;  // radians, light-years
    int mode;
    std::function<const SpaceViewTargetManager&()> mark;
  };
  auto neighbourhoodMark = [&]() -> const SpaceViewTargetManager& {
    return static_cast<NeighborhoodObjectManager&>(scene(SpaceView::kNeighborhood)).target();
  };
  auto milkyWayMark = [&]() -> const SpaceViewTargetManager& {
    return static_cast<MilkywayObjectManager&>(scene(SpaceView::kMilkyway)).target();
  };
  auto localGroupMark = [&]() -> const SpaceViewTargetManager& {
    return static_cast<LocalGroupObjectManager&>(scene(SpaceView::kLocalGroup)).target();
  };
  const Value m13 = deepSky.deepSkyForMessiervalue(13), m31 = deepSky.deepSkyForMessiervalue(31);
  ASSERT_TRUE(m13.isDictionary() && m31.isDictionary());
  const Case cases[] = {
      {"Sirius", {{"kind", "S"}, {"name", "Sirius"}, {"index", 1}}, 1.7677936, -0.2917512, 8.6, 1, neighbourhoodMark},
      {"Vega", {{"kind", "S"}, {"name", "Vega"}, {"index", 4}}, 4.8735613, 0.6769031, 25.04, 1, neighbourhoodMark},
      {"M13", m13.dictionary(), m13["rightAscension"].toDouble(), m13["declination"].toDouble(),
       m13["distance"].toDouble(), 2, milkyWayMark},
      {"M31", m31.dictionary(), m31["rightAscension"].toDouble(), m31["declination"].toDouble(),
       m31["distance"].toDouble(), 3, localGroupMark},
  };
  for (bool afterTap : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << (afterTap ? " after a tap on the map" : ""));
      if (afterTap) tapOnTheMap();
      find(c.object, c.ra, c.de, c.distance);
      ASSERT_EQ(camera().viewMode(), c.mode);
      ASSERT_TRUE(c.mark().canBeRendered());
      ASSERT_LT(c.mark().flatVec()[2], 0) << "the object is in front of the camera";
      EXPECT_GT(orangePixelsAround(c.mark()), 15) << "an orange ring on the object";
    }
  }
}

}  // namespace
}  // namespace velmora::testing
