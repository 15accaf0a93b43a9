// The object under a tapped point: the weighing rules over a small record file
// written here, the zone edges and poles, damaged files, and taps at the
// projected places of real objects through the real sky projection and bundle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "CatalogTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "catalogues/ConstellationsCatalog.h"
#include "catalogues/DeepSkyCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "catalogues/StarsCatalog.h"
#include "catalogues/TouchedObjectSearch.h"
#include "formats/BundleTables.h"
#include "formats/RecordFile.h"
#include "formats/StarRecords.h"
#include "formats/TouchedRecord.h"
#include "platform/foundation/UserDefaults.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// An angle (radians) whose chord is c.
double angleOfChord(double c) { return 2.0 * std::asin(c / 2.0); }

struct Placed {
  char kind;
  uint32_t index;
  float magnitude;
  double ra, de;  // radians
};

TouchedRecord recordOf(const Placed& p) {
  TouchedRecord r;
  r.kind = p.kind;
  r.index = p.index;
  r.magnitude = p.magnitude;
  // The record holds the direction as a unit vector. The distance between two such vectors is the
  // chord, 2 sin(angle / 2), which is why the tests place objects by chord.
  r.x = static_cast<float>(std::cos(p.de) * std::cos(p.ra));
  r.y = static_cast<float>(std::cos(p.de) * std::sin(p.ra));
  r.z = static_cast<float>(std::sin(p.de));
  return r;
}

// A touched file of the given objects (kept in the given order within a zone)
// with its zone tables, and a search over it whose other candidates the test sets.
class TouchFixture {
 public:
  explicit TouchFixture(const std::vector<Placed>& objects) {
    std::vector<std::pair<int, Placed>> zoned;
    for (const Placed& p : objects) {
      auto [a, d] = touchedZoneOf(p.ra, p.de);
      // One number for the two zone indices, with declination running fastest;
      // MissingOrDamagedFile uses the same formula to reach a zone's count.
      zoned.emplace_back(a * kTouchedZonesDec + d, p);
    }
    // It must be stable: objects in one zone keep the order the test gave, and the rule that the
    // first in the file wins a tie is checked through it.
    std::stable_sort(zoned.begin(), zoned.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<TouchedRecord> records;
    for (auto& [zone, p] : zoned) {
      ++count[zone];
      records.push_back(recordOf(p));
    }
    // A running sum: zones with 2, 0 and 3 records start at 0, 2 and 2. Zone 0 keeps its initial
    // 0.
    for (int z = 1; z < kTouchedZonesRa * kTouchedZonesDec; ++z) first[z] = first[z - 1] + count[z - 1];
    path = folder.file("touched_search.bin");
    writeFixture(path, encodeAll(records));
  }

  // The functions read the fixture's fields through this when they are called, so the fixture must
  // outlive the search. tap() builds a new search each time, so a test can change limits,
  // distances or zone counts between taps.
  TouchedObjectSearch search() {
    TouchedObjectSearch::Sources s;
    s.body = [this](float ra, float de, float* distance) {
      // A body with a place is measured as the solar-system catalogue does:
      // flat, right ascensions in -pi..pi, no wrap.
      if (bodyPlace)
        *distance = std::hypot(ra - bodyPlace->first, de - bodyPlace->second);
      else
        *distance = bodyDistance;
      if (bodyPlace) return Value(Value::Dictionary{{"name", "Jupiter"}});
      return bodyDistance < 99 ? Value(Value::Dictionary{{"name", "Jupiter"}}) : Value();
    };
    // This stands for the displayed objects, with the distance and the value behind separate
    // functions. The comet value has no index, so tests compare only the kind letter K.
    s.candidates.push_back({'K', false, [this](float, float) { return cometDistance; },
                            [] {
                              return Value(Value::Dictionary{{"name", "comet"}});
                            }});
    s.touchedPath = [this] { return path; };
    s.zoneFirst = first;
    s.zoneCount = count;
    s.maximumDisplayedMagnitude = [this] { return maximumMagnitude; };
    s.starMagnitudeLimitForSelection = [this] { return starLimit; };
    s.fov = [this] { return fov; };
    s.meteorIsCurrent = [this](uint32_t index) { return currentShowers.count(index) > 0; };
    s.catalogueObject = [this](char kind, uint32_t index) {
      // Plays a record that can't be read: the object is in the touched file, but its catalogue
      // gives a null value.
      if (unreadable.count(index)) return Value();
      return Value(Value::Dictionary{{"kind", std::string(1, kind)}, {"index", static_cast<int64_t>(index)}});
    };
    return TouchedObjectSearch(std::move(s));
  }

  // The kind letter and index found at (ra, de) in degrees.
  std::pair<char, int64_t> tap(double raDeg, double deDeg) {
    char kind = '?';
    Value v = search().touchedObjectForRightAscension(static_cast<float>(raDeg * kDeg),
                                                      static_cast<float>(deDeg * kDeg), &kind);
    // Holds for every tap: the value is null exactly when the kind is '-'. Because kind starts at
    // '?', a search that finds nothing and leaves it unset fails here.
    EXPECT_EQ(v.isNull(), kind == '-');
    return {kind, v.isNull() ? -1 : v["index"].toInteger(-1)};
  }

  TemporaryFolder folder;
  std::string path;
  std::array<int32_t, kTouchedZonesRa * kTouchedZonesDec> first{}, count{};
  float bodyDistance = 99, cometDistance = 99;
  std::optional<std::pair<float, float>> bodyPlace;  // radians
  int maximumMagnitude = 16;
  float starLimit = 16, fov = static_cast<float>(20 * kDeg);
  std::set<uint32_t> currentShowers, unreadable;
};

// Objects at a declination offset from a point at ra 45°, dec 15° (zone 4, 10).
Placed offset(char kind, uint32_t index, float magnitude, double chord, double raDeg = 45, double deDeg = 15) {
  // The object moves along the meridian only, so its distance from the default point is the given
  // chord: 0.3 is an angle of about 17.25°, giving declination 32.25°.
  return {kind, index, magnitude, raDeg * kDeg, deDeg * kDeg + angleOfChord(chord)};
}

}  // namespace

