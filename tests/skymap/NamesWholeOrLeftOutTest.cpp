// Every layer of the map's names writes a name whole where it is read, or leaves it out:
// inside the view, and in the sky as the frame draws it (not past the rim of the whole
// sky's disc, not under the ground drawn over the horizon, its picture's band and the
// landscape standing on it); the name of an object the ground hides is not written. Seen
// on the real sky view (Mesa GL ES 1.1, the real bundle), the ground told by its pixels: the
// sky painted grey behind every layer, what the ground covers is black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "catalogues/CatalogPlace.h"
#include "formats/ZoneData.h"
#include "platform/graphics/Image.h"
#include "services/GeolocationManager.h"
#include "skymap/ConstellationsTextRenderer.h"
#include "skymap/DeepSkySpecialNamesRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/MeteorsRenderer.h"
#include "skymap/StarsRenderer.h"
#include "skymap/ZoneDataBlocks.h"
#include "skymap/ZoneNamesTextRenderer.h"
#include "support/UnderSanitizer.h"

namespace velmora::testing {
// Named rather than anonymous: the unity build joins this file to others with helpers of
// the same names.
namespace names_whole_or_left_out {

using Box = LabelPlacement::Box;

// One name written in the frame: its kind, its boxes (flat points, y up) and the flat
// point of what it names (NaN for a constellation's, which names no point).
struct Written {
  std::string what;
  std::vector<Box> boxes;
  float objectX = NAN, objectY = NAN;
};

// The instant (seconds since 2001) of an ISO form "YYYY-MM-DDTHH:MM:SSZ".
Date dateOf(const char* iso) {
  std::tm utc{};
  EXPECT_NE(strptime(iso, "%Y-%m-%dT%H:%M:%SZ", &utc), nullptr) << iso;
  return Date(timegm(&utc)) - 978307200.0;
}

const LocationFix kParis{48.85, 2.35, "Europe/Paris"}, kCapeTown{-33.92, 18.42, "Africa/Johannesburg"},
    kSydney{-33.87, 151.21, "Australia/Sydney"};

class NamesWholeOrLeftOutTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key : {"StarNames", "DeepSkyNames", "Nebula", "Galaxies", "GlobularClusters", "OpenClusters",
                            "OtherDeepSky", "PlanetaryNebula", "Meteors"})
      settings.setBool(key, true);
    settings.setInteger("ConstellationNameType", 1);
    makeView(1024, 768);
    // Names and symbols of every kind at full strength, the constellations' too.
    for (int slot : {1, 2, 4, 10, 18, 19, 23, 24, 25, 26, 28, 43, 46}) appearance().setImmediateValue(1, slot);
    if (auto* constellations = layer<ConstellationsTextRenderer>(kConstellationsTextRenderer))
      constellations->selectConstellationNames();
  }

  template <class T>
  T* layer(int slot) {
    return dynamic_cast<T*>(view->renderer(slot));
  }

  void showTheGround(bool on) {
    SettingsManager::sharedManager().setBool("VisibleOnly", on);
    projection().visibleOnlyHasChanged();
  }
  // The landscape standing on the ground on wide views: 1 to 5, none for any other.
  void standALandscape(int type) { SettingsManager::sharedManager().setInteger(kHorizonSilhouetteType, type); }

  // The map at a place and an instant, turned to a J2000 place (degrees) in a field
  // (degrees), or to the zenith where `ra` is NaN; two frames drawn (the first settles
  // what the turn left).
  graphics::Image& show(const LocationFix& place, const char* date, double ra, double de, double fov) {
    GeolocationManager::sharedManager().takeLocationFix(place);
    setMapDate(dateOf(date));
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    if (std::isnan(ra)) {
      look(90, 0, float(fov));
    } else {
      const RaDec at = CatalogPlace::shared().toDate(ra * kDeg, de * kDeg);
      projection().setFov(float(fov * kDeg));
      projection().setEyeViewEq({float(at.ra), float(at.de)});
      view->dispatchFovChange();
      view->dispatchEyeViewChange();
    }
    advance(1);
    frame();
    return frame();
  }

  static void addText(std::vector<Written>& out, const std::string& what, const DynamicText& text, float x, float y) {
    if (!text.isShown() || text.leftOut()) return;
    Written w{what, {}, x, y};
    text.footprint(w.boxes);
    if (!w.boxes.empty()) out.push_back(std::move(w));
  }

  // The names of the last frame: the stars', the deep-sky objects', the constellations',
  // the radiants' and the large regions'.
  std::vector<Written> written() {
    std::vector<Written> out;
    for (int slot : {kStarsTextRenderer, kGlobularClusterTextRenderer, kGalaxyTextRenderer, kNebulaTextRenderer,
                     kOpenClusterTextRenderer, kOtherDeepSkyTextRenderer, kPlanetaryNebulaTextRenderer,
                     kGalaxiesClustersTextRenderer})
      if (auto* names = layer<ZoneNamesTextRenderer>(slot))
        for (std::size_t i = 0; i < names->labelBoxes().size(); ++i)
          out.push_back({names->member().name,
                         {names->labelBoxes()[i]},
                         names->labelAnchors()[i][0],
                         names->labelAnchors()[i][1]});
    if (auto* constellations = layer<ConstellationsTextRenderer>(kConstellationsTextRenderer))
      for (const std::vector<Box>& boxes : constellations->nameBoxes()) out.push_back({"constellation name", boxes});
    if (auto* meteors = layer<MeteorsRenderer>(kMeteorsRenderer))
      for (const auto& radiant : meteors->meteorRenderers())
        addText(out, "radiant " + std::to_string(radiant->showerIndex()), radiant->meteorLabel(),
                radiant->meteorFlatInsertionPoint()[0], radiant->meteorFlatInsertionPoint()[1]);
    if (auto* regions = layer<DeepSkySpecialNamesRenderer>(kDeepSkySpecialNamesRenderer))
      for (int i = 0; i < DeepSkySpecialNamesRenderer::kNbSpecialNames; ++i) {
        const DeepSkySpecialNamesRenderer::SpecialName& n = DeepSkySpecialNamesRenderer::kSpecialNames[i];
        const RaDec at = CatalogPlace::shared().toDate(n.ra * kDeg, (n.de > 90 ? n.de - 360 : n.de) * kDeg);
        const vecteur3d<float> flat = projection().flatVectorFromEquatorialVec(
            {{float(std::cos(at.de) * std::cos(at.ra)), float(std::cos(at.de) * std::sin(at.ra)),
              float(std::sin(at.de))}});
        addText(out, std::string("region ") + n.key, regions->label(i), flat.v[0], flat.v[1]);
      }
    return out;
  }

  static std::string said(const Written& w, const Box& b) {
    std::ostringstream s;
    s << w.what;
    if (std::isfinite(w.objectX)) s << " (of " << int(w.objectX) << ", " << int(w.objectY) << ")";
    s << ", its box " << int(b.x0) << ", " << int(b.y1) << " to " << int(b.x1) << ", " << int(b.y0);
    return s.str();
  }

  // Where a name of the last frame is cut by the view's edge: a part of it in the view,
  // a part past it, wherever its object stands (a radiant's or a region's past the edge too).
  std::vector<std::string> cutByTheViewsEdge() {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    std::vector<std::string> out;
    for (const Written& w : written()) {
      bool in = false, past = false;
      for (const Box& b : w.boxes) {
        (b.x1 > -hw && b.x0 < hw && b.y1 > -hh && b.y0 < hh ? in : past) = true;
        if (b.x0 < -hw || b.x1 > hw || b.y0 < -hh || b.y1 > hh) past = true;
      }
      if (in && past) out.push_back(said(w, w.boxes.front()) + " is cut by the view's edge");
    }
    return out;
  }

  // Whether the pixel (top-left origin) shows the ground drawn: black against the grey sky.
  static bool ground(graphics::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) return false;
    const graphics::RGBA8 p = image.pixel(x, y);
    return p.r < 16 && p.g < 16 && p.b < 16;
  }

  // The radius (points) out to which the sprite of the widest star of magnitude 1.5 or
  // brighter drawn at (x, y) is at least half opaque: its disc, wider than the black ring
  // over the horizon. 0 where none is.
  float brightDiscAt(float x, float y) {
    static const float reach = [] {
      float r = 0;
      for (int v = 0; v < 32; ++v)
        for (int u = 0; u < 32; ++u)
          if (StarsRenderer::spriteAlpha(u, v) >= 128) r = std::max(r, float(std::hypot(u - 15.5, v - 15.5)));
      return r / 32;
    }();
    float widest = 0;
    const int limit = projection().maximumDisplayedMagnitude();
    for (uint8_t* blob : projection().loadedZones()) {
      const LoadedStarGroup g = loadedStarPoints(zoneSubHeader(blob, ZoneDataLayout::kStars));
      for (uint32_t i = 0; i < countForLimit(g.table, g.count, limit) && 16.0f * g.magnitudes[i] / 255 <= 1.5f; ++i) {
        const float* d = g.directions + 3 * i;
        const RaDec at =
            CatalogPlace::shared().toDate(std::atan2(d[1], d[0]), std::asin(std::clamp(d[2], -1.0f, 1.0f)));
        const vecteur3d<float> flat = projection().flatVectorFromEquatorialVec(
            {{float(std::cos(at.de) * std::cos(at.ra)), float(std::cos(at.de) * std::sin(at.ra)),
              float(std::sin(at.de))}});
        if (std::hypot(flat.v[0] - x, flat.v[1] - y) <= 0.5f) widest = std::max(widest, g.pointSizes[i] * reach);
      }
    }
    return widest;
  }

  // Whether the ground hides the object at (x, y): its pixel is black, and so is every
  // pixel of its disc where it is one of the brightest stars, drawn wider than the ring.
  bool hiddenByTheGround(graphics::Image& image, float x, float y) {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    if (!ground(image, int(std::lround(hw + x)), int(std::lround(hh - y)))) return false;
    const float r = brightDiscAt(x, y) - 0.5f;
    for (int v = int(std::floor(-r)); v <= int(std::ceil(r)); ++v)
      for (int u = int(std::floor(-r)); u <= int(std::ceil(r)); ++u)
        if (u * u + v * v <= r * r && !ground(image, int(std::lround(hw + x)) + u, int(std::lround(hh - y)) + v))
          return false;
    return true;
  }

  // Where a name of the frame drawn is written under the ground (a pixel of its box, a
  // pixel in from its edge, is black), or names an object the ground hides (one of the
  // brightest stars with any pixel of its disc showing above the ground is seen).
  std::vector<std::string> underTheGround(graphics::Image& image) {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    std::vector<std::string> out;
    for (const Written& w : written()) {
      if (std::isfinite(w.objectX) && hiddenByTheGround(image, w.objectX, w.objectY)) {
        out.push_back(said(w, w.boxes.front()) + " names an object the ground hides");
        continue;
      }
      for (const Box& b : w.boxes) {
        bool cut = false;
        for (int y = int(std::ceil(hh - b.y1)) + 1; y <= int(std::floor(hh - b.y0)) - 1 && !cut; ++y)
          for (int x = int(std::ceil(hw + b.x0)) + 1; x <= int(std::floor(hw + b.x1)) - 1 && !cut; ++x)
            cut = ground(image, x, y);
        if (cut) {
          out.push_back(said(w, b) + " is cut by the ground");
          break;
        }
      }
    }
    return out;
  }
};

