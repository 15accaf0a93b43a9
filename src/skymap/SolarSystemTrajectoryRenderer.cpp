#include "skymap/SolarSystemTrajectoryRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/BodyPositions.h"
#include "platform/foundation/Log.h"
#include "services/SettingsManager.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {

constexpr char kPlanetsTrajectoriesKey[] = "PlanetsTrajectories";
// Map appearance slots: colour 24 (red, green, blue) and the trajectories' alpha.
constexpr int kTrajectoryRedSlot = 262, kTrajectoryGreenSlot = 170, kTrajectoryBlueSlot = 78, kTrajectoryAlphaSlot = 8;
constexpr float kTrajectoryPassWidths[] = {3, 2, 1};

}  // namespace

SolarSystemTrajectoryRenderer::SolarSystemTrajectoryRenderer()
    : solarSystemCatalog_(&SolarSystemCatalog::sharedCatalog()),
      nbPoints_(solarSystemCatalog_->numberOfPointsInPlanetTrajectory()) {
  setCanBeRendered(false);
  if (nbPoints_ < 0) nbPoints_ = 0;
  trajectoryVertices_.assign(size_t(nbPoints_) * 3, 0.0f);
  trajectoryColors_.assign(size_t(nbPoints_) * 4, 0.0f);
  trajectoryColorR_ = mapAppearanceValue(kTrajectoryRedSlot);
  trajectoryColorG_ = mapAppearanceValue(kTrajectoryGreenSlot);
  trajectoryColorB_ = mapAppearanceValue(kTrajectoryBlueSlot);
  trajectoryColorA_ = mapAppearanceValue(kTrajectoryAlphaSlot);
  drawTrajectory_ = settingsManager().boolForKey(kPlanetsTrajectoriesKey);
  keyToken_ = settingsManager().addObserver(kPlanetsTrajectoriesKey, nullptr,
                                            [this](const Notification&) { trajectoryPresenceHasChanged(); });
  searchToken_ = NotificationCenter::defaultCenter().addObserver(
      kMapSearchRequested, nullptr, [this](const Notification& n) { mapSearchRequested(n.userInfo); });
}

SolarSystemTrajectoryRenderer::~SolarSystemTrajectoryRenderer() = default;

void SolarSystemTrajectoryRenderer::trajectoryPresenceHasChanged() {
  drawTrajectory_ = settingsManager().boolForKey(kPlanetsTrajectoriesKey);
  // The key's alpha slot is only written when a theme is applied: a path switched on
  // after a theme that had it off would otherwise stay at alpha 0.
  MapAppearanceProxy& appearance = mapAppearanceProxy();
  appearance.setImmediateValue(drawTrajectory_ ? appearance.themeValueForIndex(kTrajectoryAlphaSlot) : 0.0f,
                               kTrajectoryAlphaSlot);
  updateAfterColorChange();
  needsRendering();
}

void SolarSystemTrajectoryRenderer::mapSearchRequested(const Value& userInfo) {
  const Value& object = userInfo["searchedObject"];
  const Value& kind = object["kind"];
  const Value& index = object["index"];
  if (object.isDictionary() && kind.isString() && kind.string() == "P") {
    const double value = index.isNumber() && !index.isBool() ? index.toDouble(NAN) : NAN;
    if (std::isfinite(value) && value == std::floor(value) && value >= 0 && value < kBodyCount) {
      showTrajectoryForPlanet(int(value));
    } else {
      logLine("SolarSystemTrajectoryRenderer: a searched body without a valid index has no path");
      clearPath();
    }
  } else {
    clearPath();
  }
  needsRendering();
}

void SolarSystemTrajectoryRenderer::showTrajectoryForPlanet(int bodyIndex) {
  if (bodyIndex < 0 || bodyIndex >= kBodyCount) {
    clearPath();
    return;
  }
  const Value::Array places = solarSystemCatalog_->trajectoryOfPlanet(uint32_t(bodyIndex));
  generateVertices(&places);
}

void SolarSystemTrajectoryRenderer::clearPath() {
  pathPoints_ = 0;
  setCanBeRendered(false);
}

bool SolarSystemTrajectoryRenderer::generateVertices(const Value::Array* places) {
  clearPath();
  if (!places) return false;
  // The buffers hold nbPoints points: a longer answer is cut, a shorter one drawn as it is.
  const size_t n = std::min(places->size(), size_t(nbPoints_));
  if (places->size() != size_t(nbPoints_))
    logLine("SolarSystemTrajectoryRenderer: a path of %zu places where %d were expected", places->size(), nbPoints_);
  if (n < 2) {
    logLine("SolarSystemTrajectoryRenderer: a path of fewer than two places is not drawn");
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    const Value& place = (*places)[i];
    const Value& ra = place["ra"];
    const Value& de = place["de"];
    const double a = ra.isNumber() ? ra.toDouble(NAN) : NAN;
    const double d = de.isNumber() ? de.toDouble(NAN) : NAN;
    if (!std::isfinite(a) || !std::isfinite(d)) {
      logLine("SolarSystemTrajectoryRenderer: place %zu of the path is not a finite ra and de; no path", i);
      return false;
    }
    const float fa = float(a), fd = float(d);
    trajectoryVertices_[3 * i] = std::cos(fd) * std::cos(fa);
    trajectoryVertices_[3 * i + 1] = std::cos(fd) * std::sin(fa);
    trajectoryVertices_[3 * i + 2] = std::sin(fd);
  }
  pathPoints_ = int(n);
  updateAfterColorChange();
  setCanBeRendered(true);
  return true;
}

float SolarSystemTrajectoryRenderer::pointAlphaFactor(int i, int n) {
  const int h = n / 2;
  if (h <= 0 || i < 0 || i >= n) return 0;  // no path has a middle: no division by zero
  // An odd count would put n - i above h just after the middle: the middle stays the peak.
  const int k = std::min(i < h ? i : n - i, h);
  return float(k) / float(h);
}

void SolarSystemTrajectoryRenderer::updateAfterColorChange() {
  // The fade is laid along the whole buffer, so that a path keeps its middle at the
  // map date even when the catalogue answered with fewer places.
  const int n = pathPoints_ > 0 ? pathPoints_ : nbPoints_;
  for (int i = 0; i < nbPoints_; ++i) {
    float* c = &trajectoryColors_[size_t(i) * 4];
    c[0] = *trajectoryColorR_;
    c[1] = *trajectoryColorG_;
    c[2] = *trajectoryColorB_;
    c[3] = *trajectoryColorA_ * pointAlphaFactor(i, n);
  }
}

void SolarSystemTrajectoryRenderer::drawTrajectory() {
  if (!canBeRendered() || !drawTrajectory_ || pathPoints_ < 2) return;
  if (!(*trajectoryColorA_ > 0)) return;
  // Slots are live: a fade or a theme step since the last colour dispatch shows at once.
  updateAfterColorChange();
  glDisable(GL_TEXTURE_2D);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, trajectoryVertices_.data());
  glColorPointer(4, GL_FLOAT, 0, trajectoryColors_.data());
  for (float width : kTrajectoryPassWidths) {
    glLineWidth(width);
    glDrawArrays(GL_LINE_STRIP, 0, pathPoints_);
  }
  glLineWidth(1);
  restoreOpenGLFlags();
}

}  // namespace velmora
