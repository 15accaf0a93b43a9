/*
 * Draws the catalogue's buttons, holograms and separator bars. A drawing is a function that works
 * in a 100-unit square; drawSquare scales it to the wanted pixel side and returns a mask. Button
 * masks are then coloured for day or night vision, while holograms get scan lines and, like the
 * bars, stay white masks. The shape arrays drive both catalogArtTable, which lists names and
 * sizes, and catalogMakeBytes, which turns a name into file bytes, so the two must compose names
 * alike. Drawings set no colour, because only the alpha of what they paint is kept.
 */
#include "CatalogArt.h"

#include <cmath>
#include <cstdio>

#include "ArtCanvas.h"
#include "Bundle.h"
#include "PictureTable.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"

namespace velmora::bundlegen {
namespace {

// Drawings are made in a 100-unit square (holograms: 100 x 100 units over their picture).
using Drawing = void (*)(cairo_t*);

// Adds a full circle to the current path and leaves filling or stroking to the caller. The new
// sub-path drops the current point; without it cairo_arc would draw a line from the previous shape
// to the start of the circle.
void circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// A five-pointed star centred on (x, y).
void starShape(cairo_t* cr, double x, double y, double outer) {
  const double inner = outer * 0.42;
  // Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The first
  // angle is -90 degrees, which points up because cairo's y grows downwards: with outer = 10 the
  // first tip is at (x, y - 10) and the next corner is 4.2 from the centre, at about (x + 2.5, y -
  // 3.4).
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 ? inner : outer, a = -kPi / 2 + k * kPi / 5;
    if (k == 0)
      cairo_move_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    else
      cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// The frame shared by most buttons, 5 units wide and so covering radii 37.5 to 42.5. It strokes at
// once, which empties the path, so it has to be called before a button starts its own shapes; it
// also leaves the line width at 5.
void buttonRing(cairo_t* cr) {
  circle(cr, 50, 50, 40);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// Every object: three stars inside the ring.
void allButton(cairo_t* cr) {
  buttonRing(cr);
  starShape(cr, 36, 40, 11);
  starShape(cr, 63, 36, 9);
  starShape(cr, 52, 64, 12);
  cairo_fill(cr);
}

// Only what is above the horizon: a star over a horizon line.
void visibleButton(cairo_t* cr) {
  buttonRing(cr);
  starShape(cr, 50, 40, 15);
  // The star is filled before the line is added: filling empties the path, so the later stroke
  // does not outline the star as well.
  cairo_fill(cr);
  cairo_move_to(cr, 22, 63);
  cairo_line_to(cr, 78, 63);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// Identifiers: a number sign.
void idButton(cairo_t* cr) {
  buttonRing(cr);
  cairo_set_line_width(cr, 5);
  // The two uprights lean like italics, 6 units over their height: x = 43 runs from (46, 30) to
  // (40, 70). They share one path with the level bars, drawn by a single stroke.
  for (double x : {43.0, 58.0}) {
    cairo_move_to(cr, x + 3, 30);
    cairo_line_to(cr, x - 3, 70);
  }
  for (double y : {43.0, 58.0}) {
    cairo_move_to(cr, 30, y);
    cairo_line_to(cr, 70, y);
  }
  cairo_stroke(cr);
}

// Magnitudes: dots from bright to faint.
void magnitudeButton(cairo_t* cr) {
  buttonRing(cr);
  // Radii 9, 6 and 3.5 with centres at 32, 53 and 69 leave gaps of 6 and 6.5 units between the
  // dots.
  circle(cr, 32, 50, 9);
  circle(cr, 53, 50, 6);
  circle(cr, 69, 50, 3.5);
  cairo_fill(cr);
}

// Tonight's filters: a funnel.
void filterButton(cairo_t* cr) {
  buttonRing(cr);
  cairo_move_to(cr, 28, 32);
  cairo_line_to(cr, 72, 32);
  cairo_line_to(cr, 55, 52);
  cairo_line_to(cr, 55, 70);
  // The spout is 10 units wide and cut at a slant, its right side ending at 70 and its left at 64.
  cairo_line_to(cr, 45, 64);
  cairo_line_to(cr, 45, 52);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The search bar's magnifier.
void searchButton(cairo_t* cr) {
  circle(cr, 44, 44, 20);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  // The handle starts about 21.2 units from the lens centre, within the lens stroke (16.5 to
  // 23.5), so the two join without a gap. The lens is stroked first because cairo applies the
  // width set at the time of the stroke.
  cairo_move_to(cr, 59, 59);
  cairo_line_to(cr, 78, 78);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
}

// The search bar's delete button: a cross in a ring.
void deleteButton(cairo_t* cr) {
  buttonRing(cr);
  // Set after the ring, since buttonRing changes the width to 5.
  cairo_set_line_width(cr, 7);
  cairo_move_to(cr, 36, 36);
  cairo_line_to(cr, 64, 64);
  cairo_move_to(cr, 64, 36);
  cairo_line_to(cr, 36, 64);
  cairo_stroke(cr);
}

// One button shape and the start of its file names. Each stem gives four files: day and night
// vision, each for phone and tablet.
struct ButtonShape {
  const char* stem;
  Drawing draw;
};
// The order here is the order of the buttons in the table. A row added here reaches both the table
// and the maker without further change.
const ButtonShape kButtons[] = {{"allButton", allButton},       {"visibleButton", visibleButton},
                                {"idButton", idButton},         {"magnitudeButton", magnitudeButton},
                                {"filterButton", filterButton}, {"searchButton", searchButton},
                                {"deleteButton", deleteButton}};
// Pixel sides: twice the points the buttons are shown in (54 on a phone, 64 on a tablet).
constexpr int kButtonPhone = 108, kButtonPad = 128;

// --- holograms ----------------------------------------------------------------------------

void starsHologram(cairo_t* cr) {
  // Each row is a star's centre x, centre y and outer radius.
  const double stars[][3] = {{30, 34, 14}, {68, 24, 8}, {74, 62, 12}, {40, 74, 7}, {18, 62, 5}, {55, 48, 5}};
  for (const auto& s : stars) starShape(cr, s[0], s[1], s[2]);
  cairo_fill(cr);
  circle(cr, 50, 50, 46);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// One star in its rings: the search results.
void starHologram(cairo_t* cr) {
  starShape(cr, 50, 50, 22);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.5);
  for (double r : {30.0, 38.0, 46.0}) {
    circle(cr, 50, 50, r);
    cairo_stroke(cr);
  }
}

void planetsHologram(cairo_t* cr) {
  circle(cr, 44, 54, 24);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The ring is a circle squashed to 40 x 12 and turned. The transform is undone before the
  // stroke: cairo keeps the path already built, but shapes the pen by the current transform, so
  // stroking inside the save would give a line of uneven width. The other slanted orbits here are
  // drawn the same way. A negative angle raises the right-hand end.
  cairo_save(cr);
  cairo_translate(cr, 44, 54);
  cairo_rotate(cr, -0.4);
  cairo_scale(cr, 1, 0.3);
  circle(cr, 0, 0, 40);
  cairo_restore(cr);
  cairo_stroke(cr);
  circle(cr, 82, 18, 8);
  cairo_fill(cr);
}

void dwarfPlanetsHologram(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, 0.3);
  cairo_scale(cr, 1, 0.55);
  circle(cr, 0, 0, 44);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  circle(cr, 50, 50, 6);
  // The positive turn of 0.3 lowers the orbit's right end to about (92, 63). This disc of radius 9
  // covers it, so the body sits on the line.
  circle(cr, 88, 60, 9);
  cairo_fill(cr);
}

void constellationsHologram(cairo_t* cr) {
  const double p[][2] = {{14, 70}, {32, 52}, {52, 58}, {66, 36}, {86, 22}, {74, 74}};
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, p[0][0], p[0][1]);
  // Joins points 0 to 4 only; point 5 is a side branch, drawn from point 2 below.
  for (int i = 1; i < 5; ++i) cairo_line_to(cr, p[i][0], p[i][1]);
  cairo_move_to(cr, p[2][0], p[2][1]);
  cairo_line_to(cr, p[5][0], p[5][1]);
  cairo_stroke(cr);
  // The lines are already stroked, so the fill takes just the dots. It must be circle and not a
  // bare arc here, or the dots would be joined into one shape.
  for (const auto& s : p) circle(cr, s[0], s[1], 4);
  cairo_fill(cr);
}

// Meteors: streaks out of one radiant.
void meteorsHologram(cairo_t* cr) {
  cairo_set_line_width(cr, 2.5);
  const double streaks[][4] = {{30, 30, 62, 50}, {30, 30, 44, 80}, {30, 30, 86, 26}, {30, 30, 74, 72}};
  for (const auto& s : streaks) {
    // Each streak starts 30 percent of the way out, which leaves the dot of the radiant standing
    // free: the first runs from (39.6, 36) to (62, 50).
    cairo_move_to(cr, s[0] + (s[2] - s[0]) * 0.3, s[1] + (s[3] - s[1]) * 0.3);
    cairo_line_to(cr, s[2], s[3]);
  }
  cairo_stroke(cr);
  circle(cr, 30, 30, 5);
  cairo_fill(cr);
}

// The Moon's disc with craters.
void moonCraterHologram(cairo_t* cr) {
  cairo_set_line_width(cr, 2);
  circle(cr, 50, 50, 42);
  cairo_stroke(cr);
  // Centre x, centre y and radius, all chosen to lie wholly inside the disc of radius 42.
  const double craters[][3] = {{36, 38, 9}, {62, 32, 6}, {58, 62, 12}, {32, 66, 5}, {74, 52, 4}};
  for (const auto& c : craters) {
    circle(cr, c[0], c[1], c[2]);
    cairo_stroke(cr);
  }
}

// A comet: a head and its spreading tail.
void cometsHologram(cairo_t* cr) {
  circle(cr, 72, 28, 8);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.8);
  for (double spread : {-14.0, -7.0, 0.0, 7.0, 14.0}) {
    // All five curves leave the same point, 8.5 units from the head's centre, where the round line
    // caps reach the head's edge at 8. They also share the first control point, so the tail starts
    // as one bundle and fans out later: spread 0 ends at (12, 88), spread 14 at (26, 81).
    cairo_move_to(cr, 66, 34);
    cairo_curve_to(cr, 50, 50, 30 + spread, 66 - spread, 12 + spread, 88 - spread * 0.5);
  }
  cairo_stroke(cr);
}

// Asteroids: rough bodies along a belt.
void asteroidsHologram(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_scale(cr, 1, 0.45);
  circle(cr, 0, 0, 44);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  const double rocks[][3] = {{24, 38, 7}, {56, 30, 5}, {78, 58, 8}, {40, 68, 4}};
  for (const auto& r : rocks) {
    // Five uneven corners, scaled by the rock's size in r[2]. The rock {24, 38, 7} starts at (17,
    // 38), peaks at (21.9, 31) and reaches down to (28.2, 45).
    cairo_move_to(cr, r[0] - r[2], r[1]);
    cairo_line_to(cr, r[0] - r[2] * 0.3, r[1] - r[2]);
    cairo_line_to(cr, r[0] + r[2], r[1] - r[2] * 0.5);
    cairo_line_to(cr, r[0] + r[2] * 0.6, r[1] + r[2]);
    cairo_line_to(cr, r[0] - r[2] * 0.5, r[1] + r[2] * 0.8);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

// A satellite: a body between two panels, on its orbit.
void satellitesHologram(cairo_t* cr) {
  cairo_set_line_width(cr, 1.5);
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, -0.5);
  cairo_scale(cr, 1, 0.35);
  circle(cr, 0, 0, 44);
  cairo_restore(cr);
  cairo_stroke(cr);
  cairo_rectangle(cr, 44, 42, 12, 16);
  cairo_fill(cr);
  cairo_rectangle(cr, 20, 45, 20, 10);
  cairo_rectangle(cr, 60, 45, 20, 10);
  cairo_stroke(cr);
  // Short struts bridge the 4-unit gaps between the body (44 to 56) and the panels, which end at
  // 40 and begin at 60.
  cairo_move_to(cr, 40, 50);
  cairo_line_to(cr, 44, 50);
  cairo_move_to(cr, 56, 50);
  cairo_line_to(cr, 60, 50);
  cairo_stroke(cr);
}

// A spiral galaxy seen at a slant: a bright core and two arms.
void galaxiesHologram(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, -0.45);
  cairo_scale(cr, 1, 0.5);
  cairo_set_line_width(cr, 3.5);
  for (int arm = 0; arm < 2; ++arm) {
    for (int k = 0; k <= 40; ++k) {
      // The second arm starts half a turn after the first. Each winds through 288 degrees while
      // its radius grows from 6 to 44, before the slant is applied.
      const double t = k / 40.0, a = arm * kPi + t * 1.6 * kPi, r = 6 + 38 * t;
      if (k == 0)
        cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
      else
        cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
  }
  cairo_restore(cr);
  cairo_stroke(cr);
  // The core's radius of 8 hides the arms' inner ends, which start at 6.
  circle(cr, 50, 50, 8);
  cairo_fill(cr);
}

// An open cluster: a loose group of stars of mixed brightness.
void openClusterHologram(cairo_t* cr) {
  const double stars[][3] = {{50, 46, 9}, {34, 34, 6}, {66, 30, 5}, {70, 58, 7}, {40, 64, 5},
                             {56, 72, 4}, {24, 54, 4}, {80, 40, 3}, {46, 22, 3}, {28, 78, 3}};
  for (const auto& st : stars) starShape(cr, st[0], st[1], st[2]);
  cairo_fill(cr);
}

// A globular cluster: a dense ball of points thinning outwards.
void globularClusterHologram(cairo_t* cr) {
  circle(cr, 50, 50, 10);
  cairo_fill(cr);
  for (int ring = 1; ring <= 4; ++ring) {
    // The rings hold 8, 14, 20 and 26 dots at radii 18.5, 27, 35.5 and 44, while the dot radius
    // falls from 2.7 to 1.2. The last ring reaches 45.2 and stays inside the square.
    const int n = 6 * ring + 2;
    const double r = 10 + ring * 8.5, dot = 3.2 - ring * 0.5;
    for (int k = 0; k < n; ++k) {
      // The shift of half a step per ring keeps the dots of neighbouring rings from all starting
      // on the same ray.
      const double a = (k + 0.5 * ring) * 2 * kPi / n;
      circle(cr, 50 + r * std::cos(a), 50 + r * std::sin(a), dot);
    }
  }
  cairo_fill(cr);
}

// A bright nebula: folded clouds round a young star.
void nebulaHologram(cairo_t* cr) {
  cairo_set_line_width(cr, 2.5);
  // Centre x, centre y, half width and half height of each cloud, from the largest to the
  // smallest.
  const double clouds[][4] = {{50, 50, 40, 22}, {44, 54, 28, 15}, {56, 46, 16, 9}};
  for (const auto& c : clouds) {
    cairo_save(cr);
    cairo_translate(cr, c[0], c[1]);
    cairo_rotate(cr, 0.5);
    for (int k = 0; k <= 48; ++k) {
      // Five bumps round the outline, 16 percent either way, so a half width of 40 varies between
      // 33.6 and 46.4.
      const double a = k * 2 * kPi / 48, wobble = 1 + 0.16 * std::sin(5 * a);
      const double x = c[2] * wobble * std::cos(a), y = c[3] * wobble * std::sin(a);
      if (k == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_restore(cr);
    // Stroked once per cloud and after the restore, so that the line keeps an even width.
    cairo_stroke(cr);
  }
  starShape(cr, 54, 48, 6);
  cairo_fill(cr);
}

// A planetary nebula: a ring of gas round its white dwarf.
void planetaryNebulaHologram(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, 0.6);
  cairo_scale(cr, 1, 0.75);
  circle(cr, 0, 0, 36);
  cairo_restore(cr);
  // With half axes of 36 and 27 this thick stroke covers 31.5 to 40.5 along the long axis, leaving
  // a gap before the thin outer shell at 46.
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, 0.6);
  cairo_scale(cr, 1, 0.75);
  circle(cr, 0, 0, 46);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  circle(cr, 50, 50, 4);
  cairo_fill(cr);
}

// Double stars: a bright and a faint star on their common orbit.
void doubleStarsHologram(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 50, 50);
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, 1, 0.45);
  circle(cr, 0, 0, 40);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  starShape(cr, 38, 52, 16);
  starShape(cr, 68, 42, 9);
  cairo_fill(cr);
}

// A cluster of galaxies: small slanted ellipses round a giant one.
void galaxyClustersHologram(cairo_t* cr) {
  // Centre x, centre y, half length and angle in radians. The squash of 0.45 makes the giant one
  // 14 x 6.3.
  const double galaxies[][4] = {{50, 50, 14, 0.3}, {24, 30, 7, -0.6}, {74, 28, 6, 0.9}, {80, 64, 8, -0.2},
                                {30, 72, 6, 0.4},  {56, 80, 5, 1.2},  {48, 20, 4, 0.1}, {16, 52, 4, -1.0}};
  for (const auto& g : galaxies) {
    cairo_save(cr);
    cairo_translate(cr, g[0], g[1]);
    cairo_rotate(cr, g[3]);
    cairo_scale(cr, 1, 0.45);
    circle(cr, 0, 0, g[2]);
    cairo_restore(cr);
  }
  cairo_fill(cr);
  circle(cr, 50, 50, 44);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// A dark nebula: a dark cloud cut out of a field of stars.
void darkNebulaHologram(cairo_t* cr) {
  const double field[][3] = {{12, 14, 2.5}, {30, 10, 2},   {52, 16, 3},   {76, 12, 2.2}, {90, 30, 2.6}, {86, 56, 2},
                             {92, 82, 3},   {70, 88, 2.4}, {44, 90, 2},   {18, 86, 2.8}, {8, 62, 2},    {10, 38, 3},
                             {24, 26, 1.6}, {64, 24, 1.8}, {80, 72, 1.6}, {30, 78, 1.8}, {58, 70, 1.4}};
  for (const auto& st : field) circle(cr, st[0], st[1], st[2]);
  cairo_fill(cr);
  // The cloud's edge: a wobbling outline with nothing inside.
  cairo_set_line_width(cr, 2);
  for (int k = 0; k <= 60; ++k) {
    // The two waves add up to at most 26 percent, so r lies between about 20.7 and 35.3. Both
    // extremes occur: at k = 15 the waves are both lowest and the edge is at y = 66.6, at k = 45
    // both are highest and it is at y = 21.8. The factors 1.2 and 0.8 below then widen and flatten
    // the cloud.
    const double a = k * 2 * kPi / 60, r = 28 * (1 + 0.18 * std::sin(3 * a) + 0.08 * std::sin(7 * a));
    const double x = 50 + 1.2 * r * std::cos(a), y = 50 + 0.8 * r * std::sin(a);
    if (k == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_stroke(cr);
}

// One hologram file: the name is complete, extension included, and is matched as a whole. Most
// drawings appear twice, at 180 pixels for the phone and 300 for the tablet.
struct HologramShape {
  const char* name;
  Drawing draw;
  int side;  // pixels (shown one point per pixel)
};
const HologramShape kHolograms[] = {
    {"catalogueHoloStarsIphone.png", starsHologram, 180},
    {"catalogueHoloStarsIpad.png", starsHologram, 300},
    {"catalogueStarHoloIphone.png", starHologram, 180},
    {"catalogueHoloPlanetsIphone.png", planetsHologram, 180},
    {"catalogueHoloPlanetsIpad.png", planetsHologram, 300},
    {"catalogueHoloDwarfPlanetsIphone.png", dwarfPlanetsHologram, 180},
    {"catalogueHoloDwarfPlanetsIpad.png", dwarfPlanetsHologram, 300},
    {"catalogueHoloConstellationsIphone.png", constellationsHologram, 180},
    {"catalogueHoloConstellationsIpad.png", constellationsHologram, 300},
    {"catalogueHoloMeteorsIphone.png", meteorsHologram, 180},
    {"catalogueHoloMeteorsIpad.png", meteorsHologram, 300},
    {"catalogueHoloMoonCraterIphone.png", moonCraterHologram, 180},
    {"catalogueHoloMoonCraterIpad.png", moonCraterHologram, 300},
    {"catalogueHoloCometsIphone.png", cometsHologram, 180},
    {"catalogueHoloCometsIpad.png", cometsHologram, 300},
    {"catalogueHoloAsteroidsIphone.png", asteroidsHologram, 180},
    {"catalogueHoloAsteroidsIpad.png", asteroidsHologram, 300},
    {"catalogueHoloSatellitesIphone.png", satellitesHologram, 180},
    {"catalogueHoloSatellitesIpad.png", satellitesHologram, 300},
    {"catalogueHoloGalaxiesIphone.png", galaxiesHologram, 180},
    {"catalogueHoloGalaxiesIpad.png", galaxiesHologram, 300},
    {"catalogueHoloOpenClusterIphone.png", openClusterHologram, 180},
    {"catalogueHoloOpenClusterIpad.png", openClusterHologram, 300},
    {"catalogueHoloGlobularClusterIphone.png", globularClusterHologram, 180},
    {"catalogueHoloGlobularClusterIpad.png", globularClusterHologram, 300},
    {"catalogueHoloNebulaIphone.png", nebulaHologram, 180},
    {"catalogueHoloNebulaIpad.png", nebulaHologram, 300},
    {"catalogueHoloPlanetaryNebulaIphone.png", planetaryNebulaHologram, 180},
    {"catalogueHoloPlanetaryNebulaIpad.png", planetaryNebulaHologram, 300},
    {"catalogueHoloDoubleStarsIphone.png", doubleStarsHologram, 180},
    {"catalogueHoloDoubleStarsIpad.png", doubleStarsHologram, 300},
    {"catalogueHoloGalaxyClustersIphone.png", galaxyClustersHologram, 180},
    {"catalogueHoloGalaxyClustersIpad.png", galaxyClustersHologram, 300},
    {"catalogueHoloDarkNebulaIphone.png", darkNebulaHologram, 180},
    {"catalogueHoloDarkNebulaIpad.png", darkNebulaHologram, 300},
};

// The separator bars: one point wide, fading towards both ends. The phone's bar beside a
// right-aligned page, the tablet's lines between its columns.
const char* const kBars[] = {"holoBarCataloguePortraitIphone.png", "holoBarCatalogueLandscapeIphone.png",
                             "holoBarCataloguePortraitIpad.png",   "holoBarCatalogueLandscapeIpad.png",
                             "catalogSeparatorPortraitIpad.png",   "catalogSeparatorLandscapeIpad.png"};
// Shared by all the upright bars, which therefore have the same contents under different names.
constexpr int kBarWidth = 2, kBarHeight = 256;
// The tablet's landscape bar along the top of its columns: the same line lying down.
constexpr char kTopBar[] = "topBarLandscapeIpad.png";

// Runs a drawing on a square canvas and returns its mask. The scale multiplies the one the canvas
// already holds for supersampling, so drawings may save, change and restore the transform but must
// not reset it. Line widths scale too: 5 units on a 108-pixel button are 5.4 pixels.
ArtMask drawSquare(Drawing draw, int side) {
  MaskCanvas canvas(side, side, 2);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, side / 100.0, side / 100.0);
  // Caps and joins are set once here, before the drawing runs, so every stroke ends and bends
  // softly without the drawings asking for it.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  draw(cr);
  return canvas.mask();
}

// Holograms are seen through faint scan lines: every third row at half strength.
ArtMask scanLines(ArtMask m) {
  // Rows 2, 5, 8 and so on are halved, rounding down: 255 becomes 127. The mask is a by-value
  // copy, so the caller's is not altered.
  for (int y = 2; y < m.height; y += 3)
    for (int x = 0; x < m.width; ++x) m.alpha[std::size_t(y) * m.width + x] /= 2;
  return m;
}

ArtMask drawBar() {
  ArtMask m{kBarWidth, kBarHeight, std::vector<uint8_t>(std::size_t(kBarWidth) * kBarHeight)};
  for (int y = 0; y < kBarHeight; ++y) {
    // Sampled at the middle of the row, so the fade is the same from both ends: the first and last
    // rows get alpha 2, the two middle ones 255.
    const double t = (y + 0.5) / kBarHeight;
    const double a = std::sin(kPi * t);  // strongest in the middle, nothing at the ends
    for (int x = 0; x < kBarWidth; ++x) m.alpha[std::size_t(y) * kBarWidth + x] = uint8_t(std::lround(255 * a));
  }
  return m;
}

// Swaps rows and columns: pixel (x, y) moves to (y, x), and the 2 x 256 bar becomes 256 x 2. The
// row length used for writing is t.width, which is the old height.
ArtMask lyingDown(const ArtMask& m) {
  ArtMask t{m.height, m.width, std::vector<uint8_t>(m.alpha.size())};
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) t.alpha[std::size_t(x) * t.width + y] = m.alpha[std::size_t(y) * m.width + x];
  return t;
}

// Colour parts from 0 to 1; colourMask turns them into bytes.
struct Rgb {
  double r, g, b;
};
// The menus' base blue by day, pure red in night vision (no green or blue at all).
constexpr Rgb kDay{0.11, 0.54, 0.82}, kNight{1.0, 0.0, 0.0};

// Gives every pixel the same colour, even fully transparent ones, and leaves the shape to the
// alpha. The colour is not multiplied by the alpha, as ArtPicture requires. By day the bytes are
// 28, 138 and 209.
ArtPicture colourMask(const ArtMask& m, Rgb c) {
  ArtPicture p{m.width, m.height, std::vector<uint8_t>(std::size_t(m.width) * m.height * 4)};
  for (std::size_t i = 0; i < m.alpha.size(); ++i) {
    p.rgba[i * 4 + 0] = uint8_t(std::lround(c.r * 255));
    p.rgba[i * 4 + 1] = uint8_t(std::lround(c.g * 255));
    p.rgba[i * 4 + 2] = uint8_t(std::lround(c.b * 255));
    p.rgba[i * 4 + 3] = m.alpha[i];
  }
  return p;
}

// Finds the shape whose file name is n and draws only that one. allButtonNightvisionIpad.png, for
// instance, matches the first button with pad and night both true: 128 pixels a side, in red. A
// name that matches nothing gives an empty vector.
std::vector<uint8_t> catalogMakeBytes(const std::string& n) {
  for (const ButtonShape& b : kButtons)
    for (bool pad : {false, true})
      for (bool night : {false, true}) {
        // Night vision comes before the device in the name. catalogArtTable builds the same
        // string, and a change to one alone would leave table entries that no shape here matches.
        const std::string name = std::string(b.stem) + (night ? "Nightvision" : "") + (pad ? "Ipad.png" : "Iphone.png");
        if (n == name)
          return encodePicturePng(
              colourMask(drawSquare(b.draw, pad ? kButtonPad : kButtonPhone), night ? kNight : kDay));
      }
  for (const HologramShape& h : kHolograms)
    if (n == h.name) return encodeMaskPng(scanLines(drawSquare(h.draw, h.side)));
  for (const char* bar : kBars)
    if (n == bar) return encodeMaskPng(drawBar());
  if (n == kTopBar) return encodeMaskPng(lyingDown(drawBar()));
  return {};
}

}  // namespace

const std::vector<CatalogArtEntry>& catalogArtTable() {
  // Built on the first call and constant afterwards. It holds 28 buttons, 35 holograms, 6 upright
  // bars and the top bar, 70 entries in all.
  static const std::vector<CatalogArtEntry> table = [] {
    std::vector<CatalogArtEntry> t;
    for (const ButtonShape& b : kButtons)
      for (bool pad : {false, true})
        for (bool night : {false, true}) {
          const int side = pad ? kButtonPad : kButtonPhone;
          // The last field is false for the buttons, which carry their own colours, and true for
          // everything encoded as a white mask.
          t.push_back({std::string(b.stem) + (night ? "Nightvision" : "") + (pad ? "Ipad.png" : "Iphone.png"), side,
                       side, false});
        }
    for (const HologramShape& h : kHolograms) t.push_back({h.name, h.side, h.side, true});
    for (const char* bar : kBars) t.push_back({bar, kBarWidth, kBarHeight, true});
    // Height and width change places here, matching what lyingDown returns.
    t.push_back({kTopBar, kBarHeight, kBarWidth, true});
    return t;
  }();
  return table;
}

// The table supplies names and sizes, and catalogMakeBytes is passed along to supply the bytes for
// a name.
bool writeCatalogArt(const std::string& bundle) {
  return writePictureTable(bundle, pictureSpecs(catalogArtTable()), catalogMakeBytes, "catalogue picture");
}

// Uses the same table as the writing, so both steps cover the same files.
bool verifyCatalogArt(const std::string& bundle, bool print) {
  return verifyPictureTable(bundle, pictureSpecs(catalogArtTable()), "catalogue picture", print);
}

}  // namespace velmora::bundlegen