// The constellations' names by the view's edge: "Coma Be" and "Vi" ran out at the right
// edge round Scorpius from Paris in July; each is written whole in the view, moved a
// little, or left out.
TEST_F(NamesWholeOrLeftOutTest, AConstellationsNameByTheViewsEdgeIsWholeInTheViewOrLeftOut) {
  showTheGround(false);
  const struct {
    const LocationFix& place;
    const char* date;
    double ra, de, fov;  // degrees, J2000; the field
  } scenes[] = {
      {kParis, "2026-07-15T21:30:00Z", 262, -20, 90},  {kParis, "2026-07-15T21:30:00Z", 262, -20, 60},
      {kParis, "2026-12-13T23:00:00Z", 30, 30, 90},    {kSydney, "2026-06-27T11:35:00Z", 292.16, -45.82, 90},
      {kCapeTown, "2026-02-17T21:00:00Z", 180, 0, 45},
  };
  int names = 0;
  for (const auto& scene : scenes) {
    std::ostringstream trace;
    trace << "velmora --date " << scene.date << " --location " << scene.place.latitude << "," << scene.place.longitude
          << " --look-at " << scene.ra << "," << scene.de << "  # field " << scene.fov;
    SCOPED_TRACE(trace.str());
    show(scene.place, scene.date, scene.ra, scene.de, scene.fov);
    names += int(layer<ConstellationsTextRenderer>(kConstellationsTextRenderer)->nameBoxes().size());
    for (const std::string& cut : cutByTheViewsEdge()) ADD_FAILURE() << cut;
  }
  EXPECT_GT(names, 0) << "no constellation's name written at all";
}

