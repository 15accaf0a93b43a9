// Every kind of name the map writes, laid out together on the real sky view (Mesa GL ES
// 1.1, the real bundle's zones, fonts and meteor showers, the solar system of the date):
// in crowded scenes of the tablet's first view no name covers another of any kind, and
// the more important one keeps its place; and, on the tablet and on the phone, where a
// name could stand on another body or under a mark drawn over the map (a search's ring
// and arrow, a radiant's ring), it stands beside its own object, clearly nearer it than
// any other body of any sort, and off them all; the searched object's name just outside
// the ring; the brightest stars in the view named; the constellations' names and a
// story's texts in the same layout. A sweep of generated scenes holds all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "GridTestSupport.h"
#include "app/MapCoverings.h"
#include "catalogues/MeteorsCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "formats/GlyphTable.h"
#include "formats/ZoneData.h"
#include "menus/CompassIconView.h"
#include "menus/HelpDisplayManager.h"
#include "menus/Icon.h"
#include "menus/IconContainer.h"
#include "menus/MapOverlay.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/TimeAndCoordinatesOverlay.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "services/GeolocationManager.h"
#include "services/TimeManager.h"
#include "skymap/CardinalsRenderer.h"
#include "skymap/ConstellationsTextRenderer.h"
#include "skymap/DeepSkySpecialNamesRenderer.h"
#include "skymap/DrawnGround.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/FinderArrowRenderer.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/FontsManager.h"
#include "skymap/GalaxySizeHaloRenderer.h"
#include "skymap/MeteorsRenderer.h"
#include "skymap/MoonRenderer.h"
#include "skymap/NebulaRenderer.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/PlanetsSatellitesRenderer.h"
#include "skymap/PlanetsSatellitesTextRenderer.h"
#include "skymap/SelectionTargetRenderer.h"
#include "skymap/SkyviewLayers.h"
#include "skymap/SolarSystemRenderer.h"
#include "skymap/SolarSystemSymbolsRenderer.h"
#include "skymap/SolarSystemTextRenderer.h"
#include "skymap/StarsRenderer.h"
#include "skymap/ZoneDataBlocks.h"
#include "skymap/ZoneNamesTextRenderer.h"
#include "stories/AnimatedText.h"
#include "stories/Animator.h"
#include "support/UnderSanitizer.h"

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

// How far a tag's end (its box nearest its body) stands from its body.
float tagEnd(const Written& tag) {
  float d = INFINITY;
  for (const Box& b : tag.boxes)
    d = std::min(d, std::hypot(std::max({b.x0 - tag.objectX, 0.0f, tag.objectX - b.x1}),
                               std::max({b.y0 - tag.objectY, 0.0f, tag.objectY - b.y1})));
  return d;
}

