/*
 * Builds the ordered table of image files once, on the first call of artTable, and answers lookups
 * by name from it. The table is the one source of names, loaders and sizes: the art writer walks
 * it both to make the files and to check them. The names also carry data, since the writer takes
 * the panorama or the Saturn tilt number back out of them.
 */
#include "ArtTable.h"

#include <cstdio>

namespace velmora::bundlegen {

const std::vector<std::string>& horizonPanoramaNames() {
  // The vector is allocated once and never freed, so the reference stays valid even while other
  // static objects are destroyed at exit.
  static const std::vector<std::string>& names =
      *new std::vector<std::string>{"arizonaSilhouette", "citySkyline", "countrySide", "desertSilhouette", "savannah"};
  return names;
}

std::string saturnPictureName(int n) {
  char buffer[40];
  // Two digits after a fixed 00 give a four-digit number: n = 7 makes saturnOppositions_0007.png.
  // The writer reads those four digits back from position 18.
  std::snprintf(buffer, sizeof buffer, "saturnOppositions_00%02d.png", n);
  return buffer;
}

namespace {

std::vector<ArtEntry> buildTable() {
  using L = ArtLoader;
  std::vector<ArtEntry> t;
  // Grids and compass.
  t.push_back({"equatorDash.png", L::TintedPicture, 64, 16});
  for (const char* d : {"north", "northeast", "east", "southeast", "south", "southwest", "west", "northwest"})
    t.push_back({std::string(d) + "IconWhite.png", L::Mask, 64, 64});
  // Horizon: the ground and the panoramas at both texture sizes.
  t.push_back({"groundTexture.png", L::Mask, 512, 256});
  for (const auto& p : horizonPanoramaNames()) {
    // The size part must stay eight characters long with its extension, because the writer cuts
    // that many off to find the panorama's name.
    t.push_back({p + "2048.pvr", L::MaskPvr, 2048, 256});
    t.push_back({p + "1024.pvr", L::MaskPvr, 1024, 128});
  }
  // Solar-system pictures in their own colours; Saturn twice as wide as high.
  for (const char* b : {"sun", "mercury", "venus", "mars", "jupiter", "uranus", "neptune"})
    t.push_back({std::string(b) + "MapImage.png", L::Picture, 256, 256});
  for (int n = 0; n < 30; ++n) t.push_back({saturnPictureName(n), L::Picture, 512, 256});
  // Planet glyphs and dots.
  t.push_back({"sunSymbol.png", L::Mask, 64, 64});
  t.push_back({"planetSymbol.png", L::Mask, 32, 32});
  for (const char* b : {"mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune"})
    t.push_back({std::string(b) + "Zodiac.png", L::Mask, 64, 64});
  // Zodiac signs.
  for (const char* s : {"aquarius", "aries", "cancer", "capricorn", "gemini", "leo", "libra", "pisces", "sagittarius",
                        "scorpio", "taurus", "virgo"})
    t.push_back({std::string(s) + "Zodiac.png", L::Mask, 64, 64});
  // Markers of searched and selected objects.
  t.push_back({"cometForMap.png", L::Mask, 128, 128});
  t.push_back({"asteroidForMap.png", L::Mask, 64, 64});
  t.push_back({"satelliteForMap.png", L::Mask, 64, 64});
  t.push_back({"meteorShowerTexture.png", L::Mask, 128, 128});
  t.push_back({"brightNebulaItem.png", L::Mask, 64, 64});
  t.push_back({"galaxyClusters.png", L::Mask, 64, 64});
  t.push_back({"deepSkySize.png", L::Mask, 64, 64});
  t.push_back({"finderTargetTexture.png", L::Mask, 128, 128});
  t.push_back({"finderArrowTexture.png", L::Mask, 128, 64});
  t.push_back({"selectionTargetTexture.png", L::Mask, 64, 64});
  // The face layer's test picture (kept by the layer, never shown).
  t.push_back({"testTite.png", L::Picture, 64, 64});
  return t;
}

}  // namespace

const std::vector<ArtEntry>& artTable() {
  static const std::vector<ArtEntry>& table = *new std::vector<ArtEntry>(buildTable());
  return table;
}

const ArtEntry* artEntryNamed(const std::string& name) {
  // A linear search; the pointer returned stays valid because the table does not change once
  // built.
  for (const auto& e : artTable())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace velmora::bundlegen
