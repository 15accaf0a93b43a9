// Every kind of name the map writes, laid out together on the real sky view (Mesa GL ES
// 1.1, the real bundle's zones, fonts and meteor showers, the solar system of the date):
// in crowded scenes of the tablet's first view no name covers another of any kind, and
// the more important one keeps its place; and, on the tablet and on the phone, where a
// name could stand on another body or under a mark drawn over the map (a search's ring
// and arrow, a radiant's ring), it stands beside its own object, clearly nearer it than
// any other body, and off them all; the searched object's name just outside the ring.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "catalogues/MeteorsCatalog.h"
#include "formats/ZoneData.h"
#include "platform/ui/Screen.h"
#include "services/TimeManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/FinderArrowRenderer.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/GalaxySizeHaloRenderer.h"
#include "skymap/MeteorsRenderer.h"
#include "skymap/NebulaRenderer.h"
#include "skymap/PlanetsSatellitesTextRenderer.h"
#include "skymap/SolarSystemTextRenderer.h"
#include "skymap/ZoneDataBlocks.h"
#include "skymap/ZoneNamesTextRenderer.h"

namespace velmora::testing {
namespace {

using Box = LabelPlacement::Box;

// One name written on the map: what it is and the room it takes (flat points, y up).
struct Written {
  std::string what;
  std::vector<Box> boxes;
  float x = 0, y = 0;                  // where it is written from
  float objectX = NAN, objectY = NAN;  // the flat point of what it names, when known
};

// 2026-12-12 21:00 UTC: a December evening at Paris.
constexpr Date kParisDecemberEvening = 818802000.0;

class MapNamesLayoutTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key : {"StarNames", "DeepSkyNames", "Nebula", "Galaxies", "GlobularClusters", "OpenClusters",
                            "OtherDeepSky", "PlanetaryNebula", "DeepSkyHalos", "Meteors"})
      settings.setBool(key, true);
    // The tablet's first view, 1024 x 768 points, or the phone's, 667 x 375: the phone's
    // screen set before anything reads it (the text scale, the first field).
    if (onPhone())
      ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::LandscapeRight, 1);
    makeView(onPhone() ? 667 : 1024, onPhone() ? 375 : 768);
    // Names, symbols and halos of every kind at full strength.
    for (int slot : {1, 2, 4, 10, 18, 23, 24, 25, 26, 28, 43, 46}) appearance().setImmediateValue(1, slot);
  }

  virtual bool onPhone() const { return false; }

  template <class T>
  T* layer(int slot) {
    return dynamic_cast<T*>(view->renderer(slot));
  }

  static void addText(std::vector<Written>& out, const std::string& what, const DynamicText& text) {
    if (!text.isShown() || text.leftOut()) return;
    Written w{what, {}, text.insertionPoint().v[0], text.insertionPoint().v[1]};
    text.footprint(w.boxes);
    if (!w.boxes.empty()) out.push_back(std::move(w));
  }

  // The names of the last frame, every kind.
  std::vector<Written> written() {
    std::vector<Written> out;
    for (int slot : {kStarsTextRenderer, kGlobularClusterTextRenderer, kGalaxyTextRenderer, kNebulaTextRenderer,
                     kOpenClusterTextRenderer, kOtherDeepSkyTextRenderer, kPlanetaryNebulaTextRenderer,
                     kGalaxiesClustersTextRenderer})
      if (auto* names = layer<ZoneNamesTextRenderer>(slot))
        for (const Box& b : names->labelBoxes()) out.push_back({names->member().name, {b}, b.x0, b.y1});
    auto bodies = [&](BodyLabelSet& set) {
      for (BodyLabel& l : set.labels())
        if (l.hasPlace && l.onScreenSide) addText(out, "body " + std::to_string(l.bodyIndex), *l.label);
    };
    if (auto* planets = layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer)) bodies(planets->labels());
    if (auto* moons = layer<PlanetsSatellitesTextRenderer>(kPlanetsSatellitesTextRenderer)) bodies(moons->labels());
    if (auto* meteors = layer<MeteorsRenderer>(kMeteorsRenderer))
      for (const auto& radiant : meteors->meteorRenderers()) {
        const std::size_t before = out.size();
        addText(out, "shower " + std::to_string(radiant->showerIndex()), radiant->meteorLabel());
        if (out.size() == before) continue;
        out.back().objectX = radiant->meteorFlatInsertionPoint()[0];
        out.back().objectY = radiant->meteorFlatInsertionPoint()[1];
      }
    return out;
  }

  // The names of the stars, the deep-sky objects and the meteor showers of the last frame,
  // each with the flat point of its object.
  std::vector<Written> namesOfTheSky() {
    std::vector<Written> out;
    for (int slot : {kStarsTextRenderer, kGlobularClusterTextRenderer, kGalaxyTextRenderer, kNebulaTextRenderer,
                     kOpenClusterTextRenderer, kOtherDeepSkyTextRenderer, kPlanetaryNebulaTextRenderer})
      if (auto* names = layer<ZoneNamesTextRenderer>(slot))
        for (std::size_t i = 0; i < names->labelBoxes().size(); ++i) {
          const Box& b = names->labelBoxes()[i];
          out.push_back(
              {names->member().name, {b}, b.x0, b.y1, names->labelAnchors()[i][0], names->labelAnchors()[i][1]});
        }
    for (const Written& w : written())
      if (w.what.rfind("shower ", 0) == 0) out.push_back(w);
    return out;
  }

  // A symbol drawn in the frame: its centre, the radius of the opaque part of its shape
  // and that of all its shape (what a name is read beside).
  struct Symbol {
    float x, y, r;
    float figure = r;
  };
  std::vector<Symbol> drawnSymbols() {
    std::vector<Symbol> out;
    for (int slot : {kGlobularClusterRenderer, kGalaxyRenderer, kNebulaRenderer, kOpenClusterRenderer,
                     kOtherDeepSkyRenderer, kPlanetaryNebulaRenderer}) {
      auto* kind = layer<NebulaRenderer>(slot);
      if (!kind || !(kind->drawnAlpha() > 0)) continue;
      // How far from the centre of the 16-texel picture its shape is at least half opaque,
      // and seen at all (texel centres).
      float reach = 0, seen = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const int alpha = NebulaRenderer::symbolAlpha(kind->member().symbol, x, y);
          if (alpha >= 128) reach = std::max(reach, float(std::hypot(x - 7.5, y - 7.5)));
          if (alpha >= 16) seen = std::max(seen, float(std::hypot(x - 7.5, y - 7.5)));
        }
      const float r = reach * kind->pointSize() / 16, figure = seen * kind->pointSize() / 16;
      const int limit = kind->limitMagnitude();
      for (uint8_t* blob : projection().loadedZones()) {
        const LoadedDeepSkyPoints p = loadedDeepSkyPoints(zoneSubHeader(blob, kind->member().zoneSlot));
        for (uint32_t i = 0; i < countForLimit(p.table, p.count, limit); ++i) {
          const float* d = p.directions + 3 * i;
          const vecteur3d<float> at =
              flatOf(std::atan2(d[1], d[0]) / kDeg, std::asin(std::clamp(d[2], -1.0f, 1.0f)) / kDeg);
          if (flatPointIsShown(at)) out.push_back({at.v[0], at.v[1], r, figure});
        }
      }
    }
    return out;
  }

  // The stars a name may be read as naming: those with a name at the frame's limit (their
  // name written or not), as figures of no size.
  std::vector<Symbol> namedStars() {
    std::vector<Symbol> out;
    auto* names = layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
    if (!names || !(names->drawnAlpha() > 0)) return out;
    const int limit = names->limitMagnitude();
    for (uint8_t* blob : projection().loadedZones()) {
      const LoadedZoneNames n = loadedZoneNames(zoneSubHeader(blob, ZoneDataLayout::kStars));
      for (uint32_t i = 0; i < countForLimit(n.table, n.count, limit); ++i) {
        const float* d = n.anchors + 3 * i;
        const vecteur3d<float> at =
            flatOf(std::atan2(d[1], d[0]) / kDeg, std::asin(std::clamp(d[2], -1.0f, 1.0f)) / kDeg);
        if (flatPointIsShown(at)) out.push_back({at.v[0], at.v[1], 0});
      }
    }
    return out;
  }

  // The size outlines drawn in the frame (flat points, 2 floats a point, closed).
  std::vector<std::vector<float>> drawnOutlines() {
    std::vector<std::vector<float>> out;
    for (int slot : {kGlobularClusterSizeHaloRenderer, kGalaxySizeHaloRenderer, kNebulaSizeHaloRenderer,
                     kOpenClusterSizeHaloRenderer, kOtherDeepSkySizeHaloRenderer, kPlanetaryNebulaSizeHaloRenderer}) {
      auto* halos = layer<GalaxySizeHaloRenderer>(slot);
      if (!halos || !(halos->drawnAlpha() > 0)) continue;
      for (uint8_t* blob : projection().loadedZones())
        for (FlatHalo& h : flatHalos(projection(), zoneSubHeader(blob, halos->member().zoneSlot),
                                     halos->limitMagnitude(), halos->drawnAlpha()))
          out.push_back(std::move(h.outline));
    }
    return out;
  }

  // Turns the map to a J2000 place (degrees) in a field (degrees), as a search for it does,
  // and waits for the search's ring and arrow to fade in.
  void search(double raDeg, double deDeg, double fovDeg) {
    projection().setFov(float(fovDeg * kDeg));
    view->dispatchFovChange();
    const RaDec date = CatalogPlace::shared().toDate(raDeg * kDeg, deDeg * kDeg);
    Value::Dictionary info;
    info.set("rightAscension", double(date.ra));
    info.set("declination", double(date.de));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
    advance(1);
  }

 public:
  // The flat point of a J2000 direction (degrees) at the map's date.
  vecteur3d<float> flatOf(double raDeg, double deDeg) {
    const RaDec date = CatalogPlace::shared().toDate(raDeg * kDeg, deDeg * kDeg);
    const vecteur3d<float> v{{float(std::cos(date.de) * std::cos(date.ra)),
                              float(std::cos(date.de) * std::sin(date.ra)), float(std::sin(date.de))}};
    return projection().flatVectorFromEquatorialVec(v);
  }

  // Whether a star's name stands where its layout first puts it: level with the star,
  // starting a little right of it (clear of the symbols it lies under).
  bool starNamedAtItsPlace(double raDeg, double deDeg) {
    const vecteur3d<float> at = flatOf(raDeg, deDeg);
    auto* stars = layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
    for (std::size_t i = 0; i < stars->labelBoxes().size(); ++i) {
      const std::array<float, 2>& named = stars->labelAnchors()[i];
      if (std::hypot(named[0] - at.v[0], named[1] - at.v[1]) > 1) continue;
      const Box& b = stars->labelBoxes()[i];
      return b.x0 > at.v[0] + 2 && b.x0 < at.v[0] + 20 && b.y1 > at.v[1] - 12 && b.y1 < at.v[1] + 12;
    }
    return false;
  }
};