// The text of a zone's label record (UTF-8), as its glyphs spell it.
std::string labelText(const uint8_t* record) {
  uint32_t length = 0;
  std::memcpy(&length, record, 4);
  std::string text;
  for (uint32_t j = 0; j < length; ++j) {
    const uint8_t g = record[ZoneDataLayout::kLabelHeaderSize + j];
    const char32_t c = g < kGlyphCount ? glyphCharacters()[g] : U'?';
    if (c < 0x80) {
      text += char(c);
    } else if (c < 0x800) {
      text += char(0xC0 | (c >> 6)), text += char(0x80 | (c & 0x3F));
    } else {
      text += char(0xE0 | (c >> 12)), text += char(0x80 | ((c >> 6) & 0x3F)), text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// 2026-12-12 21:00 UTC: a December evening at Paris.
constexpr Date kParisDecemberEvening = 818802000.0;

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

// How far from its body a tag may stand (its end nearest the body, points): at its own
// place, up and right of the body, 10 to 11 points; two lines more is still beside it.
constexpr float kTagBeside = 40;
// Points within which two distances read as a tie: the program lays its tags out in floats
// from the bodies' centres and figures, the check measures them again on its own; a tip
// as near one body as another, to a rounding, is no tip marking the other.
constexpr float kTie = 0.01f;

// The selection's corners are painted magenta: no star, symbol or name is.
bool isMagenta(graphics::RGBA8 p) { return p.r > 150 && p.b > 150 && p.g < 60; }

// The radiants are painted pure red: where they are opaque enough to be read (not the faint
// glow round their rings), their rings and the streaks beyond them.
bool isRadiantRed(graphics::RGBA8 p) { return p.r > 150 && p.g < 60 && p.b < 60; }

// A scene of the sweep: the place looked at and the field (degrees, J2000), the instant,
// and what stands over the map; at the widest field, whether it is seen from home, the
// ground drawn round the zenith, and the landscape standing on the ground (none: 0).
struct SweepScene {
  double ra, de, fov;
  Date date;
  bool ring, selected, story;
  bool atTheWidest = false, ground = false;
  int landscape = 0;
  double roll = 0;  // degrees the sky is turned about the view's middle
};

class MapNamesLayoutTest : public GridViewFixture {
 protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key : {"StarNames", "DeepSkyNames", "Nebula", "Galaxies", "GlobularClusters", "OpenClusters",
                            "OtherDeepSky", "PlanetaryNebula", "DeepSkyHalos", "Meteors"})
      settings.setBool(key, true);
    // The tablet's first view, 1024 x 768 points, or the phone's, 667 x 375, or either held
    // upright: the screen set before anything reads it (the text scale, the first field).
    if (onPhone() || portrait())
      ui::Screen::main().configure(
          onPhone() ? ui::UserInterfaceIdiom::Phone : ui::UserInterfaceIdiom::Pad,
          portrait() ? ui::InterfaceOrientation::Portrait : ui::InterfaceOrientation::LandscapeRight, 1);
    const int across = onPhone() ? 667 : 1024, down = onPhone() ? 375 : 768;
    makeView(portrait() ? down : across, portrait() ? across : down);
    // Names, symbols and halos of every kind at full strength.
    for (int slot : {1, 2, 4, 10, 18, 23, 24, 25, 26, 28, 43, 46}) appearance().setImmediateValue(1, slot);
    // The radiants in pure red, so that the frame's pixels tell their rings as drawn.
    paint(MeteorRenderer::kAlphaSlot, MeteorRenderer::kImageRed, MeteorRenderer::kImageGreen,
          MeteorRenderer::kImageBlue, 1, 0, 0);
  }

  virtual bool onPhone() const { return false; }
  virtual bool portrait() const { return false; }

  // The constellations' usual names, at full strength (once the fade of the setting's
  // change is over).
  void showConstellationNames() {
    SettingsManager::sharedManager().setInteger("ConstellationNameType", 1);
    if (auto* constellations = layer<ConstellationsTextRenderer>(kConstellationsTextRenderer))
      constellations->selectConstellationNames();
    advance(0.5);
    appearance().setImmediateValue(1, 19);
  }
  // Draws the ground round the sky (the setting "VisibleOnly"), or not, from the next frame;
  // with `panorama` (1 to 5, the program's own choice 3) the landscape standing on it at wide
  // fields, its hills and roofs over the horizon, none with 0.
  void drawTheGround(bool on, int panorama = 0) {
    SettingsManager& settings = SettingsManager::sharedManager();
    settings.setBool("VisibleOnly", on);
    if (settings.integerForKey("HorizonSilhouetteType") != panorama)
      settings.setInteger("HorizonSilhouetteType", panorama);
    projection().visibleOnlyHasChanged();
  }
  // The ground's settings as a test found them, put back when the test ends however it ends.
  struct GroundKept {
    MapNamesLayoutTest& test;
    const bool was = SettingsManager::sharedManager().boolForKey("VisibleOnly");
    const int panorama = int(SettingsManager::sharedManager().integerForKey("HorizonSilhouetteType"));
    ~GroundKept() { test.drawTheGround(was, panorama); }
  };
  // The map as the sweep of scenes draws it: the search's ring and arrow and the
  // selection's corners in colours of their own, the constellations named, and a story's
  // texts animated.
  void drawAsTheSweepDoes() {
    paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
    paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
    paint(31, 238 + 57, 146 + 57, 54 + 57, 1, 0, 1);  // the selection's corners
    showConstellationNames();
    SkyviewAnimation::setFactory([](const std::string& folder) { return std::make_unique<Animator>(folder); });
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
      for (const auto& radiant : meteors->meteorRenderers()) {
        const std::size_t before = out.size();
        addText(out, "shower " + std::to_string(radiant->showerIndex()), radiant->meteorLabel());
        if (out.size() == before) continue;
        out.back().objectX = radiant->meteorFlatInsertionPoint()[0];
        out.back().objectY = radiant->meteorFlatInsertionPoint()[1];
      }
    return out;
  }

  // The names of the large regions written in the last frame (the Magellanic Clouds, the
  // great nebulae and dark clouds), each with the flat point of its region.
  std::vector<Written> namesOfRegions() {
    std::vector<Written> out;
    if (auto* regions = layer<DeepSkySpecialNamesRenderer>(kDeepSkySpecialNamesRenderer))
      for (int i = 0; i < DeepSkySpecialNamesRenderer::kNbSpecialNames; ++i) {
        const DeepSkySpecialNamesRenderer::SpecialName& n = DeepSkySpecialNamesRenderer::kSpecialNames[i];
        const std::size_t before = out.size();
        addText(out, std::string("the name \"") + n.key + "\"", regions->label(i));
        if (out.size() == before) continue;
        // Those wholly beyond the view are not seen.
        bool seen = false;
        for (const Box& b : out.back().boxes)
          seen = seen || (std::abs(b.x0 + b.x1) < projectionWidth() + b.x1 - b.x0 &&
                          std::abs(b.y0 + b.y1) < projectionHeight() + b.y1 - b.y0);
        if (!seen) {
          out.pop_back();
          continue;
        }
        const vecteur3d<float> at = flatOf(n.ra, n.de > 90 ? n.de - 360 : n.de);
        out.back().objectX = at.v[0], out.back().objectY = at.v[1];
      }
    return out;
  }

  // The names of the stars, the deep-sky objects, the meteor showers and the large regions
  // of the last frame, each with the flat point of its object.
  std::vector<Written> namesOfTheSky() {
    std::vector<Written> out;
    for (int slot : {kStarsTextRenderer, kGlobularClusterTextRenderer, kGalaxyTextRenderer, kNebulaTextRenderer,
                     kOpenClusterTextRenderer, kOtherDeepSkyTextRenderer, kPlanetaryNebulaTextRenderer,
                     kGalaxiesClustersTextRenderer})
      if (auto* names = layer<ZoneNamesTextRenderer>(slot))
        for (std::size_t i = 0; i < names->labelBoxes().size(); ++i) {
          const Box& b = names->labelBoxes()[i];
          out.push_back(
              {names->member().name, {b}, b.x0, b.y1, names->labelAnchors()[i][0], names->labelAnchors()[i][1]});
        }
    for (const Written& w : written())
      if (w.what.rfind("shower ", 0) == 0) out.push_back(w);
    for (Written& w : namesOfRegions()) out.push_back(std::move(w));
    return out;
  }

  // A symbol drawn in the frame: its centre, the radius of the opaque part of its shape
  // and that of all its shape (what a name is read beside).
  struct Symbol {
    float x, y, r;
    float figure = r;
    bool hides = false;  // drawn over what lies behind it: not the figure of what it hides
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

  // Turns the map to a J2000 place (degrees) in a field (degrees) at once, without a search.
  void turnTo(double raDeg, double deDeg, double fovDeg) {
    const RaDec place = CatalogPlace::shared().toDate(raDeg * kDeg, deDeg * kDeg);
    projection().setFov(float(fovDeg * kDeg));
    projection().setEyeViewEq({float(place.ra), float(place.de)});
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
  }
  // Turns the map to a J2000 place (degrees) in a field (degrees), as a search for it does;
  // `search` then waits for the search's ring and arrow to fade in.
  void requestSearch(double raDeg, double deDeg, double fovDeg) {
    projection().setFov(float(fovDeg * kDeg));
    view->dispatchFovChange();
    const RaDec date = CatalogPlace::shared().toDate(raDeg * kDeg, deDeg * kDeg);
    Value::Dictionary info;
    info.set("rightAscension", double(date.ra));
    info.set("declination", double(date.de));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
  }
  void search(double raDeg, double deDeg, double fovDeg) {
    requestSearch(raDeg, deDeg, fovDeg);
    advance(1);
  }
  // The search's ring as drawn: its heart and the radius of its circle.
  Symbol searchRing() {
    auto* target = layer<FinderTargetRenderer>(kFinderTargetRenderer);
    return {target->flatVec().v[0], target->flatVec().v[1], target->targetImage().width() * 58 / 64};
  }
  // The night the Orion story sets (2026-01-15 21:00 UTC), its animations played as the
  // program plays them, the map showing only what is above the ground, and one section of
  // the story read from the bundle: what the couch shows as it starts that section.
  Result<Value> orionStorySection(const char* file, std::string& folder) {
    paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
    paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
    SkyviewAnimation::setFactory([](const std::string& f) { return std::make_unique<Animator>(f); });
    setMapDate(790203600.0);
    drawTheGround(true);
    folder = Paths::bundle() + "/velmoraSampleStories/com.velmora.stories.orion";
    return readPropertyListFile(folder + "/" + file);
  }

 public:
  // The flat point of a J2000 direction (degrees) at the map's date.
  vecteur3d<float> flatOf(double raDeg, double deDeg) {
    const RaDec date = CatalogPlace::shared().toDate(raDeg * kDeg, deDeg * kDeg);
    const vecteur3d<float> v{{float(std::cos(date.de) * std::cos(date.ra)),
                              float(std::cos(date.de) * std::sin(date.ra)), float(std::sin(date.de))}};
    return projection().flatVectorFromEquatorialVec(v);
  }

  // The flat point of a direction of date (a unit vector).
  vecteur3d<float> flatOf(const vecteur3d<float>& unit) { return projection().flatVectorFromEquatorialVec(unit); }
  // The unit vector of a J2000 direction (degrees) at the map's date.
  static vecteur3d<float> unitOfDate(double raDeg, double deDeg) {
    const RaDec date = CatalogPlace::shared().toDate(raDeg * kDeg, deDeg * kDeg);
    return {{float(std::cos(date.de) * std::cos(date.ra)), float(std::cos(date.de) * std::sin(date.ra)),
             float(std::sin(date.de))}};
  }
  // The unit vector of the Sun, the Moon or a planet (a SolarSystemComputer index) at the
  // map's date.
  static vecteur3d<float> unitOfBody(int body) {
    const SolarSystemComputer& bodies = SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
    const double ra = bodies.raOfBody(body)[0], de = bodies.deOfBody(body)[0];
    return {{float(std::cos(de) * std::cos(ra)), float(std::cos(de) * std::sin(ra)), float(std::sin(de))}};
  }
  // Turns the map, at its field, until the direction of date `unit` stands at (x, y) in the
  // flat frame: from the view centred on it, the view turning as it moves, a few turns
  // bring it there.
  void bringTo(const vecteur3d<float>& unit, float x, float y) {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    projection().setEyeViewEq({std::atan2(unit.v[1], unit.v[0]), std::asin(std::clamp(unit.v[2], -1.0f, 1.0f))});
    view->dispatchEyeViewChange();
    for (int turn = 0; turn < 12; ++turn) {
      const vecteur3d<float> at = flatOf(unit);
      bool valid = false;
      const RaDec centre = projection().raDecFromPixel({hw + at.v[0] - x, hh - at.v[1] + y}, &valid);
      ASSERT_TRUE(valid);
      projection().setEyeViewEq({float(centre.ra), float(centre.de)});
      view->dispatchEyeViewChange();
    }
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

 public:
  // A star drawn as a disc (its sprite at least half opaque out to `r`, 2.1 points or
  // more: a smaller one reads as a point): its flat point and its magnitude.
  struct Disc {
    float x, y, r, magnitude;
  };
  // With `least` and `faintest`: every star drawn to that magnitude whose sprite is at
  // least half opaque out to `least` points or more (0: a dot of any size too).
  std::vector<Disc> drawnStarDiscs(float least = 2.1f, float faintest = 16) {
    // How far from the centre of the 32-texel sprite it is at least half opaque.
    static const float reach = [] {
      float r = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (StarsRenderer::spriteAlpha(x, y) >= 128) r = std::max(r, float(std::hypot(x - 15.5, y - 15.5)));
      return r / 32;
    }();
    std::vector<Disc> out;
    const int limit = projection().maximumDisplayedMagnitude();
    for (uint8_t* blob : projection().loadedZones()) {
      const LoadedStarGroup g = loadedStarPoints(zoneSubHeader(blob, ZoneDataLayout::kStars));
      for (uint32_t i = 0; i < countForLimit(g.table, g.count, limit); ++i) {
        const float r = g.pointSizes[i] * reach;
        if (r < least || 16.0f * g.magnitudes[i] / 255 > faintest) continue;
        const float* d = g.directions + 3 * i;
        const vecteur3d<float> at =
            flatOf(std::atan2(d[1], d[0]) / kDeg, std::asin(std::clamp(d[2], -1.0f, 1.0f)) / kDeg);
        if (flatPointIsShown(at)) out.push_back({at.v[0], at.v[1], r, 16.0f * g.magnitudes[i] / 255});
      }
    }
    return out;
  }

  // The bodies of the solar system drawn in the frame, from their drawing layers: the
  // Sun's and the planets' pictures and marks, the Moon's disc, the planets' moons' pictures, in
  // front of the observer. Each with how far from its centre its picture is at least half
  // opaque (the Moon's mosaic fills its disc), as a disc (`figure`, 0 under 2.1 points:
  // it reads as a point) that hides what lies behind it.
  struct BodyDisc {
    int body;
    float x, y, figure;
  };
  std::vector<BodyDisc> drawnBodyDiscs() {
    std::vector<BodyDisc> out;
    const float* alpha = OpenGLRenderer::mapAppearanceValue(SolarSystemRenderer::kAlphaSlot);
    if (!alpha || !(*alpha > 0)) return out;
    // The flat point of a direction of date (radians), and the flat distance from it to the
    // direction `reach` radians north of it.
    auto disc = [&](int body, double ra, double de, double reach) {
      auto flat = [&](double d) {
        return projection().flatVectorFromEquatorialVec(
            {{float(std::cos(d) * std::cos(ra)), float(std::cos(d) * std::sin(ra)), float(std::sin(d))}});
      };
      const vecteur3d<float> c = flat(de), rim = flat(de + reach);
      if (!(c.v[2] > 0) || !std::isfinite(c.v[0]) || !std::isfinite(c.v[1])) return;
      const float r = std::hypot(rim.v[0] - c.v[0], rim.v[1] - c.v[1]);
      out.push_back({body, c.v[0], c.v[1], r >= 2.1f ? r : 0});
    };
    // A sky picture: its half-extents are on the plane tangent to the sky; its file's
    // pixels at least half opaque reach so far from its centre.
    auto picture = [&](int body, const DynamicImageRenderer& p, const std::string& file) {
      if (p.textureName() == kNoTexture || !(p.alphaForFov() > 0)) return;
      const float reach = pictureReach(file, p.height() / p.width()) * p.width();
      disc(body, p.ra() * kDeg, p.de() * kDeg, std::atan(reach));
    };
    if (auto* planets = layer<SolarSystemRenderer>(kSolarSystemRenderer); planets && planets->canBeRendered()) {
      const std::pair<int, const char*> files[] = {
          {0, "sunMapImage.png"},     {3, "mercuryMapImage.png"}, {4, "venusMapImage.png"},   {5, "marsMapImage.png"},
          {6, "jupiterMapImage.png"}, {8, "uranusMapImage.png"},  {9, "neptuneMapImage.png"}, {7, nullptr}};
      for (const auto& [body, file] : files)
        if (const DynamicImageRenderer* p = planets->picture(body))
          picture(body, *p, file ? std::string(file) : planets->saturnImageName());
    }
    // The Sun's and the planets' marks (their dots, or their glyphs), drawn over the flat
    // map whatever their pictures' size: at a wide field what is seen of a planet.
    if (auto* marks = layer<SolarSystemSymbolsRenderer>(kSolarSystemSymbolsRenderer); marks && marks->alphaForFov() > 0)
      for (int body : SolarSystemSymbolsRenderer::kBodies) {
        if (!marks->markIsPlaced(body)) continue;
        static const std::map<int, const char*> kGlyphs = {
            {3, "mercuryZodiac.png"}, {4, "venusZodiac.png"},  {5, "marsZodiac.png"},    {6, "jupiterZodiac.png"},
            {7, "saturnZodiac.png"},  {8, "uranusZodiac.png"}, {9, "neptuneZodiac.png"},
        };
        const std::pair<const DynamicImageRenderer*, std::string> drawnMarks[] = {
            {marks->dot(body), body == 0 ? "sunSymbol.png" : "planetSymbol.png"},
            {marks->glyph(body), kGlyphs.count(body) ? kGlyphs.at(body) : ""}};
        float reach = 0;
        for (const auto& [p, file] : drawnMarks)
          if (p && p->textureName() != kNoTexture && p->colorA() && *p->colorA() * p->alphaForFov() > 0)
            reach = std::max(reach, pictureReach(file, 1) * p->width());
        if (!(reach > 0)) continue;
        const vecteur3d<float>& at = marks->flatVector(body);
        const auto drawn = std::find_if(out.begin(), out.end(), [&](const BodyDisc& d) { return d.body == body; });
        if (drawn != out.end())
          drawn->figure = std::max(drawn->figure, reach >= 2.1f ? reach : 0);
        else
          out.push_back({body, at.v[0], at.v[1], reach >= 2.1f ? reach : 0});
      }
    if (auto* moon = layer<MoonRenderer>(kMoonRenderer);
        moon && moon->canBeRendered() && moon->hasMoon() && moon->globalMoonVisibility()) {
      // The Moon's frame turns (1, 0, 0) to its direction.
      const float* m = moon->tranformMatrix().r;
      disc(2, std::atan2(m[1], m[0]), std::asin(std::clamp(m[2], -1.0f, 1.0f)), moon->moonApparentRadius());
    }
    if (auto* moons = layer<PlanetsSatellitesRenderer>(kPlanetsSatellitesRenderer); moons && moons->canBeRendered())
      for (const auto* group : {&moons->jupiterSatellites(), &moons->saturnSatellites()})
        for (const PlanetsSatellitesRenderer::Satellite& s : *group)
          if (s.placed) picture(s.bodyIndex, *s.picture, "planetSymbol.png");
    return out;
  }
  // How far from its centre the picture of a file is at least half opaque, in its
  // half-widths, drawn `aspect` times as high as wide.
  static float pictureReach(const std::string& file, float aspect) {
    static std::map<std::pair<std::string, float>, float> known;
    const auto key = std::make_pair(file, aspect);
    if (auto it = known.find(key); it != known.end()) return it->second;
    float reach = 0;
    if (const std::shared_ptr<graphics::Image> image = graphics::Image::load(Paths::bundle() + "/" + file)) {
      const int w = image->pixelWidth(), h = image->pixelHeight();
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (image->pixel(x, y).a >= 128)
            reach =
                std::max(reach, std::hypot(2 * (x + 0.5f) / float(w) - 1, aspect * (2 * (y + 0.5f) / float(h) - 1)));
    }
    return known[key] = reach;
  }
  // Those discs as bodies a name may be read as naming, hiding what lies behind them.
  std::vector<Symbol> bodyDiscs() {
    std::vector<Symbol> out;
    for (const BodyDisc& d : drawnBodyDiscs()) out.push_back({d.x, d.y, d.figure, d.figure, true});
    return out;
  }

  // The tags of the Sun, the Moon and the planets, and of the planets' moons, drawn in the
  // last frame, each with its body's flat point.
  std::vector<Written> bodyTags() {
    std::vector<Written> out;
    auto tags = [&](BodyLabelSet& set) {
      for (BodyLabel& l : set.labels()) {
        if (!l.hasPlace || !l.onScreenSide) continue;
        const std::size_t before = out.size();
        addText(out, "the tag of body " + std::to_string(l.bodyIndex), *l.label);
        if (out.size() > before) out.back().objectX = l.flatPoint.v[0], out.back().objectY = l.flatPoint.v[1];
      }
    };
    if (auto* planets = layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer)) tags(planets->labels());
    if (auto* moons = layer<PlanetsSatellitesTextRenderer>(kPlanetsSatellitesTextRenderer)) tags(moons->labels());
    return out;
  }

  // The radius of the picture drawn of the body a tag names (0 for a point, or none drawn).
  static float figureOf(const std::vector<BodyDisc>& solar, const Written& tag) {
    for (const BodyDisc& d : solar)
      if (tag.what == "the tag of body " + std::to_string(d.body)) return d.figure;
    return 0;
  }

  // A tag of the Sun, the Moon, a planet or a planet's moon as drawn: its box's outline
  // (the label's box moved, turned and scaled as the frame draws it, flat points), the
  // box's tip (its one vertex at an end along the text's line) and the middle of its
  // other end, with the flat point of its body.
  struct DrawnTag {
    std::string what;
    int body;
    bool planets;  // the Sun's, the Moon's or a planet's, not a planet's moon's
    float bodyX, bodyY, tipX, tipY, farX, farY;
    bool acrossMarks = false;  // no place clear of the marks was left round its body
  };
  std::vector<DrawnTag> drawnTags() {
    std::vector<DrawnTag> out;
    auto tags = [&](BodyLabelSet& set, bool planets) {
      for (BodyLabel& l : set.labels()) {
        const DynamicText& t = *l.label;
        if (!l.hasPlace || !l.onScreenSide || !t.isShown() || t.leftOut() || t.nbBoxVertices() < 3) continue;
        const float a = t.angle() * float(kDeg), c = std::cos(a), n = std::sin(a), s = t.scale();
        std::vector<std::array<float, 3>> corners;  // x, y, how far along the line
        for (int k = 0; k < t.nbBoxVertices(); ++k) {
          const float u = t.boxVertices()[3 * k], v = t.boxVertices()[3 * k + 1];
          const float x = t.insertionPoint().v[0] + s * (c * u - n * v),
                      y = t.insertionPoint().v[1] + s * (n * u + c * v);
          corners.push_back({x, y, x * c + y * n});
        }
        float lo = INFINITY, hi = -INFINITY;
        for (const auto& p : corners) lo = std::min(lo, p[2]), hi = std::max(hi, p[2]);
        // The end held by one vertex is the tip; the other is square.
        int atLo = 0, atHi = 0;
        for (const auto& p : corners) atLo += p[2]<lo + 0.5f, atHi += p[2]> hi - 0.5f;
        if ((atLo == 1) == (atHi == 1)) continue;
        const float tipEnd = atLo == 1 ? lo : hi, farEnd = atLo == 1 ? hi : lo;
        DrawnTag d{"the tag of body " + std::to_string(l.bodyIndex),
                   l.bodyIndex,
                   planets,
                   l.flatPoint.v[0],
                   l.flatPoint.v[1],
                   0,
                   0,
                   0,
                   0,
                   l.acrossMarks};
        int far = 0;
        for (const auto& p : corners)
          if (std::abs(p[2] - tipEnd) < 0.5f)
            d.tipX = p[0], d.tipY = p[1];
          else if (std::abs(p[2] - farEnd) < 0.5f)
            d.farX += p[0], d.farY += p[1], ++far;
        d.farX /= float(far), d.farY /= float(far);
        out.push_back(d);
      }
    };
    if (auto* planets = layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer)) tags(planets->labels(), true);
    if (auto* moons = layer<PlanetsSatellitesTextRenderer>(kPlanetsSatellitesTextRenderer))
      tags(moons->labels(), false);
    return out;
  }

  // How many degrees off the centre of a ring a tag's line, from its far end through its
  // tip, points.
  static float offTheRingsCentre(const DrawnTag& t, const Symbol& ring) {
    const float length = std::hypot(t.tipX - t.farX, t.tipY - t.farY);
    const float ax = (t.tipX - t.farX) / length, ay = (t.tipY - t.farY) / length;
    const float vx = ring.x - t.tipX, vy = ring.y - t.tipY;
    return float(std::atan2(std::abs(ax * vy - ay * vx), ax * vx + ay * vy) / kDeg);
  }

  // Where the tags drawn in the last frame mark something else than their bodies: a tag's
  // tip is its end nearest its body, pointing at it (within 60 degrees of the body's
  // centre, or along a line through its picture), and no star, symbol or other body of
  // the frame stands nearer the tip of the Sun's, the Moon's or a planet's tag than its
  // own body's picture (or the search's ring round it, which marks it where the tag stands
  // toward its centre, within 20 degrees). `searched`: the search's ring, when shown.
  std::vector<std::string> tagTipBreaches(const std::optional<Symbol>& searched) {
    std::vector<std::string> out;
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    const std::vector<BodyDisc> solar = drawnBodyDiscs();
    std::vector<Symbol> others = drawnSymbols();
    for (const Symbol& star : namedStars()) others.push_back(star);
    for (const Disc& d : drawnStarDiscs()) others.push_back({d.x, d.y, d.r});
    // A planet's moon whose picture reaches less than half a point from its centre lights
    // no pixel of its own: it is lost in its planet's point.
    auto* moons = layer<PlanetsSatellitesRenderer>(kPlanetsSatellitesRenderer);
    for (const BodyDisc& d : solar)
      if (!moons || !moons->satelliteOfBody(d.body) || moons->pictureRadius(d.body) >= 0.5f)
        others.push_back({d.x, d.y, d.figure, d.figure, true});
    auto at = [](float x, float y) { return "(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")"; };
    for (const DrawnTag& t : drawnTags()) {
      if (std::min(t.tipX, t.farX) > hw || std::max(t.tipX, t.farX) < -hw || std::min(t.tipY, t.farY) > hh ||
          std::max(t.tipY, t.farY) < -hh)
        continue;  // not seen
      float figure = 0;
      for (const BodyDisc& d : solar)
        if (d.body == t.body) figure = d.figure;
      const std::string said = t.what + " (of " + at(t.bodyX, t.bodyY) + ") with its tip at " + at(t.tipX, t.tipY);
      const float toTip = std::hypot(t.bodyX - t.tipX, t.bodyY - t.tipY);
      const float toFar = std::hypot(t.bodyX - t.farX, t.bodyY - t.farY);
      if (!(toTip < toFar))
        out.push_back(said + ": its other end, at " + at(t.farX, t.farY) + ", is nearer its body (" +
                      std::to_string(toFar) + " points against " + std::to_string(toTip) + ")");
      // The way the tip points (from the far end through it) against the way to the body.
      const float length = std::hypot(t.tipX - t.farX, t.tipY - t.farY);
      const float ax = (t.tipX - t.farX) / length, ay = (t.tipY - t.farY) / length;
      const float vx = t.bodyX - t.tipX, vy = t.bodyY - t.tipY;
      const float ahead = ax * vx + ay * vy, aside = std::abs(ax * vy - ay * vx);
      if (!(ahead > 0 && (aside <= ahead * std::tan(60 * float(kDeg)) || aside <= figure)))
        out.push_back(said + " points away from its body: " + std::to_string(int(std::atan2(aside, ahead) / kDeg)) +
                      " degrees off it");
      // A tag across the marks stands where no place reads better: it points at its body,
      // whatever stands nearer its tip.
      if (!t.planets || t.acrossMarks) continue;
      float own = std::max(toTip - figure, 0.0f);
      // The ring marks the body of a tag standing outside it toward its centre.
      if (searched && std::hypot(t.bodyX - searched->x, t.bodyY - searched->y) <= searched->r / 4 &&
          offTheRingsCentre(t, *searched) <= 20)
        own = std::min(own, std::max(std::hypot(t.tipX - searched->x, t.tipY - searched->y) - searched->r, 0.0f));
      for (const Symbol& o : others) {
        const float apart = std::hypot(o.x - t.bodyX, o.y - t.bodyY);
        // The body itself, what its picture hides, a symbol holding it.
        if (apart <= 0.5f || apart < figure || (!o.hides && apart < o.figure)) continue;
        if (std::abs(o.x) > hw + o.figure || std::abs(o.y) > hh + o.figure) continue;  // not seen
        const float other = std::max(std::hypot(o.x - t.tipX, o.y - t.tipY) - o.figure, 0.0f);
        if (other < own - kTie) {
          out.push_back(said + " is " + std::to_string(other) + " points from the body at " + at(o.x, o.y) +
                        ", nearer than its own, " + std::to_string(own) + " points off");
          break;
        }
      }
    }
    return out;
  }

  class ProgramOverTheMap;

  // Where a star of magnitude 3.5 or brighter stands nearer the tip of the Sun's, the
  // Moon's or a planet's tag than the tag's own body (rim to rim): the tag would be read as
  // the star's. The stars a body's picture hides, and those at the heart of a ring marking
  // the body (`searched`) with it, aside; so is a tag across the marks, where no place
  // reads better (tagTipBreaches).
  static constexpr float kTipsBrightStar = 3.5f;
  std::vector<std::string> brightStarsNearerTagTips(const std::optional<Symbol>& searched) {
    std::vector<std::string> out;
    const std::vector<BodyDisc> solar = drawnBodyDiscs();
    const std::vector<Disc> stars = drawnStarDiscs(0, kTipsBrightStar);
    auto at = [](float x, float y) { return "(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")"; };
    for (const DrawnTag& t : drawnTags()) {
      if (!t.planets || t.acrossMarks) continue;
      float figure = 0;
      for (const BodyDisc& d : solar)
        if (d.body == t.body) figure = d.figure;
      const float own = std::max(std::hypot(t.tipX - t.bodyX, t.tipY - t.bodyY) - figure, 0.0f);
      for (const Disc& star : stars) {
        bool hidden = false;
        for (const BodyDisc& d : solar) hidden = hidden || std::hypot(star.x - d.x, star.y - d.y) < d.figure;
        if (hidden || std::hypot(star.x - t.bodyX, star.y - t.bodyY) <= 0.5f) continue;
        if (searched && std::hypot(t.bodyX - searched->x, t.bodyY - searched->y) <= searched->r / 4 &&
            std::hypot(star.x - searched->x, star.y - searched->y) <= searched->r / 4)
          continue;
        if (const float other = std::max(std::hypot(star.x - t.tipX, star.y - t.tipY) - star.r, 0.0f); other < own) {
          out.push_back(t.what + " (of " + at(t.bodyX, t.bodyY) + "), its tip at " + at(t.tipX, t.tipY) + ", is " +
                        std::to_string(other) + " points from the star of magnitude " + std::to_string(star.magnitude) +
                        " at " + at(star.x, star.y) + ", " + std::to_string(own) + " from its body");
          break;
        }
      }
    }
    return out;
  }

  // How high over the horizon the black ring the ground lays just over it reaches (radians):
  // what stands lower is under the ground as drawn.
  static constexpr float kAboveTheGround = 0.01f;

  // Whether a flat point is where the sky is drawn: on the projection's picture of the sky
  // and, while the ground is drawn, above the black ring it lays just over the horizon.
  bool inTheSky(float x, float y) {
    bool valid = false;
    const AltAz at = projection().altAzFromPixel({projectionWidth() / 2 + x, projectionHeight() / 2 - y}, &valid);
    return valid && !(projection().visibleOnly() && at.alt < kAboveTheGround);
  }

  // Whether any part of a star's disc drawn at (x, y), `r` across, shows above the ground as
  // drawn while that is drawn: a point of it within half a point of its rim, clear of the
  // ground's picture, the black ring over the horizon and the pixel their edge crosses
  // (Sirius half above it at the whole sky's rim, its centre under it).
  bool discShowsAboveTheGround(float x, float y, float r) {
    if (!projection().visibleOnly()) return true;
    auto clear = [&](float px, float py) {
      bool pictured = false;
      projection().altAzFromPixel({projectionWidth() / 2 + px, projectionHeight() / 2 - py}, &pictured);
      return pictured && DrawnGround::shared().covers(px, py) == DrawnGround::Cover::None;
    };
    if (clear(x, y)) return true;
    constexpr int kRound = 16;
    for (const float out : {r / 2, r - 0.5f})
      for (int k = 0; k < kRound; ++k) {
        const float a = float(k) * 2 * float(M_PI) / kRound;
        if (clear(x + out * std::cos(a), y + out * std::sin(a))) return true;
      }
    return false;
  }

  // Whether any of the picture of a body at (x, y) shows where the sky is drawn: while the
  // ground is drawn, its point, or of a disc of radius r a point half way in or within half a
  // point of its rim, on the projection's picture of the sky and not under the ground as
  // drawn, the landscape's hills too (a planet behind a hill is not seen; one the pixel the
  // ground's edge crosses darkens is); else its point in the sky.
  bool bodyShows(float x, float y, float r) {
    if (!projection().visibleOnly()) return inTheSky(x, y);
    auto clear = [&](float px, float py) {
      bool pictured = false;
      projection().altAzFromPixel({projectionWidth() / 2 + px, projectionHeight() / 2 - py}, &pictured);
      return pictured && DrawnGround::shared().covers(px, py) != DrawnGround::Cover::Wholly;
    };
    if (clear(x, y)) return true;
    if (!(r > 0)) return false;
    constexpr int kRound = 16;
    for (const float out : {r / 2, r - 0.5f})
      for (int k = 0; k < kRound; ++k) {
        const float a = float(k) * 2 * float(M_PI) / kRound;
        if (clear(x + out * std::cos(a), y + out * std::sin(a))) return true;
      }
    return false;
  }

  // Where the Sun, the Moon or a planet seen in the last frame is not tagged where its tag
  // is read: a tag reaching past the view's edge, under the ground or past the rim of the
  // sky's disc, a body past the view's edge whose tag reaches into it, or (`untagged`) one
  // whose centre is in the view and in the sky left untagged. Excused: a tag not shown at
  // this field, a body the Sun's or the Moon's picture hides, one under the search's ring
  // (not at its heart, where the ring marks it), whose line no name crosses, and one whose
  // disc what the program draws over the map (`over`: an icon's glow, the compass's ring)
  // covers whole, give or take a point; a body beside them, in the room the map keeps for
  // them, shows and is tagged.
  std::vector<std::string> planetTagBreaches(const std::optional<Symbol>& searched, const ProgramOverTheMap* over,
                                             bool untagged = true) {
    std::vector<std::string> out;
    auto* planets = layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer);
    if (!planets) return out;
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    const std::vector<BodyDisc> solar = drawnBodyDiscs();
    // The room the map keeps for what covers it (the icon bar's, round its icons and
    // between them).
    std::vector<Box> rooms;
    if (over) rooms = view->coverBoxes();
    auto at = [](float x, float y) { return "(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")"; };
    constexpr int kSun = 0, kMoon = 2;
    for (BodyLabel& l : planets->labels().labels()) {
      if (!l.hasPlace || !l.onScreenSide || !l.label->isShown()) continue;
      const float x = l.flatPoint.v[0], y = l.flatPoint.v[1];
      if (!l.label->leftOut() && (std::abs(x) - l.pictureRadius > hw || std::abs(y) - l.pictureRadius > hh)) {
        std::vector<Box> boxes;
        l.label->footprint(boxes);
        for (const Box& b : boxes)
          if (b.x1 > -hw && b.x0 < hw && b.y1 > -hh && b.y0 < hh) {
            out.push_back("body " + std::to_string(l.bodyIndex) + " at " + at(x, y) +
                          " is past the view's edge, yet its tag reaches into the view, its box " + at(b.x0, b.y1) +
                          " to " + at(b.x1, b.y0));
            break;
          }
        continue;
      }
      if (std::abs(x) > hw - 2 || std::abs(y) > hh - 2 || !bodyShows(x, y, BodyLabelSet::discOf(l))) continue;
      bool excused = false;
      for (const BodyDisc& d : solar)
        excused = excused || ((d.body == kSun || d.body == kMoon) && d.body != l.bodyIndex &&
                              std::hypot(d.x - x, d.y - y) < d.figure);
      if (searched) {
        const float fromRing = std::hypot(x - searched->x, y - searched->y);
        excused = excused || (fromRing > searched->r / 4 && fromRing < searched->r + l.pictureRadius);
      }
      // A body whose disc what covers the map covers whole is not seen.
      excused = excused || (over && over->hides(x, y, BodyLabelSet::discOf(l), 1));
      // Nor is one in the narrow strip between a cover's room and the view's edge, level with
      // it (the phone's icon bar stands 12 points from it, the tablet's 16): a tag beside it
      // would be in the room or cut by the edge, or, beyond the room, too far to read as its.
      constexpr float kStrip = 24;  // points
      for (const Box& cover : rooms)
        excused = excused || (y > cover.y0 && y < cover.y1 &&
                              ((x < cover.x0 && cover.x0 + hw < kStrip) || (x > cover.x1 && hw - cover.x1 < kStrip)));
      // Nor one deep in such a room, beside an icon's glow: a tag off the room, past its
      // nearest side with the view beyond it, would stand further than a line and a half
      // from the body, too far to read as its (its tip across the icon).
      constexpr float kDeepInARoom = 20;  // points from the body's disc to the room's side
      for (const Box& c : rooms) {
        if (!(x > c.x0 && x < c.x1 && y > c.y0 && y < c.y1)) continue;
        float side = INFINITY;
        if (c.x0 + hw >= kStrip) side = std::min(side, x - c.x0);
        if (hw - c.x1 >= kStrip) side = std::min(side, c.x1 - x);
        if (c.y0 + hh >= kStrip) side = std::min(side, y - c.y0);
        if (hh - c.y1 >= kStrip) side = std::min(side, c.y1 - y);
        excused = excused || side - BodyLabelSet::discOf(l) > kDeepInARoom;
      }
      if (excused) continue;
      const std::string said = "body " + std::to_string(l.bodyIndex) + " at " + at(x, y);
      if (l.label->leftOut()) {
        if (untagged) out.push_back(said + " is in the view and in the sky, untagged");
        continue;
      }
      std::vector<Box> boxes;
      l.label->footprint(boxes);
      for (const Box& b : boxes) {
        const float midX = (b.x0 + b.x1) / 2, midY = (b.y0 + b.y1) / 2;
        bool cut = b.x0 < -hw || b.x1 > hw || b.y0 < -hh || b.y1 > hh;
        for (const auto& [px, py] : {std::pair{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}, {midX, midY}})
          cut = cut || !inTheSky(px, py);
        if (cut) {
          out.push_back(said + ": its tag reaches past the view or the sky, its box " + at(b.x0, b.y1) + " to " +
                        at(b.x1, b.y0));
          break;
        }
      }
    }
    return out;
  }

  // Each tag the last frame draws (the Sun's, the Moon's, a planet's or a planet's moon's),
  // said as its body, with its body's flat point and the room it takes; and the radius of
  // each one's body as a disc (0 for a point).
  std::vector<Written> tagsWritten(std::vector<float>* discs = nullptr) {
    std::vector<Written> out;
    auto tags = [&](BodyLabelSet& set, const std::string& kind) {
      for (BodyLabel& l : set.labels()) {
        if (!l.hasPlace || !l.onScreenSide) continue;
        const std::size_t before = out.size();
        addText(out, kind + std::to_string(l.bodyIndex), *l.label);
        if (out.size() == before) continue;
        out.back().objectX = l.flatPoint.v[0], out.back().objectY = l.flatPoint.v[1];
        if (discs) discs->push_back(BodyLabelSet::discOf(l));
      }
    };
    if (auto* planets = layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer)) tags(planets->labels(), "body ");
    if (auto* moons = layer<PlanetsSatellitesTextRenderer>(kPlanetsSatellitesTextRenderer))
      tags(moons->labels(), "moon ");
    return out;
  }

  // Where a tag of the last frame is cut by the view's edge, a part of it in the view and a
  // part past it, whatever its body ("enus" reads as no name).
  std::vector<std::string> tagsCutByTheViewsEdge() {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    std::vector<std::string> out;
    for (const Written& w : tagsWritten()) {
      bool in = false, past = false;
      for (const Box& b : w.boxes) {
        in = in || (b.x1 > -hw && b.x0 < hw && b.y1 > -hh && b.y0 < hh);
        past = past || b.x0 < -hw || b.x1 > hw || b.y0 < -hh || b.y1 > hh;
      }
      if (in && past)
        out.push_back("the tag of " + w.what + " at (" + std::to_string(int(w.objectX)) + ", " +
                      std::to_string(int(w.objectY)) + ") is cut by the view's edge");
    }
    return out;
  }

  // Where a body under what covers the map (all its disc under an icon's glow or the
  // compass's ring, as drawn, by a point at least) carries a tag, pointing out of the cover
  // at what the user does not see, or a tag stands under a cover or in the room the map
  // keeps for it (the icon bar's, round its icons and between them).
  std::vector<std::string> coveredBodiesTagged(const ProgramOverTheMap& over) {
    // What covers is what is drawn: the icons' glows, the compass's ring, a help's backings.
    const std::vector<std::pair<std::string, Box>> covers = over.helpBackings();
    const std::vector<ProgramOverTheMap::DrawnDisc> drawnDiscs = over.drawnDiscs();
    auto at = [](float x, float y) { return "(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")"; };
    std::vector<std::string> out;
    std::vector<float> discs;
    const std::vector<Written> tags = tagsWritten(&discs);
    for (std::size_t k = 0; k < tags.size(); ++k) {
      const Written& w = tags[k];
      if (const std::optional<std::string> under = over.hides(w.objectX, w.objectY, discs[k], -1)) {
        out.push_back("the tag of " + w.what + " at " + at(w.objectX, w.objectY) + ", a body under " + *under);
        continue;
      }
      if (const auto d = std::find_if(drawnDiscs.begin(), drawnDiscs.end(),
                                      [&](const ProgramOverTheMap::DrawnDisc& d) {
                                        return std::any_of(w.boxes.begin(), w.boxes.end(), [&](const Box& b) {
                                          return boxMeetsDisc(b, d.x, d.y, d.r - 0.5f);
                                        });
                                      });
          d != drawnDiscs.end()) {
        out.push_back("the tag of " + w.what + " at " + at(w.objectX, w.objectY) + " stands under " + d->what);
        continue;
      }
      for (const auto& [what, cover] : covers) {
        const Box& c = cover;
        if (std::any_of(w.boxes.begin(), w.boxes.end(), [&](const Box& b) { return b.meets(c); })) {
          out.push_back("the tag of " + w.what + " at " + at(w.objectX, w.objectY) + " stands under " + what + " " +
                        at(c.x0, c.y1) + " to " + at(c.x1, c.y0));
          break;
        }
      }
    }
    return out;
  }

  // Where a fainter name stands nearer a named star of magnitude 1.5 or brighter than the
  // star's own name does, so that a user would read it as the star's: a deep-sky object's,
  // a fainter star's, a meteor shower's, a large region's or a constellation's name, any
  // of its boxes nearer the star's centre than the nearest box of the star's name.
  std::vector<std::string> nearerABrightStarThanItsName() {
    std::vector<std::string> out;
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    std::vector<Disc> bright;
    for (const Disc& d : drawnStarDiscs())
      if (d.magnitude <= ZoneNamesTextRenderer::kBrightest) bright.push_back(d);
    if (bright.empty()) return out;
    auto brightOne = [&](const Written& w) -> const Disc* {
      if (w.what != "star names") return nullptr;
      for (const Disc& d : bright)
        if (std::hypot(d.x - w.objectX, d.y - w.objectY) <= 0.5f) return &d;
      return nullptr;
    };
    std::vector<Written> others;
    std::vector<std::pair<const Disc*, Written>> named;
    for (Written& w : namesOfTheSky()) {
      if (const Disc* d = brightOne(w))
        named.emplace_back(d, std::move(w));
      else
        others.push_back(std::move(w));
    }
    for (const Written& w : firstNames())
      if (w.what == "constellation name") others.push_back(w);
    auto from = [](const Written& w, float x, float y) {
      float d = INFINITY;
      for (const Box& b : w.boxes) d = std::min(d, boxDistance(b, x, y));
      return d;
    };
    auto at = [](float x, float y) { return "(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")"; };
    for (const auto& [star, name] : named) {
      if (std::abs(star->x) > hw || std::abs(star->y) > hh) continue;  // not seen
      const float own = from(name, star->x, star->y);
      for (const Written& o : others) {
        bool seen = false;
        for (const Box& b : o.boxes) seen = seen || (b.x1 > -hw && b.x0 < hw && b.y1 > -hh && b.y0 < hh);
        const float other = from(o, star->x, star->y);
        if (seen && other < own - 0.25f)
          out.push_back(o.what + " at " + at(o.x, o.y) +
                        (std::isfinite(o.objectX) ? " (of " + at(o.objectX, o.objectY) + ")" : std::string()) +
                        " stands " + std::to_string(other) + " points from the star of magnitude " +
                        std::to_string(star->magnitude) + " at " + at(star->x, star->y) + ", nearer than its name, " +
                        std::to_string(own) + " points off");
      }
    }
    return out;
  }

  // What the program draws over the map, made for this screen and handed to the view as the
  // program hands it (addSkyMapCoverings): the map overlay (the compass) and the menus (the
  // icon bar), until it goes. The first-use helps the menus show over the map on a first
  // run are acknowledged as a returning user has, unless `firstRun`.
  class ProgramOverTheMap {
   public:
    explicit ProgramOverTheMap(Skyview& map, bool firstRun = false)
        : map_(map), overlay_(std::make_shared<MapOverlay>(map.bounds())), menus_(std::make_shared<MenuManager>()) {
      overlay_->setHidden(false);
      menus_->view();  // the menus' layer and its icon bar
      // Laid out as a window lays out its views at each turn of its loop.
      overlay_->layoutIfNeeded();
      menus_->view()->layoutIfNeeded();
      HelpDisplayManager& help = menus_->menuContainer().helpDisplayManager();
      for (int shown = 0; !firstRun && help.isDisplayingHelp() && shown < 8; ++shown) help.acknowledgeShownHelp();
      map_.setCoverings([this](std::vector<Skyview::Covering>& covers) {
        addSkyMapCoverings(overlay_.get(), menus_.get(), map_, covers);
      });
      shown_ = this;
    }
    ~ProgramOverTheMap() {
      map_.setCoverings({});
      shown_ = nullptr;
    }
    ProgramOverTheMap(const ProgramOverTheMap&) = delete;
    ProgramOverTheMap& operator=(const ProgramOverTheMap&) = delete;
    // The one over the map now, if any.
    static const ProgramOverTheMap* shown() { return shown_; }
    MenuManager& menus() const { return *menus_; }

    // The compass and the icons of the bar on display as they stand, and the dark backings
    // of a first-use help while it shows (flat points), each said.
    std::vector<std::pair<std::string, Box>> drawn() const {
      std::vector<std::pair<std::string, Box>> out;
      TimeAndCoordinatesOverlay& texts = *overlay_->timeAndCoordinatesOverlay();
      out.emplace_back("the compass", flat(texts.convertRectTo(texts.compassIconView().frame(), &map_)));
      const IconContainer& bar = menus_->menuContainer().iconContainer();
      if (!bar.iconsHidden())
        for (const auto& icon : bar.iconsSets()[bar.displayedSetIndex()])
          if (!icon->isHidden())
            out.emplace_back("the icon of tag " + std::to_string(icon->tag()),
                             flat(bar.convertRectTo(icon->frame(), &map_)));
      for (const auto& [what, backing] : helpBackings()) out.emplace_back(what, backing);
      return out;
    }

    // The dark backings of a first-use help while it shows, behind its text and its
    // pictogram (flat points), each said.
    std::vector<std::pair<std::string, Box>> helpBackings() const {
      std::vector<std::pair<std::string, Box>> out;
      HelpDisplayManager& help = menus_->menuContainer().helpDisplayManager();
      if (!help.isDisplayingHelp()) return out;
      for (const auto& [what, backing] : {std::pair{"the help's text backing", help.textBacking()},
                                          {"the help's pictogram backing", help.touchDescriptorBacking()}})
        if (backing && !backing->isHidden()) out.emplace_back(what, flat(help.convertRectTo(backing->frame(), &map_)));
      return out;
    }

    // A disc the program draws over the map (flat points), said: what the compass's ring
    // holds, or what an icon's picture on display covers whole, its glow half opaque or
    // more all round, both measured from their pictures as drawn.
    struct DrawnDisc {
      std::string what;
      float x, y, r;
    };
    std::vector<DrawnDisc> drawnDiscs() const {
      std::vector<DrawnDisc> out;
      TimeAndCoordinatesOverlay& texts = *overlay_->timeAndCoordinatesOverlay();
      CompassIconView& compass = texts.compassIconView();
      if (!compass.isHidden()) out.push_back(disc("the compass's ring", texts, compass, true));
      const IconContainer& bar = menus_->menuContainer().iconContainer();
      if (!bar.iconsHidden())
        for (const auto& icon : bar.iconsSets()[bar.displayedSetIndex()])
          if (!icon->isHidden())
            out.push_back(disc("the icon of tag " + std::to_string(icon->tag()), bar, *icon, false));
      return out;
    }
    // What the program's drawing over the map covers the disc of radius r at (x, y) under
    // whole, give or take `slack` points (a pixel's edge): what it is, or none. A help's
    // backing covers what stands inside it.
    std::optional<std::string> hides(float x, float y, float r, float slack) const {
      for (const DrawnDisc& d : drawnDiscs())
        if (std::hypot(x - d.x, y - d.y) + r <= d.r + slack) return d.what;
      for (const auto& [what, b] : helpBackings())
        if (x - r >= b.x0 - slack && x + r <= b.x1 + slack && y - r >= b.y0 - slack && y + r <= b.y1 + slack)
          return what;
      return std::nullopt;
    }

   private:
    Box flat(const ui::Rect& r) const {
      const double w = map_.bounds().size.width, h = map_.bounds().size.height;
      return Box{float(r.minX() - w / 2), float(h / 2 - r.maxY()), float(r.maxX() - w / 2), float(h / 2 - r.minY())};
    }
    // The disc a view draws (a subview of `parent`), from its picture: with `ring`, as far
    // as its farthest pixel half opaque or more (a ring and what it holds); else as far as
    // its nearest pixel less than half opaque (what it covers whole).
    DrawnDisc disc(const std::string& what, const ui::View& parent, ui::View& view, bool ring) const {
      const Box at = flat(parent.convertRectTo(view.frame(), &map_));
      return {what, (at.x0 + at.x1) / 2, (at.y0 + at.y1) / 2, measuredReach(view, ring)};
    }
    // The radius of that disc, in points: measured once for a view at a size (its picture
    // stays the same while it does).
    float measuredReach(ui::View& view, bool ring) const {
      const auto key = std::make_tuple(&view, view.bounds().size.width, view.bounds().size.height);
      if (const auto known = reaches_.find(key); known != reaches_.end()) return known->second;
      const std::shared_ptr<graphics::Image> picture = view.snapshot();
      if (!picture) return 0;
      const int w = picture->pixelWidth(), h = picture->pixelHeight();
      float reach = ring ? 0.0f : INFINITY;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float d = std::hypot(x + 0.5f - w / 2.0f, y + 0.5f - h / 2.0f);
          const bool opaque = picture->pixel(x, y).a >= 128;
          if (ring && opaque) reach = std::max(reach, d + 0.5f);
          if (!ring && !opaque) reach = std::min(reach, d - 0.5f);
        }
      if (!std::isfinite(reach)) reach = std::min(w, h) / 2.0f;
      return reaches_[key] = std::max(reach, 0.0f) / float(picture->scale());
    }

    static inline const ProgramOverTheMap* shown_ = nullptr;
    mutable std::map<std::tuple<const ui::View*, double, double>, float> reaches_;
    Skyview& map_;
    std::shared_ptr<MapOverlay> overlay_;
    std::shared_ptr<MenuManager> menus_;
  };

  // Where a name of the last frame (of the sky's objects, a tag, a constellation's, a
  // story's text) stands under what the program draws over the map.
  std::vector<std::string> namesUnder(const ProgramOverTheMap& over) {
    std::vector<Written> every = namesOfTheSky();
    for (Written& w : written())
      if (w.what.rfind("body ", 0) == 0) every.push_back(std::move(w));
    for (Written& w : firstNames()) every.push_back(std::move(w));
    // What covers is what is drawn: the icons' glows and the compass's ring as their pictures
    // show them (not the squares of their views), a help's backings.
    std::vector<std::pair<std::string, Box>> covers = over.helpBackings();
    const std::vector<ProgramOverTheMap::DrawnDisc> discs = over.drawnDiscs();
    std::vector<std::string> out;
    for (const Written& w : every)
      for (const Box& b : w.boxes)
        for (const ProgramOverTheMap::DrawnDisc& d : discs)
          if (boxMeetsDisc(b, d.x, d.y, d.r - 0.5f)) {
            out.push_back(w.what + " at (" + std::to_string(int(w.x)) + ", " + std::to_string(int(w.y)) + ") under " +
                          d.what + " (" + std::to_string(int(d.x)) + ", " + std::to_string(int(d.y)) + ", radius " +
                          std::to_string(d.r) + ")");
            break;
          }
    for (const Written& w : every)
      for (const Box& b : w.boxes)
        for (const auto& [what, cover] : covers)
          if (b.meets(cover)) {
            out.push_back(w.what + " at (" + std::to_string(int(w.x)) + ", " + std::to_string(int(w.y)) + ") under " +
                          what + " (" + std::to_string(int(cover.x0)) + ", " + std::to_string(int(cover.y1)) + " to " +
                          std::to_string(int(cover.x1)) + ", " + std::to_string(int(cover.y0)) + ")");
            break;
          }
    return out;
  }

  // The cardinal letters the last frame drew on the horizon (flat points), each said.
  std::vector<std::pair<std::string, Box>> cardinalLetters() {
    static constexpr const char* kLetters[CardinalsRenderer::kNbCardinals] = {"N", "NE", "E", "SE",
                                                                              "S", "SW", "W", "NW"};
    std::vector<std::pair<std::string, Box>> out;
    if (auto* cardinals = layer<CardinalsRenderer>(kCardinalsRenderer))
      for (int i = 0; i < CardinalsRenderer::kNbCardinals; ++i)
        if (cardinals->letterShown(i))
          out.emplace_back(std::string("the cardinal letter ") + kLetters[i], cardinals->letterBox(i));
    return out;
  }

  // Where a cardinal letter of the last frame stands under what the program draws over the
  // map, or a name (of the sky's objects, a tag, a constellation's, a story's text) is
  // written over a letter: the letters are marks the names keep off.
  std::vector<std::string> cardinalLettersOutOfPlace(const ProgramOverTheMap& over) {
    const auto said = [](const Box& b) {
      return "(" + std::to_string(int(b.x0)) + ", " + std::to_string(int(b.y1)) + " to " + std::to_string(int(b.x1)) +
             ", " + std::to_string(int(b.y0)) + ")";
    };
    const std::vector<std::pair<std::string, Box>> letters = cardinalLetters();
    std::vector<std::string> out;
    for (const auto& [letter, box] : letters)
      for (const auto& [what, cover] : over.drawn())
        if (box.meets(cover)) out.push_back(letter + " at " + said(box) + " stands under " + what + " " + said(cover));
    std::vector<Written> every = namesOfTheSky();
    for (Written& w : written())
      if (w.what.rfind("body ", 0) == 0) every.push_back(std::move(w));
    for (Written& w : firstNames()) every.push_back(std::move(w));
    for (const Written& w : every)
      for (const auto& letter : letters)
        if (std::any_of(w.boxes.begin(), w.boxes.end(), [&](const Box& b) { return b.meets(letter.second); }))
          out.push_back(w.what + " at (" + std::to_string(int(w.x)) + ", " + std::to_string(int(w.y)) +
                        ") is written over " + letter.first + " at " + said(letter.second));
    return out;
  }

  // The names that stand first, as they are: the constellations' and the story's texts.
  std::vector<Written> firstNames() {
    std::vector<Written> out;
    if (auto* constellations = layer<ConstellationsTextRenderer>(kConstellationsTextRenderer))
      for (const std::vector<Box>& boxes : constellations->nameBoxes())
        out.push_back({"constellation name", boxes, boxes.front().x0, boxes.front().y1});
    if (auto* story = dynamic_cast<Animator*>(view->animator()))
      for (const auto& object : story->allAnimatedObjects())
        if (auto* text = dynamic_cast<AnimatedText*>(object.get()); text && text->shouldDraw() && text->dynamicText())
          addText(out, "story text \"" + text->text() + "\"", *text->dynamicText());
    return out;
  }

  // Whether a name's box is cut where it is drawn: it reaches past the view's edge or,
  // while the ground is drawn, under it (the black ring over the horizon too) or past the
  // rim of the projection's picture of the sky (only a fragment of it shows, read as no name).
  bool cutByTheEdge(const Box& b) {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    if (b.x0 < -hw || b.x1 > hw || b.y0 < -hh || b.y1 > hh) return true;
    if (projection().pastTheSkysRim(b.x0, b.y0, b.x1, b.y1)) return true;
    if (!projection().visibleOnly()) return false;
    // The ground's picture stands a little above the black ring in places (its hills):
    // what reaches under it, or to the pixels its edge darkens, is cut too.
    if (DrawnGround::shared().cuts(b)) return true;
    for (const auto& [x, y] : {std::pair{b.x0, b.y0}, {b.x1, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}}) {
      bool valid = false;
      const AltAz at = projection().altAzFromPixel({hw + x, hh - y}, &valid);
      if (!valid || at.alt < kAboveTheGround) return true;
    }
    return false;
  }

  // What breaks the rules of the map's names in the frame just drawn, from what it drew:
  // the count and the first few, said.
  struct Breaches {
    int count = 0;
    std::vector<std::string> said;
    void add(const std::string& what) {
      if (count++ < 3) said.push_back(what);
    }
    // The stars of magnitude 1.5 or brighter in the view left unnamed (each a breach as
    // well), and the first of them, said with its name.
    int unnamed = 0;
    std::string firstUnnamed;
  };
  // Fails on each rule the frame drawn breaks (`when` before each) and on each star of
  // `named` the stars' names leave out.
  void expectNamesInPlace(graphics::Image& image, const std::optional<Symbol>& searched,
                          const std::vector<std::string>& named, const std::string& when = "");

  // Every name against every drawn symbol, star disc, size outline, radiant's ring,
  // search's ring and arrow and selection's corners (their pixels, painted pure red,
  // green, blue and magenta) and every other name (a constellation's against the names and
  // marks alone); every name of an object clearly nearer it than any other body (a symbol, a
  // star's disc or point, a planet); every star of magnitude 1.5 or brighter in the view
  // named, its name free to cross the deep-sky symbols and size outlines and to stand by
  // them, plainly nearer its star than any other star or body. `searched`: the search's
  // ring, when shown; `searchedName` gets how far the name of what stands at its centre
  // is from it.
  Breaches check(graphics::Image& image, const std::optional<Symbol>& searched, float* searchedName = nullptr) {
    Breaches out;
    // The names seen: those reaching into the view.
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    auto seen = [&](const Written& w) {
      for (const Box& b : w.boxes)
        if (b.x1 > -hw && b.x0 < hw && b.y1 > -hh && b.y0 < hh) return true;
      return false;
    };
    std::vector<Written> names;
    for (Written& w : namesOfTheSky())
      if (seen(w)) names.push_back(std::move(w));
    // Every name written: those of the sky's objects, with their objects' points, then the
    // planets' and moons' tags, then the names that stand first.
    std::vector<Written> everyName = names;
    for (Written& w : written())
      if (w.what.rfind("body ", 0) == 0 && seen(w)) everyName.push_back(std::move(w));
    const std::vector<Written> first = firstNames();
    const std::size_t firstFrom = everyName.size();
    everyName.insert(everyName.end(), first.begin(), first.end());
    const std::vector<Symbol> symbols = drawnSymbols();
    const std::vector<Symbol> stars = namedStars();
    const std::vector<Disc> discs = drawnStarDiscs();
    const std::vector<BodyDisc> solar = drawnBodyDiscs();
    const std::vector<std::vector<float>> outlines = drawnOutlines();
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
    auto at = [](float x, float y) { return "(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")"; };
    auto said = [&](const Written& w) {
      return w.what + " at " + at(w.x, w.y) +
             (std::isfinite(w.objectX) ? " (of " + at(w.objectX, w.objectY) + ")" : "");
    };

    // The name of a star of magnitude 1.5 or brighter: the deep-sky symbols and the size
    // outlines give way to it.
    auto ofABrightStar = [&](const Written& w) {
      if (w.what != "star names" || !std::isfinite(w.objectX)) return false;
      for (const Disc& d : discs)
        if (d.magnitude <= 1.5f && std::hypot(d.x - w.objectX, d.y - w.objectY) <= 0.5f) return true;
      return false;
    };
    // A bright star's name, where no place round it reads as its own (asked of it below, as
    // of any name against another star's disc), may cross the dot of a fainter star drawn
    // plainly narrower than its own, the name's point nearest its star nearer its star's
    // centre than the dot's: whether the name crosses so the disc, or the dot holding the
    // point, at (x, y).
    auto crossesAsADot = [&](const Written& w, float x, float y) {
      if (!ofABrightStar(w)) return false;
      float ownDisc = 0;
      for (const Disc& d : discs)
        if (std::hypot(d.x - w.objectX, d.y - w.objectY) <= 0.5f) ownDisc = std::max(ownDisc, d.r);
      for (const Disc& d : discs) {
        if (std::hypot(d.x - x, d.y - y) > std::max(d.r, 0.5f) || d.r >= ownDisc - LabelPlacement::kPlainlyNarrower)
          continue;
        // A dot overlapping the star's disc is drawn as a bump on its rim, read with it; one
        // whose centre the name holds is written over, read under it.
        if (std::hypot(d.x - w.objectX, d.y - w.objectY) < ownDisc + d.r) return true;
        for (const Box& b : w.boxes) {
          if (d.x > b.x0 && d.x < b.x1 && d.y > b.y0 && d.y < b.y1) return true;
          const float nx = std::clamp(w.objectX, b.x0, b.x1), ny = std::clamp(w.objectY, b.y0, b.y1);
          if (boxMeetsDisc(b, d.x, d.y, d.r - 0.5f) &&
              std::hypot(nx - w.objectX, ny - w.objectY) < std::hypot(nx - d.x, ny - d.y))
            return true;
        }
      }
      return false;
    };
    // The selection's corners: a bright star inside them or at their edge, not the one they
    // mark, may be named across them where nothing round it is free of them.
    LabelPlacement selectionCorners;
    selectionCorners.reset(hw, hh);
    if (auto* selection = layer<SelectionTargetRenderer>(kSelectionTargetRenderer))
      selection->markTarget(selectionCorners);
    auto insideAnothersCorners = [&](const Written& w) {
      return ofABrightStar(w) &&
             !selectionCorners.isFree({w.objectX - 3, w.objectY - 3, w.objectX + 3, w.objectY + 3}) &&
             !selectionCorners.markedAround(w.objectX, w.objectY);
    };
    // The tags standing across the marks, no place clear of them left round their bodies:
    // off the names before them and what covers the map, whatever marks they cross.
    std::vector<std::string> acrossMarks;
    if (auto* planets = layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer))
      for (const BodyLabel& l : planets->labels().labels())
        if (l.acrossMarks && !l.label->leftOut()) acrossMarks.push_back("body " + std::to_string(l.bodyIndex));
    // Every name off the marks and the bodies drawn (the constellations' names off the
    // marks alone, the brightest stars' and the planets' tags across the deep-sky symbols and
    // outlines).
    for (std::size_t k = 0; k < everyName.size(); ++k) {
      const Written& w = everyName[k];
      const bool constellation = w.what == "constellation name";
      const bool lastResort = std::find(acrossMarks.begin(), acrossMarks.end(), w.what) != acrossMarks.end();
      const bool own = std::isfinite(w.objectX);
      for (const Box& b : w.boxes) {
        // Off every other name.
        for (std::size_t j = 0; j < k; ++j) {
          if (j >= firstFrom && constellation && everyName[j].what == "constellation name") continue;
          for (const Box& o : everyName[j].boxes)
            if (b.meets(o)) {
              out.add(said(w) + " over " + said(everyName[j]));
              break;
            }
        }
        if (lastResort) continue;
        // The marks over the map, as drawn: no pixel of theirs inside the name's box (the
        // arrow's shaft fades to a third toward its end, still plainly blue).
        auto arrowBlue = [](graphics::RGBA8 px) { return px.b > 60 && px.b > 2 * std::max(px.r, px.g) + 30; };
        int radiant = 0, ring = 0, arrow = 0, corners = 0;
        for (int y = int(std::ceil(projectionHeight() / 2 - b.y1)) + 1; y < int(projectionHeight() / 2 - b.y0) - 1; ++y)
          for (int x = int(std::ceil(projectionWidth() / 2 + b.x0)) + 1; x < int(projectionWidth() / 2 + b.x1) - 1;
               ++x) {
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) continue;
            const graphics::RGBA8 px = image.pixel(x, y);
            // A radiant's ring as drawn: its red within the ring's reach (the picture's
            // streaks, which a name may cross, start beyond it).
            const float fx = x + 0.5f - projectionWidth() / 2, fy = projectionHeight() / 2 - y - 0.5f;
            if (isRadiantRed(px))
              for (const Ring& r : radiants) radiant += std::hypot(fx - r.x, fy - r.y) <= r.r;
            ring += isGreen(px), arrow += arrowBlue(px), corners += isMagenta(px);
          }
        if (radiant) out.add(said(w) + " across a radiant's ring");
        if (ring)
          out.add(said(w) + " across the search's ring");
        else if (searched && boxMeetsDisc(b, searched->x, searched->y, searched->r))
          out.add(said(w) + " inside the search's ring");
        if (arrow) out.add(said(w) + " under the search's arrow");
        if (corners && !insideAnothersCorners(w)) out.add(said(w) + " across the selection's corners");
        // The constellations' names stand where their figures are, over their stars.
        if (constellation) continue;
        // A planet's tag, where no place round the planet is free, crosses the dots of
        // stars drawn narrower than the planet (the Sun's, the Moon's too), and, as the
        // brightest stars' names do, the deep-sky symbols and outlines.
        float planetFigure = 0;
        bool planetsTag = false;
        for (int body = 0; body <= 9; ++body) planetsTag = planetsTag || w.what == "body " + std::to_string(body);
        for (const BodyDisc& d : solar)
          if (d.body <= 9 && w.what == "body " + std::to_string(d.body)) planetFigure = d.figure;
        const bool bright = ofABrightStar(w) || planetsTag;
        for (const Symbol& sym : symbols)
          if (!bright && boxMeetsDisc(b, sym.x, sym.y, sym.r))
            out.add(said(w) + " on the symbol at " + at(sym.x, sym.y));
        for (const Disc& d : discs) {
          if (own && std::hypot(d.x - w.objectX, d.y - w.objectY) <= 0.5f) continue;
          if (d.r < planetFigure || crossesAsADot(w, d.x, d.y)) continue;
          if (std::abs(d.x) > hw + d.r || std::abs(d.y) > hh + d.r) continue;  // not seen
          if (boxMeetsDisc(b, d.x, d.y, d.r - 0.5f))
            out.add(said(w) + " on the star's disc at " + at(d.x, d.y) + " r " + std::to_string(d.r) + " box " +
                    std::to_string(b.x0) + " " + std::to_string(b.y0) + " " + std::to_string(b.x1) + " " +
                    std::to_string(b.y1));
        }
        // Off the pictures of the Sun, the Moon, the planets and their moons, a body's tag
        // off its own too.
        for (const BodyDisc& d : solar)
          if (d.figure > 0 && boxMeetsDisc(b, d.x, d.y, d.figure - 0.5f))
            out.add(said(w) + " across the picture of body " + std::to_string(d.body) + " at " + at(d.x, d.y) +
                    ", of radius " + std::to_string(d.figure));
        // A name may cross the outline of what its object stands in, no other.
        for (const std::vector<float>& o : outlines) {
          if (bright || (own && outlineHolds(o, w.objectX, w.objectY))) continue;
          const std::size_t n = o.size() / 2;
          for (std::size_t q = 0; q < n; ++q)
            if (segmentThroughBox(o[2 * q], o[2 * q + 1], o[2 * ((q + 1) % n)], o[2 * ((q + 1) % n) + 1], b)) {
              out.add(said(w) + " across the outline of another object");
              break;
            }
        }
      }
    }
    // While the ground hides what is below the horizon, a radiant's name stands above it.
    for (const Written& w : names)
      if (w.what.rfind("shower ", 0) == 0 && projection().visibleOnly())
        for (const Box& b : w.boxes)
          for (float x : {b.x0, b.x1}) {
            bool valid = false;
            const AltAz altAz =
                projection().altAzFromPixel({projectionWidth() / 2 + x, projectionHeight() / 2 - b.y0}, &valid);
            if (valid && altAz.alt < 0) out.add(said(w) + " under the horizon");
          }
    // Clearly nearer its own object than any other body, of any sort (a user reads a
    // name as the nearest thing drawn): its box at most two thirds as far from its own
    // figure (the star or its disc, the object's symbol, the ring around it, the symbols
    // it lies under) as from another's, the bodies whose figure covers the object aside
    // (no place tells it from them). A star of magnitude 1.5 or brighter, which is named
    // in every frame, may take a place where that does not hold, as long as the star is
    // plainly the nearest star or body to its name: a point nearer than any other at least
    // (the deep-sky symbols aside, which give way to it); so may the name of a large region,
    // by its centre (the catalogue's points within it crowd it), off the symbols. A body of
    // the solar system hides what lies behind it: it is no other object's figure.
    std::vector<Symbol> bodies = symbols;
    std::vector<const char*> sorts(symbols.size(), "symbol");
    for (const Symbol& star : stars) bodies.push_back(star), sorts.push_back("named star");
    for (const Disc& d : discs) bodies.push_back({d.x, d.y, d.r}), sorts.push_back("star's disc");
    for (const BodyDisc& d : solar)
      bodies.push_back({d.x, d.y, d.figure, d.figure, true}), sorts.push_back("body of the solar system");
    for (const Written& w : names) {
      if (w.what.rfind("shower ", 0) == 0 || !std::isfinite(w.objectX)) continue;
      // How far the name stands from a point, by its nearest box (a name written aslant
      // has one a glyph).
      auto nameFrom = [&](float x, float y) {
        float d = INFINITY;
        for (const Box& b : w.boxes) d = std::min(d, boxDistance(b, x, y));
        return d;
      };
      float own = nameFrom(w.objectX, w.objectY);
      if (searched && std::hypot(w.objectX - searched->x, w.objectY - searched->y) <= searched->r / 4) {
        const float fromRing = std::max(nameFrom(searched->x, searched->y) - searched->r, 0.0f);
        if (searchedName && std::hypot(w.objectX - searched->x, w.objectY - searched->y) <= 3)
          *searchedName = std::min(*searchedName, fromRing);
        own = std::min(own, fromRing);
      }
      const bool region = w.what.rfind("the name \"", 0) == 0;
      for (const Symbol& body : bodies)
        if (!body.hides && std::hypot(body.x - w.objectX, body.y - w.objectY) < std::max(body.figure, 0.5f)) {
          own = std::min(own, nameFrom(body.x, body.y) - body.figure);
          // The ring on the object a region's place lies in marks the region too.
          if (region && searched && std::hypot(body.x - searched->x, body.y - searched->y) <= searched->r / 4)
            own = std::min(own, std::max(nameFrom(searched->x, searched->y) - searched->r, 0.0f));
        }
      own = std::max(own, 0.0f);
      const bool bright = ofABrightStar(w), plain = bright || region;
      for (std::size_t q = bright ? symbols.size() : 0; q < bodies.size(); ++q) {
        const Symbol& o = bodies[q];
        const float apart = std::hypot(o.x - w.objectX, o.y - w.objectY);
        if (apart <= 0.5f || (!o.hides && apart < o.figure) || (bright && crossesAsADot(w, o.x, o.y))) continue;
        if (std::abs(o.x) > hw + o.figure || std::abs(o.y) > hh + o.figure) continue;  // not seen
        const float other = std::max(nameFrom(o.x, o.y) - o.figure, 0.0f);
        if (plain ? own + 0.5f > other : own > 2 * other / 3 + 0.5f)
          out.add(said(w) +
                  (plain
                       ? region ? " not plainly nearer its region than the " : " not plainly nearer its star than the "
                       : " nearer the ") +
                  sorts[q] + " at " + at(o.x, o.y) + ", " + std::to_string(other) + " points off, than its own " +
                  std::to_string(own) + " points off");
      }
    }
    // Two stars drawn as one disc (the fainter's centre inside the brighter's) carry one
    // name: two names on one point read as a fault.
    {
      std::vector<std::array<float, 2>> starsNamed;
      for (const Written& w : names)
        if (w.what == "star names" && std::isfinite(w.objectX)) starsNamed.push_back({w.objectX, w.objectY});
      for (const Disc& d : discs) {
        if (std::abs(d.x) > hw + d.r || std::abs(d.y) > hh + d.r) continue;
        int on = 0;
        for (const std::array<float, 2>& a : starsNamed) on += std::hypot(a[0] - d.x, a[1] - d.y) < d.r - 0.5f;
        if (on > 1) {
          std::string which;
          for (const std::array<float, 2>& a : starsNamed)
            if (std::hypot(a[0] - d.x, a[1] - d.y) < d.r - 0.5f) {
              const ZoneNamesTextRenderer::LabelAt label =
                  layer<ZoneNamesTextRenderer>(kStarsTextRenderer)->labelNearest(a[0], a[1], 0.5f);
              which += (which.empty() ? "\"" : ", \"") + (label.record ? labelText(label.record) : "?") + "\"";
            }
          out.add(std::to_string(on) + " names on the one disc at " + at(d.x, d.y) + " r " + std::to_string(d.r) +
                  ": " + which);
        }
      }
    }
    // Nor does a fainter star's name stand on the disc of a brighter star with a name of
    // its own that it is drawn on, whether or not that name is written: α Centauri's disc
    // named "Toliman" where Rigil Kentaurus's name found no room reads as the brighter
    // misnamed. (A pair whose brighter star has no name, as 61 Cygni's, carries the
    // fainter's.)
    auto hasAName = [&](const Disc& d) {
      for (const Symbol& star : stars)
        if (std::hypot(star.x - d.x, star.y - d.y) <= 0.5f) return true;
      return false;
    };
    for (const Written& w : names) {
      if (w.what != "star names" || !std::isfinite(w.objectX)) continue;
      const Disc* own = nullptr;
      for (const Disc& d : discs)
        if (std::hypot(d.x - w.objectX, d.y - w.objectY) <= 0.5f &&
            (!own || std::hypot(d.x - w.objectX, d.y - w.objectY) < std::hypot(own->x - w.objectX, own->y - w.objectY)))
          own = &d;
      for (const Disc& d : discs)
        if (&d != own && d.magnitude < (own ? own->magnitude : INFINITY) &&
            std::hypot(d.x - w.objectX, d.y - w.objectY) < d.r - 0.5f && hasAName(d)) {
          const ZoneNamesTextRenderer::LabelAt label =
              layer<ZoneNamesTextRenderer>(kStarsTextRenderer)->labelNearest(w.objectX, w.objectY, 0.5f);
          out.add("\"" + (label.record ? labelText(label.record) : std::string("?")) + "\", " + said(w) +
                  ", names a star drawn on the disc of a brighter one at " + at(d.x, d.y) + " r " +
                  std::to_string(d.r));
          break;
        }
    }
    // A body's tag stands beside it: its end nearest the body's picture at most two lines
    // further than at its own place.
    for (const Written& w : bodyTags())
      if (seen(w) && tagEnd(w) - figureOf(solar, w) > kTagBeside)
        out.add(said(w) + " stands " + std::to_string(tagEnd(w) - figureOf(solar, w)) +
                " points off its body's picture");
    // Every star of magnitude 1.5 or brighter in the view is named, but one under the
    // search's ring or arrow or, all its disc, what other views draw over the map (an icon's
    // glow, the compass's ring), behind the ground or hidden by the Sun, the Moon or a planet:
    // the deep-sky symbols, the size outlines and the fainter names give way to it. One
    // left unnamed is said with its name and what stands in the way of each place round it,
    // all round it just outside its disc (or the ring around it), half a line and a line
    // further: a mark drawn over the map or another star's disc or body, a brighter star's
    // name, or another star or body as near as the star (within the points that make the
    // star plainly the nearest).
    auto* starNames = layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
    if (starNames && starNames->drawnAlpha() > 0) {
      // What was drawn, as the marks and bodies of a layout of no name yet.
      LabelPlacement room;
      room.reset(hw, hh);
      // The search's ring and arrow apart: a star they cover, or whose room they take, is not
      // asked for a name.
      LabelPlacement arrow, finder;
      arrow.reset(hw, hh);
      finder.reset(hw, hh);
      if (auto* finderArrow = layer<FinderArrowRenderer>(kFinderArrowRenderer)) {
        finderArrow->markArrow(arrow);
        finderArrow->markArrow(finder);
      }
      // The room the map keeps for what other views draw over it (the icon bar, the
      // compass) is a mark no name crosses.
      for (const Box& cover : view->coverBoxes()) room.markBox(cover, 0);
      if (auto* selection = layer<SelectionTargetRenderer>(kSelectionTargetRenderer)) selection->markTarget(room);
      for (const Ring& ring : radiants) room.markDisc(ring.x, ring.y, ring.r, 0);
      for (const Symbol& sym : symbols) room.markSymbol(sym.x, sym.y, sym.figure);
      for (const std::vector<float>& o : outlines) room.markOutline(o, NAN, NAN);
      for (const Disc& d : discs) room.markBody(d.x, d.y, d.r);
      for (const Symbol& star : stars) room.markBody(star.x, star.y, 0);
      for (const BodyDisc& d : solar) room.markOpaqueBody(d.x, d.y, d.figure);
      const float s = starNames->textScale();
      // The cardinal letters' squares, which no name crosses: a place meeting one is taken.
      const std::vector<std::pair<std::string, Box>> letters = cardinalLetters();
      for (const Disc& d : discs) {
        if (d.magnitude > 1.5f || std::abs(d.x) > hw - 2 || std::abs(d.y) > hh - 2) continue;
        // A star beyond the projection's picture of the sky (under the ground while it is
        // drawn, past the rim of the whole sky's disc at the widest field) is not seen.
        auto pictured = [&](float x, float y) {
          bool valid = false;
          projection().altAzFromPixel({hw + x, hh - y}, &valid);
          return valid;
        };
        if (!pictured(d.x, d.y)) continue;
        // A name cut by the view's edge or the sky's, only a fragment of it showing, is
        // read as none.
        bool named = false, cut = false;
        std::optional<Box> namedBox;
        for (std::size_t i = 0; i < starNames->labelAnchors().size(); ++i) {
          const std::array<float, 2>& a = starNames->labelAnchors()[i];
          if (std::hypot(a[0] - d.x, a[1] - d.y) > 1) continue;
          const bool nameCut = cutByTheEdge(starNames->labelBoxes()[i]);
          (nameCut ? cut : named) = true;
          if (!nameCut) namedBox = starNames->labelBoxes()[i];
        }
        // A star drawn on a brighter star's disc, its centre inside it (α Centauri's
        // fainter star on the brighter's), is that disc: the brighter is asked for its name.
        bool onABrighter = false;
        for (const Disc& on : discs)
          onABrighter = onABrighter || (on.magnitude < d.magnitude && std::hypot(on.x - d.x, on.y - d.y) < on.r);
        if (onABrighter) continue;
        // A name is read by the stars' centres too: against another star's disc, that star's
        // centre as near it as its own star's, it reads as that star's, whatever the bigger
        // disc or the symbols round its own (Antares's name beside Paikauhale's disc at the
        // widest field). A pair drawn as one disc (either's centre inside the other's) is
        // one; at the heart of the search's ring, the ring is the star's figure. Such a name
        // is a breach where a place round its star reads as its own (below).
        std::string against;
        const bool atTheRing = searched && std::hypot(d.x - searched->x, d.y - searched->y) <= searched->r / 4;
        if (named && namedBox && !atTheRing) {
          const float ownCentre = boxDistance(*namedBox, d.x, d.y);
          for (const Disc& o : discs) {
            if (!against.empty() || std::hypot(o.x - d.x, o.y - d.y) <= std::max(std::max(d.r, o.r), 0.5f)) continue;
            if (std::abs(o.x) > hw + o.r || std::abs(o.y) > hh + o.r || !pictured(o.x, o.y)) continue;  // not seen
            if (const float other = boxDistance(*namedBox, o.x, o.y); other < ownCentre + 0.5f)
              against = " named against the star's disc at " + at(o.x, o.y) + ", its centre " + std::to_string(other) +
                        " points from the name, not plainly further than its own star's, " + std::to_string(ownCentre) +
                        " points";
          }
        }
        if (named && against.empty()) continue;
        // Under the search's ring (not at its heart, where the ring marks it) or its arrow.
        const float fromRing = searched ? std::hypot(d.x - searched->x, d.y - searched->y) : INFINITY;
        if (searched && fromRing > searched->r / 4 && fromRing < searched->r + d.r) continue;
        if (arrow.meetsAMarkOverTheMap({d.x - d.r, d.y - d.r, d.x + d.r, d.y + d.r})) continue;
        // Under what the program draws over the map, all its disc: an icon's glow, the
        // compass's ring (one beside them, in their room, shows).
        if (const ProgramOverTheMap* program = ProgramOverTheMap::shown(); program && program->hides(d.x, d.y, d.r, 1))
          continue;
        bool hidden = false;
        // The picture of the Sun, the Moon or a planet is drawn over the stars: one whose disc
        // it covers to the middle is hidden, whatever crescent of it shows beyond its rim
        // (Antares, 5 degrees from the Sun, low by the rim of the whole sky's disc, under the
        // Sun's ring at the widest field: every place round it in the sky stands nearer the
        // ring, and the others are past the horizon).
        for (const BodyDisc& b : solar) hidden = hidden || std::hypot(d.x - b.x, d.y - b.y) < b.figure + d.r / 2;
        if (hidden) continue;
        // So is one the ground covers whole, its picture and the black ring it lays just over
        // the horizon; one with any part of its disc above them is seen.
        if (!discShowsAboveTheGround(d.x, d.y, d.r)) continue;
        const ZoneNamesTextRenderer::LabelAt label = starNames->labelNearest(d.x, d.y, 1);
        const std::string star = (label.record ? labelText(label.record) : std::string("a star with no name at all")) +
                                 " (magnitude " + std::to_string(d.magnitude) + ", at " + at(d.x, d.y) + ")" +
                                 (cut ? ", its name cut by the edge of the view or of the sky," : "");
        if (against.empty()) ++out.unnamed;
        if (!label.record) {
          if (out.unnamed == 1) out.firstUnnamed = star + " is unnamed";
          out.add(star + " is unnamed");
          continue;
        }
        const Box name = starNames->nameBox(label);
        // The names placed before its: the brighter stars'. The ring around it, when it
        // stands at its heart, marks it: its name stands beyond.
        LabelPlacement before = room;
        LabelPlacement around = finder;
        if (searched)
          (fromRing <= searched->r / 4 ? before : around)
              .markDisc(searched->x, searched->y, searched->r, searched->r / 4);
        for (std::size_t i = 0; i < starNames->labelAnchors().size(); ++i) {
          const std::array<float, 2>& a = starNames->labelAnchors()[i];
          // Stars of one magnitude (as drawn, to a sixteenth) are laid out in the catalogue's
          // order: either may have been placed first.
          for (const Disc& brighter : discs)
            if (brighter.magnitude <= d.magnitude && std::hypot(brighter.x - d.x, brighter.y - d.y) > 1 &&
                std::hypot(a[0] - brighter.x, a[1] - brighter.y) <= 1)
              before.take(starNames->labelBoxes()[i]);
        }
        // Its places: the box touching, all round, the circle just outside what marks it
        // (its disc, the ring it stands at the heart of, the symbols it lies under, half the
        // gap of a name at least), and the circle just outside its disc alone when smaller.
        const float halfW = (name.x1 - name.x0) / 2, halfH = (name.y1 - name.y0) / 2;
        const float marked = std::max(before.reachOfMarksAround(d.x, d.y), s * 5);
        const float ownDisc = std::min(marked, std::max(d.r, s * 5));
        const int rounds = ownDisc < marked ? 2 : 1;
        std::string free;
        int onMark = 0, onName = 0, nearer = 0, onFinder = 0, onEdge = 0, onRoom = 0;
        const auto inARoom = [&](const Box& b) {
          return std::any_of(view->coverBoxes().begin(), view->coverBoxes().end(),
                             [&](const Box& c) { return c.meets(b); });
        };
        float bestLead = -INFINITY;  // of the free places, by how far the star is the nearest at best
        // The layout asks the star to be a point nearer than any other star or body; a point
        // more here spares what it knows of the bodies and places that the drawing does not show.
        constexpr float kPlainLead = ZoneNamesTextRenderer::kPlainLead + 1;
        for (int round = 0; round < rounds; ++round)
          for (float gap : {1.0f, 1 + halfH, 1 + 2 * halfH})
            for (int k = 0; k < 32 && free.empty(); ++k) {
              const float reach = round ? ownDisc : marked;
              const float a = float(k * 2 * M_PI / 32), along = std::cos(a), up = std::sin(a);
              float lo = 0, hi = 1.4143f * (reach + gap + std::max(halfW, halfH));
              for (int h = 0; h < 20; ++h) {
                const float mid = (lo + hi) / 2;
                (std::hypot(std::max(std::abs(along) * mid - halfW, 0.0f), std::max(std::abs(up) * mid - halfH, 0.0f)) <
                         reach + gap
                     ? lo
                     : hi) = mid;
              }
              const Box b{d.x + along * hi - halfW, d.y + up * hi - halfH, d.x + along * hi + halfW,
                          d.y + up * hi + halfH};
              if (cutByTheEdge(b))
                ++onEdge;
              else if (inARoom(b))
                ++onRoom;
              else if (before.meetsAName(b))
                ++onName;
              else if (!before.isFreeOverSymbols(b) ||
                       std::any_of(letters.begin(), letters.end(), [&](const auto& l) { return b.meets(l.second); }))
                ++onMark;
              else if (const float lead = std::min(before.leadOverStars(b, d.x, d.y, 1, kPlainLead),
                                                   before.leadOverDiscs(b, d.x, d.y) - kPlainLead);
                       lead < 0)
                ++nearer, bestLead = std::max(bestLead, lead + kPlainLead);
              else if (around.meetsAMarkOverTheMap(b))
                ++onFinder;
              else
                free = "the place " + at(b.x0, b.y1) + " to " + at(b.x1, b.y0) + " (" + std::to_string(k * 360 / 32) +
                       " degrees round it) is free and the star is its nearest star or body, " +
                       std::to_string(before.leadOverStars(b, d.x, d.y, 1, 0)) + " points nearer than any other";
            }
        // Where no place round it reads as its own, its name stands where it least reads as
        // another's.
        if (!against.empty()) {
          if (!free.empty()) out.add(star + against + ", though " + free);
          continue;
        }
        // Where the search's ring or arrow takes the only places its name could have, it
        // goes unnamed while they are shown.
        if (free.empty() && onFinder) {
          --out.unnamed;
          continue;
        }
        // So does a star by the view's edge or the sky's own (the rim of the whole sky's disc,
        // the ground) where every place round it whole in the view and the sky is taken or
        // reads as another's (within a few points of the edge, among discs and marks): its
        // name is written whole or not at all, never cut where the user reads it, nor in the
        // black.
        if (free.empty() && onEdge) {
          --out.unnamed;
          continue;
        }
        // So does a star seen beside what another view draws over the map, in the room the
        // map keeps for it (beside an icon's glow), where every place round it off the room
        // is taken or reads as another's: no name crosses the room.
        if (free.empty() && onRoom && inARoom({d.x, d.y, d.x, d.y})) {
          --out.unnamed;
          continue;
        }
        const std::string why =
            !free.empty() ? " though " + free
                          : ": of the " + std::to_string(96 * rounds) + " places round it, " + std::to_string(onEdge) +
                                " are cut by the edge of the view or the sky, " + std::to_string(onRoom) +
                                " meet the room of what covers the map, " + std::to_string(onMark) +
                                " meet a mark or another star's disc or body, " + std::to_string(onName) +
                                " a brighter star's name, and at the " + std::to_string(nearer) +
                                " others the star is at best " + std::to_string(bestLead) +
                                " points nearer than another star or body, or than another star's disc by "
                                "its centre (" +
                                std::to_string(int(kPlainLead)) + " asked)";
        if (out.unnamed == 1) out.firstUnnamed = star + " unnamed" + why;
        out.add(star + " unnamed" + why);
      }
    }
    return out;
  }

  // Where a name of the last frame (a star's, a deep-sky object's, a shower's, a large
  // region's) is cut by the sky's own edge within the view: the rim of the projection's
  // picture of the sky (the whole sky's disc at the widest field, black round it) or, while
  // the ground is drawn, the horizon; only a fragment of it shows, read as no name (one
  // wholly past it is not seen). And where a constellation's name reaches past that edge at
  // all: it is written in the black. What lies past the view's edge is another rule's.
  std::vector<std::string> namesPastTheSkysRim() {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    auto inTheSky = [&](float x, float y) {
      if (std::abs(x) > hw || std::abs(y) > hh) return true;
      bool valid = false;
      const AltAz at = projection().altAzFromPixel({hw + x, hh - y}, &valid);
      return valid && !(projection().visibleOnly() && at.alt < 0);
    };
    std::vector<Written> every = namesOfTheSky();
    for (Written& w : firstNames())
      if (w.what == "constellation name") every.push_back(std::move(w));
    std::vector<std::string> out;
    for (const Written& w : every)
      for (const Box& b : w.boxes) {
        const float midX = (b.x0 + b.x1) / 2, midY = (b.y0 + b.y1) / 2;
        bool past = false, in = w.what == "constellation name";
        for (const auto& [x, y] : {std::pair{b.x0, b.y0},
                                   {midX, b.y0},
                                   {b.x1, b.y0},
                                   {b.x0, b.y1},
                                   {midX, b.y1},
                                   {b.x1, b.y1},
                                   {b.x0, midY},
                                   {b.x1, midY}})
          (inTheSky(x, y) ? in : past) = true;
        if (past && in) {
          out.push_back(w.what + " at (" + std::to_string(int(w.x)) + ", " + std::to_string(int(w.y)) + ")" +
                        (std::isfinite(w.objectX)
                             ? " (of (" + std::to_string(int(w.objectX)) + ", " + std::to_string(int(w.objectY)) + "))"
                             : std::string()) +
                        " reaches past the sky's rim, its box (" + std::to_string(int(b.x0)) + ", " +
                        std::to_string(int(b.y1)) + ") to (" + std::to_string(int(b.x1)) + ", " +
                        std::to_string(int(b.y0)) + ")");
          break;
        }
      }
    return out;
  }

  // A space of the map's font as the stars' names are written in this frame (points).
  float aSpace() {
    auto* stars = layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
    const std::shared_ptr<const CharacterMap> font = FontsManager::sharedManager().characterMapForFont(kFontArial);
    return stars && font ? font->advance(kSpaceGlyph) * stars->textScale() : 0;
  }

  // Where two names of the last frame (of the sky's objects, the bodies' tags) stand on one
  // line, their boxes side by side at a height, nearer than a space of the map's font: they
  // read as one word ("AcruxHadar").
  std::vector<std::string> namesRunTogether() {
    std::vector<Written> every = namesOfTheSky();
    for (Written& w : written())
      if (w.what.rfind("body ", 0) == 0) every.push_back(std::move(w));
    const float space = aSpace();
    std::vector<std::string> out;
    auto name = [&](const Written& w) {
      if (w.what != "star names" || !std::isfinite(w.objectX)) return w.what;
      const ZoneNamesTextRenderer::LabelAt label =
          layer<ZoneNamesTextRenderer>(kStarsTextRenderer)->labelNearest(w.objectX, w.objectY, 0.5f);
      return label.record ? "\"" + labelText(label.record) + "\"" : w.what;
    };
    for (std::size_t i = 0; i < every.size(); ++i)
      for (std::size_t j = i + 1; j < every.size(); ++j)
        for (const Box& a : every[i].boxes)
          for (const Box& b : every[j].boxes) {
            // One line: each box holds the other's middle height.
            const float am = (a.y0 + a.y1) / 2, bm = (b.y0 + b.y1) / 2;
            if (!(am > b.y0 && am < b.y1) && !(bm > a.y0 && bm < a.y1)) continue;
            const float gap = std::max(a.x0 - b.x1, b.x0 - a.x1);
            if (gap >= space - kTie) continue;
            out.push_back(name(every[i]) + " at (" + std::to_string(int(a.x0)) + ", " + std::to_string(int(a.y1)) +
                          ") and " + name(every[j]) + " at (" + std::to_string(int(b.x0)) + ", " +
                          std::to_string(int(b.y1)) + ") stand on one line " + std::to_string(gap) +
                          " points apart, less than a space (" + std::to_string(space) + ")");
          }
    return out;
  }

  // The stars of magnitude 1.5 or brighter in the view left unnamed (or named only in part,
  // cut by the edge of the view or the sky), each said, whose disc shows: any part of it
  // above the ground as drawn, clear of what the program draws over the map (an icon's
  // glow, the compass's ring, a help's backing), of the search's ring and arrow, and of the
  // pictures of the Sun, the Moon and the planets. A star on a brighter star's disc is that
  // disc. Whatever stands by it (fainter stars' dots, symbols, the room of the icon bar),
  // such a star is named.
  std::vector<std::string> brightStarsUnnamedWhereSeen(const std::optional<Symbol>& searched) {
    std::vector<std::string> out;
    auto* starNames = layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
    if (!starNames || !(starNames->drawnAlpha() > 0)) return out;
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    const std::vector<Disc> discs = drawnStarDiscs();
    const std::vector<BodyDisc> solar = drawnBodyDiscs();
    LabelPlacement arrow;
    arrow.reset(hw, hh);
    if (auto* finderArrow = layer<FinderArrowRenderer>(kFinderArrowRenderer)) finderArrow->markArrow(arrow);
    for (const Disc& d : discs) {
      if (d.magnitude > ZoneNamesTextRenderer::kBrightest || std::abs(d.x) > hw - 2 || std::abs(d.y) > hh - 2) continue;
      bool valid = false;
      projection().altAzFromPixel({hw + d.x, hh - d.y}, &valid);
      if (!valid && !projection().visibleOnly()) continue;
      if (!discShowsAboveTheGround(d.x, d.y, d.r)) continue;
      if (const ProgramOverTheMap* program = ProgramOverTheMap::shown(); program && program->hides(d.x, d.y, d.r, 1))
        continue;
      // Left aside: a star in the view's last line by its edge, an icon's glow or the
      // compass's ring beside it, where a name reads as no star's (the phone's corners).
      constexpr float kLastLine = 14;  // points
      if (const ProgramOverTheMap* program = ProgramOverTheMap::shown();
          program && std::min(hw - std::abs(d.x), hh - std::abs(d.y)) < kLastLine) {
        const std::vector<ProgramOverTheMap::DrawnDisc> drawn = program->drawnDiscs();
        if (std::any_of(drawn.begin(), drawn.end(), [&](const ProgramOverTheMap::DrawnDisc& c) {
              return std::hypot(d.x - c.x, d.y - c.y) < c.r + d.r + kLastLine;
            }))
          continue;
      }
      if (std::any_of(solar.begin(), solar.end(),
                      [&](const BodyDisc& b) { return std::hypot(d.x - b.x, d.y - b.y) < b.figure + d.r / 2; }))
        continue;
      if (std::any_of(discs.begin(), discs.end(), [&](const Disc& on) {
            return on.magnitude < d.magnitude && std::hypot(on.x - d.x, on.y - d.y) < on.r;
          }))
        continue;
      const float fromRing = searched ? std::hypot(d.x - searched->x, d.y - searched->y) : INFINITY;
      if (searched && fromRing > searched->r / 4 && fromRing < searched->r + d.r) continue;
      if (arrow.meetsAMarkOverTheMap({d.x - d.r, d.y - d.r, d.x + d.r, d.y + d.r})) continue;
      bool named = false;
      for (std::size_t i = 0; i < starNames->labelAnchors().size(); ++i) {
        const std::array<float, 2>& a = starNames->labelAnchors()[i];
        named = named || (std::hypot(a[0] - d.x, a[1] - d.y) <= 1 && !cutByTheEdge(starNames->labelBoxes()[i]));
      }
      if (named) continue;
      const ZoneNamesTextRenderer::LabelAt label = starNames->labelNearest(d.x, d.y, 1);
      out.push_back((label.record ? labelText(label.record) : std::string("a star with no name")) + " (magnitude " +
                    std::to_string(d.magnitude) + ", at (" + std::to_string(int(d.x)) + ", " +
                    std::to_string(int(d.y)) + "), its disc " + std::to_string(d.r) + " points) is unnamed");
    }
    return out;
  }

  // The seeded sweep's steps: a scene shown as a user comes to it (from home at the widest
  // field, the ground drawn; a search's ring; else the map turned), with what stands over the
  // map, and the frame it settles on; then every rule that frame breaks, each a failure said
  // after `line` (the command line that shows the scene), counted in the sweep's tally.
  struct SweepTally {
    int breaches = 0, breached = 0, named = 0, unnamed = 0, constellationNames = 0, regionNames = 0;
    int unnamedSeen = 0, runTogether = 0;
    int untagged = 0, bodiesSeen = 0, tagsAcrossMarks = 0, cutNames = 0, cutTags = 0, coveredTags = 0;
  };
  graphics::Image& showASweepsScene(const SweepScene& scene);
  void checkASweepsFrame(graphics::Image& image, const std::string& line, const std::optional<Symbol>& searched,
                         const ProgramOverTheMap& over, bool atTheWidest, SweepTally& tally);

  // The map as a command line shows it at its first field: turned to `lookAt` by a search
  // (its ring, given back), or the first view facing north; then `notchesOut` of the wheel
  // over the map's middle; or, with `turned`, the J2000 point (degrees) of its first two
  // turned to stand at the flat point of its last two.
  std::optional<Symbol> showTheEdgesScene(const std::optional<std::array<double, 2>>& lookAt, int notchesOut,
                                          const std::optional<std::array<double, 4>>& turned) {
    const float firstField = onPhone() ? 70 : 90, hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    std::optional<Symbol> ring;
    if (lookAt) {
      search((*lookAt)[0], (*lookAt)[1], firstField);
      ring = searchRing();
    } else if (turned) {
      const auto [ra, de, x, y] = *turned;
      turnTo(ra, de, firstField);
      // The view turned from the point to where it is to stand, a few times over (it turns as
      // it moves).
      for (int turn = 0; turn < 12; ++turn) {
        const vecteur3d<float> at = flatOf(ra, de);
        bool valid = false;
        const RaDec centre = projection().raDecFromPixel({hw + at.v[0] - x, hh - at.v[1] + y}, &valid);
        if (!valid) break;
        projection().setEyeViewEq({float(centre.ra), float(centre.de)});
        view->dispatchEyeViewChange();
      }
      advance(1);
    } else {
      look(0, 0, firstField);
    }
    for (int notch = 0; notch < notchesOut; ++notch)
      view->scrollWheel({{projectionWidth() / 2.0, projectionHeight() / 2.0}, 0, 1, 0});
    if (notchesOut) advance(1);
    if (notchesOut && lookAt) ring = searchRing();
    return ring;
  }

  // What a name of the last frame reads, where the frame tells: a star's name as its glyphs
  // spell it, a meteor shower's as the catalogue has it; else the kind of name it is.
  std::string nameRead(const Written& w) {
    if (w.what == "star names" && std::isfinite(w.objectX))
      if (const ZoneNamesTextRenderer::LabelAt label =
              layer<ZoneNamesTextRenderer>(kStarsTextRenderer)->labelNearest(w.objectX, w.objectY, 0.5f);
          label.record)
        return "the star's name \"" + labelText(label.record) + "\"";
    if (w.what.rfind("shower ", 0) == 0)
      for (const Value& shower : MeteorsCatalog::sharedCatalog().meteorsForMap())
        if ("shower " + std::to_string(shower["index"].toInteger(-1)) == w.what)
          return "the radiant's name \"" + shower["name"].toString() + "\"";
    return w.what;
  }

  // Where a name of the last frame, of any layer, reaches past the view's edge while a part
  // of it is in the view, wherever its object stands: the fragment reads as no name or as
  // another word ("gel" for Rigel by the icon bar, "aid" for Alkaid, "Comae Bere", the
  // Geminids' halved by the top edge, "Coma Be"). The names of the stars, the deep-sky
  // objects, the large regions, the radiants and the constellations; a layer joins the rule
  // with a line adding its names to `every`.
  std::vector<std::string> namesCutByTheViewsEdge() {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    std::vector<Written> every = namesOfTheSky();
    for (Written& w : firstNames())
      if (w.what == "constellation name") every.push_back(std::move(w));
    std::vector<std::string> out;
    for (const Written& w : every) {
      bool in = false, past = false;
      Box whole{INFINITY, INFINITY, -INFINITY, -INFINITY};
      for (const Box& b : w.boxes) {
        in = in || (b.x1 > -hw && b.x0 < hw && b.y1 > -hh && b.y0 < hh);
        past = past || b.x0 < -hw || b.x1 > hw || b.y0 < -hh || b.y1 > hh;
        whole = {std::min(whole.x0, b.x0), std::min(whole.y0, b.y0), std::max(whole.x1, b.x1),
                 std::max(whole.y1, b.y1)};
      }
      if (in && past)
        out.push_back(nameRead(w) + " at (" + std::to_string(int(w.x)) + ", " + std::to_string(int(w.y)) + ")" +
                      (std::isfinite(w.objectX)
                           ? " (of (" + std::to_string(int(w.objectX)) + ", " + std::to_string(int(w.objectY)) + "))"
                           : std::string()) +
                      " is cut by the view's edge, its box (" + std::to_string(int(whole.x0)) + ", " +
                      std::to_string(int(whole.y1)) + ") to (" + std::to_string(int(whole.x1)) + ", " +
                      std::to_string(int(whole.y0)) + ")");
    }
    return out;
  }

  // Where a cardinal letter of the last frame is drawn in part: its box reaches past the
  // view's edge (half a "W" by the phone's edge reads as no letter).
  std::vector<std::string> cardinalLettersCutByTheEdge() {
    const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
    std::vector<std::string> out;
    for (const auto& [letter, b] : cardinalLetters())
      if (b.x0 < -hw || b.x1 > hw || b.y0 < -hh || b.y1 > hh)
        out.push_back(letter + " at (" + std::to_string(int(b.x0)) + ", " + std::to_string(int(b.y1)) + " to " +
                      std::to_string(int(b.x1)) + ", " + std::to_string(int(b.y0)) + ") is cut by the view's edge");
    return out;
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
         float nearest = INFINITY;
         for (const Written& w : names)
           if (w.what.rfind("shower ", 0) == 0)
             nearest = std::min(nearest, std::hypot(w.x - castor.v[0], w.y - castor.v[1]));
         // Beside its ring by Castor, in one of its places around the ring.
         EXPECT_LT(nearest, 70) << "the Geminids' name, by its ring beside Castor";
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

// The scenes below on the tablet's screen and on the phone's.
Date dateOf(const char* iso);

class MapNamesOnEachScreenTest : public MapNamesLayoutTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool onPhone() const override { return GetParam(); }
  // The map at an instant (ISO 8601), no search under way, turned at once to a J2000 place
  // in a field (degrees) and drawn as it settles; returns how a user sees it, for a trace.
  std::string showTurnedTo(const char* date, double raDeg, double deDeg, double fovDeg) {
    setMapDate(dateOf(date));
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    turnTo(raDeg, deDeg, fovDeg);
    advance(1);
    frame();
    frame();
    std::ostringstream said;
    said << "velmora --device " << (onPhone() ? "iphone" : "ipad") << " --date " << date << " --look-at " << raDeg
         << "," << deDeg << ", field " << fovDeg;
    return said.str();
  }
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
  constexpr Date kGuidePicture = 792882000.0;      // 2026-02-15 21:00 UTC
  constexpr Date kParisLateEvening = 818895600.0;  // 2026-12-13 23:00 UTC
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
      // Betelgeuse went unnamed while "IC 448" ended by its disc, the arrow over Bellatrix.
      {"the ring on M 42, a December night (Betelgeuse, IC 448)", kParisLateEvening, Scene::Search, 83.82, -5.39,
       firstField, nullptr},
      // The user's guide picture: "NGC 2239" ran into Betelgeuse's disc.
      {"the ring on M 42, February (Betelgeuse, NGC 2239)", kGuidePicture, Scene::Search, 83.8, -5.4, firstField,
       nullptr},
      {"M 13 at 30 degrees", kSkyviewTestDate, Scene::Search, 250.42, 36.46, 30, nullptr},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    setMapDate(scene.date);
    // The first map faces north with the ground at its foot, as a first start shows it.
    if (scene.look == Scene::FirstMap) {
      drawTheGround(true);
      look(0, 0, float(scene.fov));
    }
    if (scene.look == Scene::Search) search(scene.ra, scene.de, scene.fov);
    graphics::Image& image = frame();
    ASSERT_FALSE(namesOfTheSky().empty());
    // The search's ring: the picture's ring reaches 58 of its 64 texels from the centre; it
    // marks what stands within a quarter of that of its centre.
    std::optional<Symbol> searched;
    if (scene.look == Scene::Search) {
      auto* target = layer<FinderTargetRenderer>(kFinderTargetRenderer);
      searched = Symbol{target->flatVec().v[0], target->flatVec().v[1], target->targetImage().width() * 58 / 64};
    }
    float searchedName = INFINITY;  // how far the name of what the ring is on stands from it
    const Breaches breaches = check(image, searched, &searchedName);
    EXPECT_EQ(breaches.count, 0) << (breaches.said.empty() ? "" : breaches.said.front());
    bool named = scene.named == nullptr;
    const Value::Array showers = MeteorsCatalog::sharedCatalog().meteorsForMap();
    for (const Written& w : namesOfTheSky())
      if (scene.named && w.what.rfind("shower ", 0) == 0)
        for (const Value& shower : showers)
          if ("shower " + std::to_string(shower["index"].toInteger(-1)) == w.what &&
              shower["name"].toString().find(scene.named) != std::string::npos)
            named = true;
    EXPECT_TRUE(named) << scene.named;
    if (scene.look == Scene::FirstMap) {
      bool radiant = false;
      for (const auto& r : layer<MeteorsRenderer>(kMeteorsRenderer)->meteorRenderers())
        radiant = radiant || r->meteorImage().alphaForFov() > 0;
      EXPECT_TRUE(radiant) << "no radiant in the first view";
    }
    // The searched object's name (of what stands at the ring's centre, before the fainter
    // names around it) is written, just outside its ring.
    if (searched) EXPECT_LE(searchedName, 4) << "the searched object's name, from its ring (points)";
  }
}

