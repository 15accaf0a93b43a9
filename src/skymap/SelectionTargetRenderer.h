#pragma once
// The selection target: a screen-aligned mark on the object the user tapped, from
// the tap (select) until the selection ends (deselect). "SelectionTarget" (alpha
// slot 31, colour 57) eases it in and out.
//
// Contents
//   SelectionTargetRenderer   the layer (drawSelectionTarget in the flat group)
//     select / deselect       the tapped place (radians, true equator of date) / none
//     equatorialVec / flatVec the place on the sky and on the map
//
// Main thread, with the sky view's GL context current.
#include <memory>

#include "maths/SkyTypes.h"
#include "maths/Vectors.h"
#include "skymap/MapMark.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class SelectionTargetRenderer : public OpenGLRenderer {
 public:
  SelectionTargetRenderer();
  ~SelectionTargetRenderer() override;

  // Marks the place (radians, true equator and equinox of date).
  void select(RaDec position);
  void deselect();
  void updateAfterEyeViewChange() override;
  // The mark while something is selected and its place is in front of the observer.
  void drawSelectionTarget();

  void selectionTargetChanged();
  void fadeIn();
  void fadeOut();

  const vecteur3d<float>& equatorialVec() const { return equatorialVec_; }
  const vecteur3d<float>& flatVec() const { return flatVec_; }
  DynamicImageRenderer& selectionTargetImage() { return mark_->image(); }
  AnimatedValue& colorA();

 private:
  std::unique_ptr<MapMark> mark_;
  vecteur3d<float> equatorialVec_{{1, 0, 0}};
  vecteur3d<float> flatVec_{{0, 0, 0}};
};

}  // namespace velmora
