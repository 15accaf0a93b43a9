#pragma once
// The pictures of the catalogue browser: the toggle buttons over the lists (all objects,
// visible objects, identifiers, magnitudes, tonight's filters) and the search bar's
// magnifier and delete buttons, in their day blue and their
// night-vision red, the one-point separator bars, and the lists' holograms, for the tablet
// and the phone. Separators and holograms are masks (white with alpha) that the browser
// tints. (The star sprites and the shading bands are drawn by the program itself.)
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct CatalogArtEntry {
  std::string name;
  int width, height;  // pixels
  bool tinted;        // a mask the browser colours; else a picture in its own colours
};

// In a fixed order; names are unique.
const std::vector<CatalogArtEntry>& catalogArtTable();
// False (and a log line) when a picture cannot be made; unchanged files are left alone.
bool writeCatalogArt(const std::string& bundle);
// Re-reads every file of the table and checks its pixel size and that it has ink.
bool verifyCatalogArt(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
