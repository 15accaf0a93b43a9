#pragma once
// The stick figures of the constellations: straight segments between stars from the
// program's line table (J2000 directions, filed by equatorial quadrant), drawn in the
// equatorial frame of date through the J2000 -> date rotation, only for the quadrants
// in view. The "ConstellationLines" key fades them in or out over 0.5 s (live alpha
// slot 6, colour slots 255, 163, 71), and they fade away between 20 and 4 degrees of
// field of view. Each segment is drawn three times, wide to narrow, for a soft edge
// and a denser core.
//
//   drawConstellations              the figures (nothing, and no GL call, at alpha 0)
//   drawQuadrantSingleLines(q)      one quadrant's segments, vertex pointer already set
//   constellationLinesHasChanged    key handler: fade in or out
//   fadeIn / fadeOut                the fades
//   lineScale                       2 on a screen of scale exactly 2, else 1
// Main thread only.
#include <memory>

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

  int lineScale() const { return lineScale_; }
  GridLineFade& linesFade() { return *lines_; }

 private:
  std::unique_ptr<GridLineFade> lines_;
  int lineScale_ = 1;
  float alpha_ = 0;  // opacity of the frame being drawn (0..1)
};

}  // namespace velmora
