#pragma once
// Double stars marked by a short horizontal bar through the star: the star-marker
// design of StarMarkersRenderer.h over the zones' double-star group, switched by
// "DoubleStars" (alpha slot 42). The sky view draws it just before the variable-star
// rings and the stars.
#include "skymap/StarMarkersRenderer.h"

namespace velmora {

class StarsDoubleRendenrer : public StarMarkersRenderer {
 public:
  static const Member kMember;
  StarsDoubleRendenrer() : StarMarkersRenderer(kMember) {}
  void doubleStarsHasChanged() { itemPresenceHasChanged(); }
};

}  // namespace velmora