TEST(TouchedObjectSearch, WeighingRules) {
  struct Case {
    const char* what;
    std::vector<Placed> objects;
    float fovDeg;
    char kind;
    int64_t index;
  };
  // The 60° rows fit distance times magnitude: 0.1 × 2 = 0.2 loses to 0.3 × 0.5 = 0.15, and 0.03 ×
  // 12 = 0.36 is beyond 0.3. The star of magnitude -1.5 keeps its plain 0.2, since a negative
  // product would beat the others. In the 20° rows the plain distance decides.
  const std::vector<Case> cases = {
      {"nothing within 0.3", {offset('S', 1, 1, 0.31)}, 20, '-', -1},
      {"equal distance: first in the file", {offset('S', 1, 3, 0.05), offset('S', 2, 3, 0.05)}, 20, 'S', 1},
      {"wide field: bright star at 0.3 beats magnitude 2 at 0.1",
       {offset('S', 1, 2, 0.1), offset('S', 2, 0.5f, 0.3)},
       60,
       'S',
       2},
      {"narrow field: the nearest", {offset('S', 1, 2, 0.1), offset('S', 2, 0.5f, 0.3)}, 20, 'S', 1},
      {"negative magnitude never weighted", {offset('S', 1, -1.5f, 0.2), offset('S', 2, 0.5f, 0.3)}, 60, 'S', 2},
      {"weighted beyond 0.3 dropped", {offset('D', 1, 12, 0.03)}, 60, '-', -1},
      {"star fainter than the selection limit", {offset('S', 1, 9, 0.01), offset('S', 2, 5, 0.2)}, 20, 'S', 2},
      {"deep sky of the same magnitude counts", {offset('D', 7, 9, 0.01), offset('S', 2, 5, 0.2)}, 20, 'D', 7},
      {"shower out of its dates", {offset('M', 4, 1, 0.01), offset('C', 3, 0, 0.2)}, 20, 'C', 3},
      {"shower in its dates", {offset('M', 5, 1, 0.01), offset('C', 3, 0, 0.2)}, 20, 'M', 5},
      {"fainter than the displayed magnitude", {offset('D', 1, 13, 0.01)}, 20, '-', -1},
      {"unknown record kind ignored", {offset('X', 1, 1, 0.01)}, 20, '-', -1},
  };
  for (const Case& c : cases) {
    TouchFixture f(c.objects);
    f.fov = static_cast<float>(c.fovDeg * kDeg);
    // The star limit of 8 shuts out the star of magnitude 9 but not the deep-sky object of 9. The
    // displayed limit of 12 applies to deep-sky objects too: 13 is out, while 12 passes and falls
    // only to its weight.
    f.starLimit = 8;
    f.maximumMagnitude = 12;
    // Only shower 5 is current, so the nearer shower 4 gives way to the constellation.
    f.currentShowers = {5};
    auto [kind, index] = f.tap(45, 15);
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(index, c.index) << c.what;
  }
}

