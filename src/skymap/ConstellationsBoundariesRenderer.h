#pragma once
// The official constellation boundaries near the centre of the view, as dotted lines:
// each constellation's boundary file (densely sampled J2000 points) is read while the
// constellation lies within about 26 degrees of the view centre and released beyond,
// and drawn as points whose opacity falls off with that distance. The
// "ConstellationBoundaries" key fades them in or out over 0.5 s (live alpha slot 21,
// colour slots 277, 185, 93).
//
//   proximityWeight(c)                 weight (0..1) of the cosine c of the distance
//   refreshBoundariesDisplay           weights, loads and releases (any setting)
//   drawBoundaries                     the loaded boundaries
//   releaseAllBoundaries               forgets every loaded file
//   constellationBoundariesHasChanged  key handler: fade in or out
// Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class ConstellationsBoundariesRenderer : public OpenGLRenderer {
 public:
  ConstellationsBoundariesRenderer();
  ~ConstellationsBoundariesRenderer() override;

  // 1 within about 11.5 deg (cosine above 0.98), 0 beyond about 25.8 deg (cosine 0.9
  // and below), linear in the cosine between: 0.2 at 0.97.
  static float proximityWeight(double cosine);

  void updateAfterEyeViewChange() override { refreshBoundariesDisplay(); }
  void updateAfterFovChange() override { refreshBoundariesDisplay(); }
  void refreshBoundariesDisplay();
  void drawBoundaries();
  void releaseAllBoundaries();

  void constellationBoundariesHasChanged() { boundaries_->keyHasChanged(); }
  void fadeIn() { boundaries_->fadeIn(); }
  void fadeOut() { boundaries_->fadeOut(); }
  GridLineFade& boundariesFade() { return *boundaries_; }

  // Stored weight of constellation i (0 when not loaded), and whether its points are held.
  float weightForIndex(int i) const { return records_[size_t(i)].weight; }
  bool isLoaded(int i) const { return records_[size_t(i)].points.has_value(); }

 private:
  struct Record {
    float weight = 0;
    std::optional<std::vector<float>> points;  // 3 floats a point, J2000
  };
  void load(int index);

  std::unique_ptr<GridLineFade> boundaries_;
  std::vector<Record> records_;
};

}  // namespace velmora