namespace {

// Under a sanitizer a frame costs several times more: the sweep then draws fewer scenes.
constexpr bool underSanitizer() { return velmora::testing::kUnderSanitizer; }

// The instant (seconds since 2001) in ISO form, as --date takes it.
std::string isoDate(Date date) {
  const std::time_t t = std::time_t(978307200.0 + date);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The instant (seconds since 2001) of an ISO form "YYYY-MM-DDTHH:MM:SSZ".
Date dateOf(const char* iso) {
  std::tm utc{};
  EXPECT_NE(strptime(iso, "%Y-%m-%dT%H:%M:%SZ", &utc), nullptr) << iso;
  return Date(timegm(&utc)) - 978307200.0;
}

// The command line that shows the map at a place and an instant ("YYYY-MM-DDTHH:MM:SSZ"),
// on the phone or the tablet: how a breach tells its scene.
std::string commandLine(bool phone, const char* date, const LocationFix& place) {
  std::ostringstream command;
  command << "velmora --device " << (phone ? "iphone" : "ipad") << " --date " << date << " --location "
          << place.latitude << "," << place.longitude << "," << place.timeZoneName;
  return command.str();
}

Value storyText(const std::string& text, double raDeg, double deDeg, const char* justification) {
  Value::Dictionary position, colour, d;
  position.set("ra", raDeg);
  position.set("de", deDeg);
  for (const char* c : {"Red", "Green", "Blue", "Alpha"}) colour.set(c, 1.0);
  d.set("Type", "Text");
  d.set("Referential", "Equatorial");
  d.set("Duration", 100.0);
  d.set("NbRepeats", 1);
  d.set("RemainsAfterDuration", 1);
  d.set("Text", text);
  d.set("Position", Value(std::move(position)));
  d.set("Justification", justification);
  d.set("Color", Value(std::move(colour)));
  return Value(std::move(d));
}

// Scenes the generator seldom draws: the large regions' names in view, at the fields they
// are written at (the Magellanic Clouds wide, the great nebulae and dark clouds narrower),
// among the names of the catalogues' objects in and around them, with a search's ring, a
// selection or a story's text by them.
const std::vector<SweepScene>& scenesOfTheLargeRegions() {
  constexpr Date kNovember = 816904800.0;  // 2026-11-20 22:00 UTC
  static const std::vector<SweepScene> scenes = {
      {13.19, -72.83, 90, kNovember, true, false, false},   // the SMC on NGC 292, the LMC
      {13.19, -72.83, 40, kNovember, false, true, true},    // the SMC, 47 Tucanae
      {80.89, -69.76, 30, kNovember, false, false, true},   // the LMC
      {84.68, -69.1, 20, kNovember, true, false, false},    // the LMC, the ring on the Tarantula
      {83.82, -5.39, 12, kNovember, true, false, false},    // Barnard's Loop, the ring on M 42
      {85.5, -2.0, 13, kNovember, false, true, true},       // Barnard's Loop, the belt
      {62.0, 25.0, 10, kNovember, false, false, true},      // the Taurus Dark Cloud by the Pleiades
      {61.0, 62.18, 6, kNovember, true, false, false},      // Kemble's Cascade
      {85.0, 27.9, 6, kNovember, false, false, false},      // the Spaghetti Nebula
      {310.0, 40.0, 8, kNovember, false, true, false},      // the Northern Coalsack, the Fish on the Platter
      {313.25, 31.0, 6, kNovember, true, false, true},      // the Cygnus Loop
      {187.17, 12.89, 5, kNovember, false, false, true},    // Markarian's Chain
      {340.13, 3.36, 4, kNovember, true, false, false},     // Einstein's Cross
      {261.0, -25.5, 8, kNovember, false, true, false},     // the Pipe and Snake Nebulae
      {248.37, -26.25, 3, kNovember, true, false, false},   // the Antares Nebula
      {349.62, -42.24, 2, kNovember, false, false, true},   // the Grus Quartet
      {129.28, -44.49, 9, kNovember, false, false, false},  // the Vela Supernova Remnant
      {193.43, -63.21, 12, kNovember, true, true, false},   // the Coalsack
      {185.88, -71.64, 4, kNovember, false, false, true},   // the Dark Doodad
  };
  return scenes;
}

// Scenes the generator seldom draws, the widest field from home with the ground drawn and
// a landscape on it or none: one of the brightest stars by the ground's edge, its wide disc
// showing above it, its centre under the black ring or the landscape's hills (Procyon,
// Sirius, Betelgeuse, Capella, Arcturus in the phone's corner). Other seeds drew them, each
// star left unnamed.
const std::vector<SweepScene>& scenesByTheGroundsEdge(bool phone) {
  auto scene = [](const char* date, double ra, double de, bool selected, bool story, int landscape) {
    SweepScene s{ra, de, 0, dateOf(date), false, selected, story};
    s.landscape = landscape;
    return s;
  };
  static const std::vector<SweepScene> tablet = {
      scene("2026-05-20T22:00:00Z", 347.44, -35.804, false, false, 0),  // Procyon
      scene("2026-03-12T00:00:00Z", 38.516, 69.815, true, false, 0),    // Sirius
      scene("2026-11-10T20:00:00Z", 185.75, -57.445, false, false, 4),  // Betelgeuse
      scene("2026-01-08T18:00:00Z", 249.69, -25.403, true, true, 1),    // Procyon
      scene("2026-03-30T04:00:00Z", 205.15, 34.416, false, true, 2),    // Capella
  };
  static const std::vector<SweepScene> onThePhone = {
      scene("2026-12-02T02:00:00Z", 158.7, -62.198, false, false, 3),  // Arcturus
  };
  return phone ? onThePhone : tablet;
}

graphics::Image& MapNamesLayoutTest::showASweepsScene(const SweepScene& scene) {
  const double ra = scene.ra, de = scene.de, fov = scene.fov;
  setMapDate(scene.date);
  projection().setPsi(float(scene.roll * kDeg));
  if (scene.atTheWidest) drawTheGround(scene.ground, scene.landscape);
  if (scene.ground) {
    // From home the whole sky's disc round the zenith.
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    look(90, 0, float(fov));
    advance(1);
  } else if (scene.ring) {
    search(ra, de, fov);
  } else {
    // The ring of an earlier search fades away; the map turns to the place.
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    turnTo(ra, de, fov);
    advance(1);
  }
  if (scene.selected)
    SkyviewLayerCalls::select(*view, CatalogPlace::shared().toDate((ra + fov / 7) * kDeg, (de - fov / 9) * kDeg));
  if (scene.story)
    view->addAnimation(Value(Value::Array{storyText("Look here", ra - fov / 10, de + fov / 12, "Left")}), "sweep");
  if (scene.selected || scene.story) advance(0.6);
  frame();  // the map settles where the search or the turn left it
  return frame();
}

void MapNamesLayoutTest::checkASweepsFrame(graphics::Image& image, const std::string& line,
                                           const std::optional<Symbol>& searched, const ProgramOverTheMap& over,
                                           bool atTheWidest, SweepTally& tally) {
  const Breaches found = check(image, searched);
  tally.named += int(namesOfTheSky().size());
  tally.regionNames += int(namesOfRegions().size());
  for (const BodyLabel& l : layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer)->labels().labels()) {
    const float x = l.flatPoint.v[0], y = l.flatPoint.v[1];
    tally.bodiesSeen += l.hasPlace && l.onScreenSide && l.label->isShown() && std::abs(x) < projectionWidth() / 2 - 2 &&
                        std::abs(y) < projectionHeight() / 2 - 2 && inTheSky(x, y);
    tally.tagsAcrossMarks += l.acrossMarks && !l.label->leftOut();
  }
  for (const Written& w : firstNames()) tally.constellationNames += w.what == "constellation name";
  // A bright star left unnamed is a breach, said with its name.
  tally.unnamed += found.unnamed;
  if (found.count) {
    tally.breaches += found.count, ++tally.breached;
    ADD_FAILURE() << line << "\n  " << found.count << " breaches, first: " << found.said.front()
                  << (found.unnamed && found.said.front() != found.firstUnnamed ? "\n  " + found.firstUnnamed : "");
  }
  // Every tag's tip is its end nearest its body, pointing at it, no other body nearer it.
  if (const std::vector<std::string> tips = tagTipBreaches(searched); !tips.empty())
    ADD_FAILURE() << line << "\n  " << tips.size() << " tags' tips not marking their bodies, first: " << tips.front();
  // The tags of the Sun, the Moon and the planets stand whole in the view, where the sky
  // is drawn; at every field, the widest too, every one seen in the sky is tagged.
  if (const std::vector<std::string> tags = planetTagBreaches(searched, &over); !tags.empty()) {
    for (const std::string& tag : tags) tally.untagged += tag.find(", untagged") != std::string::npos;
    ADD_FAILURE() << line << "\n  " << tags.size() << " tags out of sight or none, first: " << tags.front();
  }
  // No star of magnitude 3.5 or brighter nearer a tag's tip than its body.
  if (const std::vector<std::string> tips = brightStarsNearerTagTips(searched); !tips.empty())
    ADD_FAILURE() << line << "\n  " << tips.size()
                  << " tags' tips nearer a bright star than their bodies, first: " << tips.front();
  // No name under the icon bar's icons or the compass.
  if (const std::vector<std::string> under = namesUnder(over); !under.empty())
    ADD_FAILURE() << line << "\n  " << under.size() << " names under what covers the map, first: " << under.front();
  // No tag is cut by the view's edge, and a body under what covers the map has none.
  if (const std::vector<std::string> cut = tagsCutByTheViewsEdge(); !cut.empty()) {
    tally.cutTags += int(cut.size());
    ADD_FAILURE() << line << "\n  " << cut.size() << " tags cut by the view's edge, first: " << cut.front();
  }
  if (const std::vector<std::string> covered = coveredBodiesTagged(over); !covered.empty()) {
    tally.coveredTags += int(covered.size());
    ADD_FAILURE() << line << "\n  " << covered.size()
                  << " tags under what covers the map or of a body under it, first: " << covered.front();
  }
  // No cardinal letter under them either, and no name over a letter.
  if (const std::vector<std::string> letters = cardinalLettersOutOfPlace(over); !letters.empty())
    ADD_FAILURE() << line << "\n  " << letters.size()
                  << " cardinal letters under what covers the map or under a name, first: " << letters.front();
  // Every name, of every layer, is whole in the view or left out: none reaches past its
  // edge, whatever stands where.
  if (const std::vector<std::string> cut = namesCutByTheViewsEdge(); !cut.empty()) {
    tally.cutNames += int(cut.size());
    ADD_FAILURE() << line << "\n  " << cut.size() << " names cut by the view's edge, first: " << cut.front();
  }
  // A letter is drawn whole in the view or left out.
  if (const std::vector<std::string> cut = cardinalLettersCutByTheEdge(); !cut.empty())
    ADD_FAILURE() << line << "\n  " << cut.size() << " cardinal letters drawn in part, first: " << cut.front();
  // At the widest field no name reaches past the sky's rim into the black round it.
  if (atTheWidest)
    if (const std::vector<std::string> past = namesPastTheSkysRim(); !past.empty())
      ADD_FAILURE() << line << "\n  " << past.size() << " names past the sky's rim, first: " << past.front();
  // Every star of magnitude 1.5 or brighter whose disc shows clear of what covers the map is
  // named, whatever stands by it.
  if (const std::vector<std::string> unnamed = brightStarsUnnamedWhereSeen(searched); !unnamed.empty()) {
    tally.unnamedSeen += int(unnamed.size());
    ADD_FAILURE() << line << "\n  " << unnamed.size() << " bright stars unnamed where seen, first: " << unnamed.front();
  }
  // No two names on one line nearer than a space.
  if (const std::vector<std::string> together = namesRunTogether(); !together.empty()) {
    tally.runTogether += int(together.size());
    ADD_FAILURE() << line << "\n  " << together.size() << " pairs of names run together, first: " << together.front();
  }
  // No fainter name stands nearer a named star of magnitude 1.5 or brighter than its own.
  if (const std::vector<std::string> nearer = nearerABrightStarThanItsName(); !nearer.empty())
    ADD_FAILURE() << line << "\n  " << nearer.size()
                  << " names nearer a bright star than its own, first: " << nearer.front();
}

}  // namespace

