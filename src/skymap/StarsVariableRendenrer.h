#pragma once
// The variable-star layer: a ring around each variable star, "VariableStars", alpha slot 14.
#include "skymap/StarMarkersRenderer.h"

namespace velmora {

class StarsVariableRendenrer : public StarMarkersRenderer {
 public:
  static const Member kMember;
  StarsVariableRendenrer() : StarMarkersRenderer(kMember) {}
  void variableStarsHasChanged() { itemPresenceHasChanged(); }
};

}  // namespace velmora
