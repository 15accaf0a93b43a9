// The double-star section: components placed around the primary (x up, y right), dot
// sizes by magnitude, labels that dodge each other, records short of components, and the
// lines of the extended section.
#include <gtest/gtest.h>

#include <cmath>

#include "DetailViewsTestSupport.h"
#include "catalogues/StarsCatalog.h"
#include "detailviews/DetailedViewLine.h"
#include "detailviews/DetailedViewSectionHeader.h"
#include "detailviews/DoubleStarDetailedView.h"
#include "detailviews/SkyObjectDetailedViews.h"
#include "menus/ColoredImageView.h"
#include "menus/MenuAppearanceProxy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;

struct DoubleComponent {
  const char* name;
  double mag, x, y;
};

Value doubleStar(const std::vector<DoubleComponent>& components, double extent,
                 const std::vector<std::array<const char*, 2>>& pairs = {}) {
  Value::Array stars;
  for (const DoubleComponent& c : components)
    stars.push_back(Value(
        Value::Dictionary{{"component", Value(c.name)}, {"mag", Value(c.mag)}, {"x", Value(c.x)}, {"y", Value(c.y)}}));
  Value::Array pairList;
  for (const auto& p : pairs)
    pairList.push_back(Value(Value::Dictionary{{"star1", Value(p[0])},
                                               {"star2", Value(p[1])},
                                               {"positionAngle", Value(123.45)},
                                               {"separation", Value(2.5)},
                                               {"isVisualPair", Value(true)}}));
  Value record(Value::Dictionary{{"wdsId", Value("18369+3846")},
                                 {"minX", Value(-extent)},
                                 {"maxX", Value(extent / 2)},
                                 {"minY", Value(0.0)},
                                 {"maxY", Value(0.0)},
                                 {"individualStars", Value(stars)},
                                 {"pairsDescription", Value(pairList)}});
  return Value(Value::Dictionary{{"kind", Value("S")}, {"magnitude", Value(0.03)}, {"doubleStarAddition", record}});
}

ui::Point dotCentre(const DoubleStarDiagramView& diagram, std::size_t i) {
  const ui::Rect f = diagram.starImages()[i]->frame();
  return {f.midX(), f.midY()};
}

TEST(DoubleStarDiagram, ComponentsAroundThePrimary) {
  DetailEnvironment env;
  auto diagram = std::make_shared<DoubleStarDiagramView>();
  diagram->setFrame({0, 0, 300, 300});
  diagram->DetailedViewElement::setObject(doubleStar({{"A", 3, 0, 0}, {"B", 10, 2, 0}, {"C", 15, 0, -1}}, 2));
  diagram->defineStarImagePosition();
  // x = 2 of an extent of 2: on the outer circle, 150 points up; y = -1: 75 points left.
  const ui::Point a = dotCentre(*diagram, 0), b = dotCentre(*diagram, 1), c = dotCentre(*diagram, 2);
  EXPECT_NEAR(a.x, 150, 1e-9);
  EXPECT_NEAR(a.y, 150, 1e-9);
  EXPECT_NEAR(b.x, 150, 1e-9);
  EXPECT_NEAR(b.y, 0, 1e-9);
  EXPECT_NEAR(c.x, 75, 1e-9);
  EXPECT_NEAR(c.y, 150, 1e-9);
  EXPECT_EQ(diagram->scaleRadii()[0], 150);
  // Three components: dots and labels four to ten are hidden.
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(diagram->starImages()[i]->alpha(), i < 3 ? 1 : 0) << i;
    EXPECT_EQ(diagram->labels()[i]->alpha(), i < 3 ? 1 : 0) << i;
  }
  EXPECT_EQ(diagram->labels()[1]->text(), "B");
  // All extents 0: one unit to the outer circle.
  EXPECT_EQ(DoubleStarDiagramView::extentOf(doubleStar({{"A", 3, 0, 0}}, 0)["doubleStarAddition"]), 1);
  EXPECT_TRUE(diagram->snapshot());
}

