#pragma once
// A sky view at a known place and time with the reference lines' settings chosen by
// the test, and helpers to place sky directions on its pixels and to look at them.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "catalogues/CatalogPlace.h"
#include "catalogues/SolarSystemCatalog.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "services/TimeManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/SkyviewAnimation.h"
#include "skymap/SkyviewLayers.h"
#include "skymap/SkyviewTestSupport.h"

namespace velmora::testing {

// Every boolean key of the reference lines, the cardinal points and the horizon.
inline constexpr const char* kReferenceLineKeys[] = {
    "AzimutalGrid",   "EquatorialGrid", "GalacticGrid", "AzimutalEquator", "EquatorialEquator", "GalacticEquator",
    "MeridianCircle", "Ecliptic",       "ZenithCircle", "Cardinals",       "VisibleOnly"};

// A story animation that paints the whole sky one grey before any sky layer (at the
// start of the alt-azimuthal group), so that what hides the sky shows against it.
class SkyBackdropAnimator : public SkyviewAnimation {
 public:
  explicit SkyBackdropAnimator(float grey) : grey_(grey) {}
  void createObjectsFromDescriptors(const Value& d) override { descriptor_ = d; }
  const Value& animationDescriptor() const override { return descriptor_; }
  void advanceStep() override {}
  void drawAltAzimutalBack() override {
    const GLfloat screen[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(grey_, grey_, grey_, 1);
    glVertexPointer(3, GL_FLOAT, 0, screen);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    restoreOpenGLFlags();
  }

 private:
  float grey_;
  Value descriptor_;
};

// The alpha slot of each line's settings key.
inline constexpr std::pair<const char*, int> kLineSlots[] = {
    {"AzimutalGrid", 44},      {"EquatorialGrid", 7},   {"GalacticGrid", 40},  {"AzimutalEquator", 9},
    {"EquatorialEquator", 36}, {"GalacticEquator", 37}, {"MeridianCircle", 5}, {"Ecliptic", 0},
    {"ZenithCircle", 41},      {"Cardinals", 53}};

class GridViewFixture : public SkyviewFixture {
 protected:
  void TearDown() override {
    SkyviewFixture::TearDown();
    SkyviewAnimation::setFactory({});
  }

  // Paints the sky grey (0..1) behind every layer from now on.
  void lightTheSky(float grey) {
    SkyviewAnimation::setFactory([grey](const std::string&) { return std::make_unique<SkyBackdropAnimator>(grey); });
    Value::Dictionary step;
    step.set("name", "backdrop");
    view->addAnimation(Value(Value::Array{Value(std::move(step))}), "book");
  }

  // Turns every reference line off except `on`, and gives each line's live opacity
  // its theme value when on and 0 when off. The store exists first: on its first
  // start it writes the theme's own choice of items into the settings.
  void chooseLines(std::initializer_list<const char*> on) {
    MapAppearanceProxy& store = appearance();
    SettingsManager& settings = SettingsManager::sharedManager();
    for (const char* key : kReferenceLineKeys) settings.setBool(key, false);
    for (const char* key : on) settings.setBool(key, true);
    for (auto [key, slot] : kLineSlots)
      store.setImmediateValue(settings.boolForKey(key) ? store.themeValueForIndex(slot) : 0.0f, slot);
  }

  // The view with only the layers of the reference lines, the cardinal points and the
  // horizon, so that what the test sees is theirs alone.
  Skyview& makeReferenceView(double width, double height) {
    Skyview& sky = makeView(width, height);
    const int kept[] = {kPolarGridRenderer,      kEquatorsRenderer, kZenithCircleRenderer,
                        kMeridianCircleRenderer, kEclipticRenderer, kCentralCrossRenderer,
                        kCardinalsRenderer,      kHorizonRenderer,  kHorizonSilhouetteRenderer};
    for (int slot = 0; slot < kSkyviewSlotCount; ++slot)
      if (std::find(std::begin(kept), std::end(kept), slot) == std::end(kept)) sky.setRenderer(slot, nullptr);
    return sky;
  }

  // Keeps only the given layers of the view (slot numbers of SkyviewLayers.h), so that a
  // pixel test sees what they draw and nothing later layers light.
  void drawOnly(std::initializer_list<int> slots) {
    for (int slot = 0; slot < kSkyviewSlotCount; ++slot)
      if (std::find(slots.begin(), slots.end(), slot) == slots.end()) view->setRenderer(slot, nullptr);
  }

  // Centres the view (field in degrees) an eighth of the field north of a J2000
  // direction (radians), as a map search does, and gives the direction's pixel (the
  // place carried to the date, as the map draws it).
  std::pair<int, int> centreOnJ2000(double ra, double de, double fovDeg) {
    RaDec date = CatalogPlace::shared().toDate(ra, de);
    return centreOnDate(date.ra, date.de, fovDeg);
  }
  // The same for a direction of date (radians).
  std::pair<int, int> centreOnDate(double ra, double de, double fovDeg) {
    projection().setFov(float(fovDeg * kDeg));
    view->dispatchFovChange();
    Value::Dictionary info;
    info.set("rightAscension", ra);
    info.set("declination", de + fovDeg / 8 * kDeg);
    info.set("searchedObject", Value(Value::Dictionary{}));
    NotificationCenter::defaultCenter().post(kMapSearchRequested, nullptr, Value(std::move(info)));
    view->dispatchEyeViewChange();
    return pixelOfRaDec(float(ra / kDeg), float(de / kDeg));
  }