// The names round the rim of the whole sky's disc, the ground drawn: "Menkar" and
// "Hassaleh" from Cape Town lost their last letters under it, "Girtab" stood half under
// it from Paris in July, a radiant's name moved under it once a panel covered the right of
// the map. No name of any layer is written under the ground, nor names what it hides.
TEST_F(NamesWholeOrLeftOutTest, NoNameOfAnyLayerIsWrittenUnderTheGroundDrawn) {
  lightTheSky(0.5f);
  showTheGround(true);
  const struct {
    const LocationFix& place;
    const char* date;
    double ra, de;  // degrees, J2000; NaN: the zenith
    double fov;
    bool panel;     // a panel over the right third of the map
    int landscape;  // the landscape on the ground (0: none)
  } scenes[] = {
      {kCapeTown, "2026-02-17T21:00:00Z", 38.794, -75.31, 180, false, 0},
      {kCapeTown, "2026-02-17T21:00:00Z", NAN, NAN, 180, false, 0},
      {kCapeTown, "2026-02-17T21:00:00Z", NAN, NAN, 180, false, 3},
      {kParis, "2026-07-15T21:30:00Z", NAN, NAN, 180, false, 0},
      {kParis, "2026-07-15T21:30:00Z", 262, -20, 90, false, 0},
      {kParis, "2026-07-15T21:30:00Z", 262, -20, 90, false, 3},
      {kParis, "2026-07-15T21:30:00Z", 262, -20, 90, false, 2},
      {kSydney, "2026-09-20T10:00:00Z", NAN, NAN, 180, false, 0},
      {kSydney, "2026-06-27T11:35:00Z", NAN, NAN, 180, false, 5},
      {kParis, "2026-12-13T23:00:00Z", NAN, NAN, 180, false, 0},
      {kParis, "2026-12-13T23:00:00Z", NAN, NAN, 180, true, 0},
      {kParis, "2026-12-13T23:00:00Z", NAN, NAN, 180, true, 1},
  };
  int names = 0;
  for (const auto& scene : scenes) {
    std::ostringstream trace;
    trace << "velmora --date " << scene.date << " --location " << scene.place.latitude << "," << scene.place.longitude;
    if (!std::isnan(scene.ra)) trace << " --look-at " << scene.ra << "," << scene.de;
    trace << "  # field " << scene.fov << (std::isnan(scene.ra) ? ", the zenith" : "")
          << (scene.panel ? ", a panel over the right of the map" : "") << ", landscape " << scene.landscape;
    SCOPED_TRACE(trace.str());
    standALandscape(scene.landscape);
    if (scene.panel)
      view->setCoverings([](std::vector<Skyview::Covering>& covers) {
        const ui::Rect panel{{1024 - 340, 0}, {340, 768}};
        covers.push_back({panel, panel, 0});
      });
    graphics::Image& image = show(scene.place, scene.date, scene.ra, scene.de, scene.fov);
    view->setCoverings({});
    names += int(written().size());
    for (const std::string& cut : underTheGround(image)) ADD_FAILURE() << cut;
  }
  EXPECT_GT(names, 0) << "no name written at all";
  standALandscape(0);
  showTheGround(false);
}