TEST(TouchedObjectSearch, BodiesAndDisplayedObjectsComeFirst) {
  TouchFixture f({offset('S', 1, 1, 0.25)});
  f.bodyDistance = 0.2f;
  f.cometDistance = 0.2f;
  EXPECT_EQ(f.tap(45, 15).first, 'P');  // equal distance: the body stays
  f.cometDistance = 0.1f;
  EXPECT_EQ(f.tap(45, 15).first, 'K');
  // Past the 0.3 limit neither counts, and the star at 0.25 is left.
  f.bodyDistance = 0.31f;
  f.cometDistance = 0.31f;
  EXPECT_EQ(f.tap(45, 15).first, 'S');
  // A body just across the 12 h meridian from the tap (and a tap given beyond 2 pi).
  TouchFixture seam({});
  // The tap at -3.13 and the body at 3.13 are 6.26 apart when measured flat but only 2 pi - 6.26,
  // about 0.023, on the sky. The body source doesn't wrap, so the search has to allow for the seam
  // itself. The last tap, at -2.7, is still 0.45 away and finds nothing.
  seam.bodyPlace = std::make_pair(3.13f, 0.1f);
  EXPECT_EQ(seam.tap(-3.13 / kDeg, 0.1 / kDeg).first, 'P');
  EXPECT_EQ(seam.tap((3.13 + 2 * M_PI) / kDeg, 0.1 / kDeg).first, 'P');
  EXPECT_EQ(seam.tap(-2.7 / kDeg, 0.1 / kDeg).first, '-');
  // A catalogue object strictly nearer than the body wins.
  TouchFixture g({offset('S', 1, 1, 0.05)});
  g.bodyDistance = 0.1f;
  EXPECT_EQ(g.tap(45, 15), std::make_pair('S', int64_t{1}));
}

