/*
 * Ties the base class's marker to the dark nebulae of the shared catalogue, fetching object and
 * name by index and reporting the marked index back.
 */
#include "skymap/DarkNebulaRenderer.h"

#include "catalogues/NebulaCatalog.h"

namespace velmora {

const BrightNebulaRenderer::Member DarkNebulaRenderer::kMember{"Ddrk", "galaxyClusters.png", true};

Value DarkNebulaRenderer::objectForIndex(int index, std::string& designation) {
  NebulaCatalog& catalog = NebulaCatalog::sharedCatalog();
  Value nebula = catalog.darkNebulaForIndex(static_cast<uint32_t>(index));
  // Without an object, designation keeps the caller's text.
  if (!nebula.isNull()) designation = catalog.darkNebulaNameForIndex(static_cast<uint32_t>(index));
  return nebula;
}

void DarkNebulaRenderer::sourceHasMarked(int index) {
  NebulaCatalog::sharedCatalog().setSelectedDarkNebulaIndex(static_cast<uint32_t>(index));
}

}  // namespace velmora