  // The map at a date (seconds since 2001), as a date set in the time menu puts it: the
  // clock, the time manager, the solar system and the sky's turn, then the view's layers.
  void setMapDate(Date date) {
    clock->setNow(date);
    TimeManager::sharedManager().setDate(date);
    SolarSystemCatalog::sharedCatalog().updateSolarSystem(false);
    projection().refreshAfterTimeChange();
    SolarSystemCatalog::sharedCatalog().refreshEphemeris();
    if (view) view->refreshAfterTimeChange();
  }

  // Every reference line's live opacity to 0 (the store outlives a view in a test).
  void darkenAllLines() {
    for (auto [key, slot] : kLineSlots) appearance().setImmediateValue(0, slot);
  }

  MapAppearanceProxy& appearance() { return MapAppearanceProxy::sharedProxy(); }

  // Gives an item a pure colour (0..1 components) at full opacity, live.
  void paint(int alphaSlot, int red, int green, int blue, float r, float g, float b) {
    appearance().setImmediateValue(1, alphaSlot);
    appearance().setImmediateValue(r, red);
    appearance().setImmediateValue(g, green);
    appearance().setImmediateValue(b, blue);
  }

  // Points the view (degrees) and draws a frame.
  graphics::Image& look(float altDeg, float azDeg, float fovDeg) {
    projection().setFov(fovDeg * float(kDeg));
    projection().setEyeView({altDeg * float(kDeg), azDeg * float(kDeg)});
    view->dispatchFovChange();
    view->dispatchEyeViewChange();
    return frame();
  }
  graphics::Image& frame() {
    view->drawView();
    return *view->presentedFrame();
  }

  // Pixel (top-left origin) of a flat point (points from the centre, y up), scale 1.
  std::pair<int, int> pixelOf(const vecteur3d<float>& flat) const {
    return {int(std::lround(projectionWidth() / 2 + flat.v[0])), int(std::lround(projectionHeight() / 2 - flat.v[1]))};
  }
  // Pixel of a local horizontal direction (degrees).
  std::pair<int, int> pixelOfAltAz(float altDeg, float azDeg) {
    double a = altDeg * kDeg, z = azDeg * kDeg;
    vecteur3d<float> v{{float(std::cos(a) * std::cos(z)), float(-std::cos(a) * std::sin(z)), float(std::sin(a))}};
    return pixelOf(projection().flatVectorFromLocalVec(v));
  }
  // Pixel of an equatorial direction of date (degrees).
  std::pair<int, int> pixelOfRaDec(float raDeg, float deDeg) {
    double a = raDeg * kDeg, d = deDeg * kDeg;
    vecteur3d<float> v{{float(std::cos(d) * std::cos(a)), float(std::cos(d) * std::sin(a)), float(std::sin(d))}};
    return pixelOf(projection().flatVectorFromEquatorialVec(v));
  }
  // Whether an equatorial direction (degrees) is in front of the observer and on screen.
  bool onScreen(float raDeg, float deDeg) {
    return projection().visibleOnScreenFromRa(float(raDeg * kDeg), float(deDeg * kDeg)) &&
           inside(pixelOfRaDec(raDeg, deDeg));
  }
  bool inside(std::pair<int, int> p, int margin = 4) const {
    return p.first >= margin && p.second >= margin && p.first < projectionWidth() - margin &&
           p.second < projectionHeight() - margin;
  }

  // Whether some pixel within `radius` of p satisfies the test.
  static bool near(graphics::Image& image, std::pair<int, int> p, int radius,
                   const std::function<bool(graphics::RGBA8)>& test) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        int x = p.first + dx, y = p.second + dy;
        if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight()) continue;
        if (test(image.pixel(x, y))) return true;
      }
    return false;
  }
  // Pixels with any channel above `threshold`.
  static int litPixels(graphics::Image& image, int threshold = 8) {
    int n = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x) {
        graphics::RGBA8 p = image.pixel(x, y);
        if (p.r > threshold || p.g > threshold || p.b > threshold) ++n;
      }
    return n;
  }

  float projectionWidth() const { return ProjectionManager::sharedManager().viewWidth(); }
  float projectionHeight() const { return ProjectionManager::sharedManager().viewHeight(); }
};

inline bool isGreen(graphics::RGBA8 p) { return p.g > 150 && p.r < 60 && p.b < 60; }
inline bool isRed(graphics::RGBA8 p) { return p.r > 150 && p.g < 60 && p.b < 60; }
inline bool isBlue(graphics::RGBA8 p) { return p.b > 150 && p.r < 60 && p.g < 60; }
inline bool isLit(graphics::RGBA8 p) { return p.r > 8 || p.g > 8 || p.b > 8; }

}  // namespace velmora::testing