// Laid out again at another size after its components were placed, the diagram moves them
// with its circles: the primary stays on the axes' crossing, the farthest companion on the
// outer circle.
TEST(DoubleStarDiagram, ComponentsFollowANewSize) {
  DetailEnvironment env;
  auto diagram = std::make_shared<DoubleStarDiagramView>();
  diagram->setFrame({0, 0, 300, 300});
  diagram->DetailedViewElement::setObject(doubleStar({{"A", 3, 0, 0}, {"B", 10, 1.2, 1.6}}, 2));
  diagram->defineStarImagePosition();
  for (const ui::Size size : {ui::Size{340, 300}, ui::Size{280, 300}, ui::Size{340, 320}}) {
    diagram->setFrame({{0, 0}, size});
    const ui::Point centre{size.width / 2, size.height / 2}, a = dotCentre(*diagram, 0), b = dotCentre(*diagram, 1);
    EXPECT_NEAR(a.x, centre.x, 1e-9) << size.width;
    EXPECT_NEAR(a.y, centre.y, 1e-9) << size.width;
    EXPECT_NEAR(std::hypot(b.x - centre.x, b.y - centre.y), diagram->scaleRadii()[0], 1e-9) << size.width;
  }
}

TEST(DoubleStarDiagram, DotSizesByMagnitude) {
  struct Case {
    double magnitude, size;
  };
  for (Case c : {Case{3, 10}, Case{10, 6}, Case{15, 2}, Case{0, 2}, Case{-1, 10}, Case{NAN, 2}})
    EXPECT_DOUBLE_EQ(DoubleStarDiagramView::dotSize(c.magnitude), c.size) << c.magnitude;
}

TEST(DoubleStarDiagram, LabelsDodgeEachOther) {
  DetailEnvironment env;
  auto diagram = std::make_shared<DoubleStarDiagramView>();
  diagram->setFrame({0, 0, 300, 300});
  // Two components three points apart: the second label goes left of its dot.
  diagram->DetailedViewElement::setObject(doubleStar({{"A", 10, 0, 0}, {"Ba", 10, 0, 0.04}}, 2));
  diagram->defineStarImagePosition();
  const ui::Rect first = diagram->labels()[0]->frame(), second = diagram->labels()[1]->frame();
  EXPECT_EQ(first.size.width, 7);    // one letter
  EXPECT_EQ(second.size.width, 14);  // two letters
  EXPECT_EQ(first.origin.x, 150 + 3);
  const ui::Point b = dotCentre(*diagram, 1);
  EXPECT_NEAR(second.origin.x, b.x - 3 - 14, 1e-9);
  EXPECT_NEAR(second.origin.y, b.y, 1e-9);
  // Placed again (a new frame, the same record), no label dodges its own earlier place.
  diagram->defineStarImagePosition();
  EXPECT_EQ(diagram->labels()[0]->frame(), first);
  EXPECT_EQ(diagram->labels()[1]->frame(), second);
  // A third just right of the first: both sides taken, its label is raised 12 points and
  // goes back to the right, which is free up there.
  diagram->DetailedViewElement::setObject(doubleStar({{"A", 10, 0, 0}, {"B", 10, 0, 0.18}, {"C", 10, 0, 0.09}}, 2));
  diagram->defineStarImagePosition();
  const ui::Point c = dotCentre(*diagram, 2);
  EXPECT_NEAR(diagram->labels()[2]->frame().origin.y, c.y - 12, 1e-9);
  EXPECT_NEAR(diagram->labels()[2]->frame().origin.x, c.x + 3, 1e-9);
}

TEST(DoubleStarDiagram, RecordsShortOfComponents) {
  DetailEnvironment env;
  auto diagram = std::make_shared<DoubleStarDiagramView>();
  diagram->setFrame({0, 0, 300, 300});
  // No usable companion: the primary alone, at the centre.
  Value lonely = doubleStar({{"B", 9, NAN, 1}}, 2);
  diagram->DetailedViewElement::setObject(lonely);
  diagram->defineStarImagePosition();
  EXPECT_EQ(diagram->starImages()[0]->alpha(), 1);
  EXPECT_NEAR(dotCentre(*diagram, 0).x, 150, 1e-9);
  EXPECT_EQ(diagram->labels()[0]->text(), "A");
  EXPECT_EQ(diagram->starImages()[1]->alpha(), 0);
  // Twelve components: the first ten are drawn.
  std::vector<DoubleComponent> many;
  for (int i = 0; i < 12; ++i) many.push_back({"X", 8, 0.1 * i, 0});
  diagram->DetailedViewElement::setObject(doubleStar(many, 2));
  diagram->defineStarImagePosition();
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(diagram->starImages()[i]->alpha(), 1) << i;
  // A star without a record moves nothing.
  const ui::Rect before = diagram->starImages()[3]->frame();
  diagram->DetailedViewElement::setObject(Value(Value::Dictionary{{"kind", Value("S")}}));
  diagram->defineStarImagePosition();
  EXPECT_EQ(diagram->starImages()[3]->frame(), before);
}

