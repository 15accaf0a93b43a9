// Constellation files (formats/ConstellationFiles.h) from untrusted bytes: a boundary
// file, and a property list read as the names file and as an artwork file; an
// artwork that is taken places its picture at finite directions.
#include <cmath>
#include <span>
#include <string_view>

#include "FuzzSupport.h"
#include "formats/ConstellationFiles.h"
#include "platform/foundation/PropertyList.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  (void)readConstellationBoundary(std::span<const uint8_t>(data, size));
  Result<Value> list = parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!list) return 0;
  (void)readConstellationNames(*list);
  if (auto artwork = readConstellationArtwork(*list)) {
    (void)constellationArtworkImageName(*artwork);
    for (double u : {0.0, 0.5, 1.0}) {
      std::array<double, 3> d = constellationArtworkDirection(*artwork, u, 1.0 - u);
      for (double c : d) fuzz::require(std::isfinite(c), "a taken artwork lies at finite directions");
    }
  }
  return 0;
}
