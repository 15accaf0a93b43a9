// The mark of an object found in the space view, read back from the frame: an orange
// ring on the object at every scale beyond the solar system, also after the sky map's
// own finder was faded out by a tap on the map; the object's name beside the ring; and
// every name of the frames where names crowd, beside its own object only.
#include <functional>
#include <string>
#include <vector>

#include "SpaceViewTestSupport.h"
#include "catalogues/DeepSkyCatalog.h"
#include "platform/foundation/Localized.h"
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
// the ring's cross: up and right of it as usual, or at another corner where other
// objects stand there.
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
    // Beside it: right of it unless other objects stand there, then at another corner.
    const float gapX = std::max({ring.x0 - text.x1, text.x0 - ring.x1, 0.0f});
    const float gapY = std::max({ring.y0 - text.y1, text.y0 - ring.y1, 0.0f});
    EXPECT_LT(std::hypot(gapX, gapY), 0.05f) << "the name stands away from its ring";
  }
}

// Where names crowd (the inner planets round the Sun, the Sun's neighbours in the Milky
// Way, the Local Group's galaxies round the Andromeda Galaxy, before and after a find
// marked it), on a tablet's and a phone's screen, each drawn name stands by its own
// object only: off the other objects' dots and the ring of another found object, off the
// other names and their leader lines, and (a planet's name, which has no line) nearer its
// own dot than any other. The names a user looks for there are drawn.
TEST_F(SearchMarkTest, EveryNameStandsByItsOwnObjectOnly) {
  const Value m31 = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(31);
  ASSERT_TRUE(m31.isDictionary());
  const std::string andromeda = MilkywayObjectManager::deepSkyLabelName(m31);
  // 2026-12-15 07:00 UTC: Venus beside the Earth seen from the view of the inner planets.
  constexpr Date kVenusByTheEarth = 819010800.0;
  struct Scene {
    const char* what;
    bool phone;
    Date date;
    int mode;
    AltAz eye;
    float distance;  // view units, looking at the Sun; 0: a find of the Andromeda Galaxy
    std::vector<std::string> named;
  };
  const Scene scenes[] = {
      // Where a double click flies to: 3 AU from the Sun, 60 degrees below the planets' plane.
      {"the inner planets", false, kVenusByTheEarth, 0, {-1.0472f, 0}, 3, {"Earth", "Venus"}},
      {"the inner planets", true, kVenusByTheEarth, 0, {-1.0472f, 0}, 3, {"Earth"}},
      // Where the space view opens.
      {"the opening view", false, kVenusByTheEarth, 0, {-0.4636f, 0}, 2.236f, {"Earth", "Venus", "Mars"}},
      // From the Local Group in, then four notches of the wheel out: 14.62 kpc.
      {"the Milky Way", false, kSpaceTestDate, 2, {-0.785f, 1.571f}, 4.77f, {localized("Sun")}},
      {"the Milky Way", true, kSpaceTestDate, 2, {-0.785f, 1.571f}, 4.77f, {localized("Sun")}},
      {"the Local Group", false, kSpaceTestDate, 3, {-0.785f, 1.571f}, 1, {localized("Milky way"), andromeda}},
      {"the Local Group after a find", false, kSpaceTestDate, 3, {}, 0, {andromeda}},
      {"the Local Group after a find", true, kSpaceTestDate, 3, {}, 0, {andromeda}},
  };
  for (const Scene& c : scenes) {
    SCOPED_TRACE(::testing::Message() << c.what << (c.phone ? " on a phone" : " on a tablet"));
    view.reset();
    clock->setNow(c.date);
    ui::Screen::main().configure(c.phone ? ui::UserInterfaceIdiom::Phone : ui::UserInterfaceIdiom::Pad,
                                 ui::InterfaceOrientation::LandscapeRight, 1);
    makeView(c.phone ? 667 : 1024, c.phone ? 375 : 768);
    if (c.distance > 0) {
      camera().setViewMode(c.mode);
      camera().setEyeView(c.eye);
      camera().setCameraTarget({{0, 0, 0}});
      camera().setCameraDistance(c.distance);
      view->dispatchFovChange();
      view->dispatchEyeViewChange();
      view->drawView();
    } else {
      find(m31.dictionary(), m31["rightAscension"].toDouble(), m31["declination"].toDouble(),
           m31["distance"].toDouble());
    }
    ASSERT_EQ(camera().viewMode(), c.mode);

    std::vector<DrawnName> names;
    std::vector<DrawnMark> marks;
    const float perPixel = 2 / (camera().scaleY() * camera().h());
    if (c.mode == 0) {
      // The planets and moons drawn as dots of their sprites' size; the Sun's glow has
      // its own test.
      for (int b = 1; b < SolarSystemObjectManager::kBodyCountInScene; ++b) {
        const SolarSystemBodyManager& m = body(b);
        if (!m.nameIsDrawable()) continue;
        const vecteur3d<float> p = m.heliocentricPosition();
        // The projection's point across the view; the names' frame is before the aspect factors.
        const graphics::Point on = camera().flatCoordForHeliocentricPosition3f(&p);
        const float x = float(on.x) / camera().scaleX(), y = float(on.y) / camera().scaleY();
        marks.push_back({m.name(), squareAround(x, y, bodyParameters[b].sizeExponent / 2 * perPixel), true});
        if (m.nameIsShown()) names.push_back({m.name(), m.nameBox(), std::nullopt, x, y});
      }
    } else {
      std::vector<OGLTextsDisplayManager*> sets;
      SpaceViewTargetManager* mark = nullptr;
      if (c.mode == 2) {
        auto& milkyWay = static_cast<MilkywayObjectManager&>(*view->scene(SpaceView::kMilkyway));
        sets = {&milkyWay.starLabels(), &milkyWay.deepSkyLabels()};
        if (milkyWay.targetIsActive()) mark = &milkyWay.target();
      } else {
        auto& localGroup = static_cast<LocalGroupObjectManager&>(*view->scene(SpaceView::kLocalGroup));
        sets = {&localGroup.labels(), &localGroup.satelliteLabels()};
        if (localGroup.targetIsActive()) mark = &localGroup.target();
      }
      // Each named object drawn as a dot of two pixels.
      for (OGLTextsDisplayManager* set : sets) {
        appendDrawnNames(*set, names);
        appendNamedPoints(*set, 2 * perPixel, marks);
      }
      // The found ring belongs to the name of the object found.
      if (mark && mark->namedLabel()) {
        const float half = SpaceViewTargetManager::kTargetSize / 2;
        marks.push_back(
            {mark->namedLabel()->labelName(), squareAround(mark->flatVec()[0], mark->flatVec()[1], half), false});
      }
    }
    for (const std::string& fault : namesOnWhatIsNotTheirs(names, marks, 1 / camera().scaleX(), 1 / camera().scaleY()))
      ADD_FAILURE() << fault;
    for (const std::string& name : c.named)
      EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const DrawnName& n) { return n.name == name; }))
          << "\"" << name << "\" is not drawn";
  }
}

}  // namespace
}  // namespace velmora::testing