// Scenes drawn from a seeded generator, anywhere on the sky, at any field from 90 to 2
// degrees, any night of the year, with and without a search's ring and arrow, a
// selection's corners and a story's text, and scenes of the large regions whose names the
// map writes (the Magellanic Clouds, the great nebulae and dark clouds): not one name
// breaks the rules (no region's name or story's text over another name either), no star
// of magnitude 1.5 or brighter in the view goes unnamed, however crowded, every Sun, Moon
// or planet in the view, in the sky and not under what covers the map is tagged, at every
// field the widest too, and every tag's tip is its end nearest its body, marking no other
// (no star of magnitude 3.5 or brighter nearer it than its body); no name stands under the icon bar's
// icons or the compass, as the program draws them over the map, nor does a cardinal letter
// of the horizon, and no name is written over a letter, nor nearer a named star of
// magnitude 1.5 or brighter than the star's own name. A breach is told as the command
// line that shows its scene; a bright star left unnamed with its name and what stands in
// each of its places' way. From home the whole sky is turned about its middle, a ring of
// rolls, as a user's drags turn it; every star of magnitude 1.5 or brighter whose disc shows
// clear of what covers the map is named, and no two names on one line stand nearer than a
// space of the map's font.
TEST_P(MapNamesOnEachScreenTest, ASweepOfScenesFindsNoNameOutOfItsPlace) {
  drawAsTheSweepDoes();
  const ProgramOverTheMap over(*view);
  // VELMORA_SWEEP_WHOLE draws every scene under the sanitizers too (some four minutes a screen).
  const bool fewer = underSanitizer() && !std::getenv("VELMORA_SWEEP_WHOLE");
  const int scenes = fewer ? 15 : 150;
  // The committed seeds draw the same scenes in every run; VELMORA_SWEEP_SEED, where set,
  // draws others from it (the command lines of their breaches show them all the same).
  const char* seedFrom = std::getenv("VELMORA_SWEEP_SEED");
  const uint32_t base = seedFrom ? uint32_t(std::strtoul(seedFrom, nullptr, 10)) : 20261215u;
  std::mt19937 random(base + (onPhone() ? 0u : 1u));
  std::uniform_real_distribution<double> unit(0, 1);
  constexpr Date kYear2026 = 789004800.0;  // 2026-01-01 00:00 UTC
  SweepTally tally;
  const int regions = int(scenesOfTheLargeRegions().size());
  // Then scenes at the widest field (the wheel all the way out), every other one from home
  // with the ground drawn round the zenith, a landscape on it or none, the others without
  // it, from a generator of their own.
  const int widest = fewer ? 4 : 30;
  const GroundKept kept{*this};
  std::mt19937 wide(base + (onPhone() ? 2u : 3u));
  // Last, the scenes by the ground's edge.
  const std::vector<SweepScene>& byTheEdge = scenesByTheGroundsEdge(onPhone());
  const int firstWidest = scenes + regions, firstByTheEdge = firstWidest + widest;
  const int drawn = firstByTheEdge + int(byTheEdge.size());
  for (int k = 0; k < drawn; ++k) {
    SweepScene scene{};
    // Counted from the first of them, so that the fewer scenes drawn under the sanitizers
    // are the first of those the full sweep draws, the ground alike.
    const bool atTheWidest = k >= firstWidest,
               ground = k >= firstByTheEdge || (atTheWidest && (k - firstWidest) % 2 == 0);
    // From home, the landscape of each kind by turns standing on the ground, or none.
    const int landscape = k >= firstByTheEdge ? byTheEdge[std::size_t(k - firstByTheEdge)].landscape
                          : ground            ? (k - firstWidest) / 2 % 6
                                              : 0;
    if (k >= firstByTheEdge) {
      scene = byTheEdge[std::size_t(k - firstByTheEdge)];
      scene.fov = onPhone() ? 90 : 180;
    } else if (atTheWidest) {
      scene.ra = 360 * unit(wide), scene.de = std::asin(2 * unit(wide) - 1) / kDeg, scene.fov = onPhone() ? 90 : 180;
      scene.date = kYear2026 + std::floor(unit(wide) * 365) * 86400 + std::floor(unit(wide) * 24) * 3600;
      scene.ring = !ground && unit(wide) < 0.3, scene.selected = unit(wide) < 0.3, scene.story = unit(wide) < 0.3;
    } else if (k < scenes) {
      scene.ra = 360 * unit(random), scene.de = std::asin(2 * unit(random) - 1) / kDeg;
      scene.fov = std::exp(std::log(2.0) + unit(random) * (std::log(90.0) - std::log(2.0)));
      scene.date = kYear2026 + std::floor(unit(random) * 365) * 86400 + std::floor(unit(random) * 24) * 3600;
      scene.ring = unit(random) < 0.4, scene.selected = unit(random) < 0.3, scene.story = unit(random) < 0.3;
    } else {
      scene = scenesOfTheLargeRegions()[std::size_t(k - scenes)];
    }
    scene.atTheWidest = atTheWidest, scene.ground = ground, scene.landscape = landscape;
    // From home the whole sky turned about the middle, as a user's drags turn it: a ring of
    // rolls, 24 degrees further at each scene.
    if (ground && k < firstByTheEdge) scene.roll = 24.0 * ((k - firstWidest) / 2 % 15);
    graphics::Image& image = showASweepsScene(scene);
    std::optional<Symbol> searched;
    if (scene.ring) searched = searchRing();
    std::ostringstream line;
    line.precision(5);
    line << "velmora --device " << (onPhone() ? "iphone" : "ipad") << " --date " << isoDate(scene.date) << " --look-at "
         << scene.ra << "," << scene.de << "   # field " << scene.fov << " deg" << (scene.ring ? ", search ring" : "")
         << (scene.selected ? ", a selection" : "") << (scene.story ? ", a story's text" : "")
         << (ground ? ", from home, the ground drawn, the zenith at the centre" : "")
         << (landscape ? ", the landscape " + std::to_string(landscape) + " on it" : "")
         << (scene.roll != 0 ? ", the sky turned " + std::to_string(int(scene.roll)) + " degrees about the middle"
                             : "");
    checkASweepsFrame(image, line.str(), searched, over, atTheWidest, tally);
    projection().setPsi(0);
    if (scene.selected) SkyviewLayerCalls::deselect(*view);
    if (scene.story) view->removeAllAnimations();
  }
  std::printf(
      "%d scenes%s, %d of the large regions, %d at the widest field and %d by the ground's edge on the %s: %d names "
      "(%d of regions) and %d of constellations, %d breaches in %d scenes; %d bright stars unnamed; %d names cut by "
      "the view's edge; %d bodies in the view and the sky, %d untagged, %d tagged across the marks (seed %u)\n",
      scenes, fewer ? " (fewer under the sanitizers)" : "", regions, widest, int(byTheEdge.size()),
      onPhone() ? "phone" : "tablet", tally.named, tally.regionNames, tally.constellationNames, tally.breaches,
      tally.breached, tally.unnamed, tally.cutNames, tally.bodiesSeen, tally.untagged, tally.tagsAcrossMarks,
      unsigned(base));
  std::printf("%d tags cut by the view's edge, %d under what covers the map or of a body under it (seed %u)\n",
              tally.cutTags, tally.coveredTags, unsigned(base));
  std::printf(
      "%d bright stars unnamed whose discs show clear of what covers the map, %d pairs of names on one line "
      "nearer than a space (seed %u)\n",
      tally.unnamedSeen, tally.runTogether, unsigned(base));
  EXPECT_EQ(tally.breaches, 0);
  EXPECT_EQ(tally.unnamed, 0);
  EXPECT_EQ(tally.cutNames, 0);
  EXPECT_EQ(tally.unnamedSeen, 0);
  EXPECT_EQ(tally.runTogether, 0);
}

