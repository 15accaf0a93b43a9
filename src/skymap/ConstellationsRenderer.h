#pragma once
// The stick figures of the constellations: straight segments between stars from the
// program's line table (J2000 directions, filed by equatorial quadrant), drawn in the
// equatorial frame of date through the J2000 -> date rotation, only for the quadrants
// in view. The "ConstellationLines" key fades them in or out over 0.5 s (live alpha
// slot 6, colour slots 255, 163, 71), and they fade away between 20 and 4 degrees of
// field of view. Each segment is drawn three times, wide to narrow, for a soft edge
// and a denser core.
//
//   drawConstellations              the figures (nothing, and no GL call, at alpha 0): each
//                                   pass once over the quadrants in view, neighbours in one call
//   drawQuadrantSingleLines(q)      one quadrant's segments, vertex pointer already set
//   quadrantRange(q)                a quadrant's vertices in the line table
//   constellationLinesHasChanged    key handler: fade in or out
//   fadeIn / fadeOut                the fades
//   lineScale                       2 on a screen of scale exactly 2, else 1
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class ConstellationsRenderer : public OpenGLRenderer {
 public:
  ConstellationsRenderer();
  ~ConstellationsRenderer() override;

  void drawConstellations();
  void drawQuadrantSingleLines(int quadrant);

  void constellationLinesHasChanged() { lines_->keyHasChanged(); }
  void fadeIn() { lines_->fadeIn(); }
  void fadeOut() { lines_->fadeOut(); }

  // A quadrant's first vertex and vertex count in the line table; nothing when the
  // table holds none for it or the range does not fit the table.
  static std::optional<std::pair<int32_t, int32_t>> quadrantRange(int quadrant);

  int lineScale() const { return lineScale_; }
  GridLineFade& linesFade() { return *lines_; }

 private:
  std::unique_ptr<GridLineFade> lines_;
  int lineScale_ = 1;
  float alpha_ = 0;                                  // opacity of the frame being drawn (0..1)
  std::vector<std::pair<int32_t, int32_t>> ranges_;  // of the frame being drawn, kept for its capacity
};

}  // namespace velmora
