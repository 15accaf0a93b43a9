/*
 * Draws dotted outlines around the constellations near the view centre, holding in memory just the
 * point files those need. A refresh turns each constellation's distance cosine into a weight, and
 * the change of that weight to or from zero triggers the load or the release. Drawing reads the
 * stored weights and points without loading, so it shows the state left by the last refresh.
 */
#include "skymap/ConstellationsBoundariesRenderer.h"

#include <GLES/gl.h>

#include "catalogues/ConstellationsCatalog.h"
#include "formats/ConstellationFiles.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "projection/ProjectionManager.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

constexpr float kPointSize = 2.5f;    // pixels
constexpr float kAlphaFactor = 0.4f;  // dotted lines are drawn lighter than the slot
constexpr size_t kMaxBoundaryBytes = 4u << 20;

}  // namespace

ConstellationsBoundariesRenderer::ConstellationsBoundariesRenderer()
    : records_(ConstellationsCatalog::numberOfConstellations()) {
  boundaries_ =
      std::make_unique<GridLineFade>(*this, GridLineFade::Setup{"ConstellationBoundaries", 21, 277, 185, 93,
                                                                GridLineFade::kLineCurve, true, true, -1, false});
}

ConstellationsBoundariesRenderer::~ConstellationsBoundariesRenderer() { releaseAllBoundaries(); }

float ConstellationsBoundariesRenderer::proximityWeight(double c) {
  double w = 0;
  if (c > 0.98)
    w = 1;
  else if (c > 0.97)
    w = (0.8 * c - 0.774) / 0.01;
  else if (c > 0.9)
    w = (c - 0.9) * 0.2 / 0.07;
  return float(w);
}

// Each early return leaves the points empty, which drawBoundaries skips.
void ConstellationsBoundariesRenderer::load(int index) {
  Record& r = records_[size_t(index)];
  std::optional<std::string> abbreviation =
      ConstellationsCatalog::sharedCatalog().constellationAbbreviationForIndex(uint32_t(index));
  if (!abbreviation) return;
  const std::string name = constellationBoundaryFileName(*abbreviation);
  const std::string path = Paths::bundleResource(name);
  if (path.empty()) {
    logLine("constellation boundary %s: not in the bundle", name.c_str());
    return;
  }
  Result<std::string> bytes = readFile(path, kMaxBoundaryBytes);
  if (!bytes) {
    logLine("constellation boundary %s: %s", name.c_str(), bytes.error().c_str());
    return;
  }
  r.points = readConstellationBoundary(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  if (!r.points) logLine("constellation boundary %s: malformed, not drawn", name.c_str());
}

void ConstellationsBoundariesRenderer::refreshBoundariesDisplay() {
  const float* cosines = projectionManager().constellationsAngularDistance();
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    // The array must hold a cosine for every record, in catalogue index order.
    const float w = proximityWeight(cosines[i]);
    if (w == 0 && r.weight > 0) r.points.reset();
    // A file that failed to load is not retried until the constellation has left.
    if (w > 0 && r.weight == 0) load(int(i));
    // Stored last, because both tests above compare the new weight with the previous one.
    r.weight = w;
  }
}

void ConstellationsBoundariesRenderer::drawBoundaries() {
  const float alpha = boundaries_->alpha() * kAlphaFactor;
  {
    // The files hold J2000 directions; the equatorial frame is of date.
    J2000ToDateScope ofDate;
    glPointSize(kPointSize);
    for (const Record& r : records_) {
      if (r.weight == 0 || !r.points || r.points->empty()) continue;
      // Weight, fade and dimming multiply: 0.2 at full fade gives 0.2 * 0.4 = 0.08.
      boundaries_->setColor(r.weight * alpha);
      glVertexPointer(3, GL_FLOAT, 0, r.points->data());
      // Three floats make one point, hence the division.
      glDrawArrays(GL_POINTS, 0, GLsizei(r.points->size() / 3));
    }
  }
  restoreOpenGLFlags();
}

void ConstellationsBoundariesRenderer::releaseAllBoundaries() {
  for (Record& r : records_) {
    r.points.reset();
    // Zeroing the weight lets the next refresh see a constellation still in range as newly arrived
    // and load it again.
    r.weight = 0;
  }
}

}  // namespace velmora