// The Orion story's nebula, played from the couch: the search's ring on M 42, the
// story's glow round it and its texts "M42" and "Orion's belt". Rigel keeps its name,
// "Hatysa" stands by its own star, the story's texts touch neither the ring nor a name.
TEST_P(MapNamesOnEachScreenTest, TheOrionStoryTextsAndTheStarsAroundTheNebulaKeepApart) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  SkyviewAnimation::setFactory([](const std::string& folder) { return std::make_unique<Animator>(folder); });
  setMapDate(818888400.0);  // 2026-12-13 21:00 UTC
  const std::string folder = Paths::bundle() + "/velmoraSampleStories/com.velmora.stories.orion";
  Value::Array steps;
  for (const char* file : {"belt.plist", "nebula.plist"}) {
    Result<Value> plist = readPropertyListFile(folder + "/" + file);
    ASSERT_TRUE(plist.ok()) << file;
    for (const Value& step : plist.value().array()) steps.push_back(step);
  }
  search(83.82, -5.39, onPhone() ? 70 : 90);
  view->addAnimation(Value(std::move(steps)), folder);
  advance(8);
  graphics::Image& image = frame();
  const Symbol ring = searchRing();
  const Breaches breaches = check(image, ring);
  for (const std::string& said : breaches.said) ADD_FAILURE() << said;
  EXPECT_EQ(breaches.count, 0);
  EXPECT_EQ(breaches.unnamed, 0) << breaches.firstUnnamed;
  std::vector<std::string> texts;
  for (const Written& w : firstNames())
    if (w.what.rfind("story text", 0) == 0) texts.push_back(w.what);
  EXPECT_EQ(texts.size(), 2u) << "the story's texts drawn";
  const vecteur3d<float> rigel = flatOf(78.6345, -8.2016);
  EXPECT_TRUE(starNamedAtItsPlace(78.6345, -8.2016) || [&] {
    for (const std::array<float, 2>& a : layer<ZoneNamesTextRenderer>(kStarsTextRenderer)->labelAnchors())
      if (std::hypot(a[0] - rigel.v[0], a[1] - rigel.v[1]) <= 1) return true;
    return false;
  }()) << "Rigel";
}

// The same story as the program plays it from the couch, over the ground of the first
// map, at several moments of the nebula's section: "Jupiter" stood some 60 points up and
// right of its disc, nearer Castor, when a faint star's disc took its place. Every body's
// tag stands beside it and reads as its own: its end nearer its body than any other.
TEST_P(MapNamesOnEachScreenTest, TheOrionStoryFromTheCouchKeepsEachBodysTagBesideIt) {
  std::string folder;
  Result<Value> plist = orionStorySection("nebula.plist", folder);
  ASSERT_TRUE(plist.ok());
  search(83.82, -5.39, 90);
  view->addAnimation(plist.value(), folder);
  bool jupiter = false;
  double played = 0;
  for (double moment : {0.5, 2.0, 3.5, 6.0}) {
    SCOPED_TRACE("at " + std::to_string(moment) + " s of the nebula's animation");
    advance(moment - played);
    played = moment;
    // Where the story's "locate" leaves the eye, at Paris: 40.5 degrees up, south-south-east.
    look(40.5f, 165.7406f, 90);
    graphics::Image& image = frame();
    const Symbol ring = searchRing();
    const Breaches breaches = check(image, ring);
    EXPECT_EQ(breaches.count, 0) << (breaches.said.empty() ? "" : breaches.said.front());
    std::vector<Symbol> others = drawnSymbols();
    for (const Symbol& star : namedStars()) others.push_back(star);
    for (const Disc& d : drawnStarDiscs()) others.push_back({d.x, d.y, d.r});
    for (const Symbol& p : bodyDiscs()) others.push_back(p);
    const std::vector<BodyDisc> solar = drawnBodyDiscs();
    for (const Written& tag : bodyTags()) {
      jupiter = jupiter || tag.what == "the tag of body 6";
      const float own = std::max(tagEnd(tag) - figureOf(solar, tag), 0.0f);
      const Box* end = &tag.boxes.front();
      for (const Box& b : tag.boxes)
        if (boxDistance(b, tag.objectX, tag.objectY) <= own) end = &b;
      for (const Symbol& o : others) {
        if (std::hypot(o.x - tag.objectX, o.y - tag.objectY) <= (o.hides ? 0.5f : std::max(o.figure, 0.5f))) continue;
        const float other = std::max(boxDistance(*end, o.x, o.y) - o.figure, 0.0f);
        if (other >= own) continue;
        ADD_FAILURE() << tag.what << " (of " << tag.objectX << ", " << tag.objectY << ") ends " << own
                      << " points from its body and " << other << " from the body at " << o.x << ", " << o.y;
        break;
      }
    }
  }
  EXPECT_TRUE(jupiter) << "Jupiter's tag drawn";
}

// "Mars" stood left of Mars with its tip at its far end, 50 points from Mars, pointing at
// empty sky; after a go-to to Jupiter its tag stood off the ring with its tip by another
// star; Saturn by the view's right edge got a tag pointing away from it. Wherever a tag
// stands, its tip is its end nearest its body, points at it, and no other star or body
// stands nearer the tip: read from the tag's box as drawn, and from the frame's pixels
// (those the tag lights, nearest its body, are its tip's).
TEST_P(MapNamesOnEachScreenTest, ATagsTipMarksItsOwnBody) {
  constexpr Date kParisLateEvening = 818895600.0;  // 2026-12-13 23:00 UTC
  constexpr int kMars = 5, kJupiter = 6, kSaturn = 7, kEuropa = 13;
  struct Scene {
    const char* what;
    Date date;
    enum { LookAt, GoTo, ByTheRightEdge, OnJupiter } look;
    int body, red;          // the body, and the first of its tag's colour slots (green, blue: 92, 184 less)
    double fov;             // degrees, 0 for the first map's
    double ra = 0, de = 0;  // degrees, J2000: the place looked at
    float inside = 30;      // by the right edge: how far inside it the body's centre stands (points)
  };
  const Scene scenes[] = {
      {"Mars, the map turned to 149.17, 13.44", kParisLateEvening, Scene::LookAt, kMars, 284, 0, 149.17, 13.44},
      {"a go-to to Jupiter, zoomed in to 60 degrees", kParisLateEvening, Scene::GoTo, kJupiter, 250, 60},
      {"Saturn by the view's right edge", kParisDecemberEvening, Scene::ByTheRightEdge, kSaturn, 292, 0},
      // Its centre just past the edge, half its dot in view: a body the user sees.
      {"Saturn half out of the view", kParisDecemberEvening, Scene::ByTheRightEdge, kSaturn, 292, 0, 0, 0, -1},
      // The user's guide's night: Jupiter's dot between Pollux and Mebsuta, its tag read
      // against the dot's rim.
      {"Jupiter in Gemini, the map turned to 95, 5", 792882000.0 /* 2026-02-15 21:00 UTC */, Scene::LookAt, kJupiter,
       250, 0, 95, 5},
      {"Jupiter in Gemini, the map turned to 115, 10", 792882000.0, Scene::LookAt, kJupiter, 250, 0, 115, 10},
      // The moons' tags crowd one another: some turn to their moons' left.
      {"Jupiter's moons at 0.4 degrees", 789026400.0 /* 2026-01-02 06:00 UTC */, Scene::OnJupiter, kEuropa, 324, 0.4},
  };
  const float hw = projectionWidth() / 2;
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    setMapDate(scene.date);
    const double field = scene.fov > 0 ? scene.fov : onPhone() ? 70 : 90;
    // The first map's ground, as the program starts; none where the map is to turn freely.
    drawTheGround(scene.look == Scene::LookAt || scene.look == Scene::GoTo);
    const SolarSystemComputer& bodies = SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
    const RaDec body{float(bodies.raOfBody(scene.body)[0]), float(bodies.deOfBody(scene.body)[0])};
    auto bodyX = [&] {
      return projection()
          .flatVectorFromEquatorialVec(
              {{std::cos(body.de) * std::cos(body.ra), std::cos(body.de) * std::sin(body.ra), std::sin(body.de)}})
          .v[0];
    };
    if (scene.look == Scene::LookAt) {
      search(scene.ra, scene.de, field);
    } else if (scene.look == Scene::GoTo) {
      // As the browser's go-to asks: the planet's ring and the selection on it.
      projection().setFov(float(field * kDeg));
      view->dispatchFovChange();
      Value::Dictionary object, info;
      object.set("kind", "P");
      object.set("index", scene.body);
      info.set("rightAscension", double(body.ra));
      info.set("declination", double(body.de));
      info.set("searchedObject", Value(std::move(object)));
      NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
      advance(1);
    } else if (scene.look == Scene::OnJupiter) {
      layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
      projection().setFov(float(field * kDeg));
      projection().setEyeViewEq({float(bodies.raOfBody(kJupiter)[0]), float(bodies.deOfBody(kJupiter)[0])});
      view->dispatchFovChange();
      view->dispatchEyeViewChange();
      advance(1);
    } else {
      // The map turned west of the planet until it stands `inside` points inside the right edge.
      layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
      projection().setFov(float(field * kDeg));
      view->dispatchFovChange();
      double east = 0, west = field * kDeg;
      for (int k = 0; k < 40; ++k) {
        const double turn = (east + west) / 2;
        projection().setEyeViewEq({float(body.ra + turn), body.de});
        view->dispatchEyeViewChange();
        (bodyX() < hw - scene.inside ? east : west) = turn;
      }
      advance(1);
    }
    frame();
    graphics::Image& image = frame();
    std::optional<Symbol> searched;
    if (scene.look == Scene::LookAt || scene.look == Scene::GoTo) {
      auto* target = layer<FinderTargetRenderer>(kFinderTargetRenderer);
      searched = Symbol{target->flatVec().v[0], target->flatVec().v[1], target->targetImage().width() * 58 / 64};
    }
    for (const std::string& said : tagTipBreaches(searched)) ADD_FAILURE() << said;
    const std::vector<DrawnTag> tags = drawnTags();
    const auto tag = std::find_if(tags.begin(), tags.end(), [&](const DrawnTag& t) { return t.body == scene.body; });
    ASSERT_NE(tag, tags.end()) << "the body's tag drawn";
    // Within the view, where it is read (by the right edge, turned to the body's left).
    for (float x : {tag->tipX, tag->farX}) EXPECT_LT(std::abs(x), hw) << "the tag runs past the view's edge";
    // The pixels the tag lights: those that change when it is drawn in its colour, then black.
    std::vector<graphics::RGBA8> own;
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x) own.push_back(image.pixel(x, y));
    BodyLabel* label = nullptr;
    for (BodyLabelSet* set : {&layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer)->labels(),
                              &layer<PlanetsSatellitesTextRenderer>(kPlanetsSatellitesTextRenderer)->labels()})
      for (BodyLabel& l : set->labels())
        if (l.bodyIndex == scene.body) label = &l;
    ASSERT_NE(label, nullptr);
    static const float kBlack = 0;
    for (auto set : {&DynamicText::setColorR, &DynamicText::setColorG, &DynamicText::setColorB})
      (label->label.get()->*set)(&kBlack);
    graphics::Image& black = frame();
    float nearest = INFINITY, nearestX = 0, nearestY = 0;
    for (int y = 0; y < black.pixelHeight(); ++y)
      for (int x = 0; x < black.pixelWidth(); ++x) {
        const graphics::RGBA8 a = own[std::size_t(y) * std::size_t(black.pixelWidth()) + std::size_t(x)],
                              b = black.pixel(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 90) continue;
        const float fx = x + 0.5f - hw, fy = projectionHeight() / 2 - y - 0.5f;
        if (const float d = std::hypot(fx - tag->bodyX, fy - tag->bodyY); d < nearest)
          nearest = d, nearestX = fx, nearestY = fy;
      }
    ASSERT_TRUE(std::isfinite(nearest)) << "no pixel of the tag";
    EXPECT_LT(std::hypot(nearestX - tag->tipX, nearestY - tag->tipY), 2.5f)
        << "the tag's pixel nearest its body, at " << nearestX << ", " << nearestY << ", is not its tip, at "
        << tag->tipX << ", " << tag->tipY;
    // The tag in its own colour again.
    label->label->setColorR(OpenGLRenderer::mapAppearanceValue(scene.red));
    label->label->setColorG(OpenGLRenderer::mapAppearanceValue(scene.red - 92));
    label->label->setColorB(OpenGLRenderer::mapAppearanceValue(scene.red - 184));
  }
}

// Jupiter, seen, is tagged where its tag is read. On the phone, with the map turned to
// 115, 10, its large disc stood clear of the ring among Gemini's stars and went untagged;
// from Cape Town, 3.4 degrees up, its tag stood under the ground; after a go-to at the
// widest field it stood past the rim of the sky's disc; and under the search's ring it
// stood 42 points from the planet, faint stars nearer its tip. The tag is drawn, whole in
// the view and in the sky, its tip its end nearest the planet marking no other body; under
// the ring, just outside it, its tip toward the ring's centre.
TEST_P(MapNamesOnEachScreenTest, JupiterSeenIsTaggedWhereItsTagIsRead) {
  constexpr int kJupiter = 6;
  const ProgramOverTheMap over(*view);
  drawTheGround(true);
  const LocationFix paris{48.85, 2.35, "Europe/Paris"}, capeTown{-33.92, 18.42, "Africa/Johannesburg"};
  struct Scene {
    const char* date;  // ISO 8601, as --date takes it
    LocationFix place;
    enum { LookAt, GoTo, GoToWidest, ZenithWidest } look;
    double ra = 0, de = 0;  // degrees, J2000: the place looked at
    bool tagged = true;     // false: the ring's line runs across the planet, no name crossing it
  };
  const Scene scenes[] = {
      {"2026-02-15T21:00:00Z", paris, Scene::LookAt, 115, 10},
      {"2026-04-15T21:00:00Z", capeTown, Scene::LookAt, 112, 22.5, false},
      {"2026-04-15T21:00:00Z", capeTown, Scene::LookAt, 115.5, 22.5},
      {"2026-04-15T21:00:00Z", capeTown, Scene::LookAt, 110, 26},
      {"2026-04-15T21:00:00Z", capeTown, Scene::GoTo},
      {"2026-04-15T21:00:00Z", capeTown, Scene::GoToWidest},
      {"2026-04-15T21:00:00Z", capeTown, Scene::ZenithWidest},
      {"2026-12-13T23:00:00Z", paris, Scene::GoTo},
      {"2026-12-13T23:00:00Z", paris, Scene::GoToWidest},
  };
  for (const Scene& scene : scenes) {
    // The phone's widest field, a quarter of the sky, shows no rim of the sky's disc.
    if (scene.look == Scene::ZenithWidest && onPhone()) continue;
    GeolocationManager::sharedManager().takeLocationFix(scene.place);
    setMapDate(dateOf(scene.date));
    std::ostringstream said;
    said << commandLine(onPhone(), scene.date, scene.place);
    if (scene.look == Scene::LookAt)
      said << " --look-at " << scene.ra << "," << scene.de;
    else if (scene.look == Scene::ZenithWidest)
      said << ", the zenith at the widest field";
    else
      said << ", a go-to to Jupiter" << (scene.look == Scene::GoToWidest ? ", then the widest field" : "");
    SCOPED_TRACE(said.str());
    const float firstField = onPhone() ? 70 : 90;
    if (scene.look == Scene::LookAt) {
      search(scene.ra, scene.de, firstField);
    } else if (scene.look == Scene::ZenithWidest) {
      layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
      SkyviewLayerCalls::deselect(*view);
      look(90, 0, onPhone() ? 90 : 180);
      advance(1);
    } else {
      // As the browser's go-to asks: the planet's ring and the selection on it.
      const SolarSystemComputer& bodies = SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
      projection().setFov(float(firstField * kDeg));
      view->dispatchFovChange();
      Value::Dictionary object, info;
      object.set("kind", "P");
      object.set("index", kJupiter);
      info.set("rightAscension", bodies.raOfBody(kJupiter)[0]);
      info.set("declination", bodies.deOfBody(kJupiter)[0]);
      info.set("searchedObject", Value(std::move(object)));
      NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
      advance(1);
      if (scene.look == Scene::GoToWidest) {
        projection().setFov(float((onPhone() ? 90 : 180) * kDeg));
        view->dispatchFovChange();
        view->dispatchEyeViewChange();
        advance(1);
      }
    }
    frame();
    frame();
    std::optional<Symbol> ring;
    if (scene.look != Scene::ZenithWidest) ring = searchRing();
    for (const std::string& breach : planetTagBreaches(ring, &over, scene.tagged)) ADD_FAILURE() << breach;
    for (const std::string& breach : tagTipBreaches(ring)) ADD_FAILURE() << breach;
    const std::vector<DrawnTag> tags = drawnTags();
    const auto tag = std::find_if(tags.begin(), tags.end(), [&](const DrawnTag& t) { return t.body == kJupiter; });
    if (!scene.tagged) continue;
    ASSERT_NE(tag, tags.end()) << "Jupiter's tag drawn";
    // Under the ring, just outside it (within a line), pointing toward the ring's centre.
    if (ring && std::hypot(tag->bodyX - ring->x, tag->bodyY - ring->y) <= ring->r / 4 &&
        std::hypot(tag->tipX - ring->x, tag->tipY - ring->y) > ring->r) {
      EXPECT_LT(std::hypot(tag->tipX - ring->x, tag->tipY - ring->y) - ring->r, 12)
          << "the tag's tip, at " << tag->tipX << ", " << tag->tipY << ", stands off the ring";
      EXPECT_LE(offTheRingsCentre(*tag, *ring), 20)
          << "the tag, its tip at " << tag->tipX << ", " << tag->tipY << ", points off the ring's centre (degrees)";
    }
  }
}

// The names of the large regions in the one layout of the map's names. From Cape Town on
// an April night, the map turned to the Southern Cross, "SMC" was written into "NGC 292"
// ("SMNGC 292") and over its galaxy's symbol. A region's name keeps off every other name
// and mark and reads as its region's; it is written before the catalogue number beside
// it, which gives way.
TEST_P(MapNamesOnEachScreenTest, TheNamesOfTheLargeRegionsStandInTheLayoutOfTheOtherNames) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  struct Scene {
    const char* what;
    Date date;
    float latitude, longitude;  // degrees
    double ra, de, fov;         // degrees, J2000: the place looked at and the field
    bool searched;              // by a search (its ring and arrow), else turned to
    const char* region;         // the name written
  };
  constexpr Date kCapeTownApril = 797979600.0;  // 2026-04-15 21:00 UTC
  const double firstField = onPhone() ? 70 : 90;
  const Scene scenes[] = {
      {"the Small Magellanic Cloud by NGC 292, the map turned to Crux from Cape Town", kCapeTownApril, -33.92f, 18.42f,
       187.5, -60, firstField, true, "SMC"},
      {"the Small Magellanic Cloud by NGC 292, the map turned to it from Cape Town", kCapeTownApril, -33.92f, 18.42f,
       20, -66, firstField, false, "SMC"},
      {"the Large Magellanic Cloud at 30 degrees from Cape Town", kCapeTownApril, -33.92f, 18.42f, 80.89, -69.76, 30,
       false, "LMC"},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    GeolocationManager::sharedManager().updatePresentLocationFromMap(scene.latitude, scene.longitude);
    setMapDate(scene.date);
    drawTheGround(true);
    if (scene.searched) {
      search(scene.ra, scene.de, scene.fov);
    } else {
      // The ring of the search before fades away; the map turns to the place.
      layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
      turnTo(scene.ra, scene.de, scene.fov);
      advance(1);
    }
    graphics::Image& image = frame();
    std::optional<Symbol> ring;
    if (auto* target = layer<FinderTargetRenderer>(kFinderTargetRenderer); scene.searched)
      ring = Symbol{target->flatVec().v[0], target->flatVec().v[1], target->targetImage().width() * 58 / 64};
    const Breaches breaches = check(image, ring);
    for (const std::string& said : breaches.said) ADD_FAILURE() << said;
    EXPECT_EQ(breaches.count, 0);
    // Where its region is well inside the view, the name is written.
    for (const DeepSkySpecialNamesRenderer::SpecialName& n : DeepSkySpecialNamesRenderer::kSpecialNames) {
      const vecteur3d<float> at = flatOf(n.ra, n.de);
      if (std::string(n.key) != scene.region || std::abs(at.v[0]) > projectionWidth() / 2 - 40 ||
          std::abs(at.v[1]) > projectionHeight() / 2 - 40)
        continue;
      bool written = false;
      for (const Written& w : namesOfRegions())
        written = written || w.what == "the name \"" + std::string(n.key) + "\"";
      EXPECT_TRUE(written) << scene.region << " written";
    }
  }
}

// The Orion story's belt, played from the couch, some 10 s in (the belt's paragraph 4 s
// on): the search's ring on Alnilam, the line from Betelgeuse to Rigel, the nebula fading
// in, and the text "Orion's belt" the story writes under the belt. The text stood by M 42's
// symbol, away from the belt, and "Alnilam" nearer Alnitak's disc than its own star: the
// text reads as the belt's, each star's name as its own star's, no name over another.
TEST_P(MapNamesOnEachScreenTest, TheOrionStoryTextsStandByWhatTheyName) {
  std::string folder;
  Result<Value> plist = orionStorySection("belt.plist", folder);
  ASSERT_TRUE(plist.ok());
  // The paragraph's "locate": the ring on Alnilam, the map turned to it.
  constexpr double kAlnilamRa = 84.0534, kAlnilamDe = -1.2019;
  search(kAlnilamRa, kAlnilamDe, 90);
  view->addAnimation(plist.value(), folder);
  advance(4);
  graphics::Image& image = frame();
  const Symbol ring = searchRing();
  const Breaches breaches = check(image, ring);
  for (const std::string& said : breaches.said) ADD_FAILURE() << said;
  EXPECT_EQ(breaches.count, 0);

  // What the names stand by, as drawn: the belt's three stars, M 42's symbol, the stars'
  // discs (a named star without one as a point).
  struct Star {
    const char* name;
    double ra, de;  // degrees, J2000
  };
  const Star belt[] = {
      {"Alnitak", 85.1897, -1.9426}, {"Alnilam", kAlnilamRa, kAlnilamDe}, {"Mintaka", 83.0017, -0.2991}};
  const std::vector<Disc> discs = drawnStarDiscs();
  auto figure = [&](const vecteur3d<float>& at) {
    float r = 0;
    for (const Disc& d : discs)
      if (std::hypot(d.x - at.v[0], d.y - at.v[1]) <= 0.5f) r = d.r;
    return r;
  };
  // How far a name's boxes stand from a figure's rim.
  auto from = [](const std::vector<Box>& boxes, const vecteur3d<float>& at, float r) {
    float d = INFINITY;
    for (const Box& b : boxes) d = std::min(d, std::max(boxDistance(b, at.v[0], at.v[1]) - r, 0.0f));
    return d;
  };
  const vecteur3d<float> m42 = flatOf(83.8221, -5.3911);
  float m42Rim = 0;
  for (const Symbol& s : drawnSymbols())
    if (std::hypot(s.x - m42.v[0], s.y - m42.v[1]) <= 1) m42Rim = std::max(m42Rim, s.figure);
  ASSERT_GT(m42Rim, 0) << "M 42's symbol drawn";

  const std::vector<Written> first = firstNames();
  const Written* text = nullptr;
  for (const Written& w : first)
    if (w.what == "story text \"Orion's belt\"") text = &w;
  ASSERT_NE(text, nullptr) << "the story's text drawn";
  float toBelt = INFINITY;
  for (const Star& s : belt) {
    const vecteur3d<float> at = flatOf(s.ra, s.de);
    toBelt = std::min(toBelt, from(text->boxes, at, figure(at)));
  }
  EXPECT_LT(toBelt, from(text->boxes, m42, m42Rim))
      << "\"Orion's belt\" stands " << toBelt << " points from the belt's nearest star and "
      << from(text->boxes, m42, m42Rim) << " from M 42's symbol";

  // Each belt star's name, where written, nearer its own star than the others of the belt,
  // but those the ring marks with it (as near its centre: nothing round the ring tells
  // them apart).
  auto* stars = layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
  auto marked = [&](const vecteur3d<float>& at) { return std::hypot(at.v[0] - ring.x, at.v[1] - ring.y) < ring.r / 4; };
  bool alnilam = false;
  for (const Star& s : belt) {
    const vecteur3d<float> own = flatOf(s.ra, s.de);
    for (std::size_t i = 0; i < stars->labelAnchors().size(); ++i) {
      if (std::hypot(stars->labelAnchors()[i][0] - own.v[0], stars->labelAnchors()[i][1] - own.v[1]) > 1) continue;
      alnilam = alnilam || std::string(s.name) == "Alnilam";
      const std::vector<Box> name{stars->labelBoxes()[i]};
      const float mine = from(name, own, figure(own));
      for (const Star& o : belt) {
        const vecteur3d<float> other = flatOf(o.ra, o.de);
        if (&o != &s && !(marked(own) && marked(other)))
          EXPECT_LT(mine, from(name, other, figure(other)))
              << "\"" << s.name << "\" stands " << mine << " points from its star's rim and "
              << from(name, other, figure(other)) << " from " << o.name << "'s";
      }
    }
  }
  EXPECT_TRUE(alnilam) << "the name of the star in the ring written";
}

// A story writing more texts at one place than the room round it holds: each is written
// at the nearest place free of names and marks, or left out of the frame, and none over
// another name or text (one with no room within six lines of its place was written at its
// place, over the others).
TEST_P(MapNamesOnEachScreenTest, NoStoryTextIsWrittenOverAnotherName) {
  SkyviewAnimation::setFactory([](const std::string& folder) { return std::make_unique<Animator>(folder); });
  setMapDate(kParisDecemberEvening);
  turnTo(84.0, -1.0, 30);
  Value::Array texts;
  for (const char* justification : {"Left", "Right", "Centred"})
    for (int i = 0; i < 16; ++i)
      texts.push_back(storyText("Look here " + std::to_string(i), 84.0, -1.0, justification));
  view->addAnimation(Value(std::move(texts)), "crowd");
  advance(0.6);
  graphics::Image& image = frame();
  const Breaches breaches = check(image, std::nullopt);
  for (const std::string& said : breaches.said) ADD_FAILURE() << said;
  EXPECT_EQ(breaches.count, 0);
  int written = 0;
  for (const Written& w : firstNames()) written += w.what.rfind("story text", 0) == 0;
  EXPECT_GT(written, 16) << "the texts written round their place";
}

// "Geminids" was written over "Gemini"; "Cassiopeia" across the search's ring, whose
// heart stood by the name's anchor, and "Cepheus" under the search's arrow: the
// constellations' names stand in the layout of the other names, and off the marks drawn
// over the map (a search's ring and arrow, the selection's corners) in every frame,
// while the marks fade in and after.
TEST_P(MapNamesOnEachScreenTest, ConstellationNamesStandInTheLayoutOfTheOtherNames) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  paint(31, 238 + 57, 146 + 57, 54 + 57, 1, 0, 1);
  showConstellationNames();
  drawTheGround(true);
  auto* constellations = layer<ConstellationsTextRenderer>(kConstellationsTextRenderer);
  ASSERT_NE(constellations, nullptr);
  ASSERT_NE(constellations->form(), nullptr);
  struct Scene {
    const char* what;
    Date date;
    enum { FacingEast, Search, Select } look;
    double ra, de;  // degrees, J2000: the place searched or selected
    bool onName;    // at the anchor of the constellation's name nearest that place
  };
  constexpr Date kGeminidsNight = 818892000.0;    // 2026-12-13 22:00 UTC
  constexpr Date kDecemberEvening = 818884800.0;  // 2026-12-13 20:00 UTC
  constexpr Date kJulyNight = 805842000.0;        // 2026-07-15 21:00 UTC
  const Scene scenes[] = {
      {"facing east on the Geminids' night (Gemini, Geminids)", kGeminidsNight, Scene::FacingEast, 0, 0, false},
      // The ring on Navi, "Cassiopeia" across its top, "Cepheus" under the arrow.
      {"the search's ring on 15, 60 (Cassiopeia, Cepheus)", kDecemberEvening, Scene::Search, 15, 60, false},
      {"the search's ring on Cassiopeia's name", kDecemberEvening, Scene::Search, 10, 60, true},
      {"the search's ring on Gemini's name", kGeminidsNight, Scene::Search, 108, 24, true},
      {"the search's ring on Lyra's name", kJulyNight, Scene::Search, 284, 36, true},
      {"the search's ring on Cygnus's name", kJulyNight, Scene::Search, 305, 42, true},
      {"the selection's corners on Lyra's name", kJulyNight, Scene::Select, 284, 36, true},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    setMapDate(scene.date);
    double ra = scene.ra, de = scene.de;
    if (scene.onName) {
      const std::vector<float>& anchors = constellations->form()->insertionPoints;
      const double x0 = std::cos(de * kDeg) * std::cos(ra * kDeg), y0 = std::cos(de * kDeg) * std::sin(ra * kDeg),
                   z0 = std::sin(de * kDeg);
      double best = -2;
      for (std::size_t i = 0; i + 2 < anchors.size(); i += 3)
        if (const double c = x0 * anchors[i] + y0 * anchors[i + 1] + z0 * anchors[i + 2]; c > best) {
          best = c;
          ra = std::atan2(anchors[i + 1], anchors[i]) / kDeg;
          de = std::asin(std::clamp(double(anchors[i + 2]), -1.0, 1.0)) / kDeg;
        }
    }
    const double field = onPhone() ? 70 : 90;
    // The frames checked: from the first of the marks' fade-in to the map at rest.
    std::vector<double> steps = {0.05, 0.1, 0.15, 0.2, 0.5, 1};
    if (scene.look == Scene::FacingEast) {
      look(25, 80, float(field));
      steps = {0};
    } else if (scene.look == Scene::Search) {
      requestSearch(ra, de, field);
    } else {
      layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
      look(60, 270, float(field));
      const RaDec place = CatalogPlace::shared().toDate(ra * kDeg, de * kDeg);
      projection().setEyeViewEq({float(place.ra), float(place.de)});
      view->dispatchEyeViewChange();
      SkyviewLayerCalls::select(*view, place);
    }
    int breached = 0;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      advance(k == 0 ? steps[0] : steps[k] - steps[k - 1]);
      graphics::Image& image = frame();
      std::vector<Written> first = firstNames();
      ASSERT_FALSE(first.empty()) << "no constellation name drawn";
      int over = 0;
      std::string said;
      for (const Written& c : first)
        for (const Written& w : written())
          for (const Box& a : c.boxes)
            for (const Box& b : w.boxes)
              if (a.meets(b) && !over++) said = w.what + " over a constellation's name";
      std::optional<Symbol> searched;
      if (scene.look == Scene::Search) {
        auto* target = layer<FinderTargetRenderer>(kFinderTargetRenderer);
        searched = Symbol{target->flatVec().v[0], target->flatVec().v[1], target->targetImage().width() * 58 / 64};
      }
      const Breaches breaches = check(image, searched);
      if (over || breaches.count)
        ADD_FAILURE() << steps[k] << " s in: " << over + breaches.count
                      << " breaches, first: " << (over ? said : breaches.said.front());
      breached += over + breaches.count;
    }
    EXPECT_EQ(breached, 0);
    if (scene.look == Scene::Select) SkyviewLayerCalls::deselect(*view);
  }
}

