/*
 * Draws the glow of nearby towns along the horizon, their name labels, a twilight band and a flat
 * disc of background colour behind the sky. A change of place asks the vicinity service for towns;
 * the answer fills several parallel lists, one entry per town, which the view-change, label-layout
 * and drawing methods then read by index. Colours and the shared alpha are held as pointers into
 * the appearance table and read at draw time, so a fade of that one alpha dims the glows and names
 * while the twilight band grows stronger. The flat background may be folded into the frame's clear
 * colour, so takeFlatBackgroundIntoClear has to run before drawFlatBackground in a frame.
 */
#include "skymap/LightPollutionRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogues/SolarSystemCatalog.h"
#include "maths/Angles.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/GeolocationManager.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/DynamicText.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

// The one slot that alpha_ reads, colorA_ animates and fadeIn takes its target from; the three
// have to name the same slot or the fades would not reach what is drawn.
constexpr int kPollutionAlphaSlot = 13;
constexpr float kPollutionFadeDuration = 0.5f;  // seconds
// The y of the top row of each glow mesh, before drawLightPollution scales it per town.
constexpr float kGlowHeight = 0.4f;
constexpr int kFlatBackgroundRim = 180;
const float kPollutionFullFactor = 1.0f;

// Where a vertical pair of mesh vertices stands on the ground plane, at a distance of about 1 from
// the viewer; the height comes from the row.
struct Column {
  float x, z;
};

// Builds a curved strip of two rows: vertices 0 to n-1 are the bottom at y = 0, n to 2n-1 the top
// at kGlowHeight. The list u needs an entry for each column, while v0 and v1 are constant along a
// row. Indices are 16 bits wide, so 2n must not pass 65536.
LightPollutionRenderer::GlowMesh makeMesh(const std::vector<Column>& columns, const std::vector<float>& u, float v0,
                                          float v1) {
  LightPollutionRenderer::GlowMesh m;
  const int n = int(columns.size());
  m.columns = n;
  m.vertices.resize(size_t(6 * n));
  m.uvs.resize(size_t(4 * n));
  for (int k = 0; k < n; ++k) {
    for (int row = 0; row < 2; ++row) {
      const int v = row * n + k;
      m.vertices[size_t(3 * v)] = columns[size_t(k)].x;
      m.vertices[size_t(3 * v + 1)] = row == 0 ? 0.0f : kGlowHeight;
      m.vertices[size_t(3 * v + 2)] = columns[size_t(k)].z;
      m.uvs[size_t(2 * v)] = u[size_t(k)];
      m.uvs[size_t(2 * v + 1)] = row == 0 ? v0 : v1;
    }
  }
  // Two triangles join each pair of neighbouring columns. With n = 5 and k = 0 the corners are a =
  // 0, b = 1, c = 5, d = 6, giving 0,1,6 and 0,6,5; the four gaps make 24 indices. The bound k + 1
  // < n leaves a single column without triangles.
  for (int k = 0; k + 1 < n; ++k) {
    const auto a = std::uint16_t(k), b = std::uint16_t(k + 1), c = std::uint16_t(n + k), d = std::uint16_t(n + k + 1);
    for (std::uint16_t index : {a, b, d, a, d, c}) m.indices.push_back(index);
  }
  return m;
}

// The finite test comes after the narrowing to float, since that is the type the callers store.
// Callers pass NAN as the fallback when they need to tell a missing number from a real one.
float finiteOr(const Value& v, float fallback) {
  if (!v.isNumber()) return fallback;
  const float f = float(v.toDouble());
  return std::isfinite(f) ? f : fallback;
}

}  // namespace

