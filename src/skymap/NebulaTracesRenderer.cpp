#include "skymap/NebulaTracesRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/ZoneData.h"
#include "projection/ProjectionManager.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

constexpr uint8_t kDashed = 1;

}  // namespace

NebulaTraceWalk::NebulaTraceWalk(uint8_t* header) {
  namespace L = ZoneDataLayout;
  if (!header) return;
  int32_t count = 0;
  std::memcpy(&count, header + L::kTraceCount, sizeof count);
  uintptr_t first = 0;
  std::memcpy(&first, header + L::kTraceFirst, sizeof first);
  if (count <= 0 || !first) return;
  left_ = count;
  at_ = reinterpret_cast<const uint8_t*>(first);
}

bool NebulaTraceWalk::next(NebulaTraceRecord& record) {
  if (left_ <= 0 || !at_) return false;
  int16_t v = 0;
  std::memcpy(&v, at_, sizeof v);
  // The loader refuses such a record; should one come through, the records after
  // it cannot be found, so the walk ends rather than step backwards.
  if (v < 0) {
    left_ = 0;
    return false;
  }
  record.vertices = v;
  record.kind = at_[3];
  record.positions = reinterpret_cast<const float*>(at_ + ZoneDataLayout::kTraceRecordHeader);
  at_ += ZoneDataLayout::kTraceRecordHeader + 12 * std::size_t(v);
  --left_;
  return true;
}

NebulaTraceDraw nebulaTraceDraw(int vertices, uint8_t kind, int level, float fovDeg) {
  NebulaTraceDraw d;
  d.mode = GL_LINE_STRIP;
  d.count = std::max(vertices, 0);
  if (kind != kDashed || (level != 2 && level != 3)) return d;
  // Dashes: vertex pairs of every first, second or fourth vertex, so that dashes and
  // gaps lengthen together as the field widens and keep their look on screen.
  const float wide = level == 2 ? 9.0f : 7.0f;
  const int step = fovDeg > wide ? 4 : fovDeg > 2 ? 2 : 1;
  d.mode = GL_LINES;
  d.count = std::max(vertices, 0) / step;
  d.stride = 12 * step;
  return d;
}

float fovAlphaForFov(float fov) {
  const double deg = double(fov) * 180 / M_PI;
  if (!std::isfinite(deg)) return 0;
  return float(0.7 * std::clamp((70 - deg) / 30, 0.0, 1.0));
}

NebulaTracesRenderer::NebulaTracesRenderer() {
  red_ = mapAppearanceValue(238 + kColour);
  green_ = mapAppearanceValue(146 + kColour);
  blue_ = mapAppearanceValue(54 + kColour);
  colorA_ = mapAppearanceValue(kAlphaSlot);
  itemPresence_ = mapAppearanceValue(kNebulaSlot);
}

void NebulaTracesRenderer::updateAfterFovChange() { fovAlpha_ = fovAlphaForFov(projectionManager().fov()); }

float NebulaTracesRenderer::drawnAlpha() const {
  return (itemPresence_ ? *itemPresence_ : 0.0f) * fovAlpha_ * (colorA_ ? *colorA_ : 0.0f);
}

void NebulaTracesRenderer::drawNebulaTraces() {
  // Nothing to see while the nebulae are off or the field is 70 deg or wider.
  if (!(drawnAlpha() > 0)) return;
  {
    // The zones hold J2000 directions; the equatorial frame is of date.
    J2000ToDateScope ofDate;
    glLineWidth(1);
    for (uint8_t* blob : projectionManager().loadedZones())
      drawZone(zoneSubHeader(blob, ZoneDataLayout::kNebulaTraces));
  }
  glColor4f(1, 1, 1, 1);
  restoreOpenGLFlags();
}

void NebulaTracesRenderer::drawZone(uint8_t* header) {
  NebulaTraceWalk walk(header);
  const int level = projectionManager().leveOfDetail();
  const float fovDeg = float(projectionManager().fov() * 180 / M_PI);
  const float alpha = drawnAlpha();
  NebulaTraceRecord record;
  while (walk.next(record)) {
    const NebulaTraceDraw d = nebulaTraceDraw(record.vertices, record.kind, level, fovDeg);
    if (d.count < 2 || !(alpha > 0)) continue;
    glVertexPointer(3, GL_FLOAT, d.stride, record.positions);
    glColor4f(red_ ? *red_ : 1, green_ ? *green_ : 1, blue_ ? *blue_ : 1, alpha);
    glDrawArrays(d.mode, 0, d.count);
  }
}

}  // namespace velmora
