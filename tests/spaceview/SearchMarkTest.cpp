// The mark of an object found in the space view, read back from the frame: an orange
// ring on the object at every scale beyond the solar system, also after the sky map's
// own finder was faded out by a tap on the map; the object's name beside the ring; and
// every name of the frames where names crowd, beside its own object only.
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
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
#include "spaceview/SuperClusterObjectManager.h"
#include "support/PeakMemory.h"
#include "support/SpaceViewMarkPixels.h"

namespace velmora::testing {
namespace {

class SearchMarkTest : public SpaceViewFixture {
 protected:
  // The colour of the space view's names in the map appearance.
  static constexpr int kNameColor = 90;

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

  // A find as the object pages post it.
  void postFind(Value::Dictionary object, double ra, double de, double distance) {
    NotificationCenter::defaultCenter().post("MAP_SEARCH_REQUESTED", nullptr,
                                             Value(Value::Dictionary{{"searchedObject", Value(std::move(object))},
                                                                     {"rightAscension", ra},
                                                                     {"declination", de},
                                                                     {"distance", distance}}));
  }
  // A find played to its end. The camera may circle on: it is stopped where it is, and the
  // frame drawn again as the program left it (no names laid out that the program did not lay out).
  void find(Value::Dictionary object, double ra, double de, double distance) {
    postFind(std::move(object), ra, de, distance);
    advance(3, 0.05);
    view->stopAnimationTimer();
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

  // What the frame drawn last shows at the camera's scale: every drawn name (its box, its
  // leader line, its object's point) and what names keep off (the named objects' dots, the
  // galactic core's glow, the found ring).
  void drawnNamesAndMarks(std::vector<DrawnName>& names, std::vector<DrawnMark>& marks) {
    const int mode = camera().viewMode();
    const float perPixel = 2 / (camera().scaleY() * camera().h());
    // The planets and moons drawn as dots of their sprites' size; the Sun's glow has its
    // own test. (At the neighbourhood's scale their sprites stand where their positions in
    // astronomical units fall read as light-years: not looked at here.)
    if (mode == 0) {
      for (int b = 1; b < SolarSystemObjectManager::kBodyCountInScene; ++b) {
        const SolarSystemBodyManager& m = body(b);
        if (!m.nameIsDrawable()) continue;
        const vecteur3d<float> p = m.heliocentricPosition();
        // The projection's point across the view; the names' frame is before the aspect factors.
        const graphics::Point on = camera().flatCoordForHeliocentricPosition3f(&p);
        const float x = float(on.x) / camera().scaleX(), y = float(on.y) / camera().scaleY();
        if (m.symbolIsDrawn())
          marks.push_back({m.name(), squareAround(x, y, bodyParameters[b].sizeExponent / 2 * perPixel), true});
        if (m.nameIsShown()) names.push_back({m.name(), m.nameBox(), std::nullopt, x, y});
      }
      return;
    }
    std::vector<OGLTextsDisplayManager*> sets;
    SpaceViewTargetManager* mark = nullptr;
    if (mode == 1) {
      auto& neighbourhood = static_cast<NeighborhoodObjectManager&>(*view->scene(SpaceView::kNeighborhood));
      // Its names are drawn while its stars are.
      if (camera().cameraDistance() < NeighborhoodStarsManager::kFadeStart) sets = {&neighbourhood.labels()};
      if (neighbourhood.targetIsActive()) mark = &neighbourhood.target();
    } else if (mode == 2) {
      auto& milkyWay = static_cast<MilkywayObjectManager&>(*view->scene(SpaceView::kMilkyway));
      sets = {&milkyWay.starLabels(), &milkyWay.deepSkyLabels()};
      if (milkyWay.targetIsActive()) mark = &milkyWay.target();
      // The galactic centre's glowing core.
      const OGLTextDisplay* centre = milkyWay.deepSkyLabels().labelNamed(localized("Galactic center"));
      if (centre && centre->isInFront()) {
        const float glow = Milkyway3DObjectManager::centreGlowPointSize(2, camera().cameraDistance());
        marks.push_back(
            {centre->labelName(),
             squareAround(centre->lineVertices()[0], centre->lineVertices()[1], glow / 2 * kGlowingShare * perPixel),
             false});
      }
    } else if (mode == 3) {
      auto& localGroup = static_cast<LocalGroupObjectManager&>(*view->scene(SpaceView::kLocalGroup));
      sets = {&localGroup.labels(), &localGroup.satelliteLabels()};
      if (localGroup.targetIsActive()) mark = &localGroup.target();
      // The Milky Way's disc among its satellites' dots.
      for (const LabelMark& m : localGroup.nameMarks())
        if (m.owner && m.owner->labelName() == localized("Milky way"))
          marks.push_back({m.owner->labelName(), m.box, false});
    } else {
      auto& superclusters = static_cast<SuperClusterObjectManager&>(*view->scene(SpaceView::kSuperCluster));
      sets = {&superclusters.labels()};
      if (superclusters.targetIsActive()) mark = &superclusters.target();
    }
    // Each named object drawn as a dot of two pixels.
    for (OGLTextsDisplayManager* set : sets) {
      appendDrawnNames(*set, names);
      appendNamedPoints(*set, 2 * perPixel, marks);
    }
    // The found ring belongs to the name of the object found.
    if (mark && mark->canBeRendered() && mark->flatVec()[2] < 0)
      marks.push_back(
          {mark->namedLabel() ? mark->namedLabel()->labelName() : "the found object", ringBox(*mark), false, true});
  }

  // The frame drawn last, drawn again with every name in pure green: the name pixels the
  // user sees on a found ring, but for the found name's own leader line (it starts at the
  // ring's centre). One message per ring with any, and one when the found name, drawn, shows
  // no green (the names were not drawn in the colour looked for); the frame is then drawn
  // again as it was.
  std::vector<std::string> namePixelsOnTheRing() {
    std::vector<DrawnName> names;
    std::vector<DrawnMark> marks;
    drawnNamesAndMarks(names, marks);
    MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
    const int slots[] = {redSlot(kNameColor), greenSlot(kNameColor), blueSlot(kNameColor)};
    float kept[3];
    for (int i = 0; i < 3; ++i) {
      kept[i] = *appearance.valueForIndex(slots[i]);
      appearance.setImmediateValue(i == 1 ? 1.0f : 0.0f, slots[i]);
    }
    view->drawView();
    const graphics::Image& frame = *view->presentedFrame();
    const double w = frame.pixelWidth(), h = frame.pixelHeight();
    auto pixelX = [&](float x) { return (double(x) * camera().scaleX() + 1) / 2 * w; };
    auto pixelY = [&](float y) { return (1 - double(y) * camera().scaleY()) / 2 * h; };
    std::vector<std::string> faults;
    for (const DrawnMark& ring : marks) {
      if (!ring.isRing) continue;
      std::vector<PixelSegment> ownLine;
      for (const DrawnName& n : names) {
        if (n.name != ring.owner || !n.line) continue;
        ownLine.push_back({pixelX(n.line->x0), pixelY(n.line->y0), pixelX(n.line->x1), pixelY(n.line->y1)});
        const double left = pixelX(n.box.x0) - 1, top = pixelY(n.box.y1) - 1;
        const double right = pixelX(n.box.x1) + 1, bottom = pixelY(n.box.y0) + 1;
        const bool inTheFrame = left >= 0 && top >= 0 && right <= w && bottom <= h;
        if (inTheFrame && greenPixelsIn(frame, left, top, right, bottom, {}) == 0)
          faults.push_back("the name \"" + n.name + "\" is not drawn in the colour looked for on the ring");
      }
      const int green = greenPixelsIn(frame, pixelX(ring.box.x0), pixelY(ring.box.y1), pixelX(ring.box.x1),
                                      pixelY(ring.box.y0), ownLine);
      if (green > 0)
        faults.push_back(std::to_string(green) + " pixels of names are drawn on the found ring of " + ring.owner +
                         " (" + std::to_string(int(w)) + " x " + std::to_string(int(h)) + " pixels)");
    }
    for (int i = 0; i < 3; ++i) appearance.setImmediateValue(kept[i], slots[i]);
    view->drawView();
    return faults;
  }

  // Every fault of the frame drawn last (namesOnWhatIsNotTheirs); its names in `names`.
  std::vector<std::string> faultsOfTheFrame(std::vector<DrawnName>& names) {
    std::vector<DrawnMark> marks;
    drawnNamesAndMarks(names, marks);
    // Beyond the solar system named points less than eight pixels apart are one blot.
    const float perPixel = 2 / (camera().scaleY() * camera().h());
    const float sameBlot = camera().viewMode() == 0 ? 0 : 8 * perPixel;
    return namesOnWhatIsNotTheirs(names, marks, 1 / camera().scaleX(), 1 / camera().scaleY(), sameBlot);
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
    const OGLTextDisplay::Box ring = ringBox(mark);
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
// marked it), on a tablet's and a phone's screen and on a tablet's drawn in a window
// smaller than its points, each drawn name stands by its own object only: off the other
// objects' dots and the ring of another found object, off the other names and their leader
// lines, and (a planet's name, which has no line) nearer its own dot than any other. After
// a find, so in every frame the program draws from the go-to on, as it drew it, and no
// pixel of a name is on the found ring but the found name's leader line. The names a user
// looks for there are drawn.
TEST_F(SearchMarkTest, EveryNameStandsByItsOwnObjectOnly) {
  const Value m31 = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(31);
  const Value m13 = DeepSkyCatalog::sharedCatalog().deepSkyForMessiervalue(13);
  ASSERT_TRUE(m31.isDictionary() && m13.isDictionary());
  const std::string andromeda = MilkywayObjectManager::deepSkyLabelName(m31);
  const std::string hercules = MilkywayObjectManager::deepSkyLabelName(m13);
  // 2026-12-15 07:00 UTC: Venus beside the Earth seen from the view of the inner planets.
  constexpr Date kVenusByTheEarth = 819010800.0;
  struct Scene {
    const char* what;
    bool phone;
    Date date;
    int mode;
    AltAz eye;
    float distance;  // view units, looking at the Sun; 0: the camera where the find's flight leaves it
    std::vector<std::string> named;
    const Value* found = nullptr;
    double scale = 1;  // pixels per point
  };
  // The window a tablet's screen opens in on a 1366 x 768 display: 990 x 743 pixels.
  constexpr double kWindow = 990.0 / 1024;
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
      {"the Local Group after a find", false, kSpaceTestDate, 3, {}, 0, {andromeda}, &m31},
      {"the Local Group after a find", true, kSpaceTestDate, 3, {}, 0, {andromeda}, &m31},
      // The search's go-to to M13 ends at the Milky Way's scale, 7.70 kpc out, the Sun's
      // neighbours beside the cluster's ring.
      {"the Milky Way after a find of M13", false, kSpaceTestDate, 2, {}, 0, {hercules}, &m13},
      {"the Milky Way after a find of M13", true, kSpaceTestDate, 2, {}, 0, {hercules}, &m13},
      {"the Milky Way after a find of M13", false, kSpaceTestDate, 2, {}, 0, {hercules}, &m13, kWindow},
      {"the Local Group after a find", false, kSpaceTestDate, 3, {}, 0, {andromeda}, &m31, kWindow},
  };
  for (const Scene& c : scenes) {
    const std::string device = c.phone ? "phone" : c.scale != 1 ? "tablet-in-a-window" : "tablet";
    SCOPED_TRACE(::testing::Message() << c.what << " on a " << device);
    view.reset();
    clock->setNow(c.date);
    ui::Screen::main().configure(c.phone ? ui::UserInterfaceIdiom::Phone : ui::UserInterfaceIdiom::Pad,
                                 ui::InterfaceOrientation::LandscapeRight, c.scale);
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
      // Every frame from the go-to on, as the program draws it: the flight and the ring's
      // first frames, then the camera where it stops.
      const Value& d = *c.found;
      postFind(d.dictionary(), d["rightAscension"].toDouble(), d["declination"].toDouble(), d["distance"].toDouble());
      for (int tick = 1; tick <= 60; ++tick) {
        advance(SpaceView::kAnimationTimerInterval, SpaceView::kAnimationTimerInterval);
        std::vector<DrawnName> unused;
        std::vector<std::string> faults = faultsOfTheFrame(unused);
        for (const std::string& fault : namePixelsOnTheRing()) faults.push_back(fault);
        for (const std::string& fault : faults)
          ADD_FAILURE() << "the frame " << std::fixed << std::setprecision(2)
                        << tick * SpaceView::kAnimationTimerInterval << " s after the go-to: " << fault;
        if (!faults.empty()) break;
      }
      view->stopAnimationTimer();
      view->drawView();
    }
    ASSERT_EQ(camera().viewMode(), c.mode);

    if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS")) {
      std::string file = std::string(keep) + "/space-names-" + c.what + "-" + device + ".png";
      std::replace(file.begin() + std::ptrdiff_t(std::string(keep).size()), file.end(), ' ', '-');
      view->presentedFrame()->writePNG(file);
    }
    std::vector<DrawnName> names;
    for (const std::string& fault : faultsOfTheFrame(names)) ADD_FAILURE() << fault;
    for (const std::string& fault : namePixelsOnTheRing()) ADD_FAILURE() << fault;
    for (const std::string& name : c.named)
      EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const DrawnName& n) { return n.name == name; }))
          << "\"" << name << "\" is not drawn";
  }
}

