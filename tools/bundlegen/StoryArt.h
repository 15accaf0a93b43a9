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

// The reader shows the chart in a 320 x 480 frame under a caption block along its top
// edge, at most 60 points tall (a caption line of 20, a subtitle of two lines in 40), and
// first enlarged by 50 points on each side (1.3125 times, about the centre), settling. A
// phone held sideways shows it turned a quarter turn clockwise: its left edge along the
// frame's top, under the block.
inline constexpr double kChartCaptionBand = 60;
inline constexpr double kChartZoomStart = (320.0 + 2 * 50) / 320;
// Where a picture row, and a picture column, lie when the zoom starts.
double chartTopAtZoomStart(double top);
double chartLeftAtZoomStart(double left);

// A star's name on the chart: its box in pixels (x right, y down) and its base line's start.
struct ChartLabel {
  std::string name;
  double x, y, width, height;
  double baseX, baseY;
};
// The names the chart writes: of the stars with a proper name brighter than magnitude 2.5,
// brightest first, each right of its star, else left, above or below it, wherever it covers
// no other name, no bright star and nothing of the caption band (along the top edge or the
// left one) all through the zoom, and lies whole in the picture from the zoom's first frame
// (enlarged about the centre) on; a name with no such place is left out.
std::vector<ChartLabel> chartLabels(const std::vector<StarRecord>& stars);

// 320 x 480 pixels, east to the left, the names of chartLabels. A figure star missing from
// `stars` leaves its lines out.
cairo_surface_t* drawChart(const std::vector<StarRecord>& stars);

// A square ARGB picture `size` pixels wide, transparent around the glow.
cairo_surface_t* drawNebula(int size);

// 320 x 480 pixels, RGB: a night sky with a fixed scatter of stars, and the story reader's
// controls (back, pause with contents, forward) as the reader's icon bar shows them.
cairo_surface_t* drawTutorialCover();

// Frame files "clipFrame00.png" ... in `dir`, `count` of them, 160 x 120.
bool writeClipFrames(const std::string& dir, int count);

}  // namespace velmora::bundlegen