TEST(TouchedObjectSearch, ZoneEdgesAndPoles) {
  struct Case {
    const char* what;
    Placed object;
    double tapRa, tapDe;  // degrees
  };
  const std::vector<Case> cases = {
      {"negative right ascension (zone 35)", {'S', 1, 1, 354 * kDeg, 5 * kDeg}, -0.1 / kDeg, 5},
      {"right ascension of 360", {'S', 1, 1, 0.2 * kDeg, 5 * kDeg}, 360, 5},
      {"across the 0 h border", {'S', 1, 1, 359.8 * kDeg, 5 * kDeg}, 0.2, 5},
      {"across a right-ascension border", {'S', 1, 1, 90.5 * kDeg, 7 * kDeg}, 89.5, 7},
      {"across a declination border", {'S', 1, 1, 120 * kDeg, 10.4 * kDeg}, 120, 9.6},
      {"the north pole itself", {'S', 1, 1, 200 * kDeg, 89.5 * kDeg}, 0, 90},
      {"the south pole itself", {'S', 1, 1, 10 * kDeg, -89.7 * kDeg}, 180, -90},
      {"around the pole", {'S', 1, 1, 185 * kDeg, 86 * kDeg}, 5, 86},
  };
  // The decoy is 0.15 rad, about 8.6°, south of the tap. Around the pole it is close: the object
  // lies 4° + 4° = 8° away over the pole, a chord of 0.1395 against 0.1499, although the right
  // ascensions differ by 180°.
  for (const Case& c : cases) {
    // A decoy farther away in the tapped zone must not win over the object.
    TouchFixture f({c.object, {'S', 2, 1, c.tapRa * kDeg, c.tapDe * kDeg - 0.15}});
    EXPECT_EQ(f.tap(c.tapRa, c.tapDe), std::make_pair('S', int64_t{1})) << c.what;
  }
  // Beyond the poles the declination is clamped; not-a-number finds nothing.
  TouchFixture f({{'S', 1, 1, 0, 89.9 * kDeg}});
  EXPECT_EQ(f.tap(0, 95).first, 'S');
  EXPECT_EQ(f.tap(NAN, 10).first, '-');
}

TEST(TouchedObjectSearch, UnreadableWinnerGivesNoKind) {
  TouchFixture f({offset('D', 8, 5, 0.01)});
  f.unreadable = {8};
  EXPECT_EQ(f.tap(45, 15), std::make_pair('-', int64_t{-1}));
  // A failed winner is not replaced by the runner-up: nothing is announced.
  f.bodyDistance = 0.05f;
  // The body at 0.05 is within reach, but the object at 0.01 has already won. Announcing the body
  // would name something other than the nearest thing tapped.
  EXPECT_EQ(f.tap(45, 15).first, '-');
}

TEST(TouchedObjectSearch, MissingOrDamagedFile) {
  LogCapture log;
  TouchFixture f({offset('S', 1, 1, 0.01)});
  f.bodyDistance = 0.2f;
  // Tables that promise more records than the file holds: the zone is skipped.
  auto [a, d] = touchedZoneOf(45 * kDeg, 15 * kDeg);
  // The file holds one record, so 5000 runs past its end. The star at 0.01 is lost with its zone
  // and the farther body at 0.2 is found.
  f.count[a * kTouchedZonesDec + d] = 5000;
  EXPECT_EQ(f.tap(45, 15).first, 'P');
  EXPECT_TRUE(log.contains("does not hold the records of its zones"));
  // A negative count makes the zone unusable in the same way, and the body is found again.
  f.count[a * kTouchedZonesDec + d] = -3;
  EXPECT_EQ(f.tap(45, 15).first, 'P');

  std::filesystem::remove(f.path);
  EXPECT_EQ(f.tap(45, 15).first, 'P');
  // The count is still -3 here, so the message shows that the file is opened whatever the tapped
  // zone's count says.
  EXPECT_TRUE(log.contains("(touched_search) could not be opened"));
}

// ---------------------------------------------------------------------------
// Real bundle, real projection: a tap a few points beside the projected place
// of an object finds it.

