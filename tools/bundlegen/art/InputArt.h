#pragma once
// The pictures of the place and time inputs: the pickers' close button in the two idioms'
// drawings (a plain cross, and a cross in a ring), each in the day colour and in the red
// of night vision. Drawn here with cairo, 40 pixels square (20 points at twice the scale).
#include <string>
#include <vector>

namespace velmora::bundlegen {

// The file names, in the order they are written.
const std::vector<std::string>& inputArtNames();
// False (and a log line) when a picture cannot be written; unchanged files are left alone.
bool writeInputArt(const std::string& bundle);

}  // namespace velmora::bundlegen
