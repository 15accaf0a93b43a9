#pragma once
// The ground under the horizon and the five landscape panoramas standing on it, as
// masks drawn upright (sky at the top, ground at the bottom).
//
// Ground: the horizon lies at 97.14 % of the height from the top and the top ring of the
// ground mesh at 5 %, so the rows between them hold a low skyline 1.7 degrees high; the
// texture cache reverses the rows of an alpha PNG, so the file is stored upside down.
// Panoramas: one turn of the horizon across the width, the horizon on the bottom row;
// they wrap around (column 0 follows the last column).
#include <string>

#include "ArtCanvas.h"

namespace velmora::bundlegen {

ArtMask drawGround(int width, int height);
// The panorama of a name of horizonPanoramaNames(); an empty mask for another name.
ArtMask drawPanorama(const std::string& name, int width, int height);
// Rows in reverse order (the ground's file order).
ArtMask flipRows(const ArtMask& mask);

}  // namespace velmora::bundlegen