// Every star of magnitude 1.5 or brighter, in the middle of the map at fields from wide
// to narrow: named, however crowded (a star crowded by deep-sky symbols, as Antares by
// M 4 and the nebulae beside it, has its name across or beside them, plainly nearer the
// star than any other star or body).
TEST_P(MapNamesOnEachScreenTest, EachOfTheBrightestStarsIsNamedAtEveryField) {
  struct Star {
    const char* name;
    double ra, de;  // degrees, J2000
  };
  const Star brightest[] = {
      {"Sirius", 101.287, -16.716},   {"Canopus", 95.988, -52.696},    {"Arcturus", 213.915, 19.182},
      {"Rigil Kent", 219.9, -60.834}, {"Vega", 279.235, 38.784},       {"Capella", 79.172, 45.998},
      {"Rigel", 78.634, -8.202},      {"Procyon", 114.825, 5.225},     {"Achernar", 24.429, -57.237},
      {"Betelgeuse", 88.793, 7.407},  {"Hadar", 210.956, -60.373},     {"Altair", 297.696, 8.868},
      {"Aldebaran", 68.98, 16.509},   {"Antares", 247.352, -26.432},   {"Spica", 201.298, -11.161},
      {"Pollux", 116.329, 28.026},    {"Fomalhaut", 344.413, -29.622}, {"Deneb", 310.358, 45.28},
      {"Mimosa", 191.93, -59.689},    {"Regulus", 152.093, 11.967},    {"Acrux", 186.65, -63.099},
  };
  setMapDate(kSkyviewTestDate);
  for (const Star& star : brightest)
    for (double fov : {90.0, 60.0, 30.0, 10.0, 2.0}) {
      turnTo(star.ra, star.de, fov);
      advance(1);
      frame();
      graphics::Image& image = frame();
      const Breaches found = check(image, std::nullopt);
      const std::string scene = std::string(star.name) + " at " + std::to_string(int(fov)) + " degrees";
      for (const std::string& said : found.said) ADD_FAILURE() << scene << ": " << said;
    }
}

namespace {

// The star names written in the last frame, as their glyphs spell them.
std::vector<std::string> starNamesWritten(ZoneNamesTextRenderer& names) {
  std::vector<std::string> out;
  for (const std::array<float, 2>& a : names.labelAnchors())
    if (const ZoneNamesTextRenderer::LabelAt label = names.labelNearest(a[0], a[1], 0.5f); label.record)
      out.push_back(labelText(label.record));
  return out;
}

// Each of `named` among the star names written in the last frame.
void expectStarsNamed(ZoneNamesTextRenderer& names, const std::vector<std::string>& named) {
  const std::vector<std::string> written = starNamesWritten(names);
  for (const std::string& star : named)
    EXPECT_NE(std::find(written.begin(), written.end(), star), written.end()) << star << " unnamed";
}

}  // namespace

void MapNamesLayoutTest::expectNamesInPlace(graphics::Image& image, const std::optional<Symbol>& searched,
                                            const std::vector<std::string>& named, const std::string& when) {
  for (const std::string& breach : check(image, searched).said) ADD_FAILURE() << when << breach;
  expectStarsNamed(*layer<ZoneNamesTextRenderer>(kStarsTextRenderer), named);
}

namespace {}  // namespace

// The brightest stars where deep-sky symbols crowd them, as a user looks for them from
// home, the ground hiding what is below the horizon: Antares between M 4 and IC 4605 at
// the first field and each wheel notch in, round Scorpius from Paris, Sydney and Quito
// (it was unnamed at the first field while "M 4", "IC 4605" and "Paikauhale" beside it
// were named, and named only 6 notches in); Acrux and Mimosa at the whole-sky field from
// Sydney; Aldebaran beside the Hyades' symbol; Deneb beside NGC 7000. Each is named in
// every frame, and every name keeps the rules of the map's names.
TEST_P(MapNamesOnEachScreenTest, TheBrightestStarsAreNamedAmongTheSymbolsThatCrowdThem) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  drawTheGround(true);
  struct Scene {
    const char* date;  // ISO 8601, as --date takes it
    LocationFix place;
    double ra, de;  // degrees, J2000: the point looked at (a search's ring on it)
    std::vector<std::string> named;
  };
  const LocationFix paris{48.85, 2.35, "Europe/Paris"}, sydney{-33.87, 151.21, "Australia/Sydney"},
      quito{-0.18, -78.47, "America/Guayaquil"};
  const Scene scenes[] = {
      {"2026-07-15T21:30:00Z", paris, 262, -20, {"Antares"}},
      {"2026-07-15T11:30:00Z", sydney, 262, -20, {"Antares"}},
      {"2026-07-16T02:30:00Z", quito, 262, -20, {"Antares"}},
      {"2026-01-17T11:00:00Z", sydney, 220, -50, {"Acrux", "Mimosa"}},
      {"2026-10-17T11:00:00Z", sydney, 187, -40, {"Acrux", "Mimosa"}},
      {"2026-01-16T20:00:00Z", paris, 75, 20, {"Aldebaran"}},
      {"2026-07-15T21:30:00Z", paris, 305, 40, {"Deneb"}},
      {"2026-01-16T20:00:00Z", paris, 300, 50, {"Deneb"}},
  };
  // The first field (the widest), then each of seven notches of the wheel in (every
  // third under the sanitizers, where a frame costs several times more).
  const double firstField = onPhone() ? 70 : 90;
  const int notchStep = underSanitizer() ? 3 : 1;
  for (const Scene& scene : scenes) {
    GeolocationManager::sharedManager().takeLocationFix(scene.place);
    setMapDate(dateOf(scene.date));
    std::ostringstream command;
    command << commandLine(onPhone(), scene.date, scene.place) << " --look-at " << scene.ra << "," << scene.de;
    for (int notch = 0; notch <= 7; notch += notchStep) {
      const double field = firstField / std::pow(1.1, notch);
      const std::string said =
          command.str() + ", " + std::to_string(notch) + " notches in (field " + std::to_string(field) + " deg)";
      SCOPED_TRACE(said);
      search(scene.ra, scene.de, field);
      frame();
      graphics::Image& image = frame();
      expectNamesInPlace(image, searchRing(), scene.named);
    }
  }
}

// The brightest stars' names are written whole in the view: a name running past the
// view's edge shows a fragment a user reads as no name ("opus" for Canopus, "Spic" for
// Spica on the phone, "yon" for Procyon, "S" for Sirius while a fainter name kept the free
// side), and so does one running past the rim of the whole sky's disc at the widest field.
// From home, the ground hiding what is below the horizon, at the first field and the
// widest, no star of magnitude 1.5 or brighter in the view goes unnamed, its name cut
// counted as none; then each of a few of them just inside each edge of the view, the
// ground aside, is named whole on the side in view.
TEST_P(MapNamesOnEachScreenTest, TheBrightestStarsNamesAreWrittenWholeInTheView) {
  drawTheGround(true);
  const LocationFix paris{48.85, 2.35, "Europe/Paris"}, capeTown{-33.92, 18.42, "Africa/Johannesburg"};
  struct Scene {
    const char* date;  // ISO 8601, as --date takes it
    LocationFix place;
    double ra, de;  // degrees, J2000: the point looked at (a search's ring on it); none: the zenith
    bool widest;    // at the widest field rather than the first
    const char* named;
  };
  const Scene scenes[] = {
      {"2026-04-15T21:00:00Z", capeTown, 108.5, 22.7, false, "Canopus"},
      {"2026-07-15T21:30:00Z", paris, 262, -20, false, "Spica"},
      {"2026-12-13T23:00:00Z", paris, 68.98, 16.51, false, "Procyon"},
      {"2026-12-13T23:00:00Z", paris, NAN, NAN, true, nullptr},
      {"2026-12-14T02:00:00Z", paris, NAN, NAN, true, nullptr},
      {"2026-07-15T21:30:00Z", paris, NAN, NAN, true, nullptr},
      {"2026-04-15T21:00:00Z", capeTown, NAN, NAN, true, nullptr},
  };
  for (const Scene& scene : scenes) {
    GeolocationManager::sharedManager().takeLocationFix(scene.place);
    setMapDate(dateOf(scene.date));
    std::ostringstream said;
    said << commandLine(onPhone(), scene.date, scene.place);
    if (scene.widest)
      said << ", the zenith at the widest field";
    else
      said << " --look-at " << scene.ra << "," << scene.de;
    SCOPED_TRACE(said.str());
    std::optional<Symbol> ring;
    if (scene.widest) {
      layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
      look(90, 0, onPhone() ? 90 : 180);
      advance(1);
    } else {
      search(scene.ra, scene.de, onPhone() ? 70 : 90);
      ring = searchRing();
    }
    frame();
    graphics::Image& image = frame();
    const Breaches found = check(image, ring);
    EXPECT_EQ(found.unnamed, 0) << found.firstUnnamed;
    if (scene.named) expectStarsNamed(*layer<ZoneNamesTextRenderer>(kStarsTextRenderer), {scene.named});
  }

  // Each star a dozen points inside each edge of the view at 40 degrees, the view turned
  // so from the star's own place.
  drawTheGround(false);
  layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
  setMapDate(kSkyviewTestDate);
  struct Star {
    const char* name;
    double ra, de;  // degrees, J2000
  };
  const Star stars[] = {{"Sirius", 101.287, -16.716},
                        {"Canopus", 95.988, -52.696},
                        {"Procyon", 114.825, 5.225},
                        {"Spica", 201.298, -11.161},
                        {"Vega", 279.235, 38.784}};
  const float hw = projectionWidth() / 2, hh = projectionHeight() / 2, inside = 12;
  const struct {
    const char* name;
    float x, y;  // the star's pixel asked, from the view's centre, y up
  } edges[] = {
      {"left", -hw + inside, 0}, {"right", hw - inside, 0}, {"top", 0, hh - inside}, {"bottom", 0, -hh + inside}};
  for (const Star& star : stars)
    for (const auto& edge : edges) {
      const std::string scene = std::string(star.name) + " by the " + edge.name + " edge";
      turnTo(star.ra, star.de, 40);
      // The view turned to the point as far from the star's place as the star is to stand
      // from where it is asked to, a few times over (the view turns as it moves).
      vecteur3d<float> at = flatOf(star.ra, star.de);
      for (int turn = 0; turn < 4; ++turn) {
        bool valid = false;
        const RaDec centre = projection().raDecFromPixel({hw + at.v[0] - edge.x, hh - at.v[1] + edge.y}, &valid);
        ASSERT_TRUE(valid) << scene;
        projection().setEyeViewEq({float(centre.ra), float(centre.de)});
        view->dispatchEyeViewChange();
        at = flatOf(star.ra, star.de);
      }
      advance(1);
      frame();
      graphics::Image& image = frame();
      at = flatOf(star.ra, star.de);
      ASSERT_TRUE(std::abs(at.v[0]) < hw - 2 && std::abs(at.v[1]) < hh - 2 &&
                  std::hypot(at.v[0] - edge.x, at.v[1] - edge.y) < 3 * inside)
          << scene << ": the star stands at " << at.v[0] << ", " << at.v[1];
      const Breaches found = check(image, std::nullopt);
      EXPECT_EQ(found.unnamed, 0) << scene << ": " << found.firstUnnamed;
      auto* names = layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
      bool whole = false;
      for (std::size_t i = 0; i < names->labelAnchors().size(); ++i) {
        const std::array<float, 2>& a = names->labelAnchors()[i];
        if (std::hypot(a[0] - at.v[0], a[1] - at.v[1]) <= 1) whole = !cutByTheEdge(names->labelBoxes()[i]);
      }
      EXPECT_TRUE(whole) << scene << ": its name is not written whole in the view";
    }
}

// A bright star's own name is the name nearest it. From Sydney at the first field, Antares
// was named two lines below the star while "IC 4605" stood between them, by the star's
// disc: a user read the nebula's number as the star's name. Round Scorpius from Sydney and
// Paris and round Crux from Sydney, at the first field and each wheel notch in, no fainter
// name (a deep-sky object's, a fainter star's, a region's, a constellation's) stands
// nearer a named star of magnitude 1.5 or brighter than the star's own name, and the star
// is named within a line of it.
TEST_P(MapNamesOnEachScreenTest, ABrightStarsOwnNameIsTheNameNearestIt) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  drawTheGround(true);
  showConstellationNames();
  struct Scene {
    const char* date;  // ISO 8601, as --date takes it
    LocationFix place;
    double ra, de;  // degrees, J2000: the point looked at (a search's ring on it)
    const char* named;
  };
  const LocationFix paris{48.85, 2.35, "Europe/Paris"}, sydney{-33.87, 151.21, "Australia/Sydney"};
  const Scene scenes[] = {
      {"2026-07-15T11:30:00Z", sydney, 262, -20, "Antares"},
      {"2026-07-15T21:30:00Z", paris, 262, -20, "Antares"},
      {"2026-01-17T11:00:00Z", sydney, 220, -50, "Acrux"},
      {"2026-01-17T11:00:00Z", sydney, 220, -50, "Mimosa"},
  };
  const double firstField = onPhone() ? 70 : 90;
  for (const Scene& scene : scenes) {
    GeolocationManager::sharedManager().takeLocationFix(scene.place);
    setMapDate(dateOf(scene.date));
    std::ostringstream command;
    command << commandLine(onPhone(), scene.date, scene.place) << " --look-at " << scene.ra << "," << scene.de;
    for (int notch = 0; notch <= 7; ++notch) {
      const double field = firstField / std::pow(1.1, notch);
      SCOPED_TRACE(command.str() + ", " + std::to_string(notch) + " notches in (field " + std::to_string(field) +
                   " deg)");
      search(scene.ra, scene.de, field);
      frame();
      frame();
      for (const std::string& said : nearerABrightStarThanItsName()) ADD_FAILURE() << said;
      auto& stars = *layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
      float from = INFINITY;
      for (std::size_t i = 0; i < stars.labelAnchors().size(); ++i) {
        const std::array<float, 2>& a = stars.labelAnchors()[i];
        if (const ZoneNamesTextRenderer::LabelAt label = stars.labelNearest(a[0], a[1], 0.5f);
            label.record && labelText(label.record) == scene.named)
          from = boxDistance(stars.labelBoxes()[i], a[0], a[1]);
      }
      // Beside it, across the faint symbols by it if need be, rather than lines away.
      EXPECT_LE(from, 14) << scene.named << "'s name, from the star (points; inf: unnamed)";
    }
  }
}

// The Moon at a narrow field among named stars and deep-sky objects, its picture a disc of
// tens of points: names were written across its face, the names of the stars it hides
// too, and its own tag inside it; and Jupiter at a third of a degree, its moons' tags across its
// disc. No name is written across a body's picture, each reads as its own object's
// against the pictures' rims, and a body's tag stands just beside its picture.
TEST_P(MapNamesOnEachScreenTest, NoNameIsWrittenAcrossTheMoonOrAPlanetAtANarrowField) {
  struct Scene {
    const char* what;
    Date date;
    int body;     // in the middle of the view
    double fov;   // degrees
    float least;  // points: the body's picture is at least so large on the phone's screen
  };
  const Scene scenes[] = {
      {"the Moon over the Pleiades, 2026-10-28 01:00 UTC", 814842000.0, 2, 3, 25},
      {"the Moon beside the Pleiades, 2026-12-21 22:00 UTC", 819583200.0, 2, 3, 25},
      {"the Moon by M 44, 2026-11-29 00:00 UTC", 817603200.0, 2, 3, 25},
      {"Jupiter and its moons, 2026-03-26 20:00 UTC", 796248000.0, 6, 0.3, 5},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    setMapDate(scene.date);
    const SolarSystemComputer& bodies = SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
    projection().setFov(float(scene.fov * kDeg));
    projection().setEyeViewEq({float(bodies.raOfBody(scene.body)[0]), float(bodies.deOfBody(scene.body)[0])});
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    advance(1);
    frame();
    graphics::Image& image = frame();
    float picture = 0;
    for (const BodyDisc& d : drawnBodyDiscs())
      if (d.body == scene.body) picture = d.figure;
    ASSERT_GT(picture, scene.least) << "the body's picture, in points";
    const Breaches breaches = check(image, std::nullopt);
    for (const std::string& said : breaches.said) ADD_FAILURE() << said;
    EXPECT_EQ(breaches.count, 0);
    bool tag = false;
    for (const Written& w : bodyTags()) tag = tag || w.what == "the tag of body " + std::to_string(scene.body);
    EXPECT_TRUE(tag) << "the body's tag written";
  }
}

// The cardinal letters of the horizon stand in the names' layout. "SE" stood under the icon
// bar, looking low toward the south-east, and names were written over the letters. A letter
// turned under an icon of the bar or the compass is left out while it stands there (it
// marks one point of the horizon and is not moved off it), one turned just clear of them is
// drawn, and no name is written over a letter drawn, over the crowded Milky Way at the
// horizon of a summer night at Paris too.
TEST_P(MapNamesOnEachScreenTest, ACardinalLetterIsLeftOutUnderWhatCoversTheMapAndNamesKeepOffIt) {
  SettingsManager& settings = SettingsManager::sharedManager();
  drawTheGround(false);
  settings.setBool("Cardinals", true);
  appearance().setImmediateValue(appearance().themeValueForIndex(53), 53);
  showConstellationNames();
  GeolocationManager::sharedManager().takeLocationFix({48.85, 2.35, "Europe/Paris"});
  setMapDate(dateOf("2026-07-15T21:30:00Z"));
  const ProgramOverTheMap over(*view);
  auto* cardinals = layer<CardinalsRenderer>(kCardinalsRenderer);
  ASSERT_NE(cardinals, nullptr);
  const float field = onPhone() ? 70 : 90;
  // Turns the view (the field kept) so that letter i stands at the flat point (x, y):
  // Newton's steps on the view's altitude and azimuth, from the one of eight azimuths that
  // brings the letter nearest the view's centre.
  const auto turnTheLetterTo = [&](int i, float x, float y) {
    const CardinalsRenderer::Cardinal& c = CardinalsRenderer::kCardinals[i];
    const vecteur3d<float> horizon{{c.x, c.y, c.z}};
    projection().setFov(field * float(kDeg));
    const auto at = [&](double alt, double az) {
      projection().setEyeView({float(alt * kDeg), float(az * kDeg)});
      return projection().flatVectorFromLocalVec(horizon);
    };
    double alt = 0, az = 0, nearest = INFINITY;
    for (int k = 0; k < 8; ++k)
      if (const vecteur3d<float> p = at(0, 45 * k); std::hypot(p.v[0], p.v[1]) < nearest && p.v[2] > 0)
        nearest = std::hypot(p.v[0], p.v[1]), az = 45 * k;
    for (int step = 0; step < 30; ++step) {
      const vecteur3d<float> p = at(alt, az), pAlt = at(alt + 0.01, az), pAz = at(alt, az + 0.01);
      const double a = (pAlt.v[0] - p.v[0]) / 0.01, b = (pAz.v[0] - p.v[0]) / 0.01;
      const double cc = (pAlt.v[1] - p.v[1]) / 0.01, d = (pAz.v[1] - p.v[1]) / 0.01;
      const double ex = x - p.v[0], ey = y - p.v[1], det = a * d - b * cc;
      if (std::hypot(ex, ey) < 0.25 || std::abs(det) < 1e-9) break;
      alt += std::clamp((d * ex - b * ey) / det, -5.0, 5.0), az += std::clamp((a * ey - cc * ex) / det, -5.0, 5.0);
    }
    at(alt, az);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    const vecteur3d<float> p = projection().flatVectorFromLocalVec(horizon);
    return std::hypot(p.v[0] - x, p.v[1] - y) < 1;
  };
  const std::vector<std::pair<std::string, Box>> drawn = over.drawn();
  ASSERT_GE(drawn.size(), 2u) << "the compass and an icon of the bar";
  struct Case {
    int letter;  // of CardinalsRenderer::kCardinals
    int cover;   // of what the program draws over the map: 0 the compass, 1 the bar's first icon on display
    int side;    // 0 on its centre; -1 or +1 just clear of it to its left or right
  };
  const Case cases[] = {{3, 1, 0}, {3, 1, 1}, {0, 0, 0}, {0, 0, -1}, {5, 0, 0}, {5, 1, 0}, {5, 1, 1}};
  for (const Case& c : cases) {
    const auto& [what, cover] = drawn[std::size_t(c.cover)];
    const float half = CardinalsRenderer::kIconHalfSize;
    const float x = c.side == 0 ? (cover.x0 + cover.x1) / 2 : c.side < 0 ? cover.x0 - half - 4 : cover.x1 + half + 4;
    const std::string said = std::string(CardinalsRenderer::kCardinals[std::size_t(c.letter)].imageName) +
                             (c.side == 0  ? " on "
                              : c.side < 0 ? " just left of "
                                           : " just right of ") +
                             what;
    SCOPED_TRACE(said);
    ASSERT_TRUE(turnTheLetterTo(c.letter, x, (cover.y0 + cover.y1) / 2)) << "the view turned to the place";
    advance(1);
    frame();
    EXPECT_EQ(cardinals->letterShown(c.letter), c.side != 0)
        << (c.side ? "left out though clear of it" : "drawn under it");
    // The names the letters leave no room for are left out, and the frame leaves the
    // matrices as it found them.
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1) << "matrices pushed and never popped";
    for (const std::string& breach : cardinalLettersOutOfPlace(over)) ADD_FAILURE() << breach;
  }
}

// At the tablet's widest field (the wheel all the way out, the whole sky's disc) the stars
// crowd the brightest ones' names: from Sydney, Antares's name stood just beside
// Paikauhale's disc, nearer its centre than Antares's, and Acrux's between the two discs
// of Crux, as near Mimosa's as its own. From home, the ground drawn, each is named, plainly
// nearer its own star's centre than any other star's wherever a place round it allows,
// and every name keeps the rules of the map's names.
TEST_F(MapNamesLayoutTest, ABrightStarsNameStandsAgainstNoOtherStarsDiscAtTheWidestField) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  drawTheGround(true);
  struct Scene {
    const char* date;  // ISO 8601, as --date takes it
    LocationFix place;
    double ra, de;  // degrees, J2000: the point looked at (a search's ring on it)
    std::vector<std::string> named;
  };
  const LocationFix paris{48.85, 2.35, "Europe/Paris"}, sydney{-33.87, 151.21, "Australia/Sydney"};
  const Scene scenes[] = {
      {"2026-07-15T11:30:00Z", sydney, 262, -20, {"Antares"}},
      {"2026-07-15T21:30:00Z", paris, 262, -20, {"Antares"}},
      {"2026-01-17T11:00:00Z", sydney, 220, -50, {"Acrux", "Mimosa"}},
      {"2026-10-17T11:00:00Z", sydney, 187, -40, {"Acrux", "Mimosa"}},
  };
  const double widest = 180;
  for (const Scene& scene : scenes) {
    GeolocationManager::sharedManager().takeLocationFix(scene.place);
    setMapDate(dateOf(scene.date));
    for (bool ring : {true, false}) {
      std::ostringstream said;
      said << commandLine(onPhone(), scene.date, scene.place) << " --look-at " << scene.ra << "," << scene.de
           << ", all the way out" << (ring ? "" : ", the search's ring faded");
      SCOPED_TRACE(said.str());
      search(scene.ra, scene.de, widest);
      std::optional<Symbol> searched = searchRing();
      if (!ring) {
        layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
        advance(1);
        searched.reset();
      }
      frame();
      expectNamesInPlace(frame(), searched, scene.named);
    }
  }
}

// α Centauri's two stars, Rigil Kentaurus and Toliman, seconds of arc apart, are drawn as
// one disc, Toliman's centre inside Rigil Kentaurus's, from the widest field to about a
// degree: that one disc carried both names, which reads as a fault. The brighter alone is
// named there; at half a degree on the tablet, the discs drawn apart, both are.
TEST_P(MapNamesOnEachScreenTest, TwoNamedStarsDrawnAsOneDiscCarryTheBrightersNameAlone) {
  GeolocationManager::sharedManager().takeLocationFix({-33.87, 151.21, "Australia/Sydney"});
  setMapDate(dateOf("2026-01-17T11:00:00Z"));
  const double ra = 219.9, de = -60.835;  // J2000, between the two
  bool oneDisc = false, twoDiscs = false;
  for (double field : {180.0, 90.0, 30.0, 5.0, 1.0, 0.5}) {
    const std::string scene = "alpha Centauri at " + std::to_string(field) + " degrees";
    turnTo(ra, de, field);
    advance(1);
    frame();
    frame();
    // The pair's discs: the brightest drawn at the place, and the one of Toliman's
    // magnitude beside it.
    const vecteur3d<float> at = flatOf(ra, de);
    std::optional<Disc> a, b;
    for (const Disc& d : drawnStarDiscs()) {
      if (std::hypot(d.x - at.v[0], d.y - at.v[1]) > 10) continue;
      if (d.magnitude < 0.5f && (!a || d.magnitude < a->magnitude)) a = d;
      if (d.magnitude > 1 && d.magnitude < 1.6f) b = d;
    }
    ASSERT_TRUE(a && b) << scene << ": the pair's discs are not drawn";
    const float apart = std::hypot(b->x - a->x, b->y - a->y);
    auto& stars = *layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
    std::vector<std::string> named;
    for (const std::array<float, 2>& anchor : stars.labelAnchors())
      if (std::hypot(anchor[0] - a->x, anchor[1] - a->y) <= apart + 0.5f)
        if (const ZoneNamesTextRenderer::LabelAt label = stars.labelNearest(anchor[0], anchor[1], 0.5f); label.record)
          named.push_back(labelText(label.record));
    std::sort(named.begin(), named.end());
    std::string said;
    for (const std::string& n : named) said += (said.empty() ? "" : ", ") + n;
    if (apart < a->r) {
      oneDisc = true;
      EXPECT_EQ(named, std::vector<std::string>{"Rigil Kentaurus"}) << scene << ": the one disc carries " << said;
    } else {
      twoDiscs = true;
      EXPECT_EQ(named, (std::vector<std::string>{"Rigil Kentaurus", "Toliman"}))
          << scene << ": the two discs apart carry " << said;
    }
  }
  // The phone's smaller screen shows them as one disc at every field.
  EXPECT_TRUE(oneDisc && (twoDiscs || onPhone())) << "the pair was not seen both as one disc and as two";
}

// A selection's corners near Rigil Kentaurus at the widest field, the star inside them
// but not at their heart: the corners' box took every place round the star and left it
// unnamed. Inside the corners, its name keeps off their strokes and their heart and stands
// beside its disc, or else just outside them.
TEST_F(MapNamesLayoutTest, ABrightStarInsideTheCornersOfAnotherSelectionIsStillNamed) {
  paint(31, 238 + 57, 146 + 57, 54 + 57, 1, 0, 1);  // the selection's corners
  const double ra = 198.18, de = -38.272, field = 180;
  struct Case {
    const char* what;
    double ra, de;  // degrees, J2000: the place selected
  };
  const Case cases[] = {
      {"down and left of the star", ra + field / 7, de - field / 9},
      {"up and right of it", 221.3, -59.9},
      {"right of it", 221.9, -60.8},
      {"below it", 219.9, -62.2},
  };
  const Date date = dateOf("2026-05-20T05:00:00Z");
  setMapDate(date);
  turnTo(ra, de, field);
  advance(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("velmora --device ipad --date 2026-05-20T05:00:00Z --look-at 198.18,-38.272, all the "
                             "way out, a selection ") +
                 c.what);
    SkyviewLayerCalls::select(*view, CatalogPlace::shared().toDate(c.ra * kDeg, c.de * kDeg));
    advance(0.6);
    frame();
    graphics::Image& image = frame();
    const Breaches found = check(image, std::nullopt);
    for (const std::string& breach : found.said) ADD_FAILURE() << breach;
    const std::vector<std::string> names = starNamesWritten(*layer<ZoneNamesTextRenderer>(kStarsTextRenderer));
    EXPECT_NE(std::find(names.begin(), names.end(), "Rigil Kentaurus"), names.end()) << "Rigil Kentaurus unnamed";
    SkyviewLayerCalls::deselect(*view);
  }
}

