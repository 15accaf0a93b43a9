/*
 * Marks one searched body of a catalogue on the map with a tinted icon, a label and a fading path,
 * and for comets turns the icon by the Sun's direction. A search notification writes the choice
 * into the catalogue; refreshSelected then compares it with the local copy and rebuilds icon and
 * label. updatePosition turns right ascension and declination into unit vectors, and
 * updateAfterEyeViewChange projects the body's vector to the screen, so it has to run after
 * updatePosition. Path points and colours are filled separately at full length, and packTrajectory
 * reduces both to the arrays that drawTrajectory hands to OpenGL.
 */
#include "skymap/CometRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "catalogues/CometCatalog.h"
#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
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

constexpr int kCometLabelFont = 1;  // the monospaced character map
// Widths of the three passes of a path, wide to narrow (pixels).
constexpr float kPathWidths[] = {3, 2, 1};

// A colour byte of a live slot value (0..1): floor(255 x v), kept in 0..255.
uint8_t colorByte(const float* slot) {
  // A null slot counts as 0, and the negated test below also sends NaN to 0, which must not reach
  // the integer cast. A slot of 0.5 gives floor(127.5) = 127.
  const float v = slot ? *slot : 0.0f;
  if (!(v > 0)) return 0;
  return uint8_t(std::min(255.0f, std::floor(255.0f * v)));
}

vecteur3d<float> unitVector(float ra, float de) {
  return {{std::cos(de) * std::cos(ra), std::cos(de) * std::sin(ra), std::sin(de)}};
}

