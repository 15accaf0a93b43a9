#pragma once
// The pictures of the menu frame: the icon bar's icons with their black borders, and the
// back buttons of the modal panel, for the tablet and the phone. Icons and borders are
// masks (white with alpha) that the menus tint; the buttons are drawn in their day colour
// and in their red night-vision colour. (The close buttons are the inputs' pictures.)
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct MenuIconArtEntry {
  std::string name;
  int width, height;  // pixels
  bool tinted;        // a mask the menus colour; else a picture in its own colours
};

// In a fixed order; names are unique.
const std::vector<MenuIconArtEntry>& menuIconArtTable();
// False (and a log line) when a picture cannot be made; unchanged files are left alone.
bool writeMenuIconArt(const std::string& bundle);
// Re-reads every file of the table and checks its pixel size and that it has ink.
bool verifyMenuIconArt(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