// The three shapes are built together on the first call, whichever is asked for, and kept for the
// life of the process, so the returned reference never dangles. They span about 45, 90 and 180
// degrees of horizon, centred on +z.
const LightPollutionRenderer::GlowMesh& LightPollutionRenderer::mesh(Glow glow) {
  static const GlowMesh& small =
      *new GlowMesh(makeMesh({{0.3866f, 0.9239f}, {0.1971f, 0.9808f}, {0, 1}, {-0.1971f, 0.9808f}, {-0.3866f, 0.9239f}},
                             {0, 0.25f, 0.5f, 0.75f, 1}, 0, 0.872f));
  static const GlowMesh& medium = *[] {
    std::vector<Column> half = {{0.7043f, 0.7071f}, {0.5534f, 0.8315f}, {0.3812f, 0.9239f}, {0.1943f, 0.9808f}};
    std::vector<Column> columns = half;
    columns.push_back({0, 1});
    // Mirrors the four columns in reverse order, so x keeps falling from 0.7043 to -0.7043 across
    // the nine columns and neighbours in the list stay neighbours in space.
    for (auto it = half.rbegin(); it != half.rend(); ++it) columns.push_back({-it->x, it->z});
    std::vector<float> u;
    for (size_t k = 0; k < columns.size(); ++k) u.push_back(0.9989f * float(k) / float(columns.size() - 1));
    return new GlowMesh(makeMesh(columns, u, 0, 0.9454f));
  }();
  static const GlowMesh& large = *[] {
    std::vector<Column> columns;
    std::vector<float> u;
    // Sixteen columns 12 degrees apart run from x = 1 through z = 1 to x = -1. That is half a
    // circle; the drawing methods close it with a second copy turned by 180 degrees.
    for (int k = 0; k <= 15; ++k) {
      columns.push_back({float(std::cos(12.0 * k * kDegToRad)), float(std::sin(12.0 * k * kDegToRad))});
      u.push_back(float(k) / 15.0f);
    }
    return new GlowMesh(makeMesh(columns, u, 0.0004f, 0.9401f));
  }();
  // Has no indices, so drawGlowMesh returns at once for it.
  static const GlowMesh none;
  switch (glow) {
    case Glow::Small: return small;
    case Glow::Medium: return medium;
    case Glow::Large: return large;
    case Glow::None: break;
  }
  return none;
}

// The bounds are strict and tested from the top down: 9000 exactly still gives the medium glow,
// and 1000 exactly gives none. The second member scales the mesh height, so a small glow reaches
// 0.4 x 0.6 = 0.24.
LightPollutionRenderer::GlowShape LightPollutionRenderer::glowForLuminosity(float luminosity) {
  if (luminosity > 9000) return {Glow::Large, 1};
  if (luminosity > 5000) return {Glow::Medium, 1};
  if (luminosity > 1000) return {Glow::Small, 0.6f};
  return {Glow::None, 0};  // also a luminosity that is not a number
}

std::string LightPollutionRenderer::cityLabelText(const std::string& name, float km, bool metric) {
  // A distance that is not a number or negative would print as garbage: the name alone.
  if (!std::isfinite(km) || km < 0 || km > 1.0e6f) return name;
  char text[64];
  // Below one kilometre the distance is given in metres whatever the metric flag says: 0.4 gives "
  // - 400m". From there on 12.4 gives " - 12Km", or " - 8 miles" as 7.7 is rounded.
  if (km < 1)
    std::snprintf(text, sizeof text, " - %ldm", std::lround(km * 1000));
  else if (metric)
    std::snprintf(text, sizeof text, " - %ldKm", std::lround(km));
  else
    std::snprintf(text, sizeof text, " - %ld miles", std::lround(km * 0.621371192));
  return name + text;
}

// Takes radians and rises in a straight line from 0 at 18 degrees below the horizon to 1 at 6
// degrees below: -12 degrees gives (−12 + 18) / 12 = 0.5. An unknown altitude counts as 1, so the
// twilight band is then drawn at its full strength.
float LightPollutionRenderer::twilightSunFactor(double sunAltitude) {
  if (!std::isfinite(sunAltitude)) return 1;
  const double deg = sunAltitude / kDegToRad;
  return float(std::clamp((deg + 18.0) / 12.0, 0.0, 1.0));
}

// A null altitude is turned into NAN, which twilightSunFactor maps to 1.
float LightPollutionRenderer::presentTwilightSunFactor() const {
  const double* altitude = SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer().altOfBody(0);
  return twilightSunFactor(altitude ? altitude[0] : NAN);
}