bool finite(const vecteur3d<float>& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

// ------------------------------------------------------------------ SearchedBodyRenderer

SearchedBodyRenderer::SearchedBodyRenderer(const Setup& setup) : setup_(setup) {}

// The handlers registered in start capture this, so both tokens are given up before the members
// they use are destroyed.
SearchedBodyRenderer::~SearchedBodyRenderer() {
  trajectoryToken_ = ObserverToken();
  searchToken_ = ObserverToken();
}

// The arrays get their size before the observers are registered, so a handler finds them ready.
// The reserved capacity is the most packTrajectory can append, so repacking does not reallocate.
void SearchedBodyRenderer::start(int nbPointsInTrajectory) {
  nbPoints_ = std::max(nbPointsInTrajectory, 0);
  fullVertices_.assign(size_t(nbPoints_) * 3, 0.0f);
  fullColors_.assign(size_t(nbPoints_) * 4, 0);
  trajectoryVertices_.reserve(fullVertices_.size());
  trajectoryColors_.reserve(fullColors_.size());
  drawTrajectory_ = settingsManager().boolForKey(setup_.trajectoryKey);
  trajectoryToken_ = settingsManager().addObserver(setup_.trajectoryKey, nullptr,
                                                   [this](const Notification&) { trajectoryPresenceHasChanged(); });
  searchToken_ = NotificationCenter::defaultCenter().addObserver(
      kMapSearchRequested, nullptr, [this](const Notification& n) { mapSearchRequested(n); });
}

void SearchedBodyRenderer::mapSearchRequested(const Notification& notification) {
  const Value& searched = notification.userInfo["searchedObject"];
  if (!searched.isDictionary() || searched["kind"].toString() != setup_.searchKind) return;
  const Value& index = searched["index"];
  if (!index.isNumber()) {
    logLine("%s: a searched object of kind %s has no index", setup_.searchKind, setup_.searchKind);
    return;
  }
  // The range test comes before the narrowing: 4294967301 cast to 32 bits would otherwise select
  // body 5.
  const int64_t i = index.toInteger(-1);
  // The catalogue keeps its choice for an index it does not hold.
  if (i >= 0 && i <= INT32_MAX) setDisplayedIndex(int32_t(i));
  refreshSelected();
}

void SearchedBodyRenderer::trajectoryPresenceHasChanged() {
  drawTrajectory_ = settingsManager().boolForKey(setup_.trajectoryKey);
  // The path's opacity slot is paired with the key, but the map appearance writes the
  // pair only when it applies a theme: switched on later, the path would stay at 0.
  MapAppearanceProxy& appearance = mapAppearanceProxy();
  // The slot is written before updateAfterColorChange, which bakes the slot's opacity into the
  // path's colour bytes; in the other order the path would keep the old opacity.
  appearance.setImmediateValue(drawTrajectory_ ? appearance.themeValueForIndex(setup_.pathAlpha) : 0.0f,
                               setup_.pathAlpha);
  updateAfterColorChange();
  needsRendering();
}

// Does nothing while the catalogue's choice equals selectedIndex_, so searching the same body
// twice does not rebuild its icon and label.
void SearchedBodyRenderer::refreshSelected() {
  const int32_t i = displayedIndex();
  if (i == selectedIndex_) return;
  selectedIndex_ = i;
  label_.reset();
  icon_.reset();
  // With no place and no points, the drawing steps skip the former body even when the choice is
  // now -1 and the method returns early.
  placeIsKnown_ = false;
  nbPointsDrawn_ = 0;
  if (i == -1) return;

  float* r = mapAppearanceValue(setup_.iconRed);
  float* g = mapAppearanceValue(setup_.iconGreen);
  float* b = mapAppearanceValue(setup_.iconBlue);
  float* a = mapAppearanceValue(setup_.iconAlpha);
  icon_ = std::make_unique<DynamicImageRenderer>();
  icon_->setColorR(r);
  icon_->setColorG(g);
  icon_->setColorB(b);
  icon_->setColorA(a);
  icon_->setSilhouetteImageName(iconImageFor(i));
  icon_->setWidth(setup_.iconHalfSize);
  icon_->setHeight(setup_.iconHalfSize);

  const Value object = objectForIndex(i);
  label_ = std::make_unique<DynamicText>(object[setup_.labelKey].toString(), kCometLabelFont, DynamicText::kLeft,
                                         DynamicText::kPointLeftBox);
  label_->setColorR(r);
  label_->setColorG(g);
  label_->setColorB(b);
  label_->setColorA(a);
  label_->setAngle(kLabelAngle);

  // The order matters: the projection needs the new unit vector and placeIsKnown_, and the icon's
  // angle needs what placeHasChanged derives from the new place.
  updatePosition();
  updateAfterEyeViewChange();
}

// Refreshes place and path but not the screen point, which stays as it was until
// updateAfterEyeViewChange runs.
void SearchedBodyRenderer::updatePosition() {
  if (selectedIndex_ == -1) return;
  const Value object = objectForIndex(selectedIndex_);
  const float ra = float(object["rightAscension"].toDouble(NAN)), de = float(object["declination"].toDouble(NAN));
  placeIsKnown_ = std::isfinite(ra) && std::isfinite(de);
  if (!placeIsKnown_) {
    logLine("%s %d has no place at the map time: its marker is hidden", setup_.searchKind, selectedIndex_);
  } else {
    labelEquatorialVec_ = unitVector(ra, de);
    if (icon_) {
      icon_->setWidth(setup_.iconHalfSize);
      icon_->setHeight(setup_.iconHalfSize);
    }
    placeHasChanged(ra, de);
  }

  // Runs even when the body's own place is unknown, so a path can be drawn without its marker. The
  // catalogue has to compute before its two arrays are read.
  computeTrajectory(selectedIndex_);
  const float* pathRa = trajectoryRa();
  const float* pathDe = trajectoryDe();
  for (int k = 0; k < nbPoints_; ++k) {
    // NaN marks a date without a place, so point k keeps its index and still matches colour k.
    vecteur3d<float> v{{NAN, NAN, NAN}};
    if (pathRa && pathDe && std::isfinite(pathRa[k]) && std::isfinite(pathDe[k])) v = unitVector(pathRa[k], pathDe[k]);
    std::copy(v.v, v.v + 3, fullVertices_.begin() + 3 * k);
  }
  packTrajectory();
}

// Called after either full array changes, because the drawn arrays mix both. Each colour is copied
// by its original index, so gaps do not shift the fade. With 5 dates and number 2 unknown, 4
// points remain and the line runs straight from 1 to 3.
void SearchedBodyRenderer::packTrajectory() {
  trajectoryVertices_.clear();
  trajectoryColors_.clear();
  for (int k = 0; k < nbPoints_; ++k) {
    const float* v = &fullVertices_[size_t(3 * k)];
    if (!(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]))) continue;
    trajectoryVertices_.insert(trajectoryVertices_.end(), v, v + 3);
    const uint8_t* c = &fullColors_[size_t(4 * k)];
    trajectoryColors_.insert(trajectoryColors_.end(), c, c + 4);
  }
  nbPointsDrawn_ = int(trajectoryVertices_.size() / 3);
}

