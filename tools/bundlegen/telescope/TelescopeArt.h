#pragma once
// The telescope pictures (white masks the views tint): the two big icons of the link
// kinds (the Wi-Fi interface and the desktop program), the control pad's arrows
// (outlined at rest, filled while held) and its four slew-rate buttons for both idioms.
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct TelescopeArtEntry {
  std::string name;
  int size;  // pixels, square
};

// Every file, in a fixed order.
const std::vector<TelescopeArtEntry>& telescopeArtTable();
// False (with a log line) when a picture cannot be made.
bool writeTelescopeArt(const std::string& bundle);
// Re-reads every file: size and decoding.
bool verifyTelescopeArt(const std::string& bundle);

}  // namespace velmora::bundlegen