LightPollutionRenderer::LightPollutionRenderer() : vicinityManager_(VicinityManager::sharedManager()) {
  vicinityManager_.setDelegate(this);
  MapAppearanceProxy& appearance = mapAppearanceProxy();
  // These pointers are kept and read again at each draw, so a later change of the values in the
  // table shows without any call here.
  lightPollutionR_ = appearance.valueForIndex(276);
  lightPollutionG_ = appearance.valueForIndex(184);
  lightPollutionB_ = appearance.valueForIndex(92);
  twilightR_ = appearance.valueForIndex(270);
  twilightG_ = appearance.valueForIndex(178);
  twilightB_ = appearance.valueForIndex(86);
  alpha_ = appearance.valueForIndex(kPollutionAlphaSlot);

  SettingsManager& settings = settingsManager();
  colorA_ = std::make_unique<AnimatedValue>(this);
  colorA_->setMapAppearanceIndex(kPollutionAlphaSlot);
  // The layer starts at its end state, with no fade: the theme's own alpha if towns are switched
  // on, otherwise 0.
  colorA_->setValue(settings.boolForKey("Cities") ? appearance.themeValueForIndex(kPollutionAlphaSlot) : 0.0f);
  useMetric_ = Locale::usesMetricSystem();
  visibleOnly_ = settings.boolForKey(kVisibleOnly);

  twilightCircleTexture_ = openGLTextureProxy().textureNamed("twilightCircle.pvr", true, false);
  twilightCylinderTexture_ = openGLTextureProxy().textureNamed("twilightCylinder.pvr", true, false);

  // The first vertex is the centre of the triangle fan; the 180 rim points after it lie on a unit
  // circle that drawFlatBackground scales to the wanted radius.
  flatBackgroundVertices_.assign(3, 0.0f);
  for (int i = 0; i < kFlatBackgroundRim; ++i) {
    // The first and last rim points coincide: the fan closes.
    const double theta = kTwoPi * i / (kFlatBackgroundRim - 1);
    flatBackgroundVertices_.push_back(float(std::cos(theta)));
    flatBackgroundVertices_.push_back(float(std::sin(theta)));
    flatBackgroundVertices_.push_back(0);
  }
  flatBackgroundAlphaForFov_ = isIPad() ? fovComputer().fovMulitplierWithFov00(180, 180, 100, 50, 0.1f, 0)
                                        : fovComputer().fovMulitplierWithFov00(120, 120, 70, 30, 0.1f, 0);
  // flatBackgroundAlpha reads through this pointer without a test, so it must never stay null; the
  // constant 1 stands in for the missing factor.
  if (!flatBackgroundAlphaForFov_) {
    logLine("LightPollutionRenderer: no field-of-view factor left; the flat background shows at every zoom");
    flatBackgroundAlphaForFov_ = &kPollutionFullFactor;
  }

  // Nothing is drawn until towns arrive. The request comes after the alpha pointer and metric flag
  // are set because vicinityHasChanged uses both to build the labels.
  setCanBeRendered(false);
  refreshVicinity();
  citiesToken_ = settings.addObserver("Cities", nullptr, [this](const Notification&) { citiesHasChanged(); });
  locationToken_ =
      settings.addObserver(kPresentLocationKey, nullptr, [this](const Notification&) { presentLocationHasChanged(); });
  visibleOnlyToken_ =
      settings.addObserver(kVisibleOnly, nullptr, [this](const Notification&) { visibleOnlyHasChanged(); });
}

LightPollutionRenderer::~LightPollutionRenderer() {
  // The observer lambdas hold a bare this, so their tokens are given up before the animation and
  // textures they could still lead to.
  citiesToken_ = ObserverToken();
  locationToken_ = ObserverToken();
  visibleOnlyToken_ = ObserverToken();
  // Another view's layer may have taken the service over since.
  if (vicinityManager_.delegate() == this) vicinityManager_.setDelegate(nullptr);
  colorA_->stopAnimation();
  openGLTextureProxy().releaseTexture(twilightCircleTexture_);
  openGLTextureProxy().releaseTexture(twilightCylinderTexture_);
}

// ------------------------------------------------------------------ towns

void LightPollutionRenderer::refreshVicinity() {
  GeolocationManager& geolocation = GeolocationManager::sharedManager();
  const float latitude = geolocation.presentLocationLatitude(), longitude = geolocation.presentLocationLongitude();
  // The towns held still fit the place: nothing to show anew.
  if (presentVicinity_ && VicinityManager::isVicinity(*presentVicinity_, latitude, longitude)) return;
  // Has to be read before the two lines below clear what it tests.
  const bool shown = presentVicinity_.has_value() || canBeRendered();
  // Cleared before the request goes out, so that an answer delivered within the call itself would
  // not be wiped afterwards. The town lists keep their old contents meanwhile, which is why the
  // drawing methods test presentVicinity_ first.
  presentVicinity_.reset();
  setCanBeRendered(false);
  // The delegate is taken again: the service has one delegate, the latest sky view's.
  vicinityManager_.setDelegate(this);
  vicinityManager_.requestVicinityAtLat(latitude, longitude);
  // A redraw only when towns were shown: the answer redraws when it brings some.
  if (shown) needsRendering();
}

