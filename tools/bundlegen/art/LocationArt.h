#pragma once
// The pictures of the location menu, drawn with cairo:
//   catalogSatelliteMapLandscape{Ipad,Iphone}.png   the world's land as a mask, on the map
//       grid of the menu (equator 127.818 of 256 units down, 1.41683 units a degree), from
//       the Natural Earth land outlines of the world-atlas package (TopoJSON)
//   hereAndNowButton / compassButton (day, Nightvision) x (Ipad, Iphone)   the geolocation
//       button's turning ring and its compass centre, in the actuator orange or night red
//   weather{ClearSky,Clouds,CloudsRain,CloudsSnow}White{Ipad,Iphone}.png   day pictograms,
//       masks the menu tints
//   locationSettingsSeparatorIpad.png (401 x 1), locationGoToPortrait.png (100 x 60)   the
//       tablet's separator line fading at both ends and the turn-upright hint, masks
#include <string>
#include <vector>

namespace velmora::bundlegen {

struct LandRing {
  std::vector<std::pair<double, double>> points;  // longitude, latitude in degrees
};

// The rings of every polygon of the TopoJSON file's object `object` (arcs joined, deltas
// and the quantisation undone). Empty, with a log line, when the file cannot be read.
std::vector<LandRing> readTopoJsonRings(const std::string& path, const std::string& object);

const std::vector<std::string>& locationArtNames();
// False (and a log line) when the land outlines cannot be read or a picture written.
bool writeLocationArt(const std::string& landTopoJson, const std::string& bundle);

}  // namespace velmora::bundlegen
