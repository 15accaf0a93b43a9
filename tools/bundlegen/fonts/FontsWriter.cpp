#include "fonts/FontsWriter.h"

#include <chrono>
#include <cstdio>

#include "Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace velmora::bundlegen {

FontAtlasRecipe constellationFontRecipe(const std::string& fontDir) {
  // Names are drawn at up to about 17 points, 34 pixels on a double-density screen.
  return {kConstellationFontName,
          {fontDir + "/liberation/LiberationSans-Regular.ttf", fontDir + "/dejavu/DejaVuSans.ttf"},
          48,
          1024,
          20};
}

std::vector<FontAtlasRecipe> bundleFontRecipes(const std::string& fontDir) {
  return {
      {"fontArialCharactersMap",
       {fontDir + "/liberation/LiberationSans-Regular.ttf", fontDir + "/dejavu/DejaVuSans.ttf"},
       32,
       512,
       20},
      {"fontAndaleMonoCharactersMap",
       {fontDir + "/liberation/LiberationMono-Regular.ttf", fontDir + "/dejavu/DejaVuSansMono.ttf"},
       32,
       512,
       20},
      constellationFontRecipe(fontDir),
  };
}

bool writeFonts(const std::string& bundleDir, const std::string& fontDir) {
  const auto start = std::chrono::steady_clock::now();
  for (const FontAtlasRecipe& recipe : bundleFontRecipes(fontDir)) {
    auto atlas = renderFontAtlas(recipe);
    if (!atlas) return false;
    if (!writeBundleFile(bundleDir, recipe.name + ".pvr", encodeAlphaPvr(atlas->image))) return false;
    if (recipe.name == kConstellationFontName) continue;  // its glyphs live in the names file
    if (!writeBundleList(bundleDir, recipe.name + "_dynamic.plist", characterMapValue(*atlas))) return false;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The report (stdout) is part of the bundle and stays the same from build to
  // build; how long a step took goes to the log.
  std::printf("fonts: 3 atlases of %d glyphs\n", kGlyphCount);
  logLine("bundlegen: fonts made in %.0f ms", ms);
  return true;
}

}  // namespace velmora::bundlegen