// Receives the service's answer, null meaning failure, and rebuilds the lists from it. Entry i of
// each list belongs to the same town, with three floats per town in the vector lists, so anything
// added for a town must be added to all of them.
void LightPollutionRenderer::vicinityHasChanged(const Value* vicinity) {
  if (!vicinity) {
    // No towns for this place (the service failed): a redraw only if some were shown.
    const bool shown = presentVicinity_.has_value() || canBeRendered();
    presentVicinity_.reset();
    setCanBeRendered(false);
    if (shown) needsRendering();
    return;
  }
  presentVicinity_ = *vicinity;
  cityAzimuths_.clear();
  twilightsLuminosities_.clear();
  cityLabelsLocalVectors_.clear();
  cityLabels_.clear();
  cityLabelStrings_.clear();
  cityDistances_.clear();
  // Set by a single bright town in the loop, so it has to be cleared here or it would carry over
  // from the last place.
  useFullTwilight_ = false;
  const Value& cities = (*presentVicinity_)["Cities"];
  if (!cities.isArray() && !cities.isNull()) logLine("LightPollutionRenderer: the vicinity's Cities is not a list");
  if (cities.isArray()) {
    for (const Value& town : cities.array()) {
      // A town without a usable direction cannot be placed: it is left out.
      const float azimuth = finiteOr(town["Azimuth"], NAN);
      // The skip happens before the first push_back, so a town left out leaves no gap and the
      // lists stay aligned.
      if (!town.isDictionary() || !std::isfinite(azimuth)) {
        logLine("LightPollutionRenderer: a town without a valid Azimuth is left out");
        continue;
      }
      // A missing luminosity becomes 0: the town gets no glow but keeps its name. Having no NAN
      // here also keeps the sort in layOutCityNames well ordered.
      const float luminosity = finiteOr(town["Luminosity"], 0);
      if (luminosity > 40000) useFullTwilight_ = true;
      cityAzimuths_.push_back(azimuth);
      twilightsLuminosities_.push_back(luminosity);
      const std::string text = cityLabelText(town["Name"].isString() ? town["Name"].string() : std::string(),
                                             finiteOr(town["Distance"], NAN), useMetric_);
      auto label = std::make_unique<DynamicText>(text, 1, DynamicText::kCentered, DynamicText::kNotchTopBox);
      label->setProjectionManager(&projectionManager());
      label->setColorR(mapAppearanceValue(267));
      label->setColorG(mapAppearanceValue(175));
      label->setColorB(mapAppearanceValue(83));
      // Hands over alpha_ itself, not the number it points to, so the names fade along with the
      // glows.
      label->setColorA(alpha_);
      cityLabels_.push_back(std::move(label));
      cityLabelStrings_.push_back(text);
      cityDistances_.push_back(finiteOr(town["Distance"], NAN));
      // Azimuth in degrees becomes a unit vector on the horizon: 0 gives (1, 0, 0) and 90 gives
      // (0, -1, 0).
      const double a = azimuth * kDegToRad;
      cityLabelsLocalVectors_.insert(cityLabelsLocalVectors_.end(), {float(std::cos(a)), float(-std::sin(a)), 0.0f});
    }
  }
  // Both lists must have their full size before updateAfterEyeViewChange, which writes into them
  // by position and does not grow them.
  cityLabelsFlatVectors_.assign(cityLabelsLocalVectors_.size(), 0.0f);
  cityLabelPlaces_.assign(cityLabels_.size(), vecteur3d<float>{{0, 0, 0}});
  setCanBeRendered(true);
  updateAfterEyeViewChange();
  needsRendering();
}

