#pragma once
// The pictures of the menus and the help overlay: masks (white with alpha) that the
// interface tints, in a tablet and a phone size where the views ask for both.
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct MenuArtEntry {
  std::string name;
  int width, height;  // pixels
};

// In a fixed order; names are unique.
const std::vector<MenuArtEntry>& menuArtTable();
// Draws and writes every picture of the table; false (and a log line) on failure.
bool writeMenuArt(const std::string& bundle);
// Re-reads every picture and checks its size; prints a summary.
bool verifyMenuArt(const std::string& bundle, bool print);

}  // namespace velmora::bundlegen