void SearchedBodyRenderer::updateAfterEyeViewChange() {
  if (selectedIndex_ == -1 || !placeIsKnown_) return;
  projectionManager().setFlatEquatorialCoordinates(labelEquatorialVec_.v, labelFlatInsertionPoint_.v, 1);
  // A non-finite projection is not passed on: icon and label keep their previous insertion points.
  if (!finite(labelFlatInsertionPoint_)) return;
  if (label_) {
    label_->setInsertionPoint({{labelFlatInsertionPoint_[0] + kLabelOffsetX,
                                labelFlatInsertionPoint_[1] + kLabelOffsetY, labelFlatInsertionPoint_[2]}});
  }
  if (icon_) {
    icon_->setInsertionPoint(labelFlatInsertionPoint_);
    icon_->setAngle(iconAngle());
  }
}

void SearchedBodyRenderer::updateAfterFovChange() {
  if (icon_) icon_->updateAfterFovChange();
  setCanBeRendered(true);
}

void SearchedBodyRenderer::updateAfterColorChange() {
  // Opacity peaks at the middle of the path and falls to 0 at both ends.
  const int h = nbPoints_ / 2;
  const uint8_t red = colorByte(mapAppearanceValue(setup_.pathRed));
  const uint8_t green = colorByte(mapAppearanceValue(setup_.pathGreen));
  const uint8_t blue = colorByte(mapAppearanceValue(setup_.pathBlue));
  const float* alphaSlot = mapAppearanceValue(setup_.pathAlpha);
  const float a = alphaSlot && *alphaSlot > 0 ? std::min(*alphaSlot, 1.0f) : 0.0f;
  for (int i = 0; i < nbPoints_; ++i) {
    // k counts the steps from the nearer end. With 340 points and a full slot, h is 170: point 85
    // gets alpha 50, point 170 gets 100 and point 339 gets floor(0.59) = 0. Fewer than 2 points
    // make h 0, and the test on h avoids the division.
    const int k = i < h ? i : nbPoints_ - i;
    const float alpha = h > 0 ? std::floor(100.0f * a * float(k) / float(h)) : 0.0f;
    uint8_t* c = &fullColors_[size_t(4 * i)];
    c[0] = red;
    c[1] = green;
    c[2] = blue;
    c[3] = uint8_t(std::clamp(alpha, 0.0f, 255.0f));
  }
  packTrajectory();
}

void SearchedBodyRenderer::drawIcon() {
  if (icon_ && placeIsKnown_) icon_->draw();
}

void SearchedBodyRenderer::drawLabel() {
  if (label_ && placeIsKnown_) label_->drawText();
}

// Draws the same strip three times, so the centre of the line is covered by every pass and its
// edges only by the wider ones. Only the colour array is enabled here; the vertex array has to be
// enabled already. OpenGL reads the vectors during glDrawArrays, so they must not change before
// the loop ends.
void SearchedBodyRenderer::drawTrajectory() {
  if (!drawTrajectory_ || selectedIndex_ == -1 || nbPointsDrawn_ < 2) return;
  glDisable(GL_TEXTURE_2D);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, trajectoryVertices_.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, trajectoryColors_.data());
  for (float width : kPathWidths) {
    glLineWidth(width);
    glDrawArrays(GL_LINE_STRIP, 0, nbPointsDrawn_);
  }
  restoreOpenGLFlags();
}

