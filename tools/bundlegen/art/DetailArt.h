#pragma once
// The pictures of the object pages' buttons: the section headers' plus and minus, the
// go-to button of the sky view (a finder reticle) and of the space view (a cube), and the
// telescope button; each for the tablet and the phone, in the day colour and in the red
// of night vision. Drawn here with cairo at one pixel per point.
#include <string>
#include <vector>

namespace velmora::bundlegen {

// The file names, in the order they are written.
const std::vector<std::string>& detailArtNames();
// False (and a log line) when a picture cannot be written.
bool writeDetailArt(const std::string& bundle);

}  // namespace velmora::bundlegen