// A sweep of the scales: scenes drawn from a seeded generator (a tablet or a phone; around
// the Sun at any scale, or around a found object at the scale its go-to ends at; the
// camera's direction and distance; with no go-to or after one to a star, a cluster, a
// nebula or a galaxy), each frame checked from what it drew: every name against every
// named object's dot, the found ring, the galactic core's glow, the Milky Way's disc, every
// leader line and every other name, and after a go-to the frame's own pixels of names on
// the found ring. The count of breaches is printed, none allowed; each breach prints its
// scene as the steps a user takes and the command that draws it again
// (VELMORA_SPACE_SWEEP_SCENE=N draws scene N alone, VELMORA_SPACE_SWEEP_SEED another draw,
// VELMORA_KEEP_SCREENSHOTS keeps pictures).
TEST_F(SearchMarkTest, ASweepOfTheScalesFindsNoNameOnWhatIsNotItsOwn) {
  auto envInt = [](const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
  };
  const auto seed = static_cast<std::uint32_t>(envInt("VELMORA_SPACE_SWEEP_SEED", 20261215));
  const long only = envInt("VELMORA_SPACE_SWEEP_SCENE", -1);
  // Under the sanitizers a smaller draw keeps the sweep within its minute.
  const int count = kHeapIsTheSanitizers ? 60 : 300;
  const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOTS");

  // The objects a user goes to: a near star, a farther one, a globular cluster, a nebula
  // beside the Sun, a galaxy of the Local Group and one of the Virgo cluster.
  struct Find {
    const char* search;  // what the user types in the search
    Value object;
  };
  DeepSkyCatalog& deepSky = DeepSkyCatalog::sharedCatalog();
  auto star = [](const char* name, int index, double ra, double de, double lightYears) {
    return Value(Value::Dictionary{{"kind", "S"},
                                   {"name", name},
                                   {"index", index},
                                   {"rightAscension", ra},
                                   {"declination", de},
                                   {"distance", lightYears}});
  };
  std::vector<Find> finds = {{"Sirius", star("Sirius", 1, 1.7677936, -0.2917512, 8.6)},
                             {"Vega", star("Vega", 4, 4.8735613, 0.6769031, 25.04)}};
  for (int m : {13, 42, 31, 87}) {
    const Value d = deepSky.deepSkyForMessiervalue(uint32_t(m));
    if (d.isDictionary() && d["distance"].toDouble(0) > 0)
      finds.push_back({m == 13 ? "M13" : m == 42 ? "M42" : m == 31 ? "M31" : "M87", d});
  }
  ASSERT_GE(finds.size(), 5u) << "the catalogue's clusters, nebulae and galaxies have their distances";

  // View units of each scale: AU, light-years, 10,000 light-years, millions of them, and the
  // superclusters'; camera distances from the nearest to the farthest the scale shows.
  const float nearest[] = {1.0f, 0.5f, 0.1f, 0.26f, 0.4f};
  const float farthest[] = {40.0f, 100.0f, 15.0f, 4.5f, 60.0f};
  const char* scaleNames[] = {"the solar system", "the Sun's neighbourhood", "the Milky Way", "the Local Group",
                              "the superclusters"};
  struct Scene {
    int index;
    bool phone;
    int find;        // into finds; -1: no go-to
    bool atTheFind;  // around the found object at the scale its go-to ends at; else around the Sun
    int mode;        // the scale, when around the Sun
    AltAz eye;       // radians
    float farOut;    // 0..1: the camera's distance between the scale's nearest and farthest, logarithmically
  };
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<Scene> scenes;
  for (int i = 0; i < count; ++i) {
    Scene c{i, unit(random) < 0.5f, -1, false, 0, {}, 0};
    if (unit(random) < 0.7f) c.find = int(unit(random) * float(finds.size())) % int(finds.size());
    c.atTheFind = c.find >= 0 && unit(random) < 0.6f;
    c.mode = int(unit(random) * 5) % 5;
    c.eye = {(unit(random) * 2 - 1) * 1.45f, unit(random) * 6.2831853f};
    c.farOut = unit(random);
    if (only < 0 || only == i) scenes.push_back(c);
  }
  ASSERT_FALSE(scenes.empty()) << "no scene " << only << " in a draw of " << count;

  int breaches = 0, framesChecked = 0, namesChecked = 0, foundUnnamed = 0;
  for (bool phone : {false, true}) {
    for (int f = -1; f < int(finds.size()); ++f) {
      std::vector<const Scene*> group;
      for (const Scene& c : scenes)
        if (c.phone == phone && c.find == f) group.push_back(&c);
      if (group.empty()) continue;
      // A space view just opened, and the go-to made in it.
      view.reset();
      ui::Screen::main().configure(phone ? ui::UserInterfaceIdiom::Phone : ui::UserInterfaceIdiom::Pad,
                                   ui::InterfaceOrientation::LandscapeRight, 1);
      makeView(phone ? 667 : 1024, phone ? 375 : 768);
      ASSERT_TRUE(view);
      int foundMode = 0;
      vecteur3d<float> foundTarget{{0, 0, 0}};
      if (f >= 0) {
        const Value& o = finds[std::size_t(f)].object;
        find(o.dictionary(), o["rightAscension"].toDouble(), o["declination"].toDouble(), o["distance"].toDouble());
        foundMode = camera().viewMode();
        foundTarget = camera().cameraTarget();
      }
      for (const Scene* c : group) {
        const int mode = c->atTheFind ? foundMode : c->mode;
        const float distance = nearest[mode] * std::pow(farthest[mode] / nearest[mode], c->farOut);
        camera().setViewMode(mode);
        camera().setEyeView(c->eye);
        camera().setCameraTarget(c->atTheFind ? foundTarget : vecteur3d<float>{{0, 0, 0}});
        camera().setCameraDistance(distance);
        view->dispatchFovChange();
        view->dispatchEyeViewChange();
        view->drawView();

        std::vector<DrawnName> names;
        std::vector<std::string> faults = faultsOfTheFrame(names);
        if (f >= 0)
          for (const std::string& fault : namePixelsOnTheRing()) faults.push_back(fault);
        // The found object, in front of the camera at its own scale, is named beside its ring
        // unless other objects crowd every place beside it (counted, not a breach).
        if (c->atTheFind) {
          std::vector<DrawnMark> marks;
          std::vector<DrawnName> unused;
          drawnNamesAndMarks(unused, marks);
          for (const DrawnMark& m : marks)
            if (m.isRing &&
                std::none_of(names.begin(), names.end(), [&](const DrawnName& n) { return n.name == m.owner; }))
              ++foundUnnamed;
        }
        ++framesChecked;
        namesChecked += int(names.size());
        std::ostringstream scene;
        scene << "scene " << c->index << " of the draw " << seed << ": on a " << (phone ? "phone" : "tablet") << ", "
              << scaleNames[mode] << " (view mode " << mode << "), the camera " << distance << " view units from "
              << (c->atTheFind ? "the found object" : "the Sun") << ", eye altitude " << c->eye.alt << " rad, azimuth "
              << c->eye.az << " rad";
        if (f >= 0) scene << ", after a go-to to " << finds[std::size_t(f)].search;
        if (keep && (!faults.empty() || only >= 0 || c->index % 25 == 0)) {
          std::ostringstream file;
          file << keep << "/space-sweep-" << c->index << "-" << (phone ? "phone" : "tablet") << "-mode" << mode
               << (f >= 0 ? std::string("-") + finds[std::size_t(f)].search : std::string()) << ".png";
          view->presentedFrame()->writePNG(file.str());
        }
        if (faults.empty()) continue;
        breaches += int(faults.size());
        std::ostringstream steps;
        steps << "  as a user: velmora" << (phone ? " --device iphone" : "") << ", the space view's icon";
        if (f >= 0) steps << ", the search \"" << finds[std::size_t(f)].search << "\", its row, the go-to button";
        steps << "; then turn the view and zoom to the camera above\n  again: VELMORA_SPACE_SWEEP_SCENE=" << c->index
              << " VELMORA_SPACE_SWEEP_SEED=" << seed
              << " velmora_spaceview_tests --gtest_filter=SearchMarkTest.ASweepOfTheScalesFindsNoNameOnWhatIsNotItsOwn";
        for (const std::string& fault : faults) ADD_FAILURE() << scene.str() << ":\n  " << fault << "\n" << steps.str();
      }
    }
  }
  std::printf(
      "space-view names sweep (draw %u): %d frames, %d names, %d breaches (found objects crowded out of "
      "a name: %d)\n",
      seed, framesChecked, namesChecked, breaches, foundUnnamed);
  EXPECT_EQ(breaches, 0);
}

}  // namespace
}  // namespace velmora::testing