// One mark at the view's centre, and a name's box laid across it, then away from it.
TEST(MapNamesPlacementTest, OnlyTheMarksDrawnOverTheMapStandInTheWayOfANameOverTheBodies) {
  struct Case {
    const char* mark;
    void (*file)(LabelPlacement&);
    bool inTheWay;
  };
  const Case cases[] = {
      {"a search's ring (it holds only what stands at its heart)", [](LabelPlacement& p) { p.markDisc(0, 0, 32, 8); },
       true},
      {"a radiant's ring (it holds nothing)", [](LabelPlacement& p) { p.markDisc(0, 0, 20, 0); }, true},
      {"the selection's corners",
       [](LabelPlacement& p) {
         p.markBox({-14, -14, 14, 14}, 3.5f);
       },
       true},
      {"an arrow's stroke", [](LabelPlacement& p) { p.markLine(0, -30, 0, 30, 5); }, true},
      {"an arrow's widening head", [](LabelPlacement& p) { p.markLine(0, -30, 0, 0, 0, 16); }, true},
      {"a deep-sky symbol or a star's disc", [](LabelPlacement& p) { p.markBody(0, 0, 12); }, false},
      {"the Moon's or a planet's picture", [](LabelPlacement& p) { p.markOpaqueBody(0, 0, 12); }, false},
      {"a size outline around another object",
       [](LabelPlacement& p) {
         p.markOutline({-40, -40, 40, -40, 40, 40, -40, 40}, 200, 200);
       },
       false},
      {"a name",
       [](LabelPlacement& p) {
         p.take({-30, -6, 30, 6});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    LabelPlacement placement;
    placement.reset(512, 384);
    c.file(placement);
    // Across the centre (an outline's side too: the box runs from inside it to beyond):
    // every one of them stands in the way of the name of another object.
    EXPECT_EQ(placement.meetsAMarkOverTheMap({-60, -4, 60, 4}), c.inTheWay);
    EXPECT_FALSE(placement.isFree({-60, -4, 60, 4}));
    // Well clear of every mark of the table.
    EXPECT_FALSE(placement.meetsAMarkOverTheMap({100, 100, 160, 110}));
  }
}

// The Moon's picture, 100 points in radius, at the view's centre, or a symbol's disc as
// large, and a name beside its rim: the name of a star the Moon hides reads as the Moon's
// (every place round the star is nearer its rim), though a symbol holds the star it
// covers; the Moon's own name reads from its rim, as does the name of a star just beyond
// it, unless it runs along the rim.
TEST(MapNamesPlacementTest, AnOpaqueBodyIsTheFigureOfItsOwnObjectAloneAndIsReadFromItsRim) {
  struct Case {
    const char* what;
    bool opaque;
    float x, y;  // the object named
    Box name;
    bool standsBy;
  };
  const Case cases[] = {
      {"a star the Moon hides, named beyond the Moon's rim", true, 30, 0, {103, -4, 160, 4}, false},
      {"a star a symbol covers, named beyond the symbol's rim", false, 30, 0, {103, -4, 160, 4}, true},
      {"the Moon, named beside its rim", true, 0, 0, {103, -4, 160, 4}, true},
      {"a star 10 points off the Moon's rim, named beyond it", true, 110, 0, {113, -4, 170, 4}, true},
      {"a star 10 points off the Moon's rim, named above it along the rim", true, 110, 0, {100, 6, 160, 14}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabelPlacement placement;
    placement.reset(512, 384);
    if (c.opaque)
      placement.markOpaqueBody(0, 0, 100);
    else
      placement.markBody(0, 0, 100);
    placement.markBody(c.x, c.y, 0);
    EXPECT_TRUE(placement.isFree(c.name, c.x, c.y));
    EXPECT_EQ(placement.standsBy(c.name, c.x, c.y), c.standsBy);
  }
}

// Bright stars crowded at the widest field, each named in its scene and keeping every
// rule of the map's names, as the program draws it (the icon bar, the compass). From home
// at the zenith, the ground drawn, Antares low by the rim of the whole sky's disc and
// 5 degrees from the Sun, its disc under the Sun's ring: every place round it in the sky
// stands nearer the ring, the others are past the horizon; it is hidden, not a star
// left unnamed.
TEST_P(MapNamesOnEachScreenTest, TheBrightStarsCrowdedAtTheWidestFieldAreNamed) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  showConstellationNames();
  const ProgramOverTheMap over(*view);
  const GroundKept kept{*this};
  drawTheGround(true);
  struct Scene {
    bool phone;
    const char* date;                  // ISO 8601, as --date takes it
    std::optional<LocationFix> place;  // none: the program's own
    // Degrees, J2000: the place searched, its ring shown or faded; none: the zenith.
    std::optional<std::array<double, 2>> searched;
    bool ring;
    std::vector<std::string> named;
  };
  const Scene scenes[] = {
      {false, "2026-12-04T15:00:00Z", std::nullopt, std::nullopt, false, {}},
      {true, "2026-12-04T15:00:00Z", std::nullopt, std::nullopt, false, {}},
  };
  const float widest = onPhone() ? 90 : 180;
  for (const Scene& scene : scenes) {
    if (scene.phone != onPhone()) continue;
    std::ostringstream said;
    said << (scene.place
                 ? commandLine(onPhone(), scene.date, *scene.place)
                 : std::string("velmora --device ") + (onPhone() ? "iphone" : "ipad") + " --date " + scene.date);
    if (scene.searched) said << " --look-at " << (*scene.searched)[0] << "," << (*scene.searched)[1];
    said << ", all the way out"
         << (!scene.searched ? ", from home, the zenith at the centre"
             : scene.ring    ? ""
                             : ", the search's ring faded");
    SCOPED_TRACE(said.str());
    if (scene.place) GeolocationManager::sharedManager().takeLocationFix(*scene.place);
    setMapDate(dateOf(scene.date));
    std::optional<Symbol> searched;
    if (scene.searched) {
      search((*scene.searched)[0], (*scene.searched)[1], widest);
      searched = searchRing();
    }
    if (!scene.ring) {
      layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
      if (!scene.searched) look(90, 0, widest);
      advance(1);
      searched.reset();
    }
    frame();
    expectNamesInPlace(frame(), searched, scene.named);
  }
}

// Bright stars by the ground's edge at the widest field (the whole sky's disc on the tablet),
// from home with the ground drawn round the zenith, a selection or a story's text standing
// by as the sweep sets them. A star whose disc stands just above the ground's edge is seen and named
// where a place round it is whole above the ground (Vega was left out, its point within
// the names' margin of the edge), and no place reaching under the black ring over the
// horizon is free for a name (Altair's and Rigel's only places clear of other discs do).
// One of the brightest stars any part of whose wide disc shows above the ground as drawn
// is seen, its centre under the ring (Sirius, Antares) or under the landscape's hills
// (Sirius from Paris thirty wheel notches out, at 1.85 degrees), and named whole above the
// ground; they were taken as unseen and left unnamed, the sky beside them free. Arcturus in
// the phone's corner, its centre in the pixel the ground's edge crosses, half its disc above
// it, is named too; so is Rigel on the ground's edge at 2.2 degrees from Paris, every place
// on the sky's side of it by a fainter star's dot or the symbol of Orion's sword: its name
// crosses them, nearer its own star than any other.
TEST_P(MapNamesOnEachScreenTest, TheBrightStarsByTheRimOfTheWholeSkyAreNamedAboveTheGround) {
  drawAsTheSweepDoes();
  const ProgramOverTheMap over(*view);
  const GroundKept kept{*this};
  drawTheGround(true);
  struct Scene {
    bool phone;
    const char* date;  // ISO 8601, as --date takes it
    double ra, de;     // degrees, J2000: what the selection and the story's text stand by
    bool selected, story;
    std::vector<std::string> named;
    std::optional<LocationFix> place = std::nullopt;  // none: the sweep's
    int panorama = 0;                                 // the landscape on the ground, none with 0
    int notches = 0;  // of the wheel out from the first view; none: the zenith at the widest
    // Where the pointer stands as the wheel turns (points right of and below the map's
    // middle): a hand never holds it on the very middle.
    std::array<double, 2> pointer = {0, 0};
    // Degrees the whole sky is then turned round the zenith by a drag (the wheel itself
    // never turns it).
    double turned = 0;
  };
  const LocationFix paris{48.8566, 2.3522, "Europe/Paris"};
  const Scene scenes[] = {
      {false, "2026-07-25T15:00:00Z", 107.31, 7.9641, true, false, {"Sirius"}},    // its centre under the ring
      {false, "2026-05-30T21:00:00Z", 146.82, -48.852, false, false, {"Altair"}},  // its places by the ring
      {false, "2026-01-05T13:00:00Z", 306.91, -11.27, false, true, {"Antares"}},   // its centre under the ring
      {false, "2026-07-12T13:00:00Z", 320.89, 59.853, false, false, {"Vega"}},     // just above the edge
      {false, "2026-09-24T10:00:00Z", 294.7, 64.284, false, false, {}},            // Rigel, its places by the ring
      {true, "2026-10-16T05:00:00Z", 202.41, -30.896, true, false, {"Arcturus"}},  // in the corner
      // Thirty wheel notches out from the first view, the pointer where it stood in the
      // program's window (a point right of the map's middle, 20 below), the whole sky then
      // turned round by 22.7 degrees, the program's own landscape on the ground: Sirius's
      // centre under its hills, Rigel's disc on their edge at the whole sky's rim by
      // Orion's sword, the nebula's symbol and Saiph.
      {false, "2026-12-15T20:30:00Z", 101.29, -16.72, false, false, {"Sirius"}, paris, 3, 30, {1.03, 20.43}, 22.663},
      {false, "2026-04-10T21:00:00Z", 78.63, -8.2, false, false, {"Rigel"}, paris, 3, 30, {1.03, 20.43}, 22.663},
  };
  const double kWidest = onPhone() ? 90 : 180;
  GeolocationManager& places = GeolocationManager::sharedManager();
  const Value home = places.presentLocation();
  for (const Scene& scene : scenes) {
    if (scene.phone != onPhone()) continue;
    std::ostringstream said;
    said << (scene.place ? commandLine(onPhone(), scene.date, *scene.place)
                         : "velmora --device " + std::string(onPhone() ? "iphone" : "ipad") + " --date " + scene.date)
         << " --look-at " << scene.ra << "," << scene.de
         << (scene.notches ? ", " + std::to_string(scene.notches) + " notches out from the first view, the pointer (" +
                                 std::to_string(scene.pointer[0]) + ", " + std::to_string(scene.pointer[1]) +
                                 ") points off the map's middle"
                           : std::string(", all the way out from home"))
         << (scene.turned ? ", the whole sky turned round by " + std::to_string(scene.turned) + " degrees" : "")
         << ", the ground drawn"
         << (scene.panorama ? ", its landscape " + std::to_string(scene.panorama) : std::string())
         << (scene.selected ? ", a selection" : "") << (scene.story ? ", a story's text" : "");
    SCOPED_TRACE(said.str());
    if (scene.place)
      places.takeLocationFix(*scene.place);
    else
      places.restorePresentLocation(home);
    drawTheGround(true, scene.panorama);
    setMapDate(dateOf(scene.date));
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    if (scene.notches) {
      // The first view, facing north, the wheel turned out over the map's middle.
      look(0, 0, onPhone() ? 70 : 90);
      for (int notch = 0; notch < scene.notches; ++notch)
        view->scrollWheel(
            {{projectionWidth() / 2.0 + scene.pointer[0], projectionHeight() / 2.0 + scene.pointer[1]}, 0, 1, 0});
      const AltAz out = projection().eyeView();
      look(out.alt / float(kDeg), out.az / float(kDeg) + float(scene.turned), projection().fov() / float(kDeg));
    } else {
      look(90, 0, float(kWidest));
    }
    advance(1);
    if (scene.selected)
      SkyviewLayerCalls::select(
          *view, CatalogPlace::shared().toDate((scene.ra + kWidest / 7) * kDeg, (scene.de - kWidest / 9) * kDeg));
    if (scene.story)
      view->addAnimation(
          Value(Value::Array{storyText("Look here", scene.ra - kWidest / 10, scene.de + kWidest / 12, "Left")}), "rim");
    if (scene.selected || scene.story) advance(0.6);
    frame();
    expectNamesInPlace(frame(), std::nullopt, scene.named);
    // Whole above the ground: clear of its picture, its black ring and the view's edge.
    auto* stars = layer<ZoneNamesTextRenderer>(kStarsTextRenderer);
    for (std::size_t i = 0; i < stars->labelBoxes().size(); ++i)
      if (const ZoneNamesTextRenderer::LabelAt label =
              stars->labelNearest(stars->labelAnchors()[i][0], stars->labelAnchors()[i][1], 0.5f);
          label.record && cutByTheEdge(stars->labelBoxes()[i]))
        ADD_FAILURE() << "\"" << labelText(label.record) << "\" reaches under the ground or past the view's edge";
    for (const std::string& breach : namesPastTheSkysRim()) ADD_FAILURE() << breach;
    if (scene.selected) SkyviewLayerCalls::deselect(*view);
    if (scene.story) view->removeAllAnimations();
  }
}

// The whole sky from home at every roll, as a user turns it with drags (the sky about its
// middle, every 15 degrees), the ground and the program's landscape drawn, what the program
// draws over the map in place; and scenes turned to a place. Rigel at 1.9 degrees on the
// ground's edge from Paris, "Cursa" named beside it, went unnamed at several rolls, a dot on
// its disc's rim; Antares from Sydney, most of its disc above the edge, a fainter dot just
// right of it, unnamed at the middle's; on
// the phone Hadar just below the planet icon's glow from Cape Town went unnamed, its name's
// only places in the room of the icon bar. And "Acrux" and "Hadar" stood on one line 0.7
// points apart ("AcruxHadar"), "Mizan" and "M 45" 0.2 points apart. Every star of magnitude
// 1.5 or brighter whose disc shows above the ground clear of what is drawn over the map is
// named, and no two names on one line stand nearer than a space of the map's font.
TEST_P(MapNamesOnEachScreenTest, TheBrightestStarsAreNamedAtEveryRollAndNoNamesRunTogether) {
  drawAsTheSweepDoes();
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, true);
  const ProgramOverTheMap over(*view);
  const GroundKept kept{*this};
  const LocationFix paris{48.8566, 2.3522, "Europe/Paris"}, sydney{-33.87, 151.21, "Australia/Sydney"},
      capeTown{-33.92, 18.42, "Africa/Johannesburg"};
  struct Scene {
    bool phone;
    const char* date;  // ISO 8601, as --date takes it
    LocationFix place;
    std::optional<std::array<double, 2>> lookAt;  // degrees, J2000; none: the zenith at the widest
    double field;                                 // degrees, when turned to a place
    std::vector<std::string> named;               // where their discs show clear of what covers the map
    int rolls;                                    // every 360 / rolls degrees round
  };
  const double wheel9 = 90 * std::pow(double(Skyview::kWheelZoomStep), 9);
  const Scene scenes[] = {
      {false, "2026-04-10T21:00:00Z", paris, std::nullopt, 0, {"Rigel"}, 24},
      {false, "2026-06-22T19:30:00Z", sydney, std::nullopt, 0, {"Antares"}, 24},
      {true, "2026-06-22T19:30:00Z", sydney, std::nullopt, 0, {}, 24},
      {true, "2026-02-21T19:28:02Z", capeTown, std::array<double, 2>{83.61, -48.74}, 70, {"Hadar"}, 1},
      {false, "2026-12-15T20:30:00Z", paris, std::array<double, 2>{34.36, 35}, wheel9, {}, 8},
  };
  GeolocationManager& places = GeolocationManager::sharedManager();
  const int step = underSanitizer() ? 3 : 1;
  for (const Scene& scene : scenes) {
    if (scene.phone != onPhone()) continue;
    places.takeLocationFix(scene.place);
    drawTheGround(true, 3);
    setMapDate(dateOf(scene.date));
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    for (int k = 0; k < scene.rolls; k += step) {
      const double roll = 360.0 * k / scene.rolls;
      std::ostringstream said;
      said << commandLine(onPhone(), scene.date, scene.place);
      if (scene.lookAt) said << " --look-at " << (*scene.lookAt)[0] << "," << (*scene.lookAt)[1];
      said << ", " << (scene.lookAt ? "field " + std::to_string(scene.field) : std::string("all the way out"))
           << ", the sky turned " << roll << " degrees about the middle, the ground and landscape 3 drawn";
      SCOPED_TRACE(said.str());
      projection().setPsi(float(roll * kDeg));
      if (scene.lookAt)
        turnTo((*scene.lookAt)[0], (*scene.lookAt)[1], scene.field);
      else
        look(90, 0, onPhone() ? 90 : 180);
      advance(1);
      frame();
      graphics::Image& image = frame();
      for (const std::string& breach : check(image, std::nullopt).said) ADD_FAILURE() << breach;
      for (const std::string& breach : brightStarsUnnamedWhereSeen(std::nullopt)) ADD_FAILURE() << breach;
      for (const std::string& breach : namesRunTogether()) ADD_FAILURE() << breach;
      for (const std::string& breach : namesUnder(over)) ADD_FAILURE() << breach;
      const std::vector<std::string> written = starNamesWritten(*layer<ZoneNamesTextRenderer>(kStarsTextRenderer));
      for (const std::string& star : scene.named)
        if (roll == 0) EXPECT_NE(std::find(written.begin(), written.end(), star), written.end()) << star << " unnamed";
    }
  }
  projection().setPsi(0);
}

// Bright stars hemmed in by fainter ones' discs, a ring or a selection's corners, where no
// place round them stands clear of every other disc: each is named in every frame all the
// same, its name crossing the dot of a fainter star drawn plainly narrower than its own,
// nearer its own star's centre than that star's; a fainter star drawn on its disc never
// carries a name there. Rigil Kentaurus by Hadar from Sydney, the search's ring shown, on
// the phone (it was unnamed, its disc named "Toliman"); Mimosa at the tablet's widest
// field, a selection's corners pushing a brighter name into its only place; Capella by the
// rim of the whole sky's disc, a cardinal letter's square over its one free place.
TEST_P(MapNamesOnEachScreenTest, TheBrightStarsHemmedInByFainterDiscsAreNamedOverTheirDots) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  paint(31, 238 + 57, 146 + 57, 54 + 57, 1, 0, 1);  // the selection's corners
  const GroundKept kept{*this};
  struct Scene {
    bool phone;
    const char* date;                  // ISO 8601, as --date takes it
    std::optional<LocationFix> place;  // none: the program's own
    double ra, de;                     // degrees, J2000: the place searched (its ring shown) or turned to
    double field;                      // degrees
    bool ring, ground;
    std::optional<std::array<double, 2>> selected;  // degrees, J2000
    std::vector<std::string> named;
  };
  const LocationFix sydney{-33.87, 151.21, "Australia/Sydney"};
  const Scene scenes[] = {
      {true, "2026-01-17T11:00:00Z", sydney, 220, -50, 90, true, true, std::nullopt, {"Rigil Kentaurus", "Hadar"}},
      {false,
       "2026-04-12T09:00:00Z",
       std::nullopt,
       178.567,
       -37.707,
       180,
       false,
       false,
       std::array<double, 2>{178.567 + 180.0 / 7, -37.707 - 180.0 / 9},
       {"Mimosa"}},
      {false, "2026-04-15T04:00:00Z", std::nullopt, 134.12, -26.31, 180, false, false, std::nullopt, {"Capella"}},
  };
  for (const Scene& scene : scenes) {
    if (scene.phone != onPhone()) continue;
    std::ostringstream said;
    said << (scene.place ? commandLine(onPhone(), scene.date, *scene.place)
                         : std::string("velmora --device ") + (onPhone() ? "iphone" : "ipad") + " --date " + scene.date)
         << " --look-at " << scene.ra << "," << scene.de << " at " << scene.field << " degrees"
         << (scene.ring ? ", the search's ring shown" : "") << (scene.ground ? ", the ground drawn" : "")
         << (scene.selected ? ", a selection" : "");
    SCOPED_TRACE(said.str());
    if (scene.place) GeolocationManager::sharedManager().takeLocationFix(*scene.place);
    drawTheGround(scene.ground);
    setMapDate(dateOf(scene.date));
    std::optional<Symbol> searched;
    if (scene.ring) {
      search(scene.ra, scene.de, scene.field);
      searched = searchRing();
    } else {
      layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
      turnTo(scene.ra, scene.de, scene.field);
      advance(1);
    }
    if (scene.selected) {
      SkyviewLayerCalls::select(
          *view, CatalogPlace::shared().toDate((*scene.selected)[0] * kDeg, (*scene.selected)[1] * kDeg));
      advance(0.6);
    }
    // Every frame as the corners come up, not only the last.
    for (int f = 0; f < 4; ++f) {
      expectNamesInPlace(frame(), searched, scene.named, "frame " + std::to_string(f) + ": ");
      advance(0.1);
    }
    if (scene.selected) SkyviewLayerCalls::deselect(*view);
  }
}

// The scenes below on the tablet's and the phone's screens, each held level and upright.
class MapNamesOnEveryScreenTest : public MapNamesLayoutTest,
                                  public ::testing::WithParamInterface<std::tuple<bool, bool>> {
 protected:
  bool onPhone() const override { return std::get<0>(GetParam()); }
  bool portrait() const override { return std::get<1>(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Screens, MapNamesOnEveryScreenTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& screen) {
                           return std::string(std::get<0>(screen.param) ? "Phone" : "Tablet") +
                                  (std::get<1>(screen.param) ? "Upright" : "Level");
                         });

// Bodies among the bright stars and the names crowding them, as the program shows them
// turned to a place (the search's ring on it, the ground drawn): Jupiter beside Pollux,
// Castor and Alhena, seen from Tromso on the phone, went untagged, the names of the stars
// to magnitude 2 laid out before its tag and taking its places; so did Uranus between the
// Hyades and the Pleiades, on the phone held upright, the clusters' names before its tag;
// and the Moon's tag beside Antares, seen from Sydney on the tablet held upright, had its
// tip 16 points from Antares's disc and 20 from the Moon, reading as the star's. On every
// screen each body seen is tagged, its tag read as its own, no star of magnitude 3.5 or
// brighter nearer its tip than its body; and every name keeps its rules, each star of
// magnitude 1.5 or brighter named beside the tags.
TEST_P(MapNamesOnEveryScreenTest, ABodyAmongTheBrightStarsIsTaggedItsTipNearestIt) {
  drawAsTheSweepDoes();
  const ProgramOverTheMap over(*view);
  drawTheGround(true);
  const LocationFix tromso{69.65, 18.96, "Europe/Oslo"}, sydney{-33.87, 151.21, "Australia/Sydney"};
  struct Scene {
    const char* what;
    const char* date;  // ISO 8601, as --date takes it
    LocationFix place;
    double ra, de;  // degrees, J2000: the place looked at
  };
  const Scene scenes[] = {
      {"Jupiter by Pollux", "2026-02-18T00:39:00Z", tromso, 167.51, 29.19},
      {"Uranus between the Hyades and the Pleiades", "2026-12-26T23:11:00Z", tromso, 49.13, 15.11},
      {"the Moon by Antares", "2026-06-27T11:35:00Z", sydney, 292.16, -45.82},
  };
  for (const Scene& scene : scenes) {
    GeolocationManager::sharedManager().takeLocationFix(scene.place);
    setMapDate(dateOf(scene.date));
    std::ostringstream said;
    said << scene.what << ": " << commandLine(onPhone(), scene.date, scene.place) << " --look-at " << scene.ra << ","
         << scene.de << (portrait() ? " --orientation portrait" : "");
    SCOPED_TRACE(said.str());
    search(scene.ra, scene.de, onPhone() ? 70 : 90);
    frame();
    graphics::Image& image = frame();
    const std::optional<Symbol> ring = searchRing();
    for (const std::string& breach : planetTagBreaches(ring, &over)) ADD_FAILURE() << breach;
    for (const std::string& breach : tagTipBreaches(ring)) ADD_FAILURE() << breach;
    for (const std::string& breach : brightStarsNearerTagTips(ring)) ADD_FAILURE() << breach;
    for (const std::string& breach : check(image, ring).said) ADD_FAILURE() << breach;
  }
}

// The scenes below on the phone's screen alone.
class MapNamesOnThePhoneTest : public MapNamesLayoutTest {
 protected:
  bool onPhone() const override { return true; }
};

// A crowded planet seen on the phone is tagged, its tip marking it: Neptune seven points
// from Mars, its places round it taken by the tags of Mars, Mercury and the Moon; Mercury
// inside a deep-sky symbol among the stars by the Sun; Mercury between two bright stars'
// names, the Sun's tag below it. Each was left untagged.
TEST_F(MapNamesOnThePhoneTest, ACrowdedPlanetIsTaggedWhereItIsSeen) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  showConstellationNames();
  const ProgramOverTheMap over(*view);
  struct Scene {
    const char* date;    // ISO 8601, as --date takes it
    double ra, de, fov;  // degrees: the place searched, J2000, and the field
  };
  const Scene scenes[] = {
      {"2026-04-15T05:00:00Z", 351.48, 29.549, 76.124},   // Neptune by Mars
      {"2026-05-25T12:00:00Z", 43.806, 45.861, 88.059},   // Mercury between two names
      {"2026-01-08T01:00:00Z", 315.09, -6.4885, 75.868},  // Mercury in a symbol
  };
  for (const Scene& scene : scenes) {
    std::ostringstream said;
    said.precision(5);
    said << "velmora --device iphone --date " << scene.date << " --look-at " << scene.ra << "," << scene.de
         << ", field " << scene.fov;
    SCOPED_TRACE(said.str());
    setMapDate(dateOf(scene.date));
    search(scene.ra, scene.de, scene.fov);
    frame();
    frame();
    const std::optional<Symbol> ring = searchRing();
    for (const std::string& breach : planetTagBreaches(ring, &over)) ADD_FAILURE() << breach;
    for (const std::string& breach : tagTipBreaches(ring)) ADD_FAILURE() << breach;
  }
}

// Scenes drawn as the seeded sweep draws them, most at the widest field (the wheel all the
// way out: the whole sky's disc on the tablet, a quarter of the sky on the phone), where a
// planet, the Sun or the Moon seen in the sky went untagged (Mercury inside a deep-sky
// symbol, the Moon's point on a star's disc, Neptune half under Saturn's picture: every
// tip nearer the symbol's or the disc's rim, or Saturn's, than the body), or its tag stood
// on a star's disc as wide as the planet. Every tag is seen whole and read as its body's,
// off every other star's disc, and every body seen is tagged.
TEST_P(MapNamesOnEachScreenTest, EveryBodySeenInACrowdIsTaggedOffTheStars) {
  drawAsTheSweepDoes();
  const ProgramOverTheMap over(*view);
  const GroundKept kept{*this};
  struct Scene {
    bool phone;
    const char* date;  // ISO 8601, as --date takes it
    double ra, de;     // degrees, J2000: the place looked at (from home: the zenith instead)
    bool ring, selected, story, ground;
    double fov = 0;   // degrees; 0 for the widest field
    int endsBy = -1;  // a body whose tag's end stands no nearer a star than it
  };
  const Scene scenes[] = {
      // Mercury inside a deep-sky symbol by the Sun, a search's ring on it.
      {false, "2026-01-08T01:00:00Z", 315.09, -6.4885, true, false, false, false, 75.868},
      // A tag on a star's disc at (230, 29), of radius 2.46.
      {true, "2026-05-31T20:00:00Z", 150.3, -6.3519, false, false, false, false},
      // Neptune half under Saturn's picture, left untagged.
      {true, "2026-02-15T08:00:00Z", 359.48, 21.143, true, false, false, false},
      // The Moon's point on a star's disc, left untagged; then Jupiter's tag (body 6) taken
      // to a place whose end all but touched a star's disc, a later round of its search
      // finding one no nearer the star than Jupiter.
      {false, "2026-02-27T22:00:00Z", 97.297, -40.093, false, false, true, false, 0, 6},
      // Knots of planets by the whole sky's rim, 2026's Saturn and Neptune a degree apart,
      // every place beside one of them taken by the others' tags: Neptune by Saturn, a
      // selection by them, the ground drawn; Neptune among Saturn, Venus, Mercury, Mars and
      // the Sun; Mercury by Mars, Neptune and Saturn.
      {false, "2026-12-04T01:00:00Z", 45.695, 2.8175, false, true, false, true},
      {false, "2026-03-06T09:00:00Z", 275.9, 1.4786, true, false, true, false},
      {false, "2026-04-19T06:00:00Z", 284.98, -3.4222, false, false, true, false},
      // The Sun, Mercury and Mars by the view's edge just above the icon bar, Venus by them:
      // no one tag's place freed Mercury's, every tag by it had to move.
      {false, "2026-01-19T14:00:00Z", 247.97, -1.5417, false, false, true, false, 82.107},
      // The Moon by the whole sky's rim, its point within the names' margin off the ground's
      // edge, taken as under the ground.
      {false, "2026-05-31T03:00:00Z", 348.99, 26.123, false, true, true, true},
      // Jupiter behind the Sun's picture, tagged with its tip nearer the Sun's rim.
      {true, "2026-07-27T09:00:00Z", 110.21, -3.8596, false, false, false, true},
  };
  for (const Scene& scene : scenes) {
    if (scene.phone != onPhone()) continue;
    const double fov = scene.fov > 0 ? scene.fov : onPhone() ? 90 : 180;
    std::ostringstream said;
    said << "velmora --device " << (scene.phone ? "iphone" : "ipad") << " --date " << scene.date << " --look-at "
         << scene.ra << "," << scene.de << ", field " << fov << (scene.ring ? ", search ring" : "")
         << (scene.selected ? ", a selection" : "") << (scene.story ? ", a story's text" : "")
         << (scene.ground ? ", from home, the ground drawn" : "");
    SCOPED_TRACE(said.str());
    setMapDate(dateOf(scene.date));
    drawTheGround(scene.ground);
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    if (scene.ground) {
      look(90, 0, float(fov));
      advance(1);
    } else if (scene.ring) {
      search(scene.ra, scene.de, fov);
    } else {
      turnTo(scene.ra, scene.de, fov);
      advance(1);
    }
    if (scene.selected)
      SkyviewLayerCalls::select(
          *view, CatalogPlace::shared().toDate((scene.ra + fov / 7) * kDeg, (scene.de - fov / 9) * kDeg));
    if (scene.story)
      view->addAnimation(Value(Value::Array{storyText("Look here", scene.ra - fov / 10, scene.de + fov / 12, "Left")}),
                         "sweep");
    if (scene.selected || scene.story) advance(0.6);
    frame();
    graphics::Image& image = frame();
    std::optional<Symbol> ring;
    if (scene.ring) ring = searchRing();
    for (const std::string& breach : check(image, ring).said) ADD_FAILURE() << breach;
    for (const std::string& breach : planetTagBreaches(ring, &over)) ADD_FAILURE() << breach;
    for (const std::string& breach : tagTipBreaches(ring)) ADD_FAILURE() << breach;
    if (scene.endsBy >= 0) {
      // The end of the tag (its box nearest the body) stands no nearer any star's rim than
      // the body's.
      const std::vector<Disc> stars = drawnStarDiscs();
      bool found = false;
      for (BodyLabel& l : layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer)->labels().labels()) {
        if (l.bodyIndex != scene.endsBy || l.label->leftOut() || !l.label->isShown()) continue;
        found = true;
        std::vector<LabelPlacement::Box> boxes;
        l.label->footprint(boxes);
        const float x = l.flatPoint.v[0], y = l.flatPoint.v[1];
        auto apart = [](const LabelPlacement::Box& b, float px, float py) {
          return std::hypot(std::max({b.x0 - px, 0.0f, px - b.x1}), std::max({b.y0 - py, 0.0f, py - b.y1}));
        };
        float own = INFINITY;
        LabelPlacement::Box end{};
        for (const LabelPlacement::Box& b : boxes)
          if (apart(b, x, y) < own) own = apart(b, x, y), end = b;
        float figure = 0;
        for (const BodyDisc& d : drawnBodyDiscs())
          if (d.body == scene.endsBy) figure = d.figure;
        own = std::max(own - figure, 0.0f);
        for (const Disc& star : stars) {
          const float other = std::max(apart(end, star.x, star.y) - star.r, 0.0f);
          if (!(own <= other))
            ADD_FAILURE() << "the tag of body " << scene.endsBy << " ends " << own << " points from its rim and "
                          << other << " from the star at (" << star.x << ", " << star.y << ")";
        }
      }
      EXPECT_TRUE(found) << "body " << scene.endsBy << " untagged";
    }
    if (scene.selected) SkyviewLayerCalls::deselect(*view);
    if (scene.story) view->removeAllAnimations();
  }
}

// At the widest field the whole sky's disc ends within the view, black round it, and every
// name keeps inside it (or, while the ground is drawn, above the horizon): a fainter star's
// name by the rim was cut by it ("ustralis" for Kaus Australis, "adalmelik" for Sadalmelik,
// Scorpius from Paris twelve wheel notches out), and the names of constellations beyond
// the rim were written faintly in the black. From Paris and Cape Town, looking at a place,
// and from home with the ground drawn round the zenith.
TEST_P(MapNamesOnEachScreenTest, NoNameReachesPastTheSkysRimAtTheWidestField) {
  showConstellationNames();
  const LocationFix paris{48.85, 2.35, "Europe/Paris"}, capeTown{-33.92, 18.42, "Africa/Johannesburg"};
  struct Scene {
    const char* date;  // ISO 8601, as --date takes it
    LocationFix place;
    double ra, de;  // degrees, J2000: the place looked at; none: the zenith from home, the ground drawn
  };
  const Scene scenes[] = {
      {"2026-07-15T21:30:00Z", paris, 262, -20},      {"2026-07-15T21:30:00Z", paris, NAN, NAN},
      {"2026-12-13T23:00:00Z", paris, 100, 20},       {"2026-12-13T23:00:00Z", paris, NAN, NAN},
      {"2026-04-15T21:00:00Z", capeTown, 187.5, -60}, {"2026-04-15T21:00:00Z", capeTown, NAN, NAN},
  };
  const float widest = onPhone() ? 90 : 180;
  for (const Scene& scene : scenes) {
    const bool home = std::isnan(scene.ra);
    std::ostringstream said;
    said << commandLine(onPhone(), scene.date, scene.place);
    if (home)
      said << ", from home, the ground drawn, the zenith at the widest field";
    else
      said << " --look-at " << scene.ra << "," << scene.de << ", the widest field";
    SCOPED_TRACE(said.str());
    GeolocationManager::sharedManager().takeLocationFix(scene.place);
    setMapDate(dateOf(scene.date));
    drawTheGround(home);
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    if (home) {
      look(90, 0, widest);
    } else {
      turnTo(scene.ra, scene.de, widest);
    }
    advance(1);
    frame();
    frame();
    ASSERT_FALSE(namesOfTheSky().empty());
    for (const std::string& breach : namesPastTheSkysRim()) ADD_FAILURE() << breach;
  }
}

// A cardinal letter the view's edge would cut is left out rather than drawn in part (half a
// "W" by the phone's edge): W and N turned to stand across the left, the right and the
// bottom edge of the view, their centres past it, on it and a few points inside it, then
// whole just inside it.
TEST_P(MapNamesOnEachScreenTest, ACardinalLetterIsDrawnWholeOrLeftOut) {
  SettingsManager& settings = SettingsManager::sharedManager();
  drawTheGround(false);
  settings.setBool("Cardinals", true);
  appearance().setImmediateValue(appearance().themeValueForIndex(53), 53);
  GeolocationManager::sharedManager().takeLocationFix({48.85, 2.35, "Europe/Paris"});
  setMapDate(dateOf("2026-07-15T21:30:00Z"));
  auto* cardinals = layer<CardinalsRenderer>(kCardinalsRenderer);
  ASSERT_NE(cardinals, nullptr);
  const double field = onPhone() ? 70 : 90;
  const float hw = projectionWidth() / 2, hh = projectionHeight() / 2, half = CardinalsRenderer::kIconHalfSize;
  // The flat point of letter i, the view turned to (alt, az), degrees.
  const auto letterAt = [&](int i, double alt, double az) {
    const CardinalsRenderer::Cardinal& c = CardinalsRenderer::kCardinals[std::size_t(i)];
    projection().setFov(float(field * kDeg));
    projection().setEyeView({float(alt * kDeg), float(az * kDeg)});
    return projection().flatVectorFromLocalVec({{c.x, c.y, c.z}});
  };
  enum Edge { kLeft, kRight, kBottom };
  struct Case {
    int letter;  // of CardinalsRenderer::kCardinals
    Edge edge;
    float inset;  // points from the edge in to the letter's centre (below 0: past it)
  };
  const Case cases[] = {{6, kLeft, -half / 2}, {6, kLeft, 0},          {6, kLeft, half - 3},   {6, kLeft, half + 3},
                        {6, kRight, 0},        {6, kRight, half - 3},  {6, kRight, half + 3},  {0, kBottom, -half / 2},
                        {0, kBottom, 0},       {0, kBottom, half - 3}, {0, kBottom, half + 3}, {0, kRight, half - 3}};
  const char* const edges[] = {"left", "right", "bottom"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(CardinalsRenderer::kCardinals[std::size_t(c.letter)].imageName) + ", its centre " +
                 std::to_string(c.inset) + " points inside the " + edges[c.edge] + " edge");
    // The azimuth that brings the letter nearest the view's centre, looking at the horizon.
    double az0 = 0, nearest = INFINITY;
    for (int k = 0; k < 8; ++k)
      if (const vecteur3d<float> p = letterAt(c.letter, 0, 45 * k); p.v[2] > 0 && std::hypot(p.v[0], p.v[1]) < nearest)
        nearest = std::hypot(p.v[0], p.v[1]), az0 = 45 * k;
    // Then, by halving, the view turned along the horizon (or up from it) until the letter
    // stands at its place.
    const float target = c.edge == kLeft ? -hw + c.inset : c.edge == kRight ? hw - c.inset : -hh + c.inset;
    const auto coordinate = [&](double t) {
      const vecteur3d<float> p = c.edge == kBottom ? letterAt(c.letter, t, az0) : letterAt(c.letter, 0, az0 + t);
      return c.edge == kBottom ? p.v[1] : p.v[0];
    };
    double lo = 0, hi = (coordinate(field) < coordinate(0)) == (target < coordinate(0)) ? field : -field;
    for (int step = 0; step < 40; ++step) {
      const double mid = (lo + hi) / 2;
      ((coordinate(mid) < target) == (coordinate(lo) < target) ? lo : hi) = mid;
    }
    coordinate(lo);
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    advance(1);
    frame();
    const vecteur3d<float> at =
        projection().flatVectorFromLocalVec({{CardinalsRenderer::kCardinals[std::size_t(c.letter)].x,
                                              CardinalsRenderer::kCardinals[std::size_t(c.letter)].y,
                                              CardinalsRenderer::kCardinals[std::size_t(c.letter)].z}});
    ASSERT_NEAR(c.edge == kBottom ? at.v[1] : at.v[0], target, 0.25) << "the view turned to the place";
    EXPECT_EQ(cardinals->letterShown(c.letter), c.inset > half)
        << (c.inset > half ? "left out though whole in the view" : "drawn in part, cut by the view's edge");
    for (const std::string& breach : cardinalLettersCutByTheEdge()) ADD_FAILURE() << breach;
  }
}

