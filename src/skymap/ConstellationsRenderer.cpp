#include "skymap/ConstellationsRenderer.h"

#include <GLES/gl.h>

#include "formats/ConstellationFiles.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

// Widths of the three passes, pixels at scale 1: soft edge, body, core.
constexpr float kPassWidths[] = {2.0f, 1.5f, 0.7f};

}  // namespace

ConstellationsRenderer::ConstellationsRenderer() {
  lines_ = std::make_unique<GridLineFade>(
      *this, GridLineFade::Setup{"ConstellationLines", 6, 255, 163, 71, GridLineFade::kLineCurve});
  lineScale_ = ui::Screen::main().scale() == 2.0 ? 2 : 1;
}

ConstellationsRenderer::~ConstellationsRenderer() = default;

void ConstellationsRenderer::drawConstellations() {
  alpha_ = lines_->alpha();
  if (!(alpha_ > 0)) return;
  const ConstellationLineTable& table = constellationLineTable();
  // The quadrants in view as runs of the table: neighbours filed one after the other
  // are one range.
  ranges_.clear();
  const uint8_t* visible = projectionManager().equatorialQuadrantsVisibility();
  for (int q = 0; q < kEquatorialQuadrants; ++q) {
    if (!visible[q]) continue;
    auto range = quadrantRange(q);
    if (!range) continue;
    if (!ranges_.empty() && ranges_.back().first + ranges_.back().second == range->first)
      ranges_.back().second += range->second;
    else
      ranges_.push_back(*range);
  }
  if (ranges_.empty()) return;
  glVertexPointer(3, GL_FLOAT, 0, table.vertices.data());
  {
    // The table holds J2000 directions; the equatorial frame is of date.
    J2000ToDateScope ofDate;
    // Every pass blends the same colour at the same alpha, so a pixel's colour depends
    // only on how many passes cover it, not on their order: each width once for every
    // quadrant in view, rather than the three widths again for each quadrant.
    lines_->setColor(alpha_);
    for (float width : kPassWidths) {
      glLineWidth(width * float(lineScale_));
      for (auto [first, count] : ranges_) glDrawArrays(GL_LINES, first, count);
    }
  }
  restoreOpenGLFlags();
}

std::optional<std::pair<int32_t, int32_t>> ConstellationsRenderer::quadrantRange(int quadrant) {
  const ConstellationLineTable& table = constellationLineTable();
  if (quadrant < 0 || quadrant >= int(table.firstVertex.size()) || quadrant >= int(table.vertexCount.size()))
    return std::nullopt;
  const int32_t first = table.firstVertex[size_t(quadrant)];
  const int32_t count = table.vertexCount[size_t(quadrant)];
  const int64_t vertices = int64_t(table.vertices.size() / 3);
  if (first < 0 || count <= 0 || int64_t(first) + count > vertices) return std::nullopt;
  return std::pair{first, count};
}

void ConstellationsRenderer::drawQuadrantSingleLines(int quadrant) {
  auto range = quadrantRange(quadrant);
  if (!range) return;
  auto [first, count] = *range;
  lines_->setColor(alpha_);
  for (float width : kPassWidths) {
    glLineWidth(width * float(lineScale_));
    glDrawArrays(GL_LINES, first, count);
  }
}

}  // namespace velmora
