// The night and year visibility graphs, their dials and their full-screen pages, on the
// headless host with the manual clock: dot and cursor places against the graph's axes,
// the twilight bands, drags, gaps in the samples, and the pixels where they show a fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "DetailViewsTestSupport.h"
#include "catalogues/RiseSetComputer.h"
#include "catalogues/SolarSystemCatalog.h"
#include "detailviews/GraphDials.h"
#include "detailviews/VisibilityDetailedViewGraph.h"
#include "detailviews/VisibilityFullScreenGraph.h"
#include "detailviews/YearVisibilityDetailedViewGraph.h"
#include "platform/foundation/Calendar.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "services/TimeManager.h"
#include "support/Fingers.h"

namespace velmora {
namespace {

using testing::DetailEnvironment;
using testing::RecordingHolder;

constexpr double kGraphPi = std::numbers::pi;

Date graphLocalDate(int year, int month, int day, int hour, int minute) {
  return Calendar().date(DateComponents{year, month, day, hour, minute, 0, 0, 0});
}

// Hourly samples of a star: altitudes and azimuths given per hour after the map time.
Value graphHourly(const std::vector<double>& alt, const std::vector<double>& az, bool neverVisible = false) {
  Value::Array a, z;
  for (double v : alt) a.push_back(Value(v));
  for (double v : az) z.push_back(Value(v));
  return Value(Value::Dictionary{{"altOrbit", Value(a)}, {"azOrbit", Value(z)}, {"neverVisible", Value(neverVisible)}});
}

Value graphTwilights(const std::vector<std::pair<const char*, Date>>& dates) {
  Value::Dictionary d;
  for (const auto& [key, date] : dates) d.set(key, Value::date(date));
  return Value(d);
}

// Mean alpha of the picture in a column of the band area.
double graphColumnAlpha(const graphics::Image& image, int x, int y0, int y1) {
  double sum = 0;
  for (int y = y0; y < y1; ++y) sum += image.pixel(x, y).a;
  return sum / (y1 - y0);
}

class NightGraphTest : public ::testing::Test {
 protected:
  void SetUp() override { TimeManager::sharedManager().setDate(graphLocalDate(2026, 12, 13, 21, 30)); }
  void TearDown() override { TimeManager::sharedManager().setAsRealTime(); }
  DetailEnvironment env_;
};

TEST_F(NightGraphTest, DotsAndCursorFollowTheMapTimeAndTheAxes) {
  // Phone portrait, full screen: the curve is 320 x 170.
  VisibilityDetailedViewGraph graph({0, 0, 320, 480}, true);
  std::vector<double> alt(24, 0.3), az(24, 0);
  alt[0] = kGraphPi / 2;
  alt[1] = kGraphPi / 4;
  alt[2] = 0;
  graph.setRiseAndSetTimes(graphHourly(alt, az));
  const ui::Rect curve = graph.curveRect();
  ASSERT_EQ(curve.size.width, 320);
  ASSERT_EQ(curve.size.height, 170);
  EXPECT_DOUBLE_EQ(graph.xForHour(0), 160);  // midnight in the middle, noon at both edges
  EXPECT_DOUBLE_EQ(graph.xForHour(12), 320);
  // Map time 21:30: dot 0 stands for 22:30, dot 23 for 21:30.
  ASSERT_TRUE(graph.dotPositions()[0] && graph.dotPositions()[23]);
  EXPECT_EQ(graph.dotPositions()[0]->x, std::round(22.5 * 320 / 24 - 160));
  EXPECT_EQ(graph.dotPositions()[23]->x, std::round(21.5 * 320 / 24 - 160));
  // 90°, 45° and 0° at 34, H/2 + 11 and H - 12 of the curve.
  EXPECT_NEAR(graph.dotPositions()[0]->y - curve.origin.y, 34, 1e-9);
  EXPECT_NEAR(graph.dotPositions()[1]->y - curve.origin.y, 170 / 2.0 + 11, 1e-9);
  EXPECT_NEAR(graph.dotPositions()[2]->y - curve.origin.y, 170 - 12, 1e-9);

  // The cursor starts at the map time; a drag to the left edge reads noon.
  ASSERT_TRUE(graph.hasTarget());
  EXPECT_NEAR(graph.target().x, graph.xForHour(21.5), 1e-9);
  EXPECT_EQ(graph.cursorText(), "21h30m");
  velmora::testing::Fingers finger(graph);
  finger.begin({{200, curve.origin.y + 80}}, 0);
  finger.move({0, curve.origin.y + 80}, 0.1);
  finger.end({0}, 0.2);
  EXPECT_EQ(graph.cursorText(), "12h0m");
  // Just left of the middle: an hour before midnight reads 23h..., and so does the dial.
  finger.begin({{200, curve.origin.y + 80}}, 0.3);
  finger.move({160 - 320.0 / 48, curve.origin.y + 80}, 0.4);
  finger.end({0}, 0.5);
  EXPECT_EQ(graph.cursorText(), "23h30m");
  EXPECT_EQ(graph.hourDial()->valueLabel().text(), "23:30");
  // A touch that begins outside the curve moves nothing.
  finger.begin({{200, 10}}, 0.6);
  finger.move({300, curve.origin.y + 80}, 0.7);
  finger.end({0}, 0.8);
  EXPECT_EQ(graph.cursorText(), "23h30m");
}

TEST_F(NightGraphTest, AzimuthsInterpolateAcrossNorth) {
  VisibilityDetailedViewGraph graph({0, 0, 320, 480}, true);
  std::vector<double> alt(24, 0.5), az(24, 0);
  // Samples 0 and 1 (22:30 and 23:30) on both sides of ±180°.
  az[0] = 170 * kGraphPi / 180;
  az[1] = -170 * kGraphPi / 180;
  graph.setRiseAndSetTimes(graphHourly(alt, az));
  graph.setTargetToHour(23.0);
  EXPECT_EQ(graph.azimuthDial()->valueLabel().text(), "180\u00b0");
  // On a sample exactly, that sample alone.
  graph.setTargetToHour(22.5);
  EXPECT_EQ(graph.azimuthDial()->valueLabel().text(), "170\u00b0");
}

TEST_F(NightGraphTest, TwilightBandsFollowThePairsPresent) {
  const Date set = graphLocalDate(2026, 12, 13, 17, 0), civil = graphLocalDate(2026, 12, 13, 18, 0),
             nautical = graphLocalDate(2026, 12, 13, 19, 0), astro = graphLocalDate(2026, 12, 13, 20, 0),
             astroRise = graphLocalDate(2026, 12, 14, 4, 0), nauticalRise = graphLocalDate(2026, 12, 14, 5, 0),
             civilRise = graphLocalDate(2026, 12, 14, 6, 0), rise = graphLocalDate(2026, 12, 14, 7, 0);
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Date>> dates;
    std::vector<double> alphas;
    double darkFrom, darkTo;  // clock hours of the darkest band
  };
  const std::vector<Case> cases = {
      {"full night",
       {{"sunSetTime", set},
        {"sunRiseTime", rise},
        {"civilSetTime", civil},
        {"civilRiseTime", civilRise},
        {"nauticalSetTime", nautical},
        {"nauticalRiseTime", nauticalRise},
        {"astronomicalSetTime", astro},
        {"astronomicalRiseTime", astroRise}},
       {0.5, 0.4, 0.3, 0.2, 0.1, 0.2, 0.3, 0.4, 0.5},
       20,
       4},
      {"polar summer, no astronomical night",
       {{"sunSetTime", set},
        {"sunRiseTime", rise},
        {"civilSetTime", civil},
        {"civilRiseTime", civilRise},
        {"nauticalSetTime", nautical},
        {"nauticalRiseTime", nauticalRise},
        {"astronomicalSetTime", astro}},
       {0.5, 0.4, 0.3, 0.2, 0.3, 0.4, 0.5},
       19,
       5},
      {"no twilight at all", {}, {0.5}, -12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VisibilityDetailedViewGraph graph({0, 0, 320, 200}, false);
    graph.setTwilights(graphTwilights(c.dates));
    graph.setRiseAndSetTimes(graphHourly(std::vector<double>(24, -0.5), std::vector<double>(24, 0)));
    graph.setFrame({0, 0, 320, 200});  // the bands follow the next layout
    const auto bands = graph.twilightBands();
    ASSERT_EQ(bands.size(), c.alphas.size());
    std::size_t darkest = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
      EXPECT_DOUBLE_EQ(bands[i].alpha, c.alphas[i]);
      if (bands[i].alpha < bands[darkest].alpha) darkest = i;
    }
    EXPECT_EQ(bands[darkest].rect.origin.x, c.darkFrom < 0 ? 0 : std::floor(graph.xForHour(c.darkFrom)));
    EXPECT_EQ(bands[darkest].rect.maxX(), c.darkTo == 12 ? 320 : std::floor(graph.xForHour(c.darkTo)));
    // The picture is lighter in the darkest band than at the edge of the day.
    ASSERT_TRUE(graph.graphicsImage());
    const int darkX = static_cast<int>(bands[darkest].rect.midX());
    if (bands.size() > 1) {
      EXPECT_LT(graphColumnAlpha(*graph.graphicsImage(), darkX, 60, 150),
                graphColumnAlpha(*graph.graphicsImage(), 2, 60, 150));
    }
  }
}

// The columns of `with` that differ from `without` in the band x0..x1 of the graph's dot
// area: where a dot drawn in one picture and not the other shows.
std::pair<int, int> graphDotColumns(const graphics::Image& with, const graphics::Image& without, int x0, int x1) {
  int first = -1, last = -1;
  for (int x = x0; x < x1; ++x)
    for (int y = 34; y < 188; ++y)
      if (with.pixel(x, y).a != without.pixel(x, y).a || with.pixel(x, y).r != without.pixel(x, y).r) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// At a whole hour one sample falls on noon, the graph's right edge: its dot is drawn whole
// against that edge, not cut in half by the graph's side.
TEST_F(NightGraphTest, NoonsDotIsDrawnWhole) {
  TimeManager::sharedManager().setDate(graphLocalDate(2026, 12, 13, 21, 0));
  const int noon = 14;  // dot k stands for 22:00 + k hours
  auto picture = [&](bool withNoon) {
    std::vector<double> alt(24, 0.6), az(24, 0);
    if (!withNoon) alt[noon] = std::nan("");
    VisibilityDetailedViewGraph graph({0, 0, 320, 200}, false);
    graph.setRiseAndSetTimes(graphHourly(alt, az));
    if (withNoon) {
      EXPECT_TRUE(graph.dotPositions()[noon]);
      if (graph.dotPositions()[noon]) EXPECT_DOUBLE_EQ(graph.dotPositions()[noon]->x, 320);
    }
    return graph.snapshot();
  };
  const auto with = picture(true), without = picture(false);
  ASSERT_TRUE(with && without);
  // The noon dot, 8 points on a phone, whole against the right side.
  const auto [first, last] = graphDotColumns(*with, *without, 290, 320);
  ASSERT_GE(first, 0);
  EXPECT_EQ(last, 319);
  EXPECT_GE(last - first + 1, 8);
}

TEST_F(NightGraphTest, GapsNeverVisibleAndTheEmbeddedTouch) {
  VisibilityDetailedViewGraph graph({0, 0, 320, 200}, false);
  EXPECT_TRUE(graph.isHidden());  // nothing to show yet
  EXPECT_FALSE(graph.graphicsImage());
  Value times = graphHourly(std::vector<double>(24, -0.4), std::vector<double>(24, 0), true);
  (*times.asDictionary())["altOrbit"].asArray()->at(3) = Value(std::nan(""));
  (*times.asDictionary())["altOrbit"].asArray()->at(4) = Value("high");
  graph.setRiseAndSetTimes(times);
  EXPECT_FALSE(graph.isHidden());
  EXPECT_FALSE(graph.dotPositions()[3]);
  EXPECT_FALSE(graph.dotPositions()[4]);
  EXPECT_TRUE(graph.dotPositions()[5]);
  // "Not visible tonight" is written above the middle of the curve.
  auto withText = graph.snapshot();
  graph.setRiseAndSetTimes(graphHourly(std::vector<double>(24, -0.4), std::vector<double>(24, 0), false));
  auto without = graph.snapshot();
  ASSERT_TRUE(withText && without);
  int differing = 0;
  for (int x = 60; x < 260; ++x)
    for (int y = 40; y < 100; ++y)
      if (withText->pixel(x, y).a != without->pixel(x, y).a) ++differing;
  EXPECT_GT(differing, 20);
  // Any touch that ends on the embedded graph asks for the full screen.
  RecordingHolder holder;
  graph.setDetailedViewElementHolder(&holder);
  velmora::testing::Fingers finger(graph);
  finger.begin({{100, 100}}, 0);
  finger.end({0}, 0.1);
  ASSERT_EQ(holder.requests.size(), 1u);
  EXPECT_EQ(holder.requests[0], "fullScreen");
}

// --- dials --------------------------------------------------------------------------------------

TEST(GraphDials, ReadOuts) {
  struct Case {
    const char* got;
    const char* want;
  };
  const std::string altitude = graphAltitudeDialText(-0.2f), altitudeUp = graphAltitudeDialText(0.5f),
                    west = graphAzimuthDialText(static_cast<float>(-kGraphPi / 2)),
                    east = graphAzimuthDialText(static_cast<float>(kGraphPi / 2)), late = graphHourDialText(-0.5f),
                    nearly = graphHourDialText(2.9999f);
  const Case cases[] = {{altitude.c_str(), "-11\u00b0"}, {altitudeUp.c_str(), "28\u00b0"}, {west.c_str(), "270\u00b0"},
                        {east.c_str(), "90\u00b0"},      {late.c_str(), "23:30"},          {nearly.c_str(), "3:00"}};
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
}

TEST(GraphDials, DateDialKeepsTheYearOfItsCreation) {
  DetailEnvironment env;
  struct Case {
    int year;
    const char* day;  // of month 6, 182.5 days after 1 January
  };
  for (Case c : {Case{2026, "2"}, Case{2024, "1"}}) {
    TimeManager::sharedManager().setDate(graphLocalDate(c.year, 3, 10, 12, 0));
    GraphDateDial dial;
    dial.setMonth(0);
    EXPECT_EQ(dial.dayLabel().text(), "1");
    dial.setMonth(6);
    EXPECT_EQ(dial.dayLabel().text(), c.day) << c.year;
    EXPECT_NE(dial.monthLabel().text().find("Jul"), std::string::npos);
    // A later map date does not move the dial's year.
    TimeManager::sharedManager().setDate(graphLocalDate(c.year == 2024 ? 2026 : 2024, 3, 10, 12, 0));
    dial.setMonth(6);
    EXPECT_EQ(dial.dayLabel().text(), c.day) << c.year;
  }
  TimeManager::sharedManager().setAsRealTime();
}

// --- year graph ---------------------------------------------------------------------------------

Value graphYear(const std::vector<double>& altitudes, int maximumIndex, int hour = 0) {
  Value::Array samples;
  for (double a : altitudes) samples.push_back(Value(Value::Dictionary{{"altitude", Value(a)}}));
  return Value(Value::Dictionary{
      {"altitudes", Value(samples)}, {"maximumIndex", Value(maximumIndex)}, {"hourOfAltitude", Value(hour)}});
}

class YearGraphTest : public ::testing::Test {
 protected:
  void TearDown() override { TimeManager::sharedManager().setAsRealTime(); }
  DetailEnvironment env_;
};

// The year's first sample, 1 January, stands on the left edge: its dot is drawn whole
// against that edge.
TEST_F(YearGraphTest, JanuarysDotIsDrawnWhole) {
  TimeManager::sharedManager().setDate(graphLocalDate(2026, 6, 1, 22, 0));
  auto picture = [&](bool withJanuary) {
    std::vector<double> alts(24, 0.6);
    if (!withJanuary) alts[0] = std::nan("");
    YearVisibilityDetailedViewGraph graph({0, 0, 320, 200}, false);
    graph.setAltitudesAtMidnight(graphYear(alts, 5));
    if (withJanuary && graph.dotPositions()[0]) EXPECT_DOUBLE_EQ(graph.dotPositions()[0]->x, 0);
    return graph.snapshot();
  };
  const auto with = picture(true), without = picture(false);
  ASSERT_TRUE(with && without);
  const auto [first, last] = graphDotColumns(*with, *without, 0, 30);
  EXPECT_EQ(first, 0);
  EXPECT_GE(last - first + 1, 8);
}

TEST_F(YearGraphTest, BestPeriodAndHorizon) {
  TimeManager::sharedManager().setDate(graphLocalDate(2026, 6, 1, 22, 0));
  YearVisibilityDetailedViewGraph graph({0, 0, 320, 480}, true);
  std::vector<double> alts(24, -0.1);
  alts[5] = 0.8;
  graph.setAltitudesAtMidnight(graphYear(alts, 5));
  EXPECT_FALSE(graph.staysUnderTheHorizon());
  // Index 5 is 2.5 months after 1 January: mid-March.
  EXPECT_NE(graph.legendText().find("March"), std::string::npos) << graph.legendText();
  EXPECT_EQ(graph.legendText().find("Altitudes at midnight"), 0u);
  graph.setAltitudesAtMidnight(graphYear(alts, 5, 21));
  EXPECT_EQ(graph.legendText().find("Altitudes at 21:00"), 0u) << graph.legendText();
  // Dot k at half month k/2; the samples under 0° are still placed (the container clips them).
  ASSERT_TRUE(graph.dotPositions()[5]);
  EXPECT_EQ(graph.dotPositions()[5]->x, std::round(2.5 * 320 / 12));

  graph.setAltitudesAtMidnight(graphYear(std::vector<double>(24, -0.3), 0));
  EXPECT_TRUE(graph.staysUnderTheHorizon());
  graph.setAltitudesAtMidnight(Value());
  EXPECT_TRUE(graph.staysUnderTheHorizon());
  EXPECT_TRUE(graph.isHidden());
}

// The user's language is read from the environment: the case sets it and puts it back.
class EnglishLanguage {
 public:
  EnglishLanguage() {
    if (const char* v = std::getenv("LC_ALL")) saved_ = v;
    setenv("LC_ALL", "en_US.UTF-8", 1);
  }
  ~EnglishLanguage() {
    if (saved_)
      setenv("LC_ALL", saved_->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }

 private:
  std::optional<std::string> saved_;
};

// The best visibility is a day of a month as the user reads one ("March 15"), the day of
// the best sample; never the week number of the month before the month's name.
TEST_F(YearGraphTest, BestVisibilityNamesTheDayOfTheBestSample) {
  EnglishLanguage english;
  TimeManager::sharedManager().setDate(graphLocalDate(2026, 6, 1, 22, 0));
  YearVisibilityDetailedViewGraph graph({0, 0, 320, 480}, true);
  // As the year computation gives them: a date per sample, at midnight.
  Value::Array samples;
  for (int k = 0; k < 24; ++k)
    samples.push_back(
        Value(Value::Dictionary{{"altitude", Value(k == 5 ? 0.8 : -0.1)},
                                {"date", Value::date(graphLocalDate(2026, k / 2 + 1, k % 2 ? 15 : 1, 0, 0))}}));
  graph.setAltitudesAtMidnight(Value(
      Value::Dictionary{{"altitudes", Value(samples)}, {"maximumIndex", Value(5)}, {"hourOfAltitude", Value(0)}}));
  EXPECT_NE(graph.legendText().find("March 15"), std::string::npos) << graph.legendText();

  // The year of a real place: the legend names its best sample's day.
  const Value year =
      SolarSystemCatalog::sharedCatalog().altitudesAtMidnightForRightAscension(0.186f, 0.72f, Equator::j2000);
  const std::size_t best = static_cast<std::size_t>(year["maximumIndex"].toInteger());
  const Value& bestSample = year["altitudes"][best];
  ASSERT_TRUE(bestSample["date"].isDate());
  graph.setAltitudesAtMidnight(year);
  const DateComponents day = Calendar().components(bestSample["date"].dateValue());
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  const std::string expected = std::string(kMonths[day.month - 1]) + " " + std::to_string(day.day);
  EXPECT_NE(graph.legendText().find(expected), std::string::npos) << graph.legendText() << " / " << expected;
}

TEST_F(YearGraphTest, CursorMonthInTheLastDaysOfDecember) {
  struct Case {
    int month, day;
    double low, high;
  };
  const Case cases[] = {{1, 1, 0, 0.05}, {12, 30, 11.9, 12}, {12, 31, 11.95, 12}, {7, 2, 5.9, 6.1}};
  for (const Case& c : cases) {
    const double m = YearVisibilityDetailedViewGraph::mapTimeMonth(graphLocalDate(2026, c.month, c.day, 23, 0));
    EXPECT_GE(m, c.low) << c.month << "/" << c.day;
    EXPECT_LT(m, c.high) << c.month << "/" << c.day;
  }
  // The full-screen cursor of 31 December reads December on its date dial.
  TimeManager::sharedManager().setDate(graphLocalDate(2026, 12, 31, 23, 0));
  YearVisibilityDetailedViewGraph graph({0, 0, 320, 480}, true);
  graph.setAltitudesAtMidnight(graphYear(std::vector<double>(24, 0.4), 0));
  ASSERT_TRUE(graph.hasTarget());
  EXPECT_NE(graph.dateDial()->monthLabel().text().find("Dec"), std::string::npos)
      << graph.dateDial()->monthLabel().text();
  EXPECT_LE(graph.target().x, 320);
}

// --- full-screen pages -----------------------------------------------------------------------

class GraphPageManager : public CatalogsMenuContentManager {
 public:
  int hides = 0;
  void pushContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void popContentView(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void popObjectContent(std::shared_ptr<CatalogsMenuContent>) override {}
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent>) override {}
  void setTitle(const std::string&, const std::string&) override {}
  void showFullScreenView(std::shared_ptr<ui::ViewController>) override {}
  void hideFullScreenView() override { ++hides; }
  std::shared_ptr<CatalogsMenuContent> objectContentView() override { return nullptr; }
  void requestsMaximalLayout() override {}
};

TEST_F(NightGraphTest, FullScreenPagesTakeDataBeforeAndAfterTheirView) {
  VisibilityDetailedViewGraph small({0, 0, 320, 200}, false);
  small.setObjectName("Vega");
  small.setRiseAndSetTimes(graphHourly(std::vector<double>(24, 0.5), std::vector<double>(24, 0)));
  auto content = std::dynamic_pointer_cast<VisibilityFullScreenGraph>(small.fullScreenContent());
  ASSERT_TRUE(content);
  EXPECT_EQ(content->title(), "Vega");
  EXPECT_FALSE(content->graph());
  content->view();  // data given before the view reach the graph when it is built
  ASSERT_TRUE(content->graph());
  EXPECT_TRUE(content->graph()->fullScreenMode());
  EXPECT_FALSE(content->graph()->isHidden());
  EXPECT_TRUE(content->graph()->dotPositions()[0]);
  content->setRiseAndSetTimes(Value());  // and later data at once
  EXPECT_TRUE(content->graph()->isHidden());
  // The close button asks the menu to hide the page; without a menu nothing happens.
  content->closeButtonPressed();
  GraphPageManager manager;
  content->setCatalogsMenuContentManager(&manager);
  content->closeButton()->sendActionsForControlEvents(ui::kTouchDown);
  EXPECT_EQ(manager.hides, 1);

  auto year = std::make_shared<YearVisibilityFullScreenGraph>();
  year->setAltitudesAtMidnight(graphYear(std::vector<double>(24, 0.4), 3));
  year->view();
  ASSERT_TRUE(year->graph());
  EXPECT_FALSE(year->graph()->isHidden());
  EXPECT_EQ(year->graph()->frame().size.width, year->view()->bounds().size.width);
}

// On the phone the full-screen pages get their data before the graph has its frame: the
// cursors must still stand at the map time on the curve, in both orientations.
TEST_F(NightGraphTest, PhoneFullScreenCursorsStandOnTheCurveAtTheMapTime) {
  for (ui::InterfaceOrientation orientation :
       {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeRight}) {
    ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, orientation, 1);
    SCOPED_TRACE(ui::isLandscape(orientation) ? "landscape" : "portrait");
    VisibilityDetailedViewGraph small({0, 0, 320, 200}, false);
    small.setRiseAndSetTimes(graphHourly(std::vector<double>(24, 0.5), std::vector<double>(24, 0)));
    auto night = std::dynamic_pointer_cast<VisibilityFullScreenGraph>(small.fullScreenContent());
    ASSERT_TRUE(night);
    night->view();
    const VisibilityDetailedViewGraph& graph = *night->graph();
    ASSERT_GT(graph.curveRect().size.width, 0);
    ASSERT_TRUE(graph.hasTarget());
    EXPECT_NEAR(graph.target().x, graph.curveRect().origin.x + graph.xForHour(21.5), 1e-6);
    EXPECT_GT(graph.target().y, graph.curveRect().origin.y);
    EXPECT_LT(graph.target().y, graph.curveRect().origin.y + graph.curveRect().size.height);
    EXPECT_EQ(graph.cursorText(), "21h30m");

    YearVisibilityDetailedViewGraph smallYear({0, 0, 320, 200}, false);
    smallYear.setAltitudesAtMidnight(graphYear(std::vector<double>(24, 0.4), 3));
    auto year = std::dynamic_pointer_cast<YearVisibilityFullScreenGraph>(smallYear.fullScreenContent());
    ASSERT_TRUE(year);
    year->view();
    const YearVisibilityDetailedViewGraph& yearGraph = *year->graph();
    ASSERT_TRUE(yearGraph.hasTarget());
    const double month = YearVisibilityDetailedViewGraph::mapTimeMonth(TimeManager::sharedManager().date());
    EXPECT_NEAR(yearGraph.target().x, yearGraph.curveRect().origin.x + yearGraph.xForMonth(month), 1e-6);
    EXPECT_GT(yearGraph.target().y, yearGraph.curveRect().origin.y);
    EXPECT_LT(yearGraph.target().y, yearGraph.curveRect().origin.y + yearGraph.curveRect().size.height);
  }
}

TEST_F(NightGraphTest, PageShowsTheGraphsOnceTheComputedSamplesArrive) {
  // Vega's place of date, computed by the rise and set computer at the map time and place.
  RiseSetComputer& computer = RiseSetComputer::sharedComputer();
  const float ra = 4.8736f, de = 0.6769f;
  testing::LookupPage page;
  page.setRiseAndSetTimes(computer.computeRiseAndSetTimesForRightAscension(ra, de, false, Equator::ofDate));
  page.setMidnightAltitudes(computer.altitudesAtMidnightForRightAscension(ra, de, Equator::ofDate));
  page.view();
  ASSERT_TRUE(page.visibilityGraph() && page.yearVisibilityGraph());
  EXPECT_FALSE(page.visibilityGraph()->isHidden());
  EXPECT_FALSE(page.yearVisibilityGraph()->isHidden());
  for (const auto& dot : page.visibilityGraph()->dotPositions()) EXPECT_TRUE(dot);
  EXPECT_EQ(page.yearVisibilityGraph()->frame().origin.y,
            page.visibilityGraph()->frame().origin.y + page.visibilityGraph()->neededHeight() + 20);
  EXPECT_EQ(page.visibilityGraph()->frame().size.height, 200);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// New samples move the dots in a 0.4 s glide from where they were drawn; a dot that had
// no place appears at once.
TEST_F(NightGraphTest, DotsGlideToNewSamples) {
  auto clock = std::make_shared<ManualClock>(818737200.0);
  Clock::setCurrent(clock);
  VisibilityDetailedViewGraph graph({0, 0, 320, 480}, true);
  std::vector<double> low(24, 0.2), high(24, 1.2), az(24, 0);
  low[5] = std::nan("");
  graph.setRiseAndSetTimes(graphHourly(low, az));
  clock->advance(1.0);
  ASSERT_TRUE(graph.drawnDotPositions()[0]);
  const double from = graph.drawnDotPositions()[0]->y;
  graph.setRiseAndSetTimes(graphHourly(high, az));
  const double to = graph.dotPositions()[0]->y;
  ASSERT_LT(to, from);  // higher in the sky, higher on the graph
  EXPECT_DOUBLE_EQ(graph.drawnDotPositions()[0]->y, from);
  EXPECT_EQ(graph.drawnDotPositions()[5], graph.dotPositions()[5]);  // no place before: no glide
  clock->advance(0.2);
  const double halfway = graph.drawnDotPositions()[0]->y;
  EXPECT_NEAR(halfway, (from + to) / 2, 1e-6);
  clock->advance(0.25);
  EXPECT_DOUBLE_EQ(graph.drawnDotPositions()[0]->y, to);
  Clock::setCurrent(nullptr);
}

}  // namespace
}  // namespace velmora
