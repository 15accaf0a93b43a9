// The mark of an object found in the space view, read back from the frame: an orange
// ring on the object at every scale beyond the solar system, also after the sky map's
// own finder was faded out by a tap on the map; the object's name beside the ring.
#include <functional>
#include <string>
#include <vector>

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
#include "support/SpaceViewMarkPixels.h"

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
    return orangePixelsIn(*view->presentedFrame(), markSquare(mark, *view));
  }

  // A find at each scale beyond the solar system: the object as its page sends it, the
  // scale the camera ends at, the scene's mark and the name set that names the object.
  struct Case {
    const char* what;
    Value::Dictionary object;
    double ra, de, distance;  // radians, light-years
    int mode;
    std::function<SpaceViewTargetManager&()> mark;
    std::function<OGLTextsDisplayManager&()> names;
    std::string name;
  };
  std::vector<Case> findsAtEveryScale() {
    DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
    auto neighbourhood = [this]() -> NeighborhoodObjectManager& {
      return static_cast<NeighborhoodObjectManager&>(*view->scene(SpaceView::kNeighborhood));
    };
    auto milkyWay = [this]() -> MilkywayObjectManager& {
      return static_cast<MilkywayObjectManager&>(*view->scene(SpaceView::kMilkyway));
    };
    auto localGroup = [this]() -> LocalGroupObjectManager& {
      return static_cast<LocalGroupObjectManager&>(*view->scene(SpaceView::kLocalGroup));
    };
    auto star = [&](const char* name, int index, double ra, double de, double distance) {
      return Case{name,
                  {{"kind", "S"}, {"name", name}, {"index", index}},
                  ra,
                  de,
                  distance,
                  1,
                  [=]() -> SpaceViewTargetManager& { return neighbourhood().target(); },
                  [=]() -> OGLTextsDisplayManager& { return neighbourhood().labels(); },
                  name};
    };
    const Value m13 = deepSky.deepSkyForMessiervalue(13), m31 = deepSky.deepSkyForMessiervalue(31);
    EXPECT_TRUE(m13.isDictionary() && m31.isDictionary());
    auto deepSkyObject = [&](const char* what, const Value& d, int mode) {
      Case c{what,
             d.dictionary(),
             d["rightAscension"].toDouble(),
             d["declination"].toDouble(),
             d["distance"].toDouble(),
             mode,
             nullptr,
             nullptr,
             MilkywayObjectManager::deepSkyLabelName(d)};
      if (mode == 2) {
        c.mark = [=]() -> SpaceViewTargetManager& { return milkyWay().target(); };
        c.names = [=]() -> OGLTextsDisplayManager& { return milkyWay().deepSkyLabels(); };
      } else {
        c.mark = [=]() -> SpaceViewTargetManager& { return localGroup().target(); };
        c.names = [=]() -> OGLTextsDisplayManager& { return localGroup().labels(); };
      }
      return c;
    };
    return {star("Sirius", 1, 1.7677936, -0.2917512, 8.6), star("Vega", 4, 4.8735613, 0.6769031, 25.04),
            deepSkyObject("M13", m13, 2), deepSkyObject("M31", m31, 3)};
  }
};

TEST_F(SearchMarkTest, EveryFindIsMarkedOnTheFrameAtEveryScaleAlsoAfterATapOnTheMap) {
  makeView(1024, 768);
  const std::vector<Case> cases = findsAtEveryScale();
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

// The found object's name is written beside its ring, where it can be read, not across
// the ring's cross.
TEST_F(SearchMarkTest, TheFoundNameStandsBesideItsRing) {
  makeView(1024, 768);
  for (const Case& c : findsAtEveryScale()) {
    SCOPED_TRACE(c.what);
    find(c.object, c.ra, c.de, c.distance);
    ASSERT_EQ(camera().viewMode(), c.mode);
    const SpaceViewTargetManager& mark = c.mark();
    ASSERT_LT(mark.flatVec()[2], 0) << "the object is in front of the camera";
    const OGLTextDisplay* label = nullptr;
    for (const auto& l : c.names().labels())
      if (!label && l->labelName() == c.name) label = l.get();
    ASSERT_NE(label, nullptr) << "the object is named";
    ASSERT_TRUE(label->isShown());
    const float half = SpaceViewTargetManager::kTargetSize / 2;
    const OGLTextDisplay::Box ring{mark.flatVec()[0] - half, mark.flatVec()[1] - half, mark.flatVec()[0] + half,
                                   mark.flatVec()[1] + half};
    const OGLTextDisplay::Box text = label->textBox();
    EXPECT_FALSE(text.intersects(ring)) << "the text from (" << text.x0 << ", " << text.y0 << ") over the ring to ("
                                        << ring.x1 << ", " << ring.y1 << ")";
    EXPECT_GT(text.x0, mark.flatVec()[0]) << "right of the ring";
  }
}

}  // namespace
}  // namespace velmora::testing
