#pragma once
// The pictures of the visibility graphs, their dials and the satellite pass graphs: the
// cursor of a full-screen graph (a ring, the end below the top line and the end on it),
// white by day and red at night; the masks that fade the hour and month lines and the
// twilight bands; the glow behind a graph; the Sun of a pass graph; the faces of the clock,
// compass and altimeter dials (white, tinted by the dial). Drawn with cairo at one pixel
// per point, for the tablet and the phone.
#include <string>
#include <vector>

namespace velmora::bundlegen {

// The file names, in the order they are written.
const std::vector<std::string>& graphArtNames();
// False (and a log line) when a picture cannot be written.
bool writeGraphArt(const std::string& bundle);

}  // namespace velmora::bundlegen
