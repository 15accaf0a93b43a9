#pragma once
// The selection target: a screen-aligned mark on the object the user tapped, from
// the tap (select) until the selection ends (deselect). "SelectionTarget" (alpha
// slot 31, colour 57) eases it in and out.
//
// Contents
//   SelectionTargetRenderer   the layer (drawSelectionTarget in the flat group)
//     select / deselect       the tapped place (radians, true equator of date) / none
//     updateAfterTimeChange   a marked body, comet or asteroid followed to its new place
//     equatorialVec / flatVec the place on the sky and on the map
//     markTarget              the mark and what it holds, kept off by the map's names
//
// Main thread, with the sky view's GL context current.
#include <memory>

#include "maths/SkyTypes.h"
#include "maths/Vectors.h"
#include "skymap/MapMark.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class LabelPlacement;

class SelectionTargetRenderer : public OpenGLRenderer {
 public:
  SelectionTargetRenderer();
  ~SelectionTargetRenderer() override;

  // Marks the place (radians, true equator and equinox of date). `object`: the marked
  // object's dictionary; a body, comet or asteroid is followed when the map time changes.
  void select(RaDec position, const Value& object = Value());
  void deselect();
  // After a change of the map time: the mark moves with a marked body, comet or asteroid.
  void updateAfterTimeChange();
  void updateAfterEyeViewChange() override;
  // The mark while something is selected and its place is in front of the observer.
  void drawSelectionTarget();
  // The mark, while drawn, in the frame's layout of names: no name is written across its
  // corners (the selected object's own stands beside them).
  void markTarget(LabelPlacement& placement);

  void selectionTargetChanged();
  void fadeIn();
  void fadeOut();

  const vecteur3d<float>& equatorialVec() const { return equatorialVec_; }
  const vecteur3d<float>& flatVec() const { return flatVec_; }
  DynamicImageRenderer& selectionTargetImage() { return mark_->image(); }
  AnimatedValue& colorA();

 private:
  void placeAt(RaDec position);
  std::unique_ptr<MapMark> mark_;
  vecteur3d<float> equatorialVec_{{1, 0, 0}};
  vecteur3d<float> flatVec_{{0, 0, 0}};
  Value followed_;  // a marked object that moves, or null
};

}  // namespace velmora