// Projects the towns' directions to the screen and sets each label's angle and place anew. It must
// run after each change of view, and before layOutCityNames, which starts from the places stored
// here.
void LightPollutionRenderer::updateAfterEyeViewChange() {
  const int n = nbCities();
  if (n == 0) return;
  ProjectionManager& projection = projectionManager();
  projection.setFlatLocalCoordinates(cityLabelsLocalVectors_.data(), cityLabelsFlatVectors_.data(), n);
  for (int i = 0; i < n; ++i) {
    const float* local = &cityLabelsLocalVectors_[size_t(3 * i)];
    const float* flat = &cityLabelsFlatVectors_[size_t(3 * i)];
    const float angle = projection.flatLocalAngle({{local[0], local[1], local[2]}});  // radians
    DynamicText& label = *cityLabels_[size_t(i)];
    label.setAngle(float(angle / kDegToRad));
    // Moves the label 30 units from the town's point along its own angle: at angle 0 that is x +
    // 30, at 90 degrees y + 30. The angle is in radians here, whereas the label takes degrees.
    cityLabelPlaces_[size_t(i)] = {{flat[0] + 30 * std::cos(angle), flat[1] + 30 * std::sin(angle), flat[2]}};
    label.setInsertionPoint(cityLabelPlaces_[size_t(i)]);
  }
}

// Places names greedily: the brightest town picks first, and a later name that finds no room is
// tried once one line lower, then left out. The outcome is stored in each label for drawCityNames.
void LightPollutionRenderer::layOutCityNames(LabelPlacement& placement) {
  const int n = nbCities();
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[size_t(i)] = i;
  auto distance = [this](int i) {
    const float d = cityDistances_[size_t(i)];
    // An unknown distance counts as infinitely far, so among equally bright towns it comes last,
    // and two unknown ones compare as equal, which NAN would not do reliably in a sort.
    return std::isfinite(d) ? d : INFINITY;
  };
  // Sorts indices so that the parallel lists stay as they are. Luminosities 6000, 9500, 6000 at
  // 20, 50 and 5 km give the order 1, 2, 0; full ties keep the service's order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const float la = twilightsLuminosities_[size_t(a)], lb = twilightsLuminosities_[size_t(b)];
    return la != lb ? la > lb : distance(a) < distance(b);
  });
  const bool shown = visibleOnly_ && presentVicinity_ && canBeRendered();
  std::vector<LabelPlacement::Box> boxes;
  for (int i : order) {
    DynamicText& label = *cityLabels_[size_t(i)];
    const vecteur3d<float> place = cityLabelPlaces_[size_t(i)];
    // Undoes the previous pass before anything else. Without this a name shifted down once would
    // stay there, and one left out would not come back.
    label.setInsertionPoint(place);
    label.setLeftOut(false);
    if (!shown || !label.isShown()) continue;
    // Whole in the view or left out: the horizon by the view's bottom edge ran the names
    // past it.
    const float height = label.footprint(boxes);
    // The view test comes first so that a name running off the screen is never offered to
    // placeAll.
    if (placement.wholeInView(boxes) && placement.placeAll(boxes)) continue;
    // A line farther down, across the name's own slant.
    const float a = label.angle() * float(kDegToRad), step = height + 2;
    label.setInsertionPoint({{place[0] + step * std::sin(a), place[1] - step * std::cos(a), place[2]}});
    // The boxes still describe the first position, so they are computed again before the second
    // try.
    label.footprint(boxes);
    label.setLeftOut(!placement.wholeInView(boxes) || !placement.placeAll(boxes));
  }
}

// Only the alpha changes; the towns stay loaded, so switching them on again needs no new request.
void LightPollutionRenderer::citiesHasChanged() {
  if (settingsManager().boolForKey("Cities"))
    fadeIn();
  else
    fadeOut();
}

void LightPollutionRenderer::visibleOnlyHasChanged() { visibleOnly_ = settingsManager().boolForKey(kVisibleOnly); }

// Starts from the present value, not from 0, so a switch made halfway through a fade-out turns
// round without a jump.
void LightPollutionRenderer::fadeIn() {
  colorA_->startAnimationWithEvolution(fadeEvolution(colorA_->value(),
                                                     mapAppearanceProxy().themeValueForIndex(kPollutionAlphaSlot),
                                                     "EaseOut", kPollutionFadeDuration));
}

void LightPollutionRenderer::fadeOut() {
  colorA_->startAnimationWithEvolution(fadeEvolution(colorA_->value(), 0.0f, "EaseIn", kPollutionFadeDuration));
}

// ------------------------------------------------------------------ drawing