TEST(DoubleStarSection, LinesOfComponentsAndPairs) {
  DetailEnvironment env;
  testing::RecordingHolder holder;
  auto section = std::make_shared<DoubleStarDetailedView>();
  section->setDetailedViewElementHolder(&holder);
  section->setFrame({0, 0, 320, 0});
  section->setObject(doubleStar({{"A", 3.456, 0, 0}, {"B", 10, 2, 0}}, 2, {{"A", "B"}}));
  EXPECT_EQ(section->wdsLine()->value(), "WDS18369+3846");
  ASSERT_EQ(section->componentsLines().size(), 2u);
  EXPECT_EQ(section->componentsLines()[0]->value(), "A mag 3.46");
  ASSERT_EQ(section->positionLines().size(), 1u);
  EXPECT_EQ(section->positionLines()[0]->legend(), "A-B");
  EXPECT_EQ(section->positionLines()[0]->value(), "123.5\u00b0 N \u2014 2.50\"");
  // Closed: header, WDS line and diagram; extended: the three lines more.
  const float closed = section->neededHeight();
  EXPECT_EQ(closed, 20 + 30 + 300);
  section->touchesEnded({}, ui::Event(0, {}));
  EXPECT_TRUE(section->extented());
  EXPECT_TRUE(section->detailedViewSectionHeader()->headerIsOpen());
  EXPECT_EQ(section->neededHeight(), closed + 3 * 30);
  // Another record replaces the lines; a star without one keeps them.
  section->setObject(doubleStar({{"A", 1, 0, 0}, {"B", 2, 1, 0}, {"C", 3, 0, 1}}, 1));
  EXPECT_EQ(section->componentsLines().size(), 3u);
  EXPECT_TRUE(section->positionLines().empty());
  section->setObject(Value(Value::Dictionary{{"kind", Value("S")}}));
  EXPECT_EQ(section->componentsLines().size(), 3u);
  // The diagram places its components once its labels have faded out.
  auto& diagram = *section->doubleStarDiagramView();
  section->layoutSubviews();
  section->setObject(doubleStar({{"A", 3, 0, 0}, {"B", 10, 2, 0}}, 2));
  auto clock = std::make_shared<ManualClock>(818737200.0);
  Clock::setCurrent(clock);
  for (int tick = 0; tick < 40; ++tick) {
    clock->advance(0.05);
    RunLoop::main().runFor(0);
  }
  EXPECT_EQ(diagram.starImages()[1]->alpha(), 1);
  EXPECT_NEAR(dotCentre(diagram, 1).y, 0, 1e-9);
}

// On a tablet held sideways the menu's object pane runs on under its handle, past the
// screen's edge: the page lays its sections out over the width one sees, so Mizar's chart is
// centred in the visible pane (its primary on the axes' crossing) and nothing ends off the
// screen.
TEST(DoubleStarSection, ChartCentredInTheVisiblePane) {
  DetailEnvironment env(ui::UserInterfaceIdiom::Pad);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::LandscapeLeft, 1);
  auto clock = std::make_shared<ManualClock>(818737200.0);
  Clock::setCurrent(clock);
  std::uint32_t mizar = ObjectDetailedView::kNoObjectIndex;
  for (std::uint32_t i = 0; i < 5000 && mizar == ObjectDetailedView::kNoObjectIndex; ++i)
    if (StarsCatalog::sharedCatalog().starForIndex(i)["name"].toString() == "Mizar") mizar = i;
  ASSERT_NE(mizar, ObjectDetailedView::kNoObjectIndex);
  const double visible = MenuAppearanceProxy::proxy().catalogContentBounds().width();
  StarDetailedView page;
  const std::shared_ptr<ui::View>& root = page.view();
  ui::Rect pane = root->frame();
  pane.size.width = visible + MenuAppearanceProxy::proxy().menuHandleHeight();
  root->setFrame(pane);
  page.setObjectIndex(mizar);
  page.layoutSubviews();
  for (int tick = 0; tick < 40; ++tick) {
    clock->advance(0.05);
    RunLoop::main().runFor(0);
  }
  page.layoutSubviews();
  DoubleStarDetailedView* section = nullptr;
  for (const auto& element : page.detailedViewElements()) {
    EXPECT_LE(element->frame().maxX(), visible + 1e-9);
    if (auto* s = dynamic_cast<DoubleStarDetailedView*>(element.get())) section = s;
  }
  ASSERT_TRUE(section);
  const DoubleStarDiagramView& diagram = *section->doubleStarDiagramView();
  const ui::Size size = diagram.bounds().size;
  const ui::Point crossing = diagram.convertPointTo({size.width / 2, size.height / 2}, root.get());
  EXPECT_NEAR(crossing.x, visible / 2, 1);
  const ui::Point primary = diagram.convertPointTo(dotCentre(diagram, 0), root.get());
  EXPECT_NEAR(primary.x, crossing.x, 1e-6);
  EXPECT_NEAR(primary.y, crossing.y, 1e-6);
  page.cancelPendingInternetAccesses();
  Clock::setCurrent(nullptr);
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Pad, ui::InterfaceOrientation::Portrait, 1);
}

