#pragma once
// The finder target: after a map search, a ring on the searched place. The end of the
// search (MAP_SEARCH_REQUEST_STOP) fades it out. "FinderTarget" (alpha slot 51), which
// the search switches on and the stop off, fades it in and out.
//
// Contents
//   FinderTargetRenderer     the layer (drawFinderTarget, start of the flat group)
//     mapSearchRequested / mapSearchRequestStop   the two notifications
//     equatorialVec / flatVec                      the searched place, on the sky and on the map
//     markRing                                     the ring and what it holds, a mark the map's
//                                                  names keep off
//
// The searched place is a right ascension and declination of date (radians), as the
// map search carries it; a searched body, comet or asteroid is followed when the map
// time changes. Main thread, with the sky view's GL context current.
#include <memory>

#include "maths/Vectors.h"
#include "platform/foundation/Value.h"
#include "skymap/MapMark.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class LabelPlacement;

class FinderTargetRenderer : public OpenGLRenderer {
 public:
  FinderTargetRenderer();
  ~FinderTargetRenderer() override;

  // userInfo {"rightAscension", "declination"} (radians of date); a search without them is ignored.
  void mapSearchRequested(const Value& userInfo);
  void mapSearchRequestStop();
  // After a change of the map time: the ring moves with a searched body, comet or asteroid.
  void updateAfterTimeChange();
  void finderTargetChanged();
  void fadeIn();
  void fadeOut();

  void updateAfterEyeViewChange() override;
  // The ring while a search has placed it and its place is in front of the observer.
  void drawFinderTarget();
  // The ring, while drawn, marked in the frame's layout of names: no name is written
  // across it (the searched object's own stands beside it).
  void markRing(LabelPlacement& placement);

  const vecteur3d<float>& equatorialVec() const { return equatorialVec_; }
  const vecteur3d<float>& flatVec() const { return flatVec_; }
  DynamicImageRenderer& targetImage() { return mark_->image(); }
  AnimatedValue& colorA();

 private:
  void placeAt(RaDec place);
  std::unique_ptr<MapMark> mark_;
  vecteur3d<float> equatorialVec_{{1, 0, 0}};
  vecteur3d<float> flatVec_{{0, 0, 0}};
  Value searchedObject_;  // a searched object that moves, or null
};

// Whether a flat point (x, y, depth) of the sky projection stands where the map shows
// it: more than about 105 degrees from the centre of view the projection folds back
// and would show the point mirrored in front of the observer.
bool flatPointIsShown(const vecteur3d<float>& flat);

}  // namespace velmora
