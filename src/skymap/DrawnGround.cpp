#include "skymap/DrawnGround.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "projection/ProjectionManager.h"

namespace velmora {

namespace {

// Points between the samples of a box's outline: the ground between two of them is
// taken at its highest over the azimuths they span, so no peak slips between.
constexpr float kSampleStep = 3;
// Points kept between the ground's edge as it is pictured here and what is kept clear of
// it: the rasteriser darkens the pixels the edge crosses, a point or two out.
constexpr float kEdgeMargin = 2;

// Points above the ground's edge the pixel it crosses reaches: a point there is drawn dark.
constexpr float kEdgePixel = 1;

// The tangent of the angle of sky that many points span at most.
float marginOf(float points) {
  const ProjectionManager& projection = ProjectionManager::sharedManager();
  return points * ProjectionManager::kSkyPerRimRadius / projection.skyRimRadius();
}

float edgeMargin() { return marginOf(kEdgeMargin); }

}  // namespace

DrawnGround& DrawnGround::shared() {
  static DrawnGround ground;
  return ground;
}

void DrawnGround::setGround(std::vector<float> tops) {
  if (tops.size() != std::size_t(kBins)) tops.assign(kBins, 0.0f);
  ground_ = std::move(tops);
  groundHighest_ = *std::max_element(ground_.begin(), ground_.end());
}

void DrawnGround::setPanorama(std::vector<float> tops, const float* alpha) {
  if (tops.size() != std::size_t(kBins)) tops.clear();
  panorama_ = std::move(tops);
  panoramaHighest_ = panorama_.empty() ? 0 : *std::max_element(panorama_.begin(), panorama_.end());
  panoramaAlpha_ = alpha;
}

void DrawnGround::clearPanorama(const float* alpha) {
  if (alpha != panoramaAlpha_) return;
  panorama_.clear();
  panoramaHighest_ = 0;
  panoramaAlpha_ = nullptr;
}

bool DrawnGround::panoramaShown() const {
  return !panorama_.empty() && panoramaAlpha_ && *panoramaAlpha_ >= kPanoramaHidesFrom;
}

bool DrawnGround::direction(float x, float y, float& azimuth, float& tangent) {
  const ProjectionManager& projection = ProjectionManager::sharedManager();
  bool valid = false;
  const vecteur3d<float> g =
      projection.openGLVectorForPixel({projection.viewWidth() / 2 + x, projection.viewHeight() / 2 - y}, &valid);
  if (!valid) return false;
  const float across = std::hypot(g[0], g[2]);
  // Straight up or down: any azimuth, the altitude's sign alone tells.
  tangent = across > 0 ? g[1] / across : std::copysign(1.0e6f, g[1]);
  azimuth = std::atan2(g[0], -g[2]) * kRadToDegF;
  if (azimuth < 0) azimuth += 360;
  return std::isfinite(tangent) && std::isfinite(azimuth);
}

float DrawnGround::topBetween(float a, float b, bool panorama) const {
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360;
  if (d > 180) std::swap(a, b), d = 360 - d;
  const int first = int(std::floor(a * 2)), last = int(std::floor((a + d) * 2));
  float top = 0;
  for (int k = first; k <= last; ++k) {
    const std::size_t bin = std::size_t(((k % kBins) + kBins) % kBins);
    top = std::max(top, panorama ? std::max(ground_[bin], panorama_[bin]) : ground_[bin]);
  }
  return top;
}

bool DrawnGround::heightOver(float x, float y, float& height) const {
  if (!ProjectionManager::sharedManager().visibleOnly()) return false;
  float azimuth = 0, tangent = 0;
  if (!direction(x, y, azimuth, tangent)) return false;
  height = tangent - topBetween(azimuth, azimuth, panoramaShown());
  return true;
}

bool DrawnGround::hides(float x, float y) const {
  float height = 0;
  return heightOver(x, y, height) && height < edgeMargin();
}

DrawnGround::Cover DrawnGround::covers(float x, float y) const {
  float height = 0;
  if (!heightOver(x, y, height) || height >= marginOf(kEdgePixel)) return Cover::None;
  return height < 0 ? Cover::Wholly : Cover::ByTheEdgePixel;
}

bool DrawnGround::discShows(float x, float y, float radius) const {
  if (!ProjectionManager::sharedManager().visibleOnly()) return true;
  // A point of the disc clear of the pixel the ground's edge crosses: its centre, then
  // rings a quarter of its radius apart out to half a point inside its rim, every 11.25
  // degrees round.
  const float clear = marginOf(kEdgePixel);
  auto shows = [&](float px, float py) {
    float height = 0;
    return heightOver(px, py, height) && height >= clear;
  };
  if (shows(x, y)) return true;
  constexpr int kRound = 32;
  for (const float out : {radius / 4, radius / 2, 3 * radius / 4, radius - 0.5f}) {
    if (!(out > 0)) continue;
    for (int k = 0; k < kRound; ++k) {
      const float a = float(k) * 2 * kPiF / kRound;
      if (shows(x + out * std::cos(a), y + out * std::sin(a))) return true;
    }
  }
  return false;
}

bool DrawnGround::mayCut(const LabelPlacement::Box& box) const {
  const ProjectionManager& projection = ProjectionManager::sharedManager();
  if (projection.pastTheSkysRim(box.x0, box.y0, box.x1, box.y1)) return true;
  if (!projection.visibleOnly()) return false;
  float azimuth = 0, tangent = 0;
  if (!direction((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, azimuth, tangent)) return true;
  // The altitude of a point of the box falls by no more than the angle across to it.
  const float across = std::hypot(box.x1 - box.x0, box.y1 - box.y0) / 2 * ProjectionManager::kSkyPerRimRadius /
                       projection.skyRimRadius();
  const float highest = std::max(groundHighest_, panoramaShown() ? panoramaHighest_ : 0.0f) + edgeMargin();
  return std::atan(tangent) - across < std::atan(highest);
}

bool DrawnGround::cuts(const LabelPlacement::Box& box) const {
  if (!mayCut(box)) return false;
  if (ProjectionManager::sharedManager().pastTheSkysRim(box.x0, box.y0, box.x1, box.y1)) return true;
  // The ground rises from below the horizon: it reaches into a box across its outline.
  const bool panorama = panoramaShown();
  const float margin = edgeMargin();
  const float corners[5][2] = {
      {box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}, {box.x0, box.y0}};
  float lastAzimuth = 0, lastTangent = 0;
  bool started = false;
  for (int side = 0; side < 4; ++side) {
    const float* a = corners[side];
    const float* b = corners[side + 1];
    const int steps = std::max(1, int(std::ceil(std::hypot(b[0] - a[0], b[1] - a[1]) / kSampleStep)));
    for (int k = started ? 1 : 0; k <= steps; ++k) {
      const float t = float(k) / float(steps);
      float azimuth = 0, tangent = 0;
      if (!direction(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, azimuth, tangent)) return true;
      const float top = topBetween(azimuth, started ? lastAzimuth : azimuth, panorama) + margin;
      if (tangent < top || (started && lastTangent < top)) return true;
      lastAzimuth = azimuth, lastTangent = tangent, started = true;
    }
  }
  return false;
}

}  // namespace velmora
