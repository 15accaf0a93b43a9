// Character maps of the label fonts (skymap/FontsManager.h) from untrusted bytes: a
// map that is taken gives every character it names a glyph inside its data.
#include <string_view>

#include "FuzzSupport.h"
#include "platform/foundation/PropertyList.h"
#include "skymap/FontsManager.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Result<Value> list = parsePropertyList(text);
  if (!list) return 0;
  std::shared_ptr<const CharacterMap> map = CharacterMap::fromPropertyList(*list);
  if (!map) return 0;
  volatile float sum = 0;
  for (std::string_view character : CharacterMap::characters("Betelgeuse M 31 \xce\xb1 Ori \xff")) {
    std::optional<int> glyph = map->glyphFor(character);
    if (!glyph) continue;
    fuzz::require(*glyph >= 0 && *glyph < map->glyphCount(), "a glyph lies inside the map");
    sum = sum + map->advance(*glyph) + map->height(*glyph) + map->glyphUVs(*glyph)[CharacterMap::kUVFloats - 1] +
          map->glyphVertices(*glyph)[CharacterMap::kVertexFloats - 1];
  }
  return 0;
}
