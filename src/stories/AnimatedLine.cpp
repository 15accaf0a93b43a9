/*
 * Computes a great-circle arc between two sky points as a polyline and draws the part between two
 * evolving fractions, with optional arrow heads. The constructor reads the descriptor and calls
 * initVertices(), which fixes the end points, the rotation axis, the angle and all the polyline's
 * vertices. Arrow heads are derived from that same axis and angle, so initArrowsVertices() depends
 * on initVertices() having run. Later steps leave the arc alone and rebuild just the heads, while
 * draw() selects the visible vertices by index.
 */
#include "stories/AnimatedLine.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "projection/ProjectionManager.h"
#include "skymap/FigureDrawing.h"

namespace velmora {

namespace {

// A fraction of the arc kept within 0..1 (not a number: 0).
float fraction(float f) { return f >= 0 ? std::min(f, 1.0f) : 0.0f; }

// Only presence is tested, not type, so coordinates written as texts pass.
bool hasCoordinates(const Value& position, const char* a, const char* b) {
  return position.isDictionary() && !position[a].isNull() && !position[b].isNull();
}

vecteur3d<float> scaled(const vecteur3d<float>& v, float k) { return {{v[0] * k, v[1] * k, v[2] * k}}; }
vecteur3d<float> sum(const vecteur3d<float>& a, const vecteur3d<float>& b) {
  return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}};
}
float dot(const vecteur3d<float>& a, const vecteur3d<float>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
vecteur3d<float> cross(const vecteur3d<float>& a, const vecteur3d<float>& b) {
  return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}

// Below this length of stop x start (about 0.2 arc seconds) the two end points are
// taken as equal or opposite: the plane of their arc is not defined.
constexpr double kLeastCrossLength = 1e-6;

}  // namespace

// The referential decides which pair of keys is demanded; anything but the exact text "Equatorial"
// asks for "az" and "alt".
bool AnimatedLine::hasRequiredKeys(const Value& entry) {
  const bool equatorial = entry["Referential"].string() == "Equatorial";
  const char* a = equatorial ? "ra" : "az";
  const char* b = equatorial ? "de" : "alt";
  if (!hasCoordinates(entry["StartPosition"], a, b)) return missing("StartPosition");
  if (!hasCoordinates(entry["StopPosition"], a, b)) return missing("StopPosition");
  return true;
}

AnimatedLine::AnimatedLine(const Value& d, std::string bookFolder, ProjectionManager* projection)
    : AnimatedObject(d, std::move(bookFolder)) {
  // Must precede initVertices(), which sizes the arrow heads from the projection's field of view.
  if (projection) setProjectionManager(projection);
  const Value& from = d["StartPosition"];
  const Value& to = d["StopPosition"];
  if (referentialMode_ == kEquatorial) {
    raStart = AnimationDynamicFloat::raFromString(from["ra"]);
    deStart = AnimationDynamicFloat::deFromString(from["de"]);
    raStop = AnimationDynamicFloat::raFromString(to["ra"]);
    deStop = AnimationDynamicFloat::deFromString(to["de"]);
  } else {
    azStart = float(from["az"].toDouble(0));
    altStart = float(from["alt"].toDouble(0));
    azStop = float(to["az"].toDouble(0));
    altStop = float(to["alt"].toDouble(0));
  }
  showStartArrow = d["ShowStartArrowHead"].toBool(false);
  showStopArrow = d["ShowStopArrowHead"].toBool(false);
  const std::int64_t segments = d["NbSegments"].toInteger(0);
  // Clamped while still 64 bits wide, so a huge number cannot wrap when narrowed to int. 5000
  // becomes 4096; 0, also the fallback for an absent key, becomes 1 and is logged. At least one
  // segment also keeps the division in initVertices() valid.
  nbSegments_ = int(std::clamp<std::int64_t>(segments, 1, kMaxSegments));
  if (segments != nbSegments_)
    logLine("AnimatedLine: NbSegments %lld taken as %d", static_cast<long long>(segments), nbSegments_);
  initColor(d["Color"], &red, &green, &blue, &alpha);
  // Both fractions are set up before initVertices(), because the first arrow heads are placed from
  // them.
  initVariable(d["StartLength"], &startLength);
  initVariable(d["StopLength"], &stopLength);
  initVertices();
}

// Rodrigues' rotation formula, with the cross product taken as v x axis instead of axis x v. Since
// the axis is stop x start, this reverses the sense and turns the start towards the stop. Start
// (1, 0, 0) and stop (0, 1, 0) give the axis (0, 0, -1), and a quarter turn leads from one to the
// other.
vecteur3d<float> AnimatedLine::rotated(const vecteur3d<float>& v, float theta) const {
  const float c = std::cos(theta), s = std::sin(theta);
  return sum(sum(scaled(v, c), scaled(axis_, dot(axis_, v) * (1 - c))), scaled(cross(v, axis_), s));
}