TEST_F(MapNamesLayoutTest, NamesOfEveryKindCoverNoneAndTheMoreImportantKeepsItsPlace) {
  constexpr Date kGeminidsNight = 818892000.0;  // 2026-12-13 22:00 UTC
  struct Scene {
    const char* what;
    double ra, de;  // degrees, J2000: the map's centre
    Date date;
    std::function<void(MapNamesLayoutTest&, const std::vector<Written>&)> kept;
  };
  const Scene scenes[] = {
      {"Orion's sword (Hatysa, M 42, NGC 1980)", 84.05, -1.2, kSkyviewTestDate,
       [](MapNamesLayoutTest& t, const std::vector<Written>&) {
         EXPECT_TRUE(t.starNamedAtItsPlace(83.8583, -5.9099)) << "Hatysa";
       }},
      {"the Pleiades (NGC 1432, Alcyone, Uranus)", 56.75, 24.12, kSkyviewTestDate,
       [](MapNamesLayoutTest&, const std::vector<Written>& names) {
         bool uranus = false;
         for (const Written& w : names) uranus = uranus || w.what == "body 8";
         EXPECT_TRUE(uranus) << "the planet's tag is never the one left out";
       }},
      {"M 13 (Rutilicus)", 250.42, 36.46, kSkyviewTestDate,
       [](MapNamesLayoutTest& t, const std::vector<Written>&) {
         EXPECT_TRUE(t.starNamedAtItsPlace(250.3215, 31.6027)) << "Rutilicus";
       }},
      {"Castor and the Geminids", 113.65, 31.89, kGeminidsNight,
       [](MapNamesLayoutTest& t, const std::vector<Written>& names) {
         const vecteur3d<float> castor = t.flatOf(113.6494, 31.8883);
         bool shower = false;
         for (const Written& w : names)
           shower =
               shower || (w.what.rfind("shower ", 0) == 0 && std::hypot(w.x - castor.v[0], w.y - castor.v[1]) < 40);
         EXPECT_TRUE(shower) << "the Geminids' name, a centred name with no other place";
       }},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    TimeManager::sharedManager().setDate(scene.date);
    view->refreshAfterTimeChange();
    centreOnJ2000(scene.ra * kDeg, scene.de * kDeg, 90);
    frame();
    const std::vector<Written> names = written();
    ASSERT_GT(names.size(), 20u);
    int over = 0;
    std::string first;
    for (std::size_t a = 0; a < names.size(); ++a)
      for (std::size_t b = 0; b < a; ++b)
        for (const Box& x : names[a].boxes)
          for (const Box& y : names[b].boxes)
            if (x.meets(y) && !over++)
              first = names[a].what + " over " + names[b].what + " at (" + std::to_string(x.x0) + ", " +
                      std::to_string(x.y0) + ")";
    EXPECT_EQ(over, 0) << first;
    scene.kept(*this, names);
  }
}

