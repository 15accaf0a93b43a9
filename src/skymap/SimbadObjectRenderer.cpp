#include "skymap/SimbadObjectRenderer.h"

#include "catalogues/CatalogSearch.h"

namespace velmora {

const BrightNebulaRenderer::Member SimbadObjectRenderer::kMember{"W", "deepSkySize.png", false};

Value SimbadObjectRenderer::objectForIndex(int index, std::string& designation) {
  Value result = CatalogSearch::sharedCatalog().simbadObjectForIndex(static_cast<uint32_t>(index));
  if (!result.isNull()) designation = result["objectDisplay"]["explainText"].toString();
  return result;
}

// Online results are found by a tap through the stored searches themselves.
void SimbadObjectRenderer::sourceHasMarked(int) {}

}  // namespace velmora