// ------------------------------------------------------------------ CometRenderer

const SearchedBodyRenderer::Setup CometRenderer::kSetup{
    "K", "CometsTrajectories", "code", 266, 174, 82, 12, 291, 199, 107, 30, 30};

CometRenderer::CometRenderer()
    : SearchedBodyRenderer(kSetup),
      cometCatalog_(CometCatalog::sharedCatalog()),
      solarSystemComputer_(SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer()) {
  // The catalogue's count fixes the buffer sizes for the renderer's life, and updatePosition reads
  // that many entries from each of the catalogue's path arrays.
  start(cometCatalog_.nbPointsInTrajectory());
}

CometRenderer::~CometRenderer() = default;

// The choice itself lives in the catalogue; selectedIndex_ in the base class is only the copy last
// shown.
int32_t CometRenderer::displayedIndex() { return cometCatalog_.displayedCometIndex(); }
void CometRenderer::setDisplayedIndex(int32_t index) { cometCatalog_.setDisplayedCometIndex(index); }
Value CometRenderer::objectForIndex(int32_t index) { return cometCatalog_.cometForIndex(index); }
void CometRenderer::computeTrajectory(int32_t index) { cometCatalog_.computeCometTrajectory(index); }
const float* CometRenderer::trajectoryRa() { return cometCatalog_.cometTrajectoryRa(); }
const float* CometRenderer::trajectoryDe() { return cometCatalog_.cometTrajectoryDe(); }
std::string CometRenderer::iconImageFor(int32_t) { return "cometForMap.png"; }

float CometRenderer::orientationToSun(double ra, double de, double sunRa, double sunDe) {
  // Components of the direction to the Sun on the sky at the comet: toward the
  // east (increasing right ascension) and toward the north.
  const double dra = sunRa - ra;
  // Both components carry the sine of the separation as a common factor, which atan2 cancels, so
  // they need no normalising. They vanish together when the places coincide or are opposite, where
  // no direction exists.
  const double east = std::cos(sunDe) * std::sin(dra);
  const double north = std::cos(de) * std::sin(sunDe) - std::sin(de) * std::cos(sunDe) * std::cos(dra);
  if (!std::isfinite(east) || !std::isfinite(north) || (std::fabs(east) < 1e-12 && std::fabs(north) < 1e-12)) return 0;
  return float(std::atan2(north, east) * -kRadToDeg);
}

// Without the Sun's place the previous angle stays in use, which is 0 at first.
void CometRenderer::placeHasChanged(float ra, float de) {
  const double* sunRa = solarSystemComputer_.raOfBody(0);
  const double* sunDe = solarSystemComputer_.deOfBody(0);
  if (!sunRa || !sunDe) return;  // the Sun has not been computed yet
  cometOrientationToSun_ = orientationToSun(ra, de, sunRa[0], sunDe[0]);
}

float CometRenderer::iconAngle() {
  // The picture's tail lies along its +x axis and the icon turns clockwise on the
  // screen; e is the screen direction of decreasing right ascension (west) at the
  // comet, so the direction away from the Sun is e - (the Sun's angle from the east).
  const float e = projectionManager().flatEquatorialAngle(labelEquatorialVec());
  if (!std::isfinite(e)) return 0;
  // With west to the right, e is 0. A Sun due north gives an orientation of -90, so the icon turns
  // 90 degrees clockwise and the tail points down, to the south. The remainder folds the result
  // into -180..180.
  const float angle = e * -kRadToDegF - cometOrientationToSun_;
  return std::isfinite(angle) ? std::remainder(angle, 360.0f) : 0.0f;
}

}  // namespace velmora