void LightPollutionRenderer::drawGlowMesh(const GlowMesh& m) {
  if (m.indices.empty()) return;
  glVertexPointer(3, GL_FLOAT, 0, m.vertices.data());
  glTexCoordPointer(2, GL_FLOAT, 0, m.uvs.data());
  glDrawElements(GL_TRIANGLES, GLsizei(m.indices.size()), GL_UNSIGNED_SHORT, m.indices.data());
}

// Draws either one closed band or a glow per town, never both. The two use different textures, and
// the band is a little stronger: 0.4 of the shared alpha against 0.3.
void LightPollutionRenderer::drawLightPollution() {
  if (!presentVicinity_ || !visibleOnly_ || cityAzimuths_.empty() || *alpha_ == 0 || !canBeRendered()) return;
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glMatrixMode(GL_MODELVIEW);
  if (useFullTwilight_) {
    // One town bright enough lights the whole horizon: a closed band instead of glows.
    glBindTexture(GL_TEXTURE_2D, twilightCylinderTexture_);
    glColor4f(*lightPollutionR_, *lightPollutionG_, *lightPollutionB_, *alpha_ * 0.4f);
    const GlowMesh& large = mesh(Glow::Large);
    drawGlowMesh(large);
    glPushMatrix();
    glRotatef(180, 0, 1, 0);
    drawGlowMesh(large);
    glPopMatrix();
  } else {
    glBindTexture(GL_TEXTURE_2D, twilightCircleTexture_);
    glColor4f(*lightPollutionR_, *lightPollutionG_, *lightPollutionB_, *alpha_ * 0.3f);
    for (size_t i = 0; i < cityAzimuths_.size(); ++i) {
      const GlowShape shape = glowForLuminosity(twilightsLuminosities_[i]);
      if (shape.mesh == Glow::None) continue;
      glPushMatrix();
      // The meshes face +z (south); the flip turns them north, the rotation to the town.
      glRotatef(-cityAzimuths_[i], 0, 1, 0);
      // Negating both x and z is a half turn, not a mirror image, so the triangles keep their
      // winding. It acts before the rotation: for azimuth 90 the mesh centre goes from +z to -z
      // and then to +x.
      glScalef(-1, shape.heightScale, -1);
      drawGlowMesh(mesh(shape.mesh));
      glPopMatrix();
    }
  }
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  restoreOpenGLFlags();
}

void LightPollutionRenderer::drawTwilight() {
  const float alpha = *alpha_;
  if (alpha == 1 || !visibleOnly_) return;
  const float a = (1 - alpha) * 0.4f * presentTwilightSunFactor();
  // Written as a negated test so that NAN also ends here, along with an alpha above 1.
  if (!(a > 0)) return;
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, twilightCylinderTexture_);
  glColor4f(*twilightR_, *twilightG_, *twilightB_, a);
  const GlowMesh& large = mesh(Glow::Large);
  glMatrixMode(GL_MODELVIEW);
  drawGlowMesh(large);
  glPushMatrix();
  glRotatef(180, 0, 1, 0);
  drawGlowMesh(large);
  glPopMatrix();
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  restoreOpenGLFlags();
}

void LightPollutionRenderer::drawCityNames() {
  // The names of another place's towns are not shown while the new place's are awaited.
  if (!visibleOnly_ || !presentVicinity_ || !canBeRendered()) return;
  for (auto& label : cityLabels_) label->drawText();
}

// Tells whether the disc reaches the view's corners. For a 320 x 480 view the corner with its
// margin is sqrt(161² + 241²), about 289.8, so a radius of 290 (289.96 at the edges) covers it and
// 289 does not. The caller must rule out a negative radius, since squaring drops the sign.
bool LightPollutionRenderer::flatBackgroundCoversView(float radius, float halfWidth, float halfHeight) {
  // The rim is a polygon inside the circle: its edges come nearest the centre, at the
  // circle's radius times the cosine of half the angle between rim points. One point of
  // margin keeps the corner pixels' centres inside it.
  const float inner = radius * float(std::cos(kPi / (kFlatBackgroundRim - 1)));
  return !std::isnan(inner) && inner * inner >= (halfWidth + 1) * (halfWidth + 1) + (halfHeight + 1) * (halfHeight + 1);
}

