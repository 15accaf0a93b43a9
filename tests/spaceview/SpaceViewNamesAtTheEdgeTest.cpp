// The space view's names by the edges of the view, on the tablet and on the phone: at every
// scale, turned round as a finger's drags turn it so that named objects pass every edge, each
// name drawn stands whole inside the view and off what other views draw over it, beside its
// object seen in the view, or is not drawn at all. A name the edge cuts reads as another word
// or as none ("ranus", "alhaut"); a name whose object is past the edge reads as another
// object's.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SpaceViewTestSupport.h"
#include "spaceview/LocalGroupObjectManager.h"
#include "spaceview/MilkywayObjectManager.h"
#include "spaceview/NeighborhoodObjectManager.h"
#include "spaceview/SpaceProjectionFrames.h"
#include "spaceview/SuperClusterObjectManager.h"

namespace velmora::testing {
namespace {

struct Drawn {
  std::string name;
  ui::Rect box;    // the view's points
  ui::Point what;  // the point of what it names
  double reach;    // points every way the object's drawing reaches from its point
};

// A screen the view fills, and what the overlay and the menus draw over the view there, as
// the application lays them out.
struct Screen {
  const char* name;
  ui::UserInterfaceIdiom idiom;
  double width, height;  // points, landscape
  ui::Rect legend;       // the scale's legend, top right
  ui::Rect time;         // the time, top left
  ui::Rect iconBar;      // the icons on display, along the left
  ui::Rect slider;       // the scale slider, along the right
};
const Screen kScreens[] = {
    {"Tablet",
     ui::UserInterfaceIdiom::Pad,
     1024,
     768,
     {864, 0, 150, 60},
     {0, 0, 200, 30},
     {0, 284, 60, 200},
     {990, 150, 30, 468}},
    {"Phone",
     ui::UserInterfaceIdiom::Phone,
     667,
     375,
     {540, 0, 110, 40},
     {0, 0, 130, 20},
     {0, 120, 70, 130},
     {648, 0, 19, 375}},
};

class SpaceViewNamesAtTheEdgeTest : public SpaceViewFixture, public ::testing::WithParamInterface<Screen> {
 protected:
  // The view filling the screen of the case (its names sized for that device), `covers`
  // drawn over it.
  void makeScreenView(const std::vector<ui::Rect>& covers) {
    const Screen& screen = GetParam();
    ui::Screen::main().configure(screen.idiom, ui::InterfaceOrientation::LandscapeRight, 1);
    makeView(screen.width, screen.height);
    view->setCoverings([covers](std::vector<ui::Rect>& out) { out.assign(covers.begin(), covers.end()); });
  }
  // Points a drag across the view takes to turn the camera once round (its field across
  // the view's width), and to raise it by a fifth of its field.
  static double wholeTurn() { return 4 * GetParam().width; }
  static double rise() { return GetParam().height * 5 / 32; }

