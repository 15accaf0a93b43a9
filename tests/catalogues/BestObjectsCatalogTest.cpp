// Tonight's best objects: the night arithmetic, one night's search over the
// bundle checked against ERFA (every listed object stands high in the dark
// within the window), the filters, and the background search's hand-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "../ephemeris/SolarTestSupport.h"
#include "CatalogTestSupport.h"
#include "ErfaSky.h"
#include "catalogues/BestObjectsCatalog.h"
#include "catalogues/ConstellationsCatalog.h"
#include "formats/BestObjectRecord.h"
#include "formats/RecordFile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "services/SettingsManager.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Altitude (radians, no refraction) of a J2000 position from ERFA alone.
double erfaAltitudeJ2000(double ra, double de, double jdUtc, ObserverPlace place) {
  // The matrix rnpb turns the J2000 unit vector p into q, the direction of date, whose right
  // ascension r and declination d go with the sidereal time of the same moment.
  double rnpb[3][3], p[3], q[3], r, d;
  eraS2c(ra, de, p);
  // TT runs 69.184 s ahead of UTC (37 leap seconds plus 32.184 s). It is passed as the second part
  // of the date because, added to a Julian date, it would lose digits.
  eraPnm80(jdUtc, 69.184 / 86400.0, rnpb);
  eraRxp(rnpb, p, q);
  eraC2s(q, &r, &d);
  // The hour angle is Greenwich sidereal time plus east longitude minus right ascension. UTC
  // stands in for UT1; they differ by less than a second, under 15 arc seconds of turn, far inside
  // the 0.3 degree tolerance of the test.
  const double h = eraGst94(jdUtc, 0.0) + place.longitude * kDeg - r, phi = place.latitude * kDeg;
  return std::asin(std::sin(phi) * std::sin(d) + std::cos(phi) * std::cos(d) * std::cos(h));
}

// Hours count on from 0 h UTC of 12 December and may pass 24, so that a night stays one rising
// range: 27 is 3 h on the 13th.
Value dateAt(double hourOfDec12) { return Value::date(utc(2026, 12, 12, hourOfDec12)); }

// A body that rises and sets. It carries neither visibility flag, so the answer has to come from
// the two times.
Value crossing(double rise, double set) {
  Value::Dictionary d;
  d.set("riseTime", dateAt(rise));
  d.set("setTime", dateAt(set));
  return Value(std::move(d));
}

// A body that never crosses the horizon. There are no times here, and exactly one of the two flags
// is true.
Value flags(bool always) {
  Value::Dictionary d;
  d.set("alwaysVisible", always);
  d.set("neverVisible", !always);
  return Value(std::move(d));
}

// Dusk and dawn are the civil twilight times, the same limit of 6 degrees below the horizon that
// the ERFA check applies to the Sun.
Value night(double dusk, double dawn) {
  Value::Dictionary d;
  d.set("civilSetTime", dateAt(dusk));
  d.set("civilRiseTime", dateAt(dawn));
  return Value(std::move(d));
}

// A day without dusk or dawn. True means the Sun stays above the twilight limit, so it never gets
// dark; false means it stays below, so it is dark all day.
Value noNight(bool sunAlwaysAbove) {
  Value::Dictionary d;
  d.set("civilAlwaysAbove", sunAlwaysAbove);
  return Value(std::move(d));
}

