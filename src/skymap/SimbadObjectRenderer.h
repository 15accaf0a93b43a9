#pragma once
// The marker of a searched online-lookup object ("W"): the searched-object marker
// design of BrightNebulaRenderer.h over the stored results of the online lookup,
// labelled with the identifier the lookup returned.
#include "skymap/BrightNebulaRenderer.h"

namespace velmora {

class SimbadObjectRenderer : public BrightNebulaRenderer {
 public:
  static const Member kMember;
  SimbadObjectRenderer() : BrightNebulaRenderer(kMember) {}

  void setSimbadObjectIndex(int index) { setNebulaIndex(index); }
  void drawObject() { drawNebula(); }
  void drawObjectLabel() { drawNebulaLabel(); }

 protected:
  Value objectForIndex(int index, std::string& designation) override;
  void sourceHasMarked(int index) override;
};

}  // namespace velmora
