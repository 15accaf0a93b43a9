// Every kind of name the map writes, laid out together on the real sky view (Mesa GL ES
// 1.1, the real bundle's zones, fonts and meteor showers, the solar system of the date):
// in crowded scenes of the tablet's first view no name covers another of any kind, and
// the more important one keeps its place.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "services/TimeManager.h"
#include "skymap/DynamicText.h"
#include "skymap/MeteorsRenderer.h"
#include "skymap/PlanetsSatellitesTextRenderer.h"
#include "skymap/SolarSystemTextRenderer.h"
#include "skymap/ZoneNamesTextRenderer.h"

namespace velmora::testing {
namespace {

using Box = LabelPlacement::Box;

// One name written on the map: what it is and the room it takes (flat points, y up).
struct Written {
  std::string what;
  std::vector<Box> boxes;
  float x = 0, y = 0;  // where it is written from
};

class MapNamesLayoutTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key : {"StarNames", "DeepSkyNames", "Nebula", "Galaxies", "GlobularClusters", "OpenClusters",
                            "OtherDeepSky", "PlanetaryNebula", "DeepSkyHalos", "Meteors"})
      settings.setBool(key, true);
    // The tablet's first view: 1024 x 768 points, 90 degrees.
    makeView(1024, 768);
    // Names, symbols and halos of every kind at full strength.
    for (int slot : {1, 2, 4, 10, 18, 23, 24, 25, 26, 28, 43, 46}) appearance().setImmediateValue(1, slot);
  }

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
      for (const auto& radiant : meteors->meteorRenderers())
        addText(out, "shower " + std::to_string(radiant->showerIndex()), radiant->meteorLabel());
    return out;
  }

 public:
  // The flat point of a J2000 direction (degrees) at the map's date.
  vecteur3d<float> flatOf(double raDeg, double deDeg) {
    const RaDec date = CatalogPlace::shared().toDate(raDeg * kDeg, deDeg * kDeg);
    const vecteur3d<float> v{{float(std::cos(date.de) * std::cos(date.ra)),
                              float(std::cos(date.de) * std::sin(date.ra)), float(std::sin(date.de))}};
    return projection().flatVectorFromEquatorialVec(v);
  }

  // Whether a star's name stands where its layout first puts it: starting a little right of
  // the star, just below it.
  bool starNamedAtItsPlace(double raDeg, double deDeg) {
    const vecteur3d<float> at = flatOf(raDeg, deDeg);
    for (const Box& b : layer<ZoneNamesTextRenderer>(kStarsTextRenderer)->labelBoxes())
      if (b.x0 > at.v[0] + 2 && b.x0 < at.v[0] + 14 && b.y1 > at.v[1] - 12 && b.y1 < at.v[1] + 12) return true;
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

}  // namespace
}  // namespace velmora::testing