// Fixes the moment, place and time zone for searches over the real bundle. The members are
// destroyed in reverse order, so the fixed time ends before the folders do.
class BundleNight : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing bundle is reported
    // once instead of as a string of failed expectations.
    ASSERT_TRUE(std::filesystem::exists(bundleFile("bestObjects_search.bin"))) << "no bundle at " << VELMORA_BUNDLE_DIR;
    ::setenv("TZ", "UTC", 1);
    // Emplaced here and not built as a plain member, because members are constructed before SetUp
    // has set the zone to UTC.
    time.emplace(now, kParis);
  }
  // A request over the bundle: every section, every instrument, 20 h to 6 h.
  BestObjectsRequest request() const {
    // The display order is left at its default, which FiltersAndOrder relies on when it expects
    // entries by rise time.
    BestObjectsRequest r;
    r.now = now;
    // Choice 6 is the whole night, 20 h to 6 h, as the window table in DayFractionsAndWindows
    // shows.
    r.observationTimes = 6;
    r.observationMean = 4;
    r.showsMeteors = r.showsDoubleStars = true;
    ConstellationsCatalog constellations(bundleFile("constellation_search.xml"), CatalogPlace());
    r.constellations = constellations.constellations()["allConstellations"].array();
    // The first number of each pair is the body's index, which comes back as the entry's "index":
    // 2 is the Moon and 6 Jupiter.
    r.bodies = {{4, -4.0f}, {5, 1.0f}, {6, -2.5f}, {7, 0.8f}, {2, -11.0f}};
    // Meteors are switched on above but no shower is active, so a search must leave their section
    // out by itself.
    r.activeShowers = {};
    r.bestObjectsPath = bundleFile("bestObjects_search.bin");
    return r;
  }
  const Date now = utc(2026, 12, 12, 15);
  IsolatedFolders folders;
  std::optional<FixedMapTime> time;
};

// Counts entries over all sections, so that tests can rule out an empty result, over which their
// loops would pass without checking anything.
std::size_t entryCount(const Value::Array& sections) {
  std::size_t n = 0;
  for (const Value& s : sections) n += s["sectionContent"].size();
  return n;
}

}  // namespace

TEST(BestObjectsNight, DayFractionsAndWindows) {
  // The day fraction starts at noon, so an evening and the morning after it lie in one unbroken
  // range. 18 h is 6/24 = 0.25, midnight 0.5, and 11:30 is 23.5/24, just before the wrap.
  struct {
    float hour, minutes, fraction;
  } fractions[] = {{12, 0, 0},          {18, 0, 0.25f}, {0, 0, 0.5f}, {6, 0, 0.75f}, {22, 0, 22.0f / 24 - 0.5f},
                   {11, 30, 23.5f / 24}};
  for (const auto& f : fractions)
    EXPECT_NEAR(BestObjectsCatalog::dayFractionFromHour(f.hour, f.minutes), f.fraction, 1e-6) << f.hour;
  // Choice 0 is one hour either side of the present hour, wrapping at midnight: hour 0 gives 23 to
  // 1. Choices 1 to 5 cut 20 h to 6 h into two-hour slices, and the present hour no longer
  // matters. Values outside the list, 9 and -1, get the last slice, 4 to 6.
  struct {
    int64_t value;
    int presentHour, from, to;
  } windows[] = {{0, 0, 23, 1}, {0, 13, 12, 14}, {1, 5, 20, 22}, {2, 5, 22, 0}, {3, 5, 0, 2},
                 {4, 5, 2, 4},  {5, 5, 4, 6},    {6, 5, 20, 6},  {9, 5, 4, 6},  {-1, 5, 4, 6}};
  for (const auto& w : windows)
    EXPECT_EQ(BestObjectsCatalog::observationWindow(w.value, w.presentHour), std::make_pair(w.from, w.to)) << w.value;
  EXPECT_NEAR(BestObjectsCatalog::dayFractionFromHour(22, 0), 0.4167f, 1e-4);
  EXPECT_NEAR(BestObjectsCatalog::dayFractionFromHour(0, 0), 0.5f, 1e-6);
  // Inclusion and overlap, also for intervals that wrap past noon.
  EXPECT_TRUE(BestObjectsCatalog::dayFractionIsIncluded(0.3f, 0.2f, 0.4f));
  // A start greater than the end means the interval runs through noon: 0.9 to 0.1 covers 0.9 to 1
  // and 0 to 0.1, so 0.05 is inside and 0.5, midnight, is not.
  EXPECT_TRUE(BestObjectsCatalog::dayFractionIsIncluded(0.05f, 0.9f, 0.1f));
  EXPECT_FALSE(BestObjectsCatalog::dayFractionIsIncluded(0.5f, 0.9f, 0.1f));
  EXPECT_TRUE(BestObjectsCatalog::dayFractionOverlaps(0.1f, 0.3f, 0.25f, 0.6f));
  // The first interval contains the second, so neither of its own ends lies in the other; looking
  // at those two ends alone would miss the overlap.
  EXPECT_TRUE(BestObjectsCatalog::dayFractionOverlaps(0.2f, 0.8f, 0.4f, 0.5f));
  EXPECT_FALSE(BestObjectsCatalog::dayFractionOverlaps(0.1f, 0.2f, 0.3f, 0.4f));
}