void AnimatedLine::initVertices() {
  // One vertex more than segments, three floats each. They stay zero when the arc turns out to be
  // undefined.
  vertices_.assign(std::size_t(3) * (nbSegments_ + 1), 0.0f);
  if (referentialMode_ == kEquatorial) {
    startPoint_ = pointFromRa(raStart, deStart);
    stopPoint_ = pointFromRa(raStop, deStop);
  } else {
    // The azimuths as they are (images and texts turn theirs to 180 - az).
    startPoint_ = pointFromAlt(altStart, azStart);
    stopPoint_ = pointFromAlt(altStop, azStop);
  }
  // The arc's plane and angle, in double precision; atan2 keeps arcs over 90 degrees right.
  double c[3], n = 0, along = 0;
  // The cyclic indices j and k build stop x start one component at a time, while n gathers its
  // squared length and along the dot product.
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    c[i] = double(stopPoint_[j]) * startPoint_[k] - double(stopPoint_[k]) * startPoint_[j];
    n += c[i] * c[i];
    along += double(stopPoint_[i]) * startPoint_[i];
  }
  n = std::sqrt(n);
  arcIsDefined_ = n > kLeastCrossLength;
  // Angle and axis are cleared so that no values of an earlier arc remain. The heads are not built
  // in this case, and draw() returns early on arcIsDefined_.
  if (!arcIsDefined_) {
    fullAngle_ = 0;
    axis_ = {};
    initArrowsVertices();
    return;
  }
  // For unit vectors n is the sine and along the cosine of the angle. At 120 degrees they are
  // 0.866 and -0.5, which give 2.094 radians; the sine alone could not tell this from 60 degrees.
  fullAngle_ = float(std::atan2(n, along));
  const double inverse = 1.0 / n;
  axis_ = {{float(c[0] * inverse), float(c[1] * inverse), float(c[2] * inverse)}};
  // The parts of rotated() that do not depend on the angle, computed once for the start point so
  // that each vertex costs one sine and one cosine.
  rotVec0_ = scaled(axis_, dot(axis_, startPoint_));
  rotVec1_ = cross(startPoint_, axis_);
  const float step = fullAngle_ / float(nbSegments_);
  for (int i = 0; i <= nbSegments_; ++i) {
    // Multiplied out from i instead of summed, so rounding errors do not pile up along the arc.
    // With 4 segments over 90 degrees the vertices stand at 0, 22.5, 45, 67.5 and 90 degrees.
    const float theta = float(i) * step;
    const float cosine = std::cos(theta), sine = std::sin(theta);
    for (int k = 0; k < 3; ++k)
      vertices_[std::size_t(3 * i + k)] = startPoint_[k] * cosine + rotVec0_[k] * (1 - cosine) + rotVec1_[k] * sine;
  }
  initArrowsVertices();
}

void AnimatedLine::buildArrow(float* out, float along) const {
  const float s = arrowSizeHead_;
  // The axis is perpendicular to the arc, so adding half a head along it and subtracting it gives
  // the two base corners. Turning about the axis keeps that sideways distance. With s = 0.04 the
  // base is 0.04 wide and 0.03 behind the given angle, and the tip is 0.01 ahead.
  const vecteur3d<float> wing = scaled(axis_, s / 2);
  const vecteur3d<float> points[3] = {
      rotated(sum(startPoint_, wing), along - 0.75f * s),
      rotated(startPoint_, along + 0.25f * s),  // the tip, a quarter of a head beyond the end
      rotated(sum(startPoint_, scaled(wing, -1)), along - 0.75f * s),
  };
  for (int v = 0; v < 3; ++v)
    for (int k = 0; k < 3; ++k) out[3 * v + k] = points[v][k];
}

void AnimatedLine::initArrowsVertices() {
  const float fov = projectionManager().fov();
  arrowSizeHead_ = isIPad() ? fov / 80 : fov / 40;
  if (arcIsDefined_) {
    // The same clamping as in drawnRange(), so that the heads follow the ends of the visible part.
    // A stop below the start is raised to it: 0.6 and 0.2 put both heads at 0.6.
    const float start = fraction(startLength), stop = std::max(start, fraction(stopLength));
    buildArrow(startArrowVertices_, fullAngle_ * start);
    buildArrow(stopArrowVertices_, fullAngle_ * stop);
  }
  setCanBeRendered(true);
}

bool AnimatedLine::advanceToStep(unsigned step) {
  const bool finished = AnimatedObject::advanceToStep(step);
  // The end points are fixed, so the polyline is kept; the fractions and the field of view may
  // have changed, and the heads depend on both.
  initArrowsVertices();
  return finished;
}

void AnimatedLine::drawnRange(int* first, int* end) const {
  // Fractions become vertex indices by truncation. With 100 segments there are 101 vertices, so
  // 0.25 and 0.75 give 25 and 75, and vertices 25 to 74 are drawn. A stop of 1 gives 101 and
  // includes the last vertex; equal fractions give an empty range.
  const float start = fraction(startLength), stop = std::max(start, fraction(stopLength));
  *first = int(float(nbSegments_ + 1) * start);
  *end = std::min(int(float(nbSegments_ + 1) * stop), nbSegments_ + 1);
}

void AnimatedLine::draw() {
  if (!shouldDraw_ || !canBeRendered() || !arcIsDefined_) return;
  // Three translucent strokes of widths 9, 5 and 3: a bright core with a soft edge.
  const FigureDrawing::RGBA colour{red, green, blue, alpha * 0.3f};
  int first = 0, end = 0;
  drawnRange(&first, &end);
  // The visible part is passed as a first vertex and a count into the full array, so nothing is
  // copied here. A hidden arrow head is passed as a null pointer.
  FigureDrawing::drawSoftStrokes({{vertices_.data(), first, end - first},
                                  {showStartArrow ? startArrowVertices_ : nullptr, 0, 3},
                                  {showStopArrow ? stopArrowVertices_ : nullptr, 0, 3}},
                                 colour, {9, 5, 3});
}

}  // namespace velmora