namespace {

// Whether the segment a-b runs through the inside of the box.
bool segmentThroughBox(float ax, float ay, float bx, float by, const Box& box) {
  for (int k = 0; k <= 64; ++k) {
    const float t = k / 64.0f, x = ax + t * (bx - ax), y = ay + t * (by - ay);
    if (x > box.x0 && x < box.x1 && y > box.y0 && y < box.y1) return true;
  }
  return false;
}

// Whether the point is inside the closed outline (even-odd rule).
bool outlineHolds(const std::vector<float>& o, float x, float y) {
  bool in = false;
  const std::size_t n = o.size() / 2;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++)
    if ((o[2 * i + 1] > y) != (o[2 * j + 1] > y) &&
        x < o[2 * j] + (y - o[2 * j + 1]) / (o[2 * i + 1] - o[2 * j + 1]) * (o[2 * i] - o[2 * j]))
      in = !in;
  return in;
}

// How far the box stands from a point (0 when it holds it).
float boxDistance(const Box& b, float x, float y) {
  return std::hypot(std::max({b.x0 - x, 0.0f, x - b.x1}), std::max({b.y0 - y, 0.0f, y - b.y1}));
}

bool boxMeetsDisc(const Box& b, float x, float y, float r) { return boxDistance(b, x, y) < r; }