// An object counts as visible when its time up, the window and the dark hours share a moment.
// Overlap of each pair is not enough.
TEST(BestObjectsNight, VisibleOnlyWhenUpInTheDarkWithinTheWindow) {
  ::setenv("TZ", "UTC", 1);
  // Created after the zone is set, since the hours in the cases are UTC.
  Calendar calendar;
  // 20 h is 8/24 = 0.333 and 22 h is 10/24 = 0.417 of the day counted from noon.
  const float from20 = BestObjectsCatalog::dayFractionFromHour(20, 0),
              to22 = BestObjectsCatalog::dayFractionFromHour(22, 0);
  // In "up across noon" the rise at 10 h is fraction 0.917 and the set at 21 h is 0.375, so the
  // interval wraps and still meets the window from 0.333.
  struct Case {
    const char* name;
    Value crossing, twilights;
    bool visible;
  } cases[] = {
      {"up in the window and in the dark", crossing(19, 27), night(17, 31), true},
      // Up during the window and up during the night, but set before it got dark.
      {"sets in the twilight", crossing(19, 21), night(21.5, 30), false},
      {"rises after the window", crossing(23, 30), night(17, 31), false},
      {"up across noon", crossing(10, 21), night(17, 31), true},
      {"circumpolar", flags(true), night(17, 31), true},
      {"never up", flags(false), night(17, 31), false},
      {"circumpolar, no dark hours", flags(true), noNight(true), false},
      {"circumpolar, polar night", flags(true), noNight(false), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BestObjectsCatalog::visibleTonight(c.crossing, from20, to22, c.twilights, calendar), c.visible) << c.name;
}

TEST_F(BundleNight, EveryListedObjectIsHighInTheDark) {
  const BestObjectsRequest r = request();
  const Value::Array sections = BestObjectsCatalog::computeSections(r);
  // Guards the loops below, which would pass without a check if the search returned next to
  // nothing.
  ASSERT_GT(entryCount(sections), 30u);

  // Where each listed object is, from the test's own reading of the inputs.
  std::map<std::string, std::pair<double, double>> selection;
  auto file = readWholeFile(r.bestObjectsPath);
  ASSERT_TRUE(file);
  // The condition stops at the last whole record. Names are the keys because listed selection
  // objects are looked up by name further down.
  for (std::size_t at = 0; at + BestObjectRecord::kSize <= file->size(); at += BestObjectRecord::kSize)
    if (auto b = BestObjectRecord::decode(std::span<const uint8_t>(*file).subspan(at, BestObjectRecord::kSize)))
      selection[b->name] = {b->rightAscension * kDeg, b->declination * kDeg};
  std::map<int64_t, std::pair<double, double>> constellations;
  // These coordinates are used as they are, in radians, while those of the selection file are in
  // degrees and are converted above.
  for (const Value& c : r.constellations)
    constellations[c["id"].toInteger()] = {c["rightAscension"].toDouble(), c["declination"].toDouble()};
  // The keys are the catalogue's body indices, and the arguments are ERFA's planet numbers, which
  // differ by two here: index 6 is Jupiter, planet 5.
  const std::map<int64_t, BarycentricPosition> bodies = {{2, moonBarycentric},
                                                         {4, planetBarycentric(2)},
                                                         {5, planetBarycentric(4)},
                                                         {6, planetBarycentric(5)},
                                                         {7, planetBarycentric(6)}};

  // The dark minutes of the window (20 h to 6 h), every 4 minutes.
  std::vector<double> darkWindow;
  // Four minutes is one degree of the sky's turning, fine enough for the highest sample to come
  // close to the true maximum.
  for (double h = 20; h <= 30; h += 4.0 / 60) {
    const double jd = jdOf(utc(2026, 12, 12, h));
    if (erfaPlace(sunBarycentric, jd, kParis.longitude, kParis.latitude).alt < -6 * kDeg) darkWindow.push_back(jd);
  }
  ASSERT_FALSE(darkWindow.empty());
  std::vector<std::string> titles;
  for (const Value& section : sections) {
    titles.push_back(section["sectionTitle"].string());
    for (const Value& e : section["sectionContent"].array()) {
      const int64_t type = e["type"].toInteger();
      // Constellations have to reach 10 degrees and everything else 15. The 0.3 degrees taken off
      // allow for the sampling and for small differences between the two calculations.
      const double least = (type == 10 ? 10 : 15) * kDeg - 0.3 * kDeg;
      // Lower than any altitude can be, so the first sample replaces it.
      double highest = -M_PI;
      for (double jd : darkWindow) {
        double alt;
        if (type == 9) {
          // Checked first because at() would throw for an index missing from the map.
          ASSERT_TRUE(bodies.count(e["index"].toInteger()));
          alt = erfaPlace(bodies.at(e["index"].toInteger()), jd, kParis.longitude, kParis.latitude).alt;
        } else if (type == 10) {
          auto [ra, de] = constellations.at(e["index"].toInteger());
          alt = erfaAltitudeJ2000(ra, de, jd, kParis);
        } else {
          ASSERT_TRUE(selection.count(e["name"].string())) << e["name"].string();
          auto [ra, de] = selection.at(e["name"].string());
          alt = erfaAltitudeJ2000(ra, de, jd, kParis);
        }
        highest = std::max(highest, alt);
      }
      // One dark moment at the required height is enough; an object need not stay high through the
      // window.
      EXPECT_GE(highest, least) << section["sectionTitle"].string() << ": " << e["name"].string();
    }
  }
  // December evenings at Paris: Orion's nebula is up; no meteor shower was
  // declared active, so no meteor section.
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Nebulae"), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "Meteors"), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Constellations"), titles.end());
}