namespace {

class TouchOnTheMap : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing bundle is reported
    // here and not as a row of failed lookups.
    ASSERT_TRUE(std::filesystem::exists(bundleFile("touched_search.bin"))) << "no bundle at " << VELMORA_BUNDLE_DIR;
    ASSERT_EQ(bundle::touchedZoneCount().size(), static_cast<std::size_t>(kTouchedZonesRa * kTouchedZonesDec));
    defaults_ = std::make_unique<UserDefaults>(folder_.file("defaults.plist"));
    settings_ = std::make_unique<SettingsManager>(*defaults_);
    solar_ = std::make_unique<SolarSystemCatalog>(bundleFile("planetsEmptyCatalog.xml"));
    solar_->updateSolarSystem(false);
    // Positions are computed first, because the projection and place_ below work with this
    // catalogue's computer.
    solar_->refreshEphemeris();
    ProjectionManager::Services s;
    s.settings = settings_.get();
    s.fovComputer = &fovComputer_;
    s.attitudeSolarSystemComputer = &solar_->attitudeSolarSystemComputer();
    s.isIPad = true;
    s.frame = graphics::Rect(0, 0, 1024, 768);
    s.defaultCenter = &center_;
    s.zoneFilePath = [](int) { return std::optional<std::string>(); };
    s.releaseTexture = [](int32_t) {};
    projection_ = std::make_unique<ProjectionManager>(s);
    projection_->refreshAfterTimeChange();
    // Set only once the projection has been refreshed, and before the three catalogues below,
    // which are given it.
    place_ = CatalogPlace(projection_.get(), &solar_->attitudeSolarSystemComputer());
    stars_ =
        std::make_unique<StarsCatalog>(bundleFile("stars_search.bin"), bundleFile("doubleStarsAdditions.bin"),
                                       StarsCatalog::Tables{bundle::mainStars(), bundle::brightStarRightAscensions(),
                                                            bundle::brightStarDeclinations()},
                                       place_);
    std::string deepSkyPath = bundleFile("deepsky_search.bin");
    deepSky_ = std::make_unique<DeepSkyCatalog>([deepSkyPath] { return deepSkyPath; },
                                                bundleFile("galaxiesClustersCatalogue.bin"),
                                                bundle::deepSkyIndexTable(), bundle::deepSkyIndexLayout(), place_);
    constellations_ = std::make_unique<ConstellationsCatalog>(bundleFile("constellation_search.xml"), place_);
  }

  TouchedObjectSearch search() {
    TouchedObjectSearch::Sources s;
    s.body = [this](float ra, float de, float* distance) {
      const Value* body = solar_->bodyForRightAscension(ra, de, distance);
      return body ? *body : Value();
    };
    s.touchedPath = [] { return bundleFile("touched_search.bin"); };
    s.zoneFirst = bundle::touchedZoneFirst();
    s.zoneCount = bundle::touchedZoneCount();
    s.maximumDisplayedMagnitude = [this] { return projection_->maximumDisplayedMagnitude(); };
    s.starMagnitudeLimitForSelection = [this] { return projection_->starMagnitudeLimitForSelection(); };
    s.fov = [this] { return projection_->fov(); };
    s.meteorIsCurrent = [](uint32_t) { return false; };
    s.catalogueObject = [this](char kind, uint32_t index) -> Value {
      if (kind == 'S') return stars_->starForIndex(index);
      if (kind == 'D') return deepSky_->deepSkyForIndex(index);
      if (kind == 'C') return constellations_->constellationForIndex(index);
      return Value();
    };
    // The map works in places of date and the record files in J2000. By the end of 2026 precession
    // makes the two differ by nearly 0.4°, more than the tap's offset in the 20° field.
    // TouchFixture sets no conversion, so its objects and taps share one frame.
    s.toJ2000 = [this](float ra, float de) { return place_.toJ2000(ra, de); };
    return TouchedObjectSearch(std::move(s));
  }

  // Centres the map on a place of date (radians), then taps `dx` points to its
  // right; returns the tapped point and what the search found there.
  Value tapBeside(RaDec ofDate, float fovDeg, float dx, char* kind) {
    projection_->setFov(static_cast<float>(fovDeg * kDeg));
    projection_->setEyeViewEq(ofDate);
    vecteur3d<float> v{
        {std::cos(ofDate.de) * std::cos(ofDate.ra), std::cos(ofDate.de) * std::sin(ofDate.ra), std::sin(ofDate.de)}};
    vecteur3d<float> flat = projection_->flatVectorFromEquatorialVec(v);
    // The view is 1024 by 768, so its centre is (512, 384). The flat y grows upwards and pixel
    // rows downwards, hence the minus.
    graphics::Point pixel{512 + flat.v[0] + dx, 384 - flat.v[1]};
    bool valid = false;
    RaDec tapped = projection_->raDecFromPixel(pixel, &valid);
    EXPECT_TRUE(valid);
    // The tap lands dx points beside the object (the field spans about the view's height).
    EXPECT_LT(separationDegrees(tapped.ra, tapped.de, ofDate.ra, ofDate.de), 1.5 * fovDeg / 768 * std::fabs(dx) + 0.01);
    return search().touchedObjectForRightAscension(tapped.ra, tapped.de, kind);
  }

  // Members are destroyed from the bottom up, so whatever holds a pointer goes first: the
  // catalogues, then projection_, then solar_ and the settings. Keep that order when adding one.
  TemporaryFolder folder_;
  FixedMapTime time_{k2026Dec12, {2.35, 48.85}};
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<SettingsManager> settings_;
  FOVComputer fovComputer_;
  NotificationCenter center_;
  std::unique_ptr<SolarSystemCatalog> solar_;
  std::unique_ptr<ProjectionManager> projection_;
  CatalogPlace place_;
  std::unique_ptr<StarsCatalog> stars_;
  std::unique_ptr<DeepSkyCatalog> deepSky_;
  std::unique_ptr<ConstellationsCatalog> constellations_;
};

}  // namespace

