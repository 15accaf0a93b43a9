#pragma once
// The three bitmap fonts of the bundle: "<name>.pvr" (8-bit alpha atlas) for each, and
// "<name>_dynamic.plist" (XML character map) for the two label fonts.
//   fontArialCharactersMap       sans labels      Liberation Sans (DejaVu Sans fallback)
//   fontAndaleMonoCharactersMap  mono labels      Liberation Mono (DejaVu Sans Mono fallback)
//   largeConstellationCharactersMap  constellation names, larger, no character map
#include <string>
#include <vector>

#include "fonts/FontAtlas.h"

namespace velmora::bundlegen {

inline constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype";
inline constexpr const char* kConstellationFontName = "largeConstellationCharactersMap";

// The atlases the bundle holds, with faces below fontDir.
std::vector<FontAtlasRecipe> bundleFontRecipes(const std::string& fontDir = kSystemFontDir);
// The recipe of the constellation-name font (its atlas layout also gives the names' UVs).
FontAtlasRecipe constellationFontRecipe(const std::string& fontDir = kSystemFontDir);

// Writes the textures and character maps; false (after a log line) on any failure.
bool writeFonts(const std::string& bundleDir, const std::string& fontDir = kSystemFontDir);

}  // namespace velmora::bundlegen