// The scenes below on the tablet's screen and on the phone's.
class MapNamesOnEachScreenTest : public MapNamesLayoutTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool onPhone() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Screens, MapNamesOnEachScreenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& screen) {
                           return screen.param ? "Phone" : "Tablet";
                         });

}  // namespace

TEST_P(MapNamesOnEachScreenTest, NamesStandBesideTheirOwnObjectOffOtherBodiesAndTheMarksOverTheMap) {
  // The search's marks in pure colours, so that the frame's pixels tell them: its ring
  // green, its arrow blue.
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  struct Scene {
    const char* what;
    Date date;
    enum { FirstMap, Search } look;
    double ra, de, fov;  // degrees, J2000: the place looked at and the field
    const char* named;   // a name the scene must show somewhere
  };
  // The first view's field: 90 degrees on the tablet, 70 on the phone.
  const double firstField = onPhone() ? 70 : 90;
  const Scene scenes[] = {
      // Looked at first: the untouched first view.
      {"a newcomer's first map, Paris, December (Dec. Leonis Minorids)", kParisDecemberEvening, Scene::FirstMap, 0, 0,
       firstField, "Leonis Minorids"},
      {"M 31 at 2 degrees", kParisDecemberEvening, Scene::Search, 10.68, 41.27, 2, nullptr},
      // On the phone "M 31" went past its size outline, beside M 32's symbol over "M 32".
      {"M 31 at 5 degrees (M 32, M 110)", kParisDecemberEvening, Scene::Search, 10.68, 41.27, 5, nullptr},
      {"M 31 at 12 degrees", kParisDecemberEvening, Scene::Search, 10.68, 41.27, 12, nullptr},
      {"M 31 at 20 degrees", kParisDecemberEvening, Scene::Search, 10.68, 41.27, 20, nullptr},
      {"M 31 at 90 degrees", kParisDecemberEvening, Scene::Search, 10.68, 41.27, 90, nullptr},
      {"facing Orion, the search ring on M 42 (Alnitak, Alnilam)", kSkyviewTestDate, Scene::Search, 83.8, -5.4, 90,
       nullptr},
      {"M 13 at 30 degrees", kSkyviewTestDate, Scene::Search, 250.42, 36.46, 30, nullptr},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    setMapDate(scene.date);
    // The first map faces north with the ground at its foot, as a first start shows it.
    if (scene.look == Scene::FirstMap) {
      SettingsManager::sharedManager().setBool("VisibleOnly", true);
      projection().visibleOnlyHasChanged();
      look(0, 0, float(scene.fov));
    }
    if (scene.look == Scene::Search) search(scene.ra, scene.de, scene.fov);
    graphics::Image& image = frame();
    const std::vector<Written> names = namesOfTheSky();
    ASSERT_FALSE(names.empty());

    const std::vector<Symbol> symbols = drawnSymbols();
    const std::vector<Symbol> stars = namedStars();
    const std::vector<std::vector<float>> outlines = drawnOutlines();
    // The search's ring: the picture's ring reaches 58 of its 64 texels from the centre; it
    // marks what stands within a quarter of that of its centre.
    std::optional<Symbol> searched;
    if (scene.look == Scene::Search) {
      auto* target = layer<FinderTargetRenderer>(kFinderTargetRenderer);
      searched = Symbol{target->flatVec().v[0], target->flatVec().v[1], target->targetImage().width() * 58 / 64};
    }
    // The radiants' rings: the picture's ring reaches 8.5 of its 64 texels from the centre.
    struct Ring {
      float x, y, r;
    };
    std::vector<Ring> radiants;
    const Value::Array showers = MeteorsCatalog::sharedCatalog().meteorsForMap();
    for (const auto& radiant : layer<MeteorsRenderer>(kMeteorsRenderer)->meteorRenderers()) {
      const float width = radiant->meteorImage().width();
      if (!(radiant->meteorImage().alphaForFov() > 0) || !(width > 0)) continue;
      for (const Value& shower : showers)
        if (shower["index"].toInteger(-1) == radiant->showerIndex()) {
          const double ra = shower["rightAscension"].toDouble() / kDeg, de = shower["declination"].toDouble() / kDeg;
          const double reach = std::atan(width * 8.5 / 64) / kDeg;
          const vecteur3d<float> c = flatOf(ra, de), n = flatOf(ra, de + reach);
          if (c.v[2] > 0) radiants.push_back({c.v[0], c.v[1], std::hypot(n.v[0] - c.v[0], n.v[1] - c.v[1])});
        }
    }
    if (scene.look == Scene::FirstMap) ASSERT_FALSE(radiants.empty()) << "no radiant in the first view";

    int faults = 0;
    std::string first;
    auto fault = [&](const Written& w, const std::string& over) {
      if (!faults++)
        first = w.what + " at (" + std::to_string(int(w.x)) + ", " + std::to_string(int(w.y)) + ") " + over;
    };
    bool named = scene.named == nullptr;
    float searchedName = INFINITY;  // how far the name of what the ring is on stands from it
    for (const Written& w : names) {
      for (const Box& b : w.boxes) {
        for (const Symbol& sym : symbols)
          if (boxMeetsDisc(b, sym.x, sym.y, sym.r))
            fault(w, "on the symbol at (" + std::to_string(int(sym.x)) + ", " + std::to_string(int(sym.y)) + ")");
        // A name may cross the outline of what its object stands in, no other.
        for (const std::vector<float>& o : outlines) {
          if (outlineHolds(o, w.objectX, w.objectY)) continue;
          const std::size_t n = o.size() / 2;
          for (std::size_t k = 0; k < n; ++k)
            if (segmentThroughBox(o[2 * k], o[2 * k + 1], o[2 * ((k + 1) % n)], o[2 * ((k + 1) % n) + 1], b)) {
              fault(w, "across the outline of another object");
              break;
            }
        }
        for (const Ring& ring : radiants)
          if (boxMeetsDisc(b, ring.x, ring.y, ring.r)) fault(w, "across a radiant's ring");
        // The marks, as drawn: no pixel of theirs inside the name's box.
        int ring = 0, arrow = 0;
        for (int y = int(std::ceil(projectionHeight() / 2 - b.y1)) + 1; y < int(projectionHeight() / 2 - b.y0) - 1; ++y)
          for (int x = int(std::ceil(projectionWidth() / 2 + b.x0)) + 1; x < int(projectionWidth() / 2 + b.x1) - 1;
               ++x) {
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) continue;
            const graphics::RGBA8 px = image.pixel(x, y);
            ring += isGreen(px), arrow += isBlue(px);
          }
        if (ring) fault(w, "across the search's ring");
        if (arrow) fault(w, "under the search's arrow");
      }
      // While the ground hides what is below the horizon, a radiant's name stands above it.
      if (w.what.rfind("shower ", 0) == 0 && projection().visibleOnly())
        for (const Box& b : w.boxes)
          for (float x : {b.x0, b.x1}) {
            bool valid = false;
            const AltAz at =
                projection().altAzFromPixel({projectionWidth() / 2 + x, projectionHeight() / 2 - b.y0}, &valid);
            if (valid && at.alt < 0) fault(w, "under the horizon");
          }
      // Clearly nearer its own object than any other body it could be read as naming (a
      // star's name another named star, a deep-sky name another deep-sky symbol, as their
      // letters and colours tell): its box at most two thirds as far from its own figure
      // (the star or the object's symbol, the ring around it, the symbols it lies under) as
      // from another's, the bodies whose figure covers the object aside (no place tells it
      // from them).
      const bool shower = w.what.rfind("shower ", 0) == 0;
      if (!shower && std::isfinite(w.objectX)) {
        const Box& b = w.boxes.front();
        float own = boxDistance(b, w.objectX, w.objectY);
        const bool ringed = searched && std::hypot(w.objectX - searched->x, w.objectY - searched->y) <= searched->r / 4;
        if (ringed) {
          const float fromRing = std::max(boxDistance(b, searched->x, searched->y) - searched->r, 0.0f);
          if (std::hypot(w.objectX - searched->x, w.objectY - searched->y) <= 3)
            searchedName = std::min(searchedName, fromRing);
          own = std::min(own, fromRing);
        }
        for (const Symbol& sym : symbols)
          if (std::hypot(sym.x - w.objectX, sym.y - w.objectY) < std::max(sym.figure, 0.5f))
            own = std::min(own, boxDistance(b, sym.x, sym.y) - sym.figure);
        own = std::max(own, 0.0f);
        for (const Symbol& o : w.what == "star names" ? stars : symbols) {
          const float apart = std::hypot(o.x - w.objectX, o.y - w.objectY);
          if (apart <= 0.5f || apart < o.figure) continue;
          const float other = std::max(boxDistance(b, o.x, o.y) - o.figure, 0.0f);
          if (own > 2 * other / 3 + 0.5f)
            fault(w, "nearer the " + std::string(o.figure > 0 ? "symbol" : "star") + " at (" +
                         std::to_string(int(o.x)) + ", " + std::to_string(int(o.y)) + "), " + std::to_string(other) +
                         " points off, than its own " + std::to_string(own) + " points off");
        }
      }
      if (scene.named && w.what.rfind("shower ", 0) == 0)
        for (const Value& shower : showers)
          if ("shower " + std::to_string(shower["index"].toInteger(-1)) == w.what &&
              shower["name"].toString().find(scene.named) != std::string::npos)
            named = true;
    }
    EXPECT_EQ(faults, 0) << first;
    EXPECT_TRUE(named) << scene.named;
    // The searched object's name (of what stands at the ring's centre, before the brighter
    // names around it) is written, just outside its ring.
    if (searched) EXPECT_LE(searchedName, 4) << "the searched object's name, from its ring (points)";
  }
}

}  // namespace
}  // namespace velmora::testing