// A star beside the icon bar, its places whole in the view all under the bar's icons, kept
// its name to its left, cut by the view's edge: "aid" for Alkaid by the planets' icon. Its
// name is written whole in the view, off the bar, or left out: Alkaid turned to stand
// between the view's edge and the bar, and under the bar, level with each icon and between
// them.
TEST_P(MapNamesOnEachScreenTest, AStarsNameByTheIconBarIsWholeInTheViewOrLeftOut) {
  showConstellationNames();
  const ProgramOverTheMap over(*view);
  setMapDate(kSkyviewTestDate);
  const float hw = projectionWidth() / 2;
  // The bar's icons on display: the room they stand in.
  Box bar{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& [what, b] : over.drawn())
    if (what.rfind("the icon of tag ", 0) == 0)
      bar = {std::min(bar.x0, b.x0), std::min(bar.y0, b.y0), std::max(bar.x1, b.x1), std::max(bar.y1, b.y1)};
  ASSERT_LT(bar.x0, bar.x1) << "no icon of the bar on display";
  ASSERT_LT(bar.x0, -hw / 2) << "the bar stands by the view's left edge";
  const double ra = 206.885, de = 49.313;  // Alkaid, J2000
  const float xs[] = {-hw + 2, (-hw + bar.x0) / 2, bar.x0 + 4, (bar.x0 + bar.x1) / 2};
  const float ys[] = {bar.y0 + 4, (bar.y0 + bar.y1) / 2, bar.y1 - 4, bar.y0 - 12};
  for (const float x : xs)
    for (const float y : ys) {
      const std::string scene = "Alkaid turned to (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) +
                                ") at 40 degrees, the bar's icons from (" + std::to_string(int(bar.x0)) + ", " +
                                std::to_string(int(bar.y1)) + ") to (" + std::to_string(int(bar.x1)) + ", " +
                                std::to_string(int(bar.y0)) + ")";
      SCOPED_TRACE(scene);
      turnTo(ra, de, 40);
      bringTo(unitOfDate(ra, de), x, y);
      advance(1);
      frame();
      const vecteur3d<float> at = flatOf(ra, de);
      // The view turns as it moves: near enough.
      ASSERT_LT(std::hypot(at.v[0] - x, at.v[1] - y), 6) << "the star stands at " << at.v[0] << ", " << at.v[1];
      for (const std::string& breach : namesCutByTheViewsEdge()) ADD_FAILURE() << breach;
      for (const std::string& breach : namesUnder(over)) ADD_FAILURE() << breach;
    }
}

// A meteor shower's radiant or a large region's place in the view has its name whole in
// it, or none: on the phone at its widest field, Scorpius from Paris, the Southern
// δ-Aquariids' radiant by the left edge had its name run out past it ("hern δ-Aquariids"),
// every place whole in the view taken; and the Small and the Large Magellanic Clouds' names
// ran past the bottom edge from the sweep's scene of the clouds. So does one whose place is
// just past the view's edge: "LMC", centred on its place a few points past the left edge,
// was cut by it ("MC"); from the sweep's scenes, at the bottom edge. Each screen, every scene.
TEST_P(MapNamesOnEachScreenTest, ARadiantsOrARegionsNameByTheViewsEdgeIsWholeInTheViewOrLeftOut) {
  showConstellationNames();
  drawTheGround(false);
  struct Scene {
    const char* what;
    const char* date;   // ISO 8601, as --date takes it
    double ra, de;      // degrees, J2000: the place looked at
    double fov;         // degrees; 0: the widest
    bool paris;         // from Paris, else from the sweep's place
    const char* named;  // a kind of name the scene must show (a shower's), if any
    // Where the place looked at is turned to stand instead of the middle, in half the view's
    // width and height from its centre.
    std::optional<std::array<float, 2>> at = std::nullopt;
  };
  constexpr double kLMC[] = {77.5, -69.6167};
  const Scene scenes[] = {
      {"the sweep's scene of the Small Magellanic Cloud by the bottom edge", "2026-08-27T15:00:00Z", 333, -60.591,
       25.797, false, nullptr},
      {"Scorpius from Paris, the widest field", "2026-07-15T21:30:00Z", 262, -20, 0, true, "shower "},
      {"the LMC's place just past the left edge", "2026-11-20T22:00:00Z", kLMC[0], kLMC[1], 30, false, nullptr,
       std::array<float, 2>{-1.02f, 0.1f}},
      {"the LMC's place on the left edge", "2026-11-20T22:00:00Z", kLMC[0], kLMC[1], 30, false, nullptr,
       std::array<float, 2>{-1.0f, -0.3f}},
      {"the LMC's place just past the bottom edge", "2026-11-20T22:00:00Z", kLMC[0], kLMC[1], 20, false, nullptr,
       std::array<float, 2>{0.2f, -1.03f}},
  };
  const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.what);
    if (scene.paris) GeolocationManager::sharedManager().takeLocationFix({48.85, 2.35, "Europe/Paris"});
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    setMapDate(dateOf(scene.date));
    turnTo(scene.ra, scene.de, (scene.fov > 0 ? scene.fov : onPhone() ? 90 : 180));
    if (scene.at) {
      // The view turned from the place to where it is to stand, a few times over (the view
      // turns as it moves).
      const float x = (*scene.at)[0] * hw, y = (*scene.at)[1] * hh;
      vecteur3d<float> at = flatOf(scene.ra, scene.de);
      for (int turn = 0; turn < 12; ++turn) {
        bool valid = false;
        const RaDec centre = projection().raDecFromPixel({hw + at.v[0] - x, hh - at.v[1] + y}, &valid);
        ASSERT_TRUE(valid);
        projection().setEyeViewEq({float(centre.ra), float(centre.de)});
        view->dispatchEyeViewChange();
        at = flatOf(scene.ra, scene.de);
      }
      ASSERT_LT(std::hypot(at.v[0] - x, at.v[1] - y), 3) << "the place stands at " << at.v[0] << ", " << at.v[1];
    }
    advance(1);
    frame();
    frame();
    bool named = !scene.named;
    for (const Written& w : namesOfTheSky()) named = named || w.what.rfind(scene.named, 0) == 0;
    EXPECT_TRUE(named) << "no name of the kind \"" << scene.named << "\" written";
    for (const std::string& breach : namesCutByTheViewsEdge()) ADD_FAILURE() << breach;
  }
}

// Names by the view's edge as the program shows them from the command line, the ground
// drawn and the icon bar over the map: each is whole in the view or left out, and none
// stands under what covers the map, whatever its layer. Rigel's disc stood under the icon
// bar's icons and its name kept the place the edge cut ("gel"); so did Hadar's ("ar") and
// Spica's ("ca") by the phone's bar; the Geminids' radiant past the top edge of the
// first view of their peak night had its name halved by it, and the Coma Berenicids' at
// the right ("Comae Bere"); the Leonis Minorids' at the phone's left edge, held upright,
// forty notches out ("s Minorids"). Rigel turned to stand 8 points inside the right edge,
// where nothing covers it and its places whole in the view were taken, kept an "R".
TEST_P(MapNamesOnEveryScreenTest, ANameByTheViewsEdgeIsWholeInTheViewOrLeftOut) {
  drawAsTheSweepDoes();
  const ProgramOverTheMap over(*view);
  const GroundKept kept{*this};
  enum class On { Tablet, Phone, PhoneUpright, BothLevel };
  struct Scene {
    const char* what;
    On on;
    const char* date;                             // ISO 8601, as --date takes it
    std::optional<LocationFix> place;             // none: the program's own
    std::optional<std::array<double, 2>> lookAt;  // --look-at (degrees, J2000); none: the first view
    int notchesOut = 0;                           // of the wheel over the map's middle, then
    // Else a J2000 point (degrees) turned to stand at a flat point (x, y) at the first field,
    // the ground not drawn.
    std::optional<std::array<double, 4>> turned = std::nullopt;
  };
  const LocationFix sydney{-33.87, 151.21, "Australia/Sydney"}, capeTown{-33.92, 18.42, "Africa/Johannesburg"},
      paris{48.85, 2.35, "Europe/Paris"}, tromso{69.65, 18.96, "Europe/Oslo"};
  constexpr double kRigel[] = {78.634, -8.202};
  const Scene scenes[] = {
      {"\"gel\"", On::Tablet, "2026-02-09T14:34:05Z", sydney, std::array<double, 2>{136.70, 0.85}},
      {"\"ar\"", On::Phone, "2026-02-21T19:28:02Z", capeTown, std::array<double, 2>{83.61, -48.74}},
      {"\"ca\"", On::Phone, "2026-06-12T06:00:00Z", sydney, std::array<double, 2>{153.99, -56.695}},
      {"\"Geminids\", \"Comae Bere\"", On::BothLevel, "2026-12-13T23:00:00Z", paris, std::nullopt},
      {"\"s Minorids\"", On::PhoneUpright, "2026-12-26T23:11:00Z", tromso, std::array<double, 2>{49.13, 15.11}, 40},
      {"\"R\"", On::Tablet, "2026-02-09T14:34:05Z", std::nullopt, std::nullopt, 0,
       std::array<double, 4>{kRigel[0], kRigel[1], 504, -230.4}},
      // Antares by the phone's left edge among Scorpius's stars, three notches out to the
      // widest field: with no place the edge cuts to fall back on, its name crossed the
      // fainter stars' dots but grazed the rim of a star of magnitude 2.3, reading as its.
      {"Antares", On::Phone, "2026-07-16T02:00:00Z", std::nullopt, std::nullopt, 3,
       std::array<double, 4>{213.14, 50.906, 0, 0}},
  };
  GeolocationManager& places = GeolocationManager::sharedManager();
  const Value home = places.presentLocation();
  for (const Scene& scene : scenes) {
    if ((scene.on == On::Tablet && (onPhone() || portrait())) ||
        (scene.on == On::Phone && (!onPhone() || portrait())) ||
        (scene.on == On::PhoneUpright && (!onPhone() || !portrait())) || (scene.on == On::BothLevel && portrait()))
      continue;
    std::ostringstream said;
    said << scene.what << ": "
         << (scene.place ? commandLine(onPhone(), scene.date, *scene.place)
                         : "velmora --device " + std::string(onPhone() ? "iphone" : "ipad") + " --date " + scene.date);
    if (scene.lookAt) said << " --look-at " << (*scene.lookAt)[0] << "," << (*scene.lookAt)[1];
    said << (portrait() ? " --orientation portrait" : "");
    if (scene.notchesOut) said << ", " << scene.notchesOut << " notches out";
    if (scene.turned)
      said << ", (" << (*scene.turned)[0] << ", " << (*scene.turned)[1] << ") turned to stand at ("
           << (*scene.turned)[2] << ", " << (*scene.turned)[3] << ")";
    SCOPED_TRACE(said.str());
    if (scene.place)
      places.takeLocationFix(*scene.place);
    else
      places.restorePresentLocation(home);
    setMapDate(dateOf(scene.date));
    drawTheGround(!scene.turned);
    std::optional<Symbol> ring = showTheEdgesScene(scene.lookAt, scene.notchesOut, scene.turned);
    frame();
    graphics::Image& image = frame();
    for (const std::string& breach : namesCutByTheViewsEdge()) ADD_FAILURE() << breach;
    for (const std::string& breach : namesUnder(over)) ADD_FAILURE() << breach;
    for (const std::string& breach : check(image, ring).said) ADD_FAILURE() << breach;
  }
}

// A body just past the view's edge kept a tag reaching into the view, cut by the edge, its
// tip at a star by it ("enus" by the phone's left edge, Venus 25 points past it, from home
// at the widest field). Its tag is left out until the body comes into the view.
TEST_P(MapNamesOnEachScreenTest, ABodyPastTheViewsEdgeHasNoTagInTheView) {
  const LocationFix paris{48.85, 2.35, "Europe/Paris"};
  struct Scene {
    const char* date;  // ISO 8601, as --date takes it
    float field;       // degrees
  };
  const Scene scenes[] = {{"2026-07-15T21:30:00Z", onPhone() ? 90.0f : 180.0f}, {"2026-07-15T21:30:00Z", 60}};
  GeolocationManager::sharedManager().takeLocationFix(paris);
  for (const Scene& scene : scenes) {
    std::ostringstream said;
    said << commandLine(onPhone(), scene.date, paris) << ", from home, the ground drawn, the zenith at " << scene.field
         << " degrees";
    SCOPED_TRACE(said.str());
    setMapDate(dateOf(scene.date));
    drawTheGround(true);
    layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
    look(90, 0, scene.field);
    advance(1);
    frame();
    frame();
    for (const std::string& breach : planetTagBreaches(std::nullopt, nullptr, false)) ADD_FAILURE() << breach;
  }
}

// A planet under the icon bar or the compass kept a tag beside the cover, pointing out of
// it at what the user does not see, and read as the name of whatever star stood by it
// (scenes the seeded sweep drew, an icon's glow over the body).
// A body under what covers the map has no tag; every other body seen keeps its own.
TEST_P(MapNamesOnEachScreenTest, ABodyUnderWhatCoversTheMapHasNoTag) {
  drawAsTheSweepDoes();
  const ProgramOverTheMap over(*view);
  struct Scene {
    bool phone;
    const char* date;  // ISO 8601, as --date takes it
    double ra, de;     // degrees, J2000: the place looked at
    double fov;        // degrees
    int covered;       // the body under a cover
  };
  const Scene scenes[] = {
      {false, "2026-05-30T16:00:00Z", 17.035, 26.534, 35.994, 5},  // Mars under an icon's glow
      {true, "2026-05-28T02:00:00Z", 67.081, -37.981, 90, 4},      // Venus under an icon at the widest field
  };
  for (const Scene& scene : scenes) {
    if (scene.phone != onPhone()) continue;
    SCOPED_TRACE(showTurnedTo(scene.date, scene.ra, scene.de, scene.fov));
    bool under = false;
    for (const BodyLabel& l : layer<SolarSystemTextRenderer>(kSolarSystemTextRenderer)->labels().labels()) {
      const float x = l.flatPoint.v[0], y = l.flatPoint.v[1], r = BodyLabelSet::discOf(l);
      if (l.bodyIndex == scene.covered) {
        under = under || over.hides(x, y, r, -1);
      }
    }
    EXPECT_TRUE(under) << "body " << scene.covered << " no longer stands under a cover in this scene";
    for (const std::string& breach : coveredBodiesTagged(over)) ADD_FAILURE() << breach;
    for (const std::string& breach : planetTagBreaches(std::nullopt, &over)) ADD_FAILURE() << breach;
  }
}

// A planet or a bright star beside an icon of the bar, among the bar's icons but clear of
// the round glow an icon draws, or beside the compass's ring in its corner, is seen: it
// went untagged or unnamed, the whole room taken for what covers the map (Saturn and
// Neptune beside the tablet's bar, Jupiter on the phone zoomed in). It is tagged or named
// off what is drawn there, whole in the view; one under an icon's glow, all its disc, is
// not. Each turned to a place by the bar's icons as they stand on the screen, and
// scenes the seeded sweep drew with a body beside an icon or the compass.
TEST_P(MapNamesOnEachScreenTest, ABodyOrABrightStarBesideAnIconIsNamedOffTheRoom) {
  drawAsTheSweepDoes();
  // A user who has turned the bar once: it no longer turns by itself to show how.
  SettingsManager::sharedManager().setBool(kMenuIconsHaveBeenSwappedOnce, true);
  const ProgramOverTheMap over(*view);
  constexpr int kMoon = 2, kJupiter = 6, kSaturn = 7, kStar = -1;
  const double vega[] = {279.2347, 38.7837};  // J2000, degrees; magnitude 0.0
  enum Place { BetweenTheIcons, InTheRoomsCorner, UnderAGlow };
  struct Turned {
    const char* what;
    int body;  // kStar: Vega
    Place place;
    double fov;  // degrees
  };
  const Turned turned[] = {
      {"Saturn between the first two icons", kSaturn, BetweenTheIcons, 40},
      {"Jupiter in the room's corner by the first icon", kJupiter, InTheRoomsCorner, 20},
      {"Jupiter between the first two icons", kJupiter, BetweenTheIcons, 8},
      {"Vega between the first two icons", kStar, BetweenTheIcons, 40},
      {"Vega in the room's corner by the first icon", kStar, InTheRoomsCorner, 60},
      {"Saturn under the first icon's glow", kSaturn, UnderAGlow, 40},
      {"Vega under the first icon's glow", kStar, UnderAGlow, 40},
  };
  setMapDate(dateOf("2026-02-15T21:00:00Z"));
  // The bar's first two icons on display as the last frame shows them, from the top, and
  // the room they stand in.
  struct Bar {
    std::vector<ProgramOverTheMap::DrawnDisc> icons;
    Box room{};
  };
  const auto barNow = [&] {
    Bar bar;
    for (const auto& d : over.drawnDiscs())
      if (d.what.rfind("the icon of tag ", 0) == 0) bar.icons.push_back(d);
    std::sort(bar.icons.begin(), bar.icons.end(), [](const auto& a, const auto& b) { return a.y > b.y; });
    // The room of the first two: the squares of their views.
    bool first = true;
    for (const Box& b : view->coverBoxes())
      for (std::size_t i = 0; i < std::min<std::size_t>(bar.icons.size(), 2); ++i)
        if (bar.icons[i].x > b.x0 && bar.icons[i].x < b.x1 && bar.icons[i].y > b.y0 && bar.icons[i].y < b.y1) {
          bar.room = first ? b
                           : Box{std::min(bar.room.x0, b.x0), std::min(bar.room.y0, b.y0), std::max(bar.room.x1, b.x1),
                                 std::max(bar.room.y1, b.y1)};
          first = false;
        }
    return bar;
  };
  for (const Turned& t : turned) {
    frame();
    const Bar bar = barNow();
    ASSERT_GE(bar.icons.size(), 2u) << "the icon bar's icons on display";
    ASSERT_LT(bar.room.x0, bar.room.x1) << "the room of the bar's icons";
    const auto& icons = bar.icons;
    const Box* room = &bar.room;
    const float x = t.place == BetweenTheIcons    ? icons[0].x
                    : t.place == InTheRoomsCorner ? room->x1 - 2
                                                  : icons[0].x,
                y = t.place == BetweenTheIcons    ? (icons[0].y + icons[1].y) / 2
                    : t.place == InTheRoomsCorner ? room->y1 - 2
                                                  : icons[0].y;
    SCOPED_TRACE(std::string(t.what) + " at (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + "), " +
                 std::to_string(int(t.fov)) + " degrees");
    const vecteur3d<float> unit = t.body == kStar ? unitOfDate(vega[0], vega[1]) : unitOfBody(t.body);
    projection().setFov(float(t.fov * kDeg));
    view->dispatchFovChange();
    bringTo(unit, x, y);
    advance(1);
    graphics::Image& image = frame();
    const vecteur3d<float> at = flatOf(unit);
    ASSERT_LT(std::hypot(at.v[0] - x, at.v[1] - y), 6) << "it stands at " << at.v[0] << ", " << at.v[1];
    const Bar after = barNow();
    ASSERT_EQ(after.icons.size(), icons.size()) << "the bar turned to other icons";
    ASSERT_EQ(after.icons[0].y, icons[0].y) << "the bar turned to other icons";
    // What the test measures from the pictures drawn agrees that it shows or does not.
    const float disc = t.body == kStar ? 3 : 6;  // points: a bright star's disc, a planet's at most
    EXPECT_EQ(bool(over.hides(at.v[0], at.v[1], t.place == UnderAGlow ? 0 : disc, 0)), t.place == UnderAGlow);
    const Breaches found = check(image, std::nullopt);
    EXPECT_EQ(found.unnamed, 0) << found.firstUnnamed;
    for (const std::string& breach : planetTagBreaches(std::nullopt, &over)) ADD_FAILURE() << breach;
    for (const std::string& breach : coveredBodiesTagged(over)) ADD_FAILURE() << breach;
    for (const std::string& breach : namesUnder(over)) ADD_FAILURE() << breach;
    for (const std::string& breach : namesCutByTheViewsEdge()) ADD_FAILURE() << breach;
    for (const std::string& breach : tagsCutByTheViewsEdge()) ADD_FAILURE() << breach;
    if (t.body == kStar) {
      bool named = false;
      for (const Written& w : namesOfTheSky())
        named = named || (w.what == "star names" && std::hypot(w.objectX - at.v[0], w.objectY - at.v[1]) < 1);
      EXPECT_EQ(named, t.place != UnderAGlow) << "Vega named";
    } else {
      const std::vector<DrawnTag> tags = drawnTags();
      const bool tagged = std::any_of(tags.begin(), tags.end(), [&](const DrawnTag& d) { return d.body == t.body; });
      EXPECT_EQ(tagged, t.place != UnderAGlow) << "the body tagged";
    }
  }
  // Scenes the seeded sweep drew: a body beside an icon's glow or the compass's ring.
  struct Drawn {
    bool phone;
    const char* date;  // ISO 8601, as --date takes it
    double ra, de;     // degrees, J2000: the place looked at
    double fov;        // degrees
    std::vector<int> seen;
  };
  const Drawn drawn[] = {
      {false, "2026-03-02T16:00:00Z", 336.97, 30.993, 64.056, {4}},         // Venus beside an icon
      {false, "2026-08-31T23:00:00Z", 84.9515, 28.8077, 79.7058, {kMoon}},  // the Moon beside the compass
      {true, "2026-10-24T01:00:00Z", 83.9, 3.8935, 74.745, {kSaturn}},      // Saturn beside the compass
      // Saturn beside the icons; Neptune, deeper in the room, its tag off the room too far
      // from it to read as its, left out.
      {true, "2026-01-31T08:00:00Z", 308.331, -32.2064, 66.1688, {kSaturn}},
  };
  for (const Drawn& scene : drawn) {
    if (scene.phone != onPhone()) continue;
    SCOPED_TRACE(showTurnedTo(scene.date, scene.ra, scene.de, scene.fov));
    for (const std::string& breach : planetTagBreaches(std::nullopt, &over)) ADD_FAILURE() << breach;
    for (const std::string& breach : coveredBodiesTagged(over)) ADD_FAILURE() << breach;
    const std::vector<DrawnTag> tags = drawnTags();
    for (const int body : scene.seen) {
      const auto tag = std::find_if(tags.begin(), tags.end(), [&](const DrawnTag& d) { return d.body == body; });
      ASSERT_NE(tag, tags.end()) << "body " << body << " tagged";
      // Beside what covers the map: within a glow's or the ring's width of it.
      bool beside = false;
      for (const ProgramOverTheMap::DrawnDisc& d : over.drawnDiscs())
        beside = beside || std::hypot(tag->bodyX - d.x, tag->bodyY - d.y) < 3 * d.r;
      EXPECT_TRUE(beside) << "body " << body << " no longer stands beside what covers the map";
    }
  }
}

// A first-use help's dark backings, behind its text and its pictogram, stand over the map
// while the help shows: a name was written under them (NGC 2142 on the tablet, Deneb on
// the phone). While the first help of a first run shows, Vega turned under a backing is
// not named and, turned beside one, is named off it, no name under the backings; once the
// help is acknowledged, Vega where the backing stood is named again.
TEST_P(MapNamesOnEachScreenTest, NoNameStandsUnderAFirstUseHelpsBacking) {
  drawAsTheSweepDoes();
  const ProgramOverTheMap over(*view, true);
  const double vega[] = {279.2347, 38.7837};  // J2000, degrees; magnitude 0.0
  setMapDate(dateOf("2026-02-15T21:00:00Z"));
  projection().setFov(float(40 * kDeg));
  view->dispatchFovChange();
  frame();
  const std::vector<std::pair<std::string, Box>> backings = over.helpBackings();
  ASSERT_FALSE(backings.empty()) << "a first-use help shows over the map";
  const float hw = projectionWidth() / 2, hh = projectionHeight() / 2;
  // Where Vega is turned, from a backing's middle and edges (points), and whether it is
  // then under the backing; beside them, from the edges of the box round all of them.
  struct Place {
    const char* what;
    float fromX, fromY;  // 0 the box's middle, -1 / 1 its left / right or bottom / top edge
    float outX, outY;    // points out from there
    bool under;
  };
  const Place under[] = {{"at its middle", 0, 0, 0, 0, true}, {"inside its top left corner", -1, 1, 12, -12, true}};
  const Place beside[] = {{"just left of them", -1, 0, -8, 0, false},
                          {"just right of them", 1, 0, 8, 0, false},
                          {"just below them", 0, -1, 0, -8, false},
                          {"just above them", 0, 1, 0, 8, false}};
  Box all = backings.front().second;
  for (const auto& [what, b] : backings)
    all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
  std::vector<std::pair<std::string, std::pair<Box, Place>>> turns;
  for (const auto& [what, backing] : backings)
    for (const Place& place : under) turns.push_back({what, {backing, place}});
  for (const Place& place : beside) turns.push_back({"the help's backings", {all, place}});
  const auto at = [&](const Box& b, const Place& p) {
    return std::pair{(b.x0 + b.x1) / 2 + p.fromX * (b.x1 - b.x0) / 2 + p.outX,
                     (b.y0 + b.y1) / 2 + p.fromY * (b.y1 - b.y0) / 2 + p.outY};
  };
  const auto vegaNamed = [&] {
    const vecteur3d<float> star = flatOf(vega[0], vega[1]);
    for (const Written& w : namesOfTheSky())
      if (w.what == "star names" && std::hypot(w.objectX - star.v[0], w.objectY - star.v[1]) < 1) return true;
    return false;
  };
  int besideTurned = 0;
  for (const auto& [what, turn] : turns) {
    const auto& [box, place] = turn;
    const auto [x, y] = at(box, place);
    // A backing by the view's edge leaves no room beside it there.
    if (std::abs(x) > hw - 4 || std::abs(y) > hh - 4) continue;
    besideTurned += !place.under;
    SCOPED_TRACE("Vega " + std::string(place.what) + ", " + what + " from (" + std::to_string(int(box.x0)) + ", " +
                 std::to_string(int(box.y1)) + ") to (" + std::to_string(int(box.x1)) + ", " +
                 std::to_string(int(box.y0)) + ")");
    bringTo(unitOfDate(vega[0], vega[1]), x, y);
    graphics::Image& image = frame();
    const std::vector<std::pair<std::string, Box>> now = over.helpBackings();
    ASSERT_TRUE(std::equal(now.begin(), now.end(), backings.begin(), backings.end(), [](const auto& a, const auto& b) {
      return a.second.x0 == b.second.x0 && a.second.y0 == b.second.y0 && a.second.x1 == b.second.x1 &&
             a.second.y1 == b.second.y1;
    })) << "the help moved";
    const Breaches found = check(image, std::nullopt);
    EXPECT_EQ(found.unnamed, 0) << found.firstUnnamed;
    for (const std::string& breach : namesUnder(over)) ADD_FAILURE() << breach;
    for (const std::string& breach : namesCutByTheViewsEdge()) ADD_FAILURE() << breach;
    EXPECT_EQ(vegaNamed(), !place.under) << "Vega named";
  }
  EXPECT_GT(besideTurned, 0) << "no place beside the backings in the view";
  // The help acknowledged, as a touch on it: the map is seen where it stood.
  HelpDisplayManager& help = over.menus().menuContainer().helpDisplayManager();
  for (int shown = 0; help.isDisplayingHelp() && shown < 8; ++shown) help.acknowledgeShownHelp();
  ASSERT_FALSE(help.isDisplayingHelp());
  const auto [x, y] = at(backings.front().second, under[0]);
  bringTo(unitOfDate(vega[0], vega[1]), x, y);
  frame();
  EXPECT_TRUE(vegaNamed()) << "Vega named where the help's backing stood";
}

// Scenes drawn as the seeded sweep draws them, a story's text written a little above and
// left of the place looked at, where the text stood on a galaxy's symbol: the ellipse
// reaches a little further from its centre than the other kinds' shapes, further than the
// mark kept names off it. The text stands off every symbol, name and mark, with or without
// a search's ring and a selection by it.
TEST_P(MapNamesOnEachScreenTest, AStorysTextStandsOffTheDeepSkySymbols) {
  paint(51, 238 + 87, 146 + 87, 54 + 87, 0, 1, 0);
  paint(48, 238 + 82, 146 + 82, 54 + 82, 0, 0, 1);
  paint(31, 238 + 57, 146 + 57, 54 + 57, 1, 0, 1);  // the selection's corners
  showConstellationNames();
  SkyviewAnimation::setFactory([](const std::string& folder) { return std::make_unique<Animator>(folder); });
  struct Scene {
    bool phone;
    const char* date;  // ISO 8601, as --date takes it
    double ra, de;     // degrees, J2000: the place looked at
    double fov;        // degrees
  };
  const Scene scenes[] = {
      // The text's lower edge 13.2 points from the centre of a galaxy's symbol below it.
      {true, "2026-02-28T22:00:00Z", 194.06, -41.418, 3.9},
      // Across the top of a galaxy's symbol right of it.
      {false, "2026-08-06T01:00:00Z", 310.3, 58.318, 15.7},
  };
  for (const Scene& scene : scenes)
    for (const bool ring : {false, true})
      for (const bool selected : {false, true}) {
        if (scene.phone != onPhone()) continue;
        const double fov = scene.fov;
        std::ostringstream said;
        said << "velmora --device " << (scene.phone ? "iphone" : "ipad") << " --date " << scene.date << " --look-at "
             << scene.ra << "," << scene.de << ", field " << fov << (ring ? ", search ring" : "")
             << (selected ? ", a selection" : "") << ", a story's text";
        SCOPED_TRACE(said.str());
        setMapDate(dateOf(scene.date));
        layer<FinderTargetRenderer>(kFinderTargetRenderer)->mapSearchRequestStop();
        if (ring) {
          search(scene.ra, scene.de, fov);
        } else {
          const RaDec place = CatalogPlace::shared().toDate(scene.ra * kDeg, scene.de * kDeg);
          projection().setFov(float(fov * kDeg));
          projection().setEyeViewEq({float(place.ra), float(place.de)});
          view->dispatchFovChange();
          view->dispatchEyeViewChange();
          advance(1);
        }
        if (selected)
          SkyviewLayerCalls::select(
              *view, CatalogPlace::shared().toDate((scene.ra + fov / 7) * kDeg, (scene.de - fov / 9) * kDeg));
        view->addAnimation(
            Value(Value::Array{storyText("Look here", scene.ra - fov / 10, scene.de + fov / 12, "Left")}), "sweep");
        advance(0.6);
        frame();
        graphics::Image& image = frame();
        std::optional<Symbol> searched;
        if (ring) searched = searchRing();
        bool written = false;
        for (const Written& w : firstNames()) written = written || w.what == "story text \"Look here\"";
        EXPECT_TRUE(written) << "the story's text written";
        for (const std::string& breach : check(image, searched).said) ADD_FAILURE() << breach;
        if (selected) SkyviewLayerCalls::deselect(*view);
        view->removeAllAnimations();
      }
}

}  // namespace velmora::testing