  // A flat box (a name's) in the view's points.
  ui::Rect pointsOf(const OGLTextDisplay::Box& b) {
    const double w = view->bounds().size.width, h = view->bounds().size.height;
    const double x0 = (b.x0 * camera().scaleX() + 1) / 2 * w, x1 = (b.x1 * camera().scaleX() + 1) / 2 * w;
    const double y0 = (1 - b.y1 * camera().scaleY()) / 2 * h, y1 = (1 - b.y0 * camera().scaleY()) / 2 * h;
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // The names the view draws this frame: the solar system's bodies' at its scale, else the
  // scale's own sets not faded out.
  std::vector<Drawn> drawnNames() {
    std::vector<Drawn> names;
    if (camera().viewMode() == 0) {
      for (int b = 0; b < SolarSystemObjectManager::kBodyCountInScene; ++b) {
        SolarSystemBodyManager* m = scene().managerOfBody(b);
        if (m && m->nameIsDrawable() && m->nameIsShown() && m->symbolIsDrawn())
          names.push_back({m->name(), pointsOf(m->nameBox()), pixelOf(m->heliocentricPosition()),
                           m->symbol().reach / flatUnitsPerPixel(camera())});
      }
      return names;
    }
    std::vector<OGLTextsDisplayManager*> sets;
    auto& neighbourhood = static_cast<NeighborhoodObjectManager&>(*view->scene(SpaceView::kNeighborhood));
    auto& milkyWay = static_cast<MilkywayObjectManager&>(*view->scene(SpaceView::kMilkyway));
    auto& localGroup = static_cast<LocalGroupObjectManager&>(*view->scene(SpaceView::kLocalGroup));
    auto& superclusters = static_cast<SuperClusterObjectManager&>(*view->scene(SpaceView::kSuperCluster));
    switch (camera().viewMode()) {
      case 1: sets = {&neighbourhood.labels()}; break;
      case 2: sets = {&milkyWay.starLabels(), &milkyWay.deepSkyLabels()}; break;
      case 3: sets = {&localGroup.labels(), &localGroup.satelliteLabels()}; break;
      default: sets = {&superclusters.labels()}; break;
    }
    for (OGLTextsDisplayManager* set : sets) {
      if (set->textAlpha() <= 0) continue;
      for (const auto& label : set->labels())
        if (label->isShown()) {
          const ui::Rect at = pointsOf({label->pointX(), label->pointY(), label->pointX(), label->pointY()});
          // The galactic centre is seen as far as its glow reaches.
          const double glow = label->labelName() == "Galactic Center"
                                  ? Milkyway3DObjectManager::centreGlowPointSize(2, camera().cameraDistance()) / 2
                                  : 0;
          names.push_back({label->labelName(), pointsOf(label->textBox()), at.origin, glow});
        }
    }
    return names;
  }

  // The camera turned as a finger's drag by (dx, dy) points turns it, in moves of `step`
  // points, each laying the names out again as the drag's does; `check` after each move.
  // (The frames a drag draws on the way are left out: only the names' places are read.)
  template <class Check>
  void turn(double dx, double dy, double step, Check&& check) {
    const int moves = std::max(1, int(std::ceil(std::hypot(dx, dy) / step)));
    for (int k = 0; k < moves; ++k) {
      camera().moveEyeViewByPixelsDX(float(dx / moves), float(-dy / moves), {0, 0});
      view->dispatchEyeViewChange();
      check();
    }
  }
};

// At each scale the camera is turned round to the left at seven heights: at every stop each
// name drawn lies whole in the view, off its coverings (a legend at the top right, the time at
// the top left, an icon bar along the left, a slider along the right) and beside its object
// in the view. Names pass by every edge on the way, and some stand close by each: the sweep
// reaches the edges.
TEST_P(SpaceViewNamesAtTheEdgeTest, ANameIsWholeInTheViewOrNotDrawn) {
  struct Case {
    const char* what;
    int mode;
    float distance;  // view units of the mode
    AltAz eye;
  };
  const Case cases[] = {
      {"the solar system at 2.24 AU", 0, 2.24f, {0.1f, 0.3f}},
      {"the solar system at 20 AU", 0, 20, {0.0f, 1.0f}},
      {"the neighbourhood at 74.78 ly", 1, 74.78f / 5, {0.2f, 0.5f}},
      {"the neighbourhood at 114 ly", 1, 114.0f / 5, {-0.4f, 2.0f}},
      {"the Milky Way", 2, 1, {0.2f, 0.5f}},
      {"the Local Group", 3, 1, {0.2f, 0.5f}},
      {"the superclusters", 4, 1, {0.2f, 0.5f}},
  };
  const Screen& screen = GetParam();
  const std::vector<ui::Rect> covers = {screen.legend, screen.time, screen.iconBar, screen.slider};
  makeScreenView(covers);
  const ui::Rect bounds = view->bounds();
  constexpr double kNear = 40;        // points from an edge
  constexpr double kTolerance = 0.5;  // points: a rounding
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera().setViewMode(c.mode);
    camera().setEyeView(c.eye);
    camera().setCameraTarget({{0, 0, 0}});
    camera().setCameraDistance(c.distance);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    view->drawView();
    bool byEdge[4] = {};  // left, top, right, bottom
    int drawn = 0, stop = 0;
    auto check = [&] {
      ++stop;
      ASSERT_EQ(camera().viewMode(), c.mode) << "a turn keeps the scale";
      for (const Drawn& d : drawnNames()) {
        const ui::Rect& b = d.box;
        if (!b.intersects(bounds)) continue;  // wholly past the edge: nothing of it is seen
        ++drawn;
        EXPECT_TRUE(b.x() >= -kTolerance && b.y() >= -kTolerance && b.maxX() <= bounds.maxX() + kTolerance &&
                    b.maxY() <= bounds.maxY() + kTolerance)
            << "\"" << d.name << "\" cut by the view's edge at stop " << stop << ": " << b.x() << ", " << b.y()
            << " to " << b.maxX() << ", " << b.maxY();
        for (const ui::Rect& cover : covers)
          EXPECT_FALSE(b.intersects(cover)) << "\"" << d.name << "\" under what covers the view at " << cover.x()
                                            << ", " << cover.y() << " at stop " << stop;
        const double r = d.reach + kTolerance;
        EXPECT_TRUE(d.what.x >= -r && d.what.y >= -r && d.what.x <= bounds.maxX() + r && d.what.y <= bounds.maxY() + r)
            << "\"" << d.name << "\" beside nothing seen, its object past the edge at " << d.what.x << ", " << d.what.y
            << " at stop " << stop;
        byEdge[0] |= b.x() < kNear;
        byEdge[1] |= b.y() < kNear;
        byEdge[2] |= b.maxX() > bounds.maxX() - kNear;
        byEdge[3] |= b.maxY() > bounds.maxY() - kNear;
      }
    };
    // Turns round to the left at seven heights, from above the start to below it, and back.
    constexpr double kStep = 8;  // points
    turn(0, -3 * rise(), kStep, check);
    for (int k = 0; k < 7; ++k) {
      turn(-wholeTurn(), 0, kStep, check);
      if (k < 6) turn(0, rise(), kStep, check);
    }
    turn(0, -3 * rise(), kStep, check);
    EXPECT_GT(drawn, 0) << "no name drawn";
    EXPECT_TRUE(byEdge[0] && byEdge[1] && byEdge[2] && byEdge[3])
        << "names by the left, top, right and bottom edges: " << byEdge[0] << byEdge[1] << byEdge[2] << byEdge[3];
  }
}

// A planet standing by an edge keeps its name, moved to the side the view leaves room on:
// Uranus seen from 2.24 AU, turned past each edge in turn (its usual place, below and left of
// it, cut at the left and bottom edges), is named whole wherever it stands alone near an edge,
// away from the coverings.
TEST_P(SpaceViewNamesAtTheEdgeTest, APlanetByAnEdgeIsNamedOnItsFreeSide) {
  constexpr int kUranus = 8;
  const std::vector<ui::Rect> covers = {GetParam().legend, GetParam().iconBar};
  makeScreenView(covers);
  camera().setEyeView({0.1f, 0.3f});
  camera().setCameraTarget({{0, 0, 0}});
  camera().setCameraDistance(2.24f);
  view->dispatchFovChange();
  view->dispatchEyeViewChange();
  const ui::Rect bounds = view->bounds();
  SolarSystemBodyManager& uranus = *scene().managerOfBody(kUranus);
  ASSERT_EQ(uranus.name(), "Uranus");
  int byEdge[4] = {};  // left, top, right, bottom
  auto check = [&] {
    if (!uranus.symbolIsDrawn()) return;
    const ui::Point at = pixelOf(uranus.heliocentricPosition());
    const double gaps[4] = {at.x, at.y, bounds.maxX() - at.x, bounds.maxY() - at.y};
    const int edge = int(std::min_element(gaps, gaps + 4) - gaps);
    if (gaps[edge] < 4 || gaps[edge] > 30) return;
    // Alone: no covering, no corner and no other body's point near it. (The phone's icon bar
    // takes most of its left edge: a tenth of the screen's height round it leaves some.)
    const double apart = bounds.height() / 9.6;  // 80 points on the tablet
    for (const ui::Rect& c : covers)
      if (ui::Rect(c.x() - apart, c.y() - apart, c.width() + 2 * apart, c.height() + 2 * apart).contains(at)) return;
    if (std::count_if(gaps, gaps + 4, [](double g) { return g < 60; }) > 1) return;
    for (int b = 0; b < SolarSystemObjectManager::kBodyCountInScene; ++b) {
      SolarSystemBodyManager* m = scene().managerOfBody(b);
      if (b == kUranus || !m || !m->symbolIsDrawn()) continue;
      const ui::Point other = pixelOf(m->heliocentricPosition());
      if (std::hypot(other.x - at.x, other.y - at.y) < 120) return;
    }
    ++byEdge[edge];
    SCOPED_TRACE(::testing::Message() << "Uranus at " << at.x << ", " << at.y);
    ASSERT_TRUE(uranus.nameIsShown()) << "left unnamed by edge " << edge;
    const ui::Rect b = pointsOf(uranus.nameBox());
    EXPECT_TRUE(b.x() >= 0 && b.y() >= 0 && b.maxX() <= bounds.maxX() && b.maxY() <= bounds.maxY())
        << "its name cut by edge " << edge << ": " << b.x() << ", " << b.y() << " to " << b.maxX() << ", " << b.maxY();
  };
  // Turns round at seven heights (past the left and right edges), then sweeps up and down
  // at sixteen bearings (past the top and bottom ones).
  constexpr double kStep = 4;  // points
  turn(0, -3 * rise(), kStep, check);
  for (int k = 0; k < 7; ++k) {
    turn(-wholeTurn(), 0, kStep, check);
    if (k < 6) turn(0, rise(), kStep, check);
  }
  turn(0, -3 * rise(), kStep, check);
  for (int k = 0; k < 16; ++k) {
    turn(-wholeTurn() / 16, 0, kStep, check);
    turn(0, -4 * rise(), kStep, check);
    turn(0, 8 * rise(), kStep, check);
    turn(0, -4 * rise(), kStep, check);
  }
  EXPECT_TRUE(byEdge[0] && byEdge[1] && byEdge[2] && byEdge[3])
      << "Uranus alone by the left, top, right and bottom edges: " << byEdge[0] << ", " << byEdge[1] << ", "
      << byEdge[2] << ", " << byEdge[3] << " times";
}

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

INSTANTIATE_TEST_SUITE_P(Screens, SpaceViewNamesAtTheEdgeTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::testing
