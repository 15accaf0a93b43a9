#pragma once
// What the eyepiece view needs of the observer's optics. The optics manager, above
// the projection, implements it, and the application hands it to the projection
// manager at start-up; without it the eyepiece view has no element to show.
//
//   selectedOpticsElement       dictionary or null: "imageFlip" (0 none, 1 vertical,
//                               2 horizontal, 3 both), "fov" (degrees)
//   selectLargerFovElement / selectSmallerFovElement   the pinch in the eyepiece view
// Main thread only.
#include "platform/foundation/Value.h"

namespace velmora {

class EyepieceOptics {
 public:
  virtual Value selectedOpticsElement() const = 0;
  virtual void selectLargerFovElement() = 0;
  virtual void selectSmallerFovElement() = 0;

 protected:
  ~EyepieceOptics() = default;
};

}  // namespace velmora