TEST_F(BundleNight, FiltersAndOrder) {
  BestObjectsRequest r = request();
  const Value::Array all = BestObjectsCatalog::computeSections(r);
  // By rise time; objects that never set (no rise) come last.
  for (const Value& section : all) {
    const Value::Array& entries = section["sectionContent"].array();
    // Once an entry without a rise time has been seen, a later one with a rise time breaks the
    // order.
    bool seenWithoutRise = false;
    // Earlier than any real date, so the first entry of a section passes the comparison.
    Date previous = -1e300;
    for (const Value& e : entries) {
      if (!e["riseTime"].isDate()) {
        seenWithoutRise = true;
        EXPECT_TRUE(e["alwaysVisible"].toBool()) << e["name"].string();
        continue;
      }
      EXPECT_FALSE(seenWithoutRise) << section["sectionTitle"].string() << ": " << e["name"].string();
      EXPECT_GE(e["riseTime"].dateValue(), previous);
      previous = e["riseTime"].dateValue();
    }
  }
  // Each case changes one setting and gives the condition that the remaining entries must meet.
  struct Case {
    const char* name;
    std::function<void(BestObjectsRequest&)> change;
    std::function<bool(const Value& section, const Value& entry)> allowed;
  } cases[] = {
      {"naked eye only", [](BestObjectsRequest& q) { q.observationMean = 0; },
       [](const Value&, const Value& e) { return e["observationMean"].toInteger() == 0; }},
      {"no circumpolar objects", [](BestObjectsRequest& q) { q.showsCircumpolar = false; },
       [](const Value&, const Value& e) { return !e["alwaysVisible"].toBool(); }},
      {"default sections", [](BestObjectsRequest& q) { q.showsMeteors = q.showsDoubleStars = false; },
       [](const Value& s, const Value&) {
         return s["sectionTitle"].string() != "Meteors" && s["sectionTitle"].string() != "Double stars";
       }},
  };
  for (const Case& c : cases) {
    // A fresh request for each case, so one case's filter does not carry over into the next.
    BestObjectsRequest q = request();
    c.change(q);
    const Value::Array sections = BestObjectsCatalog::computeSections(q);
    EXPECT_GT(entryCount(sections), 0u) << c.name;
    for (const Value& s : sections) {
      EXPECT_GT(s["sectionContent"].size(), 0u) << c.name;  // never an empty section
      for (const Value& e : s["sectionContent"].array())
        EXPECT_TRUE(c.allowed(s, e)) << c.name << " " << e["name"].string();
    }
  }
  // By magnitude.
  r.displayOrder = 2;
  for (const Value& section : BestObjectsCatalog::computeSections(r)) {
    const Value::Array& entries = section["sectionContent"].array();
    // Starts at the second entry; a section with a single entry has no pair to compare.
    for (std::size_t i = 1; i < entries.size(); ++i)
      EXPECT_LE(entries[i - 1]["mag"].toDouble(), entries[i]["mag"].toDouble());
  }
  // A missing selection file leaves the constellations and planets.
  r.bestObjectsPath = "";
  // The capture has to exist before the search runs, or the warning checked below would be missed.
  LogCapture log;
  for (const Value& section : BestObjectsCatalog::computeSections(r)) {
    const std::string t = section["sectionTitle"].string();
    EXPECT_TRUE(t == "Planets" || t == "Constellations") << t;
  }
  EXPECT_TRUE(log.contains("Warning bestObjects_search.bin not found"));
}

