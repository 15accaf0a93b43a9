/*
 * Follows one artificial satellite on the map with an icon, a name and the track of its next
 * revolution. A map search or a direct call to setSatelliteIndex selects it, builds all three and
 * subscribes to the computer, whose updates then move the icon and name while the track stays as
 * computed. The selected index, -1 for none, and the last good direction are the state that the
 * updates, view changes and drawing share. Unusable data leaves the previous place standing.
 */
#include "skymap/SatelliteRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "catalogues/SatellitesCatalog.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/Skyview.h"

namespace velmora {

namespace {

constexpr char kTrajectoryKey[] = "SatellitesTrajectories";
constexpr char kSearchKind[] = "Sat";
constexpr int kSatelliteLabelFont = 1;
constexpr float kLabelOffsetX = 20, kLabelOffsetY = 11;  // points
constexpr float kLabelAngle = 30;                        // degrees
constexpr float kTrackWidths[] = {3, 2, 1};              // pixels, wide to narrow

// Strips spaces and tabs at both ends; a string of blanks alone gives an empty one. For "  AB "
// the first kept index is 2 and the last 3, so the length is 3 - 2 + 1 = 2.
std::string trimmed(const std::string& s) {
  const char* blanks = " \t";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The floats of a data value (native order, as the computer writes them).
std::vector<float> satelliteFloatsOf(const Value& data) {
  const Value::Bytes& bytes = data.data();
  // Bytes that do not fill a whole float are dropped: 10 bytes give 2 floats. Copying avoids
  // reading floats from an address that may not be aligned for them.
  std::vector<float> out(bytes.size() / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

}  // namespace

// The colour members are pointers into the map appearance, read again at each draw, so changed
// values there show without any call here; the storage behind them must outlive this object.
SatelliteRenderer::SatelliteRenderer()
    : satellitesCatalog_(SatellitesCatalog::sharedCatalog()),
      satellitesComputer_(satellitesCatalog_.satellitesComputer()),
      trajectoryColorR_(mapAppearanceValue(kTrackRed)),
      trajectoryColorG_(mapAppearanceValue(kTrackGreen)),
      trajectoryColorB_(mapAppearanceValue(kTrackBlue)),
      trajectoryColorA_(mapAppearanceValue(kTrackAlpha)) {
  drawTrajectory_ = settingsManager().boolForKey(kTrajectoryKey);
  trajectoryToken_ = settingsManager().addObserver(kTrajectoryKey, nullptr,
                                                   [this](const Notification&) { trajectoryPresenceHasChanged(); });
  searchToken_ = NotificationCenter::defaultCenter().addObserver(
      kMapSearchRequested, nullptr, [this](const Notification& n) { mapSearchRequested(n); });
}

SatelliteRenderer::~SatelliteRenderer() {
  // Both callbacks capture this, so their tokens are let go before anything else is torn down.
  trajectoryToken_ = ObserverToken();
  searchToken_ = ObserverToken();
  // Another client may have taken the updates over since; those are not ours to stop.
  if (satellitesComputer_.delegate() == this) satellitesComputer_.stopUpdates();
}

void SatelliteRenderer::mapSearchRequested(const Notification& notification) {
  const Value& searched = notification.userInfo["searchedObject"];
  if (!searched.isDictionary() || searched["kind"].toString() != kSearchKind) return;
  const Value& index = searched["index"];
  const int64_t i = index.isNumber() ? index.toInteger(-1) : -1;
  // Checked before the cast to 32 bits, which could turn a huge index into another satellite's:
  // 4294967301 would become 5.
  if (i < 0 || i > INT32_MAX) {
    logLine("Satellite search without a valid index: the followed satellite is kept");
    return;
  }
  setSatelliteIndex(int32_t(i));
}

void SatelliteRenderer::trajectoryPresenceHasChanged() {
  drawTrajectory_ = settingsManager().boolForKey(kTrajectoryKey);
  // The track's opacity slot is paired with the key, but the map appearance writes
  // the pair only when it applies a theme: switched on later, the track would stay at 0.
  MapAppearanceProxy& appearance = mapAppearanceProxy();
  appearance.setImmediateValue(drawTrajectory_ ? appearance.themeValueForIndex(kTrackAlpha) : 0.0f, kTrackAlpha);
  needsRendering();
}

// Unit vector with x to the north, y to the west and z to the zenith: altitude 0, azimuth 90
// (east) gives (0, -1, 0). On a non-finite angle it returns false and leaves out untouched.
bool SatelliteRenderer::altAzimuthalVector(double altDeg, double azDeg, vecteur3d<float>& out) {
  if (!std::isfinite(altDeg) || !std::isfinite(azDeg)) return false;
  const double a = altDeg * kDegToRad, z = azDeg * kDegToRad;
  out = {{float(std::cos(a) * std::cos(z)), float(-std::cos(a) * std::sin(z)), float(std::sin(a))}};
  return true;
}

bool SatelliteRenderer::placeFrom(const Value& satellite) {
  vecteur3d<float> v;
  // A missing angle reads as NaN and is refused, so altAzimuthalVec_ changes only when both angles
  // are good.
  if (!altAzimuthalVector(satellite["alt"].toDouble(NAN), satellite["az"].toDouble(NAN), v)) return false;
  altAzimuthalVec_ = v;
  return true;
}

// Looks the satellite up before changing anything else: on failure the old index, icon, name and
// track all remain, and only the updates stop.
void SatelliteRenderer::setSatelliteIndex(int32_t index) {
  const Value d = satellitesComputer_.satellitesElementsForIndex(uint32_t(index));
  if (d.isNull() || !placeFrom(d)) {
    // The marker, if any, stays where it was (frozen); the computer logged the cause.
    if (satellitesComputer_.delegate() == this) satellitesComputer_.stopUpdates();
    updateAfterEyeViewChange();
    return;
  }
  // Set before the calls at the end, since updateAfterEyeViewChange and the computer's callback
  // both return at once while it is -1.
  selectedIndex_ = index;

  // Icon and name share these four pointers, so they change colour and fade together.
  float* r = mapAppearanceValue(kIconRed);
  float* g = mapAppearanceValue(kIconGreen);
  float* b = mapAppearanceValue(kIconBlue);
  float* a = mapAppearanceValue(kIconAlpha);
  icon_ = std::make_unique<DynamicImageRenderer>();
  icon_->setColorR(r);
  icon_->setColorG(g);
  icon_->setColorB(b);
  icon_->setColorA(a);
  icon_->setSilhouetteImageName("satelliteForMap.png");
  icon_->setWidth(kIconHalfSize);
  icon_->setHeight(kIconHalfSize);

  label_ = std::make_unique<DynamicText>(trimmed(d["name"].toString()), kSatelliteLabelFont, DynamicText::kLeft,
                                         DynamicText::kPointLeftBox);
  label_->setColorR(r);
  label_->setColorG(g);
  label_->setColorB(b);
  label_->setColorA(a);
  label_->setAngle(kLabelAngle);

  // The track for one revolution from now, in the horizontal drawing frame
  // (east, zenith, south): altitude 90 along +y, azimuth 0 along -z, 90 along +x.
  const Value track = satellitesComputer_.altitudeTrajectory(uint32_t(index), SatellitesComputer::utcDate(), 1);
  const std::vector<float> altitudes = satelliteFloatsOf(track["altitudes"]);
  const std::vector<float> azimuths = satelliteFloatsOf(track["azimuths"]);
  // Never more points than both arrays hold, whatever the count says.
  const int64_t announced = track["nbPoints"].toInteger(0);
  const int64_t held = int64_t(std::min(altitudes.size(), azimuths.size()));
  if (announced != held && !track.isNull())
    logLine("Satellite %d: a track of %lld points announced, %lld given", index, (long long)announced, (long long)held);
  // A negative count gives 0; 100 points announced with 90 altitudes and 95 azimuths give 90.
  const int64_t n = std::clamp<int64_t>(announced, 0, held);
  trajectoryVertices_.clear();
  trajectoryVertices_.reserve(size_t(n) * 3);
  for (int64_t k = 0; k < n; ++k) {
    const double alt = altitudes[size_t(k)] * kDegToRad, az = azimuths[size_t(k)] * kDegToRad;
    // A bad point is skipped, not ended on, so the line joins its two neighbours directly.
    if (!std::isfinite(alt) || !std::isfinite(az)) continue;
    // A different frame from altAzimuthalVector, so the two must not be mixed: due east on the
    // horizon is (1, 0, 0) here and (0, -1, 0) there.
    trajectoryVertices_.push_back(float(std::cos(alt) * std::sin(az)));
    trajectoryVertices_.push_back(float(std::sin(alt)));
    trajectoryVertices_.push_back(float(-std::cos(alt) * std::cos(az)));
  }
  // Counted from the vertices kept, not from n, because skipped points would otherwise make the
  // draw read past the end.
  nbPointsInTrajectory_ = int(trajectoryVertices_.size() / 3);

  // Subscribes only once icon, name and track are complete, so a callback finds them ready.
  satellitesComputer_.sendUpdateForSatelliteIndex(uint32_t(index), this);
  // The new icon and name have no screen place until this call gives them one.
  updateAfterEyeViewChange();
}

// Called by the computer with a satellite's elements. They may belong to another satellite than
// the selected one, in which case the selected one is looked up afresh.
void SatelliteRenderer::satellitesComputer(SatellitesComputer&, const Value& satellite) {
  if (selectedIndex_ == -1) return;
  const bool ours = satellite["index"].toInteger(-1) == selectedIndex_;
  const Value fresh = ours ? Value() : satellitesComputer_.satellitesElementsForIndex(uint32_t(selectedIndex_));
  if (!placeFrom(ours ? satellite : fresh)) return;  // this second's place is unknown: keep the last one
  updateAfterEyeViewChange();
  if (satelliteRendererDelegate_) satelliteRendererDelegate_->satelliteManagerNeedsRedraw();
}

void SatelliteRenderer::updateAfterEyeViewChange() {
  if (selectedIndex_ == -1) return;
  vecteur3d<float> p;
  projectionManager().setFlatLocalCoordinates(altAzimuthalVec_.v, p.v, 1);
  // A direction that has no finite place in the projection leaves icon and name where they were
  // last put.
  if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) return;
  flatInsertionPoint_ = p;
  // A satellite at (100, 50) gets its name at (120, 61).
  if (label_) label_->setInsertionPoint({{p[0] + kLabelOffsetX, p[1] + kLabelOffsetY, p[2]}});
  if (icon_) icon_->setInsertionPoint(p);
}

void SatelliteRenderer::updateAfterFovChange() {
  if (icon_) icon_->updateAfterFovChange();
  setCanBeRendered(true);
}

void SatelliteRenderer::drawSatellite() {
  // There is no icon before the first successful selection, and nothing is drawn then.
  if (icon_) icon_->draw();
}

void SatelliteRenderer::drawSatelliteLabel() {
  if (label_) label_->drawText();
}

void SatelliteRenderer::drawSatelliteTrajectory() {
  // A line strip needs two points, so a track with fewer is left out.
  if (!drawTrajectory_ || selectedIndex_ == -1 || nbPointsInTrajectory_ < 2) return;
  const float alpha = *trajectoryColorA_ * kTrackOpacity;
  if (!(alpha > 0)) return;
  glDisable(GL_TEXTURE_2D);
  glColor4f(*trajectoryColorR_, *trajectoryColorG_, *trajectoryColorB_, alpha);
  // GL reads this memory during the draw calls, so the vector must not change between here and the
  // last of them.
  glVertexPointer(3, GL_FLOAT, 0, trajectoryVertices_.data());
  // The strips lie over one another, so with blending on the middle of the line is covered three
  // times and its edges less, which softens them.
  for (float width : kTrackWidths) {
    glLineWidth(width);
    glDrawArrays(GL_LINE_STRIP, 0, nbPointsInTrajectory_);
  }
  restoreOpenGLFlags();
}

}  // namespace velmora
