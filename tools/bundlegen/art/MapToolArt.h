#pragma once
// The pictures of the map tools: the flower's tool icons with their borders (and the
// "Off" pictures of the ruler and the Telrad tools, shown while those are on), and the
// time slider's now button, separator line and mode marker, for the tablet and the
// phone. Icons, borders, the separator and the marker are masks (white with alpha) that
// the menus tint; the now button is drawn in its day colour and its red night colour.
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct MapToolArtEntry {
  std::string name;
  int width, height;  // pixels
  bool tinted;        // a mask the menus colour; else a picture in its own colours
};

// In a fixed order; names are unique.
const std::vector<MapToolArtEntry>& mapToolArtTable();
// False (and a log line) when a picture cannot be made.
bool writeMapToolArt(const std::string& bundle);
// Re-reads every file of the table and checks its pixel size and that it has ink.
bool verifyMapToolArt(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