namespace {

// Counts the calls. The start is announced with a null section, meaning the search as a whole.
struct Recorder : CatalogBestObjectsDelegate {
  void catalogSearchIsNowSearching(const std::string* section) override {
    EXPECT_EQ(section, nullptr);
    ++started;
  }
  void catalogSearchIsComplete() override { ++completed; }
  int started = 0, completed = 0;
};

}  // namespace

TEST_F(BundleNight, BackgroundSearchHandsBackTheLatestOnly) {
  BestObjectsCatalog catalog;
  // Read right after construction and before any search, so these are the defaults. Observation
  // choice 1 is the window from 20 h to 22 h.
  EXPECT_TRUE(SettingsManager::sharedManager().boolForKey("BestObjectsFiltersHasSettings"));
  EXPECT_EQ(SettingsManager::sharedManager().integerForKey("Tonight_observationTimes"), 1);
  EXPECT_FALSE(SettingsManager::sharedManager().boolForKey("Tonight_showsMeteors"));

  auto recorder = std::make_shared<Recorder>();
  catalog.setDelegate(recorder);
  int posted = 0;
  ObserverToken token = NotificationCenter::defaultCenter().addObserver("BEST_OBJECTS_ARRAY_UPDATED_NEW", nullptr,
                                                                        [&](const Notification&) { ++posted; });

  // The two requests leave out different sections, so the result shows which search it came from.
  BestObjectsRequest first = request();
  first.showsConstellations = false;
  BestObjectsRequest second = request();
  second.showsPlanets = false;
  // Computed directly on this thread, as the reference for what the background search hands back.
  const Value::Array expected = BestObjectsCatalog::computeSections(second);
  catalog.search(first);
  catalog.search(second);  // supersedes the first
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return recorder->completed > 0; }, 60.0));
  RunLoop::current().runFor(0.2);  // the first search's hand-back, if it came late
  // Both searches announce their start, but the superseded one neither completes nor posts a
  // notification.
  EXPECT_EQ(recorder->started, 2);
  EXPECT_EQ(recorder->completed, 1);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(catalog.bestObjects(), expected);
  EXPECT_FALSE(catalog.isSearching());

  // A stopped search hands nothing back.
  catalog.search(first);
  catalog.stopSearching();
  // The sections from the earlier finished search are gone too, not just those of the stopped one.
  EXPECT_TRUE(catalog.bestObjects().empty());
  // A page that went away is not called; the result still arrives.
  catalog.search(second);
  recorder.reset();
  // The recorder no longer exists, so the wait is on the catalogue's own state instead of on a
  // completion count.
  ASSERT_TRUE(RunLoop::current().runUntil([&] { return !catalog.isSearching(); }, 60.0));
  EXPECT_EQ(catalog.bestObjects(), expected);
}

TEST_F(BundleNight, CatalogueGoneBeforeTheSearchEnds) {
  // Declared outside the block so that it outlives the catalogue and would notice a late call.
  auto recorder = std::make_shared<Recorder>();
  {
    BestObjectsCatalog catalog;
    catalog.setDelegate(recorder);
    catalog.search(request());
  }
  // The same work on this thread, then whatever the pool handed back.
  BestObjectsCatalog::computeSections(request());
  // Gives the run loop time to carry out a hand-back that was queued for the destroyed catalogue;
  // it must not reach the recorder.
  RunLoop::current().runFor(1.0);
  EXPECT_EQ(recorder->started, 1);
  EXPECT_EQ(recorder->completed, 0);
}
