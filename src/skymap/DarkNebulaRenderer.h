#pragma once
// The marker of a searched dark nebula ("Ddrk"): the searched-object marker design of
// BrightNebulaRenderer.h over the dark nebulae of the nebula catalogue.
#include "skymap/BrightNebulaRenderer.h"

namespace velmora {

class DarkNebulaRenderer : public BrightNebulaRenderer {
 public:
  static const Member kMember;
  DarkNebulaRenderer() : BrightNebulaRenderer(kMember) {}

 protected:
  Value objectForIndex(int index, std::string& designation) override;
  void sourceHasMarked(int index) override;
};

}  // namespace velmora
