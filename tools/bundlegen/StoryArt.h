#pragma once
// The pictures of the sample story, drawn with cairo:
//   readChartStars     the stars of a patch of sky, read back from the bundle's star file
//   drawChart          the chart of Orion from those stars, with the figure's lines
//   drawNebula         the glow of the Orion Nebula with its four central stars (the
//                      animation's picture)
//   writeClipFrames    the frames of the story's movie: a slow zoom into the nebula,
//                      encoded into Ogg Theora by the build
//   drawTutorialCover  the tutorial's cover: a starry sky over the reader's three controls
#include <cairo.h>

#include <string>
#include <vector>

#include "formats/StarRecords.h"

namespace velmora::bundlegen {

struct SkyBox {
  double raMin, raMax, deMin, deMax;  // degrees
  float faintest;                     // magnitude
};

// The records of stars_search.bin inside the box and at least as bright as its limit.
// False (after a log line) when the file is missing or not a whole number of records.
bool readChartStars(const std::string& starFile, const SkyBox& box, std::vector<StarRecord>& out);

// 320 x 480 pixels, east to the left; stars named when they have a proper name and are
// brighter than magnitude 2.5. A figure star missing from `stars` leaves its lines out.
cairo_surface_t* drawChart(const std::vector<StarRecord>& stars);

// A square ARGB picture `size` pixels wide, transparent around the glow.
cairo_surface_t* drawNebula(int size);

// 320 x 480 pixels, RGB: a night sky with a fixed scatter of stars, and the story reader's
// controls (back, pause with contents, forward) as the reader's icon bar shows them.
cairo_surface_t* drawTutorialCover();

// Frame files "clipFrame00.png" ... in `dir`, `count` of them, 160 x 120.
bool writeClipFrames(const std::string& dir, int count);

}  // namespace velmora::bundlegen
