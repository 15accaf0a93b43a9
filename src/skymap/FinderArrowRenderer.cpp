#include "skymap/FinderArrowRenderer.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "projection/ProjectionManager.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/GridLineFade.h"
#include "skymap/LabelPlacement.h"

namespace velmora {

namespace {

// Colour 82: red 320, green 228, blue 136.
constexpr MapMark::Setup kMark{"FinderArrow", 48, 82, "finderArrowTexture.png", 36, 18};
// The picture along its length (2 x 36 points from the anchor, its 128 x 64 texels 0.5625
// points each): a head from the tip, 1.1 points in, widening to 32.6 points across at 28.1,
// then a shaft 10.1 points wide from 27.6 to 70.9, faint toward its end but seen; as
// strokes, a widening one for the head and a straight one for the shaft.
struct ArrowStroke {
  float from, to, halfWidthFrom, halfWidthTo;  // points
};
constexpr ArrowStroke kArrowStrokes[] = {{1.1f, 28.1f, 0, 16.3f}, {27.6f, 70.9f, 5.1f, 5.1f}};
// Farthest the anchor is taken from the view centre (radians, 100 degrees): beyond
// about 120 degrees the map's projection folds back over the view, and a point past
// 90 degrees is off every view anyway, so the border push gives the same arrow.
constexpr double kFarthestAnchor = 100 * kPi / 180;

struct V3 {
  double x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(V3 a) { return std::sqrt(dot(a, a)); }
V3 of(const vecteur3d<float>& v) { return {v[0], v[1], v[2]}; }

// Local horizontal unit vector (north, west, zenith) of an altitude and azimuth (radians).
V3 localOf(AltAz p) { return {std::cos(p.alt) * std::cos(p.az), -std::cos(p.alt) * std::sin(p.az), std::sin(p.alt)}; }

}  // namespace

FinderArrowRenderer::FinderArrowRenderer() : mark_(std::make_unique<MapMark>(*this, kMark)) {
  setCanBeRendered(false);
  mark_->observeMapSearch([this](const Value& userInfo) { mapSearchRequested(userInfo); },
                          [this] { mapSearchRequestStop(); });
}

FinderArrowRenderer::~FinderArrowRenderer() { mark_.reset(); }

void FinderArrowRenderer::finderTargetChanged() { mark_->fade().keyHasChanged(); }
void FinderArrowRenderer::fadeIn() { mark_->fade().fadeIn(); }
void FinderArrowRenderer::fadeOut() { mark_->fade().fadeOut(); }
AnimatedValue& FinderArrowRenderer::colorA() { return mark_->fade().animatedValue(); }

void FinderArrowRenderer::mapSearchRequested(const Value& userInfo) {
  setCanBeRendered(true);
  const RaDec place = MapMark::searchedPlace(userInfo).value_or(
      RaDec{MapMark::angleOf(userInfo, "rightAscension"), MapMark::angleOf(userInfo, "declination")});
  searchedObject_ = MapMark::placeOfMovingObject(userInfo["searchedObject"]) ? userInfo["searchedObject"] : Value();
  searchedObjectRa_ = place.ra;
  searchedObjectDe_ = place.de;
  projectionManager().objectHasBeenSelectedAt({searchedObjectRa_, searchedObjectDe_});
  updateAfterEyeViewChange();
  mark_->setKey(true);
}

void FinderArrowRenderer::updateAfterTimeChange() {
  const std::optional<RaDec> place = MapMark::placeOfMovingObject(searchedObject_);
  if (!place) return;
  searchedObjectRa_ = place->ra;
  searchedObjectDe_ = place->de;
  updateAfterEyeViewChange();
}

void FinderArrowRenderer::mapSearchRequestStop() {
  mark_->setKey(false);
  setCanBeRendered(false);
}

void FinderArrowRenderer::updateAfterEyeViewChange() {
  if (projectionManager().eyePieceIsDisplayed())
    computeArrowPositionEyePiece();
  else
    computeArrowPosition();
}

vecteur3d<float> FinderArrowRenderer::anchorToward(const vecteur3d<float>& eye, const vecteur3d<float>& target,
                                                   float phi) {
  const V3 e = of(eye);
  // The unit direction, perpendicular to E, in which the great circle leaves E toward
  // T. With T on E (the view was just centred on the target) or opposite to it there
  // is no such circle: the one through the zenith, or through the north at the
  // zenith, takes its place instead of a direction of no number.
  V3 toward = of(target) - e * dot(e, of(target));
  for (V3 fallback : {V3{0, 0, 1}, V3{1, 0, 0}}) {
    if (length(toward) > 1e-5) break;
    toward = fallback - e * dot(e, fallback);
  }
  toward = toward * (1 / length(toward));
  const V3 p = e * std::cos(phi) + toward * std::sin(phi);
  return {{float(p.x), float(p.y), float(p.z)}};
}

void FinderArrowRenderer::place(float x, float y, float angleRadians) {
  flatVec_ = {{x, y, 0}};
  angle_ = angleRadians * kRadToDegF;
  mark_->image().setAngle(angle_);
  mark_->image().setInsertionPoint(flatVec_);
}

void FinderArrowRenderer::computeArrowPosition() {
  if (!canBeRendered()) return;
  ProjectionManager& projection = projectionManager();
  const AltAz eyeView = projection.eyeView();
  const AltAz target = projection.altAzFromRaDec({searchedObjectRa_, searchedObjectDe_});
  const V3 e = localOf(eyeView), t = localOf(target);
  const double theta = std::atan2(length(cross(e, t)), dot(e, t));
  const double phi = theta - projection.fov() / 8;
  localVec_ = anchorToward({{float(e.x), float(e.y), float(e.z)}}, {{float(t.x), float(t.y), float(t.z)}},
                           float(std::min(phi, kFarthestAnchor)));

  float flat[3];
  projection.setFlatLocalCoordinates(localVec_.v, flat, 1);
  float x = flat[0], y = flat[1];
  const float w = projection.viewWidth() / 2, h = projection.viewHeight() / 2;
  if (!(w > 0 && h > 0) || !std::isfinite(x) || !std::isfinite(y)) return;  // no view to point in yet
  const bool inside = x > -w && x < w && y > -h && y < h;

  // Difference of azimuths in -pi..pi.
  const double d = std::remainder(double(eyeView.az) - double(target.az), kTwoPi);
  if (std::fabs(d) > kHalfPi && !inside) {
    // Behind the user: wait at the edge on the side to turn to.
    if (d < 0)
      place(w, 0, kPiF);
    else
      place(-w, 0, 0);
    return;
  }
  // Along the ray from the centre to the border.
  if (x < -w) y = y / (-x / w), x = -w;
  if (x > w) y = y / (x / w), x = w;
  if (y > h) x = x / (y / h), y = h;
  if (y < -h) x = x / (-y / h), y = -h;
  double angle = kPi - std::atan2(y, x);
  if (phi < 0) angle += kPi;
  place(x, y, float(angle));
}

void FinderArrowRenderer::computeArrowPositionEyePiece() {
  ProjectionManager& projection = projectionManager();
  const V3 e = localOf(projection.eyeView());
  const V3 t = localOf(projection.altAzFromRaDec({searchedObjectRa_, searchedObjectDe_}));
  const double theta = std::atan2(length(cross(e, t)), dot(e, t));
  const double f = projection.fov();
  // The anchor never leaves the eyepiece's circular field.
  const double phi = std::min(theta - f / 8, f / 2);
  localVec_ = anchorToward({{float(e.x), float(e.y), float(e.z)}}, {{float(t.x), float(t.y), float(t.z)}}, float(phi));
  float flat[3];
  projection.setFlatLocalCoordinates(localVec_.v, flat, 1);
  if (!std::isfinite(flat[0]) || !std::isfinite(flat[1])) return;
  double angle = kPi - std::atan2(flat[1], flat[0]);
  if (phi < 0) angle += kPi;
  place(flat[0], flat[1], float(angle));
}

void FinderArrowRenderer::markArrow(LabelPlacement& placement) {
  if (!canBeRendered() || !(mark_->fade().alpha() > 0)) return;
  // The picture's length runs from the tip at the anchor, turned clockwise by the angle.
  const float a = angle_ * float(kDegToRad), dx = std::cos(a), dy = -std::sin(a);
  const float x = flatVec_[0], y = flatVec_[1];
  // A point more all round: the picture's soft edge shows a little past its strokes.
  constexpr float kEdge = 1;
  for (const ArrowStroke& s : kArrowStrokes) {
    // The stroke's sides moved out a point square to themselves, its ends a point along it.
    const float slope = (s.halfWidthTo - s.halfWidthFrom) / (s.to - s.from);
    const float out = kEdge * std::sqrt(1 + slope * slope);
    const float from = s.from - kEdge, to = s.to + kEdge;
    placement.markLine(x + from * dx, y + from * dy, x + to * dx, y + to * dy,
                       std::max(s.halfWidthFrom - kEdge * slope + out, 0.0f), s.halfWidthTo + kEdge * slope + out);
  }
}

void FinderArrowRenderer::drawFinderArrow() {
  if (!canBeRendered()) return;
  mark_->image().flatDrawingForArrow();
}

}  // namespace velmora