TEST_F(TouchOnTheMap, BetelgeuseJupiterAndAndromeda) {
  // Betelgeuse: record found by name; its J2000 place carried to the date.
  auto file = readWholeFile(bundleFile("stars_search.bin"));
  ASSERT_TRUE(file);
  std::optional<uint32_t> betelgeuse;
  // Stops at the first match or before an incomplete last record, so the subspan stays inside the
  // file. A record that fails to decode is passed over.
  for (std::size_t i = 0; (i + 1) * StarRecord::kSize <= file->size() && !betelgeuse; ++i) {
    auto s = StarRecord::decode(std::span<const uint8_t>(*file).subspan(i * StarRecord::kSize, StarRecord::kSize));
    if (s && s->name == "Betelgeuse") betelgeuse = static_cast<uint32_t>(i);
  }
  ASSERT_TRUE(betelgeuse);
  Value star = stars_->starForIndex(*betelgeuse);
  Value m31 = deepSky_->deepSkyForMessiervalue(31);
  ASSERT_FALSE(m31.isNull());
  const Value& jupiter = solar_->planetForIndex(6);

  struct Case {
    const char* what;
    RaDec ofDate;
    char kind;
    std::string name;
  };
  // Betelgeuse and M31 are stored in J2000 and are carried to the date; Jupiter's place comes from
  // the refresh and is of date already.
  const std::vector<Case> cases = {
      {"Betelgeuse", place_.toDate(star["rightAscension"].toDouble(), star["declination"].toDouble()), 'S',
       "Betelgeuse"},
      {"Jupiter",
       {static_cast<float>(jupiter["rightAscension"].toDouble()),
        static_cast<float>(jupiter["declination"].toDouble())},
       'P',
       jupiter["locName"].toString()},
      {"M31", place_.toDate(m31["rightAscension"].toDouble(), m31["declination"].toDouble()), 'D',
       m31["name"].toString()},
  };
  for (const Case& c : cases) {
    // 20° and 60° are the two fields of WeighingRules, so both the plain and the weighted choice
    // are run on real data.
    for (float fovDeg : {20.0f, 60.0f}) {
      char kind = '?';
      Value found = tapBeside(c.ofDate, fovDeg, 4, &kind);
      EXPECT_EQ(kind, c.kind) << c.what << " at " << fovDeg;
      // Solar-system bodies are compared by locName, the others by name.
      EXPECT_EQ(found[c.kind == 'P' ? "locName" : "name"].toString(), c.name) << c.what << " at " << fovDeg;
      if (c.kind == 'D') {
        EXPECT_EQ(found["messier"].toInteger(), 31);
      }
    }
  }
}
