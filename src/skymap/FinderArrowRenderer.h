#pragma once
// The finder arrow: after a map search, an arrow on the line from the centre of the
// view toward the searched place, a little short of it, pushed to the edge of the
// view when the place is off screen and waiting at the left or right edge, pointing
// the way to turn, when the place is behind the user. The end of the search
// (MAP_SEARCH_REQUEST_STOP) takes it away at once. "FinderArrow" (alpha slot 48),
// which the search switches on and the stop off, fades it.
//
// Contents
//   FinderArrowRenderer              the layer (drawFinderArrow, last of the flat group)
//     mapSearchRequested / mapSearchRequestStop   the two notifications
//     computeArrowPosition           anchor and angle on the map
//     computeArrowPositionEyePiece   the same inside the eyepiece's circular field
//     anchorToward                   the view centre turned along the great circle toward
//                                    a target (local unit vectors), never a number-less one
//     markArrow                      the arrow, a mark the map's names keep off
//
// The searched place is a right ascension and declination of date (radians), as the
// map search carries it. Main thread, with the sky view's GL context current.
#include <memory>

#include "maths/Vectors.h"
#include "platform/foundation/Value.h"
#include "skymap/MapMark.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class LabelPlacement;

class FinderArrowRenderer : public OpenGLRenderer {
 public:
  FinderArrowRenderer();
  ~FinderArrowRenderer() override;

  // userInfo {"rightAscension", "declination"} (radians of date; missing counts as 0).
  void mapSearchRequested(const Value& userInfo);
  // After a change of the map time: the arrow leads to where a searched body, comet or
  // asteroid now is.
  void updateAfterTimeChange();
  void mapSearchRequestStop();
  void finderTargetChanged();
  void fadeIn();
  void fadeOut();

  void updateAfterEyeViewChange() override;
  void computeArrowPosition();
  void computeArrowPositionEyePiece();
  void drawFinderArrow();
  // The arrow, while drawn, marked in the frame's layout of names: no name is written under it.
  void markArrow(LabelPlacement& placement);

  // The unit vector E turned by phi (radians) along the great circle toward the unit
  // vector T (away from it for phi < 0). When T is E or its opposite, the circle
  // through the zenith (or, at the zenith, through the north) is taken, so that the
  // anchor lies below the centre of the view.
  static vecteur3d<float> anchorToward(const vecteur3d<float>& e, const vecteur3d<float>& t, float phi);

  const vecteur3d<float>& localVec() const { return localVec_; }
  const vecteur3d<float>& flatVec() const { return flatVec_; }
  // Rotation of the arrow (degrees, clockwise on the screen).
  float angle() const { return angle_; }
  float searchedObjectRa() const { return searchedObjectRa_; }
  float searchedObjectDe() const { return searchedObjectDe_; }
  DynamicImageRenderer& targetImage() { return mark_->image(); }
  AnimatedValue& colorA();

 private:
  void place(float x, float y, float angleRadians);

  std::unique_ptr<MapMark> mark_;
  vecteur3d<float> localVec_{{1, 0, 0}};
  vecteur3d<float> flatVec_{{0, 0, 0}};
  float searchedObjectRa_ = 0;
  float searchedObjectDe_ = 0;
  Value searchedObject_;  // a searched object that moves, or null
  float angle_ = 0;
};

}  // namespace velmora
