#pragma once
// The pictures of the planet close-ups, the double-star diagram and their date arrows:
// the dot of a moon or a star ("graphicDot", white to be tinted, and red for night vision),
// the previous and next arrows of the date stepper (orange, red at night), the glow behind
// a double star's diagram and the bar through its centre. Drawn with cairo at one pixel
// per point, for the tablet and the phone.
#include <string>
#include <vector>

namespace velmora::bundlegen {

// The file names, in the order they are written.
const std::vector<std::string>& closeupArtNames();
// False (and a log line) when a picture cannot be written.
bool writeCloseupArt(const std::string& bundle);

}  // namespace velmora::bundlegen