// Mizar, Albireo and alpha Centauri as the star catalogue gives them: each component under
// its own letter, each pair at its own separation (Mizar A-B 14", Alcor as C 709" away;
// Albireo's close pair Aa-Ab and its famous B 34" away; alpha Centauri A-B 15" at the
// catalogue's epoch and Proxima as C 2.2 degrees away), and the diagram's components within
// its circles and their names clear of one another.
TEST(DoubleStarSection, SystemsFromTheStarCatalogue) {
  DetailEnvironment env;
  struct Pair {
    const char* legend;
    double separation;  // arcseconds
  };
  struct System {
    const char* name;
    std::vector<std::string> components;
    std::vector<Pair> pairs;
  };
  const System systems[] = {
      {"Mizar", {"A mag 2.20", "B mag 3.85", "C mag 3.95"}, {{"A-B", 14.4}, {"A-C", 709}}},
      {"Albireo", {"Aa mag 3.35", "Ab mag 5.45", "B mag 5.10"}, {{"Aa-Ab", 0.37}, {"A-B", 34.5}}},
      // Alpha Centauri: B a catalogue star of its own (Toliman) beside A, Proxima the far C;
      // B's page shows the same system.
      {"Rigil Kentaurus", {"A mag 0.10", "B mag 1.20", "C mag 11.00"}, {{"A-B", 15.4}, {"A-C", 7922}}},
      {"Toliman", {"A mag 0.10", "B mag 1.20", "C mag 11.00"}, {{"A-B", 15.4}, {"A-C", 7922}}},
  };
  for (const System& system : systems) {
    SCOPED_TRACE(system.name);
    Value star;
    for (std::uint32_t i = 0; i < 5000 && star.isNull(); ++i) {
      Value candidate = StarsCatalog::sharedCatalog().starForIndex(i);
      if (candidate["name"].toString() == system.name) star = std::move(candidate);
    }
    ASSERT_FALSE(star.isNull());
    auto section = std::make_shared<DoubleStarDetailedView>();
    section->setFrame({0, 0, 320, 0});
    section->setObject(star);
    std::vector<std::string> components;
    for (const auto& line : section->componentsLines()) components.push_back(line->value());
    EXPECT_EQ(components, system.components);
    ASSERT_EQ(section->positionLines().size(), system.pairs.size());
    for (std::size_t k = 0; k < system.pairs.size(); ++k) {
      const auto& line = *section->positionLines()[k];
      EXPECT_EQ(line.legend(), system.pairs[k].legend);
      // "<angle>° N — <separation>\""
      const std::string value = line.value();
      const std::size_t dash = value.find("\u2014 ");
      ASSERT_NE(dash, std::string::npos) << value;
      const double separation = std::stod(value.substr(dash + std::string("\u2014 ").size()));
      EXPECT_NEAR(separation, system.pairs[k].separation, system.pairs[k].separation * 0.02 + 0.05) << value;
    }
    auto& diagram = *section->doubleStarDiagramView();
    diagram.setFrame({0, 0, 300, 300});
    diagram.defineStarImagePosition();
    // Every component inside the outer circle, the farthest on it (Alcor lies off the axes).
    double farthest = 0;
    for (std::size_t a = 0; a < system.components.size(); ++a) {
      const ui::Point c = dotCentre(diagram, a);
      farthest = std::max(farthest, std::hypot(c.x - 150, c.y - 150));
    }
    EXPECT_NEAR(farthest, 150, 1e-6);
    for (std::size_t a = 0; a < system.components.size(); ++a) {
      EXPECT_EQ(diagram.labels()[a]->text(), system.components[a].substr(0, system.components[a].find(' ')));
      for (std::size_t b = 0; b < a; ++b)
        EXPECT_FALSE(diagram.labels()[a]->frame().intersects(diagram.labels()[b]->frame()))
            << diagram.labels()[a]->text() << " on " << diagram.labels()[b]->text();
    }
  }
}

}  // namespace
}  // namespace velmora
