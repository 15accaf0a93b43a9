#pragma once
// The path finder: after a map search for a nebula, a deep-sky object, a comet, an
// asteroid or an online-lookup object, a straight line from the bright star nearest
// the object to the object, so that the user can star-hop to it. The line stays
// until the next accepted search replaces it and eases in and out with "PathFinder"
// (alpha slot 32, colour 58).
//
// Contents
//   PathFinderRenderer          the layer (drawPathFinder in the equatorial projection)
//     mapSearchRequested        takes the searched object of a MAP_SEARCH_REQUESTED
//     setStartPoint/stopPoint   the two ends, radians, true equator of date
//     vertices                  the two ends as unit vectors of date
//
// Catalogue positions (stars, deep-sky objects, nebulae, online results) are J2000 and
// are carried to the date when taken; comets and asteroids are computed of date.
// Main thread, with the sky view's GL context current.
#include <array>
#include <memory>

#include "maths/SkyTypes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class GridLineFade;

class PathFinderRenderer : public OpenGLRenderer {
 public:
  PathFinderRenderer();
  ~PathFinderRenderer() override;

  // The userInfo of a map search: {"searchedObject": {"kind", "rightAscension",
  // "declination", ...}}. Other kinds, and objects without a place, leave the line.
  void mapSearchRequested(const Value& userInfo);
  // Both ends (radians, true equator of date) as unit vectors; the line is then drawn.
  void setStartPoint(RaDec start, RaDec stop);
  void drawPathFinder();

  void pathFinderHasChanged();
  void fadeIn();
  void fadeOut();

  const std::array<float, 6>& vertices() const { return vertices_; }
  AnimatedValue& colorA();

 private:
  std::unique_ptr<GridLineFade> fade_;
  std::array<float, 6> vertices_{};
  ObserverToken searchToken_;
};

}  // namespace velmora