// Scenes drawn from a seeded generator, anywhere on the Earth, any night of 2026: the whole
// sky from home, and the horizon at fields from 20 to 90 degrees, some with a panel over
// the right of the map. No name of any layer is cut by the view's edge or the ground
// drawn, nor names what the ground hides. A breach is told with its scene.
TEST_F(NamesWholeOrLeftOutTest, ASweepOfScenesByTheGroundFindsNoNameWrittenInPart) {
  lightTheSky(0.5f);
  showTheGround(true);
  const int scenes = velmora::testing::kUnderSanitizer ? 4 : 12;
  std::mt19937 random(20261216u);
  std::uniform_real_distribution<double> unit(0, 1);
  constexpr Date kYear2026 = 789004800.0;  // 2026-01-01 00:00 UTC
  int names = 0, breaches = 0;
  for (int k = 0; k < scenes; ++k) {
    const LocationFix place{std::asin(2 * unit(random) - 1) / kDeg * 0.8, 360 * unit(random) - 180, "UTC"};
    const Date date = kYear2026 + std::floor(unit(random) * 365) * 86400 + std::floor(unit(random) * 24) * 3600;
    const bool wide = k % 2 == 0, panel = unit(random) < 0.3;
    const int landscape = int(6 * unit(random));
    const float fov = wide ? 180 : float(20 + 70 * unit(random)), alt = float(2 + 10 * unit(random)),
                az = float(360 * unit(random));
    GeolocationManager::sharedManager().takeLocationFix(place);
    setMapDate(date);
    standALandscape(landscape);
    if (panel)
      view->setCoverings([](std::vector<Skyview::Covering>& covers) {
        const ui::Rect panel{{1024 - 340, 0}, {340, 768}};
        covers.push_back({panel, panel, 0});
      });
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    look(wide ? 90 : alt, az, fov);
    advance(1);
    frame();
    graphics::Image& image = frame();
    view->setCoverings({});
    std::ostringstream scene;
    scene.precision(6);
    scene << "scene " << k << ": " << place.latitude << "," << place.longitude << " at " << date
          << " s after 2001, looking at altitude " << (wide ? 90 : alt) << ", azimuth " << az << ", field " << fov
          << (panel ? ", a panel over the right of the map" : "") << ", landscape " << landscape;
    names += int(written().size());
    std::vector<std::string> found = underTheGround(image);
    for (std::string& cut : cutByTheViewsEdge()) found.push_back(std::move(cut));
    breaches += int(found.size());
    if (!found.empty()) ADD_FAILURE() << scene.str() << "\n  " << found.size() << " names, first: " << found.front();
  }
  std::printf("%d scenes by the ground: %d names, %d written in part\n", scenes, names, breaches);
  EXPECT_GT(names, 0) << "no name written at all";
  standALandscape(0);
  showTheGround(false);
}

}  // namespace names_whole_or_left_out
}  // namespace velmora::testing