// The radius grows as the field of view narrows: half the screen size at a fov of pi, the whole
// size at half of pi. A fov that is zero, negative or NAN gives 0, which the callers take as
// nothing to draw.
float LightPollutionRenderer::flatBackgroundRadius() {
  ProjectionManager& projection = projectionManager();
  const float fov = projection.fov();
  if (!(fov > 0)) return 0;
  return projection.screenSize() * 0.5f * kPiF / fov;
}

float LightPollutionRenderer::flatBackgroundAlpha() const { return *flatBackgroundAlphaForFov_ * 0.2f; }

// Works out beforehand the colour that blending would leave on a black screen, so clearing to it
// matches drawing the disc. A component that is not finite counts as 0.
std::array<std::uint8_t, 3> LightPollutionRenderer::blendedOverBlack(const float rgb[3], float alpha) {
  // The rasteriser turns each component into a byte (rounded), then blends bytes:
  // source x alpha / 255, rounded to nearest, plus black's share, nothing.
  auto byte = [](float v) {
    return std::uint32_t(std::lrint(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
  };
  const std::uint32_t a = byte(alpha);
  std::array<std::uint8_t, 3> out{};
  for (int c = 0; c < 3; ++c) {
    // Rounded division by 255 without dividing. A component of 0.5 is byte 128 and an alpha of 0.2
    // is byte 51: 128 x 51 + 128 = 6656, then (6656 + 26) >> 8 = 26, the rounding of 25.6.
    const std::uint32_t t = byte(rgb[c]) * a + 128;
    out[size_t(c)] = std::uint8_t((t + (t >> 8)) >> 8);
  }
  return out;
}

// Returns the colour to clear the frame to, or nothing if the clear should stay as it is. When it
// returns a colour the caller must use it, because the next drawFlatBackground then draws nothing.
std::optional<std::array<std::uint8_t, 3>> LightPollutionRenderer::takeFlatBackgroundIntoClear() {
  flatBackgroundInClear_ = false;
  clearStaysUniform_ = true;
  const float k = flatBackgroundRadius(), a = flatBackgroundAlpha();
  if (!(k > 0) || !(a > 0)) return std::nullopt;
  ProjectionManager& projection = projectionManager();
  if (!flatBackgroundCoversView(k, projection.viewWidth() * 0.5f, projection.viewHeight() * 0.5f)) {
    // The disc would cover just part of the view, so it is left to drawFlatBackground and the
    // cleared screen will not remain a single colour.
    clearStaysUniform_ = false;
    return std::nullopt;
  }
  flatBackgroundInClear_ = true;
  const float rgb[3] = {*twilightR_, *twilightG_, *twilightB_};
  return blendedOverBlack(rgb, a);
}

void LightPollutionRenderer::drawFlatBackground() {
  // Already in the colour the frame was cleared to: nothing more to draw.
  if (flatBackgroundInClear_) {
    // The flag holds for one frame only; left set, it would suppress the disc in a later frame
    // that was cleared to another colour.
    flatBackgroundInClear_ = false;
    return;
  }
  ProjectionManager& projection = projectionManager();
  const float k = flatBackgroundRadius(), a = flatBackgroundAlpha();
  if (!(k > 0) || !(a > 0)) return;
  glColor4f(*twilightR_, *twilightG_, *twilightB_, a);
  // A disc that holds the whole view covers each pixel once, as two triangles over the
  // view do. The software rasteriser pays for every thin triangle of the fan in each
  // block it crosses, and all of them meet in the middle of the screen.
  const float halfW = projection.viewWidth() * 0.5f, halfH = projection.viewHeight() * 0.5f;
  if (flatBackgroundCoversView(k, halfW, halfH)) {
    // Four corners in strip order, around an origin in the middle of the view. The array may live
    // on the stack because glDrawArrays reads it before returning.
    const float quad[] = {-halfW, -halfH, 0, halfW, -halfH, 0, -halfW, halfH, 0, halfW, halfH, 0};
    glVertexPointer(3, GL_FLOAT, 0, quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    restoreOpenGLFlags();
    return;
  }
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glScalef(k, k, 1);
  glVertexPointer(3, GL_FLOAT, 0, flatBackgroundVertices_.data());
  // Three floats per vertex: the centre and 180 rim points make 181.
  glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(flatBackgroundVertices_.size() / 3));
  glPopMatrix();
  restoreOpenGLFlags();
}

}  // namespace velmora
