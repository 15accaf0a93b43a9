/*
 * Draws landscape silhouettes as alpha masks. One entry point picks a painter by name and scales
 * its fixed design frame to the wanted size; the other draws a plain ground line directly in
 * pixels. The painters lay filled shapes over a wavy ground profile, and both the waves and the
 * shapes repeat after one turn, so the left and right edges join. Random numbers come from a
 * generator with a fixed seed in each drawing, so adding, dropping or reordering a draw changes
 * the shapes that follow it.
 */
#include "HorizonArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "maths/Angles.h"

namespace velmora::bundlegen {
namespace {

// Panoramas are designed on a 2048 x 256 frame and scaled to the file's size.
constexpr double kW = 2048, kH = 256;

// A periodic height profile: base + sum of sines with whole numbers of cycles per turn.
struct Wave {
  // Amplitude has the unit of the base it is added to, and phase is in radians. Cycles must stay
  // whole, or the profile gets a step at the seam.
  double amplitude, cycles, phase;
};
// Keep the sum of the amplitudes below base, or the line can sink under the horizon. The
// countryside's hills add up to 0.071 on a base of 0.075, which leaves at least 0.004.
double profile(double base, const std::vector<Wave>& waves, double x, double width) {
  double f = base;
  for (const auto& w : waves) f += w.amplitude * std::sin(2 * kPi * w.cycles * x / width + w.phase);
  return f;
}

// y of a height given as a fraction of the frame above the horizon (bottom row).
double yOf(double fraction) { return kH * (1 - fraction); }

// Fills the region below a height profile (fractions of the frame height), all around.
void fillProfile(cairo_t* cr, const std::function<double(double)>& height) {
  // The outline starts and ends one unit below the frame, so the bottom row is fully covered.
  // Steps of 2 land exactly on kW, so the last column is reached too.
  cairo_move_to(cr, 0, kH + 1);
  for (double x = 0; x <= kW; x += 2) cairo_line_to(cr, x, yOf(height(x)));
  cairo_line_to(cr, kW, kH + 1);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Draws a shape at x and one turn to either side, so shapes crossing the seam wrap.
void wrapped(cairo_t* cr, double x, const std::function<void(cairo_t*)>& draw) {
  for (double offset : {-kW, 0.0, kW}) {
    // Copies that start more than 400 units outside the frame are skipped, so no shape may reach
    // further than that from its own x. At x = 2000 the copies at -48 and 2000 are drawn and the
    // one at 4048 is not. As the callback may run twice, it must draw the same shape both times:
    // take random numbers before the call, not inside it.
    if (x + offset < -400 || x + offset > kW + 400) continue;
    cairo_save(cr);
    cairo_translate(cr, x + offset, 0);
    draw(cr);
    cairo_restore(cr);
  }
}

// Adds to the path without filling, so several discs can share one fill. The new sub-path keeps a
// line from being drawn between them.
void disc(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// --- Arizona: mesas and buttes with talus slopes, saguaro cacti ---
void arizona(cairo_t* cr) {
  ArtRandom rnd(0xA21204Aull);
  std::vector<Wave> ground{{0.012, 3, 0.4}, {0.008, 11, 1.9}, {0.004, 29, 0.3}};
  auto base = [&](double x) { return profile(0.045, ground, x, kW); };
  fillProfile(cr, base);
  double x = 40;
  while (x < kW - 60) {
    bool butte = rnd.uniform() < 0.3;
    // Buttes are narrow and mostly taller, mesas broad. The narrowest width, 24, is twice the
    // largest inset, so the two sides of the cap cannot cross.
    double w = butte ? rnd.range(24, 60) : rnd.range(70, 230);
    double h = butte ? rnd.range(0.32, 0.52) : rnd.range(0.17, 0.42);
    double talus = rnd.range(25, 60), inset = rnd.range(4, 12);
    double lean = rnd.range(-6, 6);
    // The cap gets a seed of its own because its bumps are drawn inside the callback. Restarting
    // from that seed gives both copies of a mesa at the seam the same top.
    double seedTop = rnd.uniform() * 1000;
    wrapped(cr, x, [=](cairo_t* c) {
      // The foot reaches below the horizon so that no seam shows against the ground.
      double b = yOf(0.04);
      cairo_move_to(c, -talus, kH + 2);
      cairo_line_to(c, -talus, b);
      // The talus curves up to about a third of the height, and from there the wall is nearly
      // vertical. For h = 0.4 the wall starts at 0.128. Even the lowest mesa has 0.054 here, still
      // above the foot's 0.04.
      cairo_curve_to(c, -talus * 0.4, b, -talus * 0.1, yOf(h * 0.25), 0, yOf(h * 0.32));
      cairo_line_to(c, inset + lean, yOf(h));
      // A flat cap with a little unevenness.
      ArtRandom top(uint64_t(seedTop) + 7);
      for (double t = inset + 8; t < w - inset - 4; t += 8)
        cairo_line_to(c, t + lean, yOf(h + top.range(-0.006, 0.006)));
      cairo_line_to(c, w - inset + lean, yOf(h));
      cairo_line_to(c, w, yOf(h * 0.32));
      cairo_curve_to(c, w + talus * 0.1, yOf(h * 0.25), w + talus * 0.4, b, w + talus, b);
      cairo_line_to(c, w + talus, kH + 2);
      cairo_close_path(c);
      cairo_fill(c);
    });
    x += w + talus * 2 + rnd.range(20, 260);
  }
  // Saguaros: a trunk and up to two arms bending upward.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int k = 0; k < 22; ++k) {
    double cx = rnd.range(0, kW), h = rnd.range(0.07, 0.2), w = rnd.range(4, 7);
    double a1 = rnd.range(0.35, 0.6), a2 = rnd.range(0.3, 0.55);
    bool left = rnd.uniform() < 0.8, right = rnd.uniform() < 0.7;
    // The profile is periodic, so this ground height also fits the copy on the other side of the
    // seam.
    double g = base(cx);
    wrapped(cr, cx, [=](cairo_t* c) {
      cairo_set_line_width(c, w);
      cairo_move_to(c, 0, yOf(g - 0.01));
      cairo_line_to(c, 0, yOf(g + h));
      cairo_stroke(c);
      cairo_set_line_width(c, w * 0.75);
      if (left) {
        cairo_move_to(c, 0, yOf(g + h * a1));
        // Both control points sit at the elbow, so the arm leaves the trunk level and ends
        // pointing straight up. It ends at no more than 0.9 of the trunk's height, as does the
        // right arm.
        cairo_curve_to(c, -3 * w, yOf(g + h * a1), -3 * w, yOf(g + h * a1), -3 * w, yOf(g + h * (a1 + 0.3)));
        cairo_stroke(c);
      }
      if (right) {
        cairo_move_to(c, 0, yOf(g + h * a2));
        cairo_curve_to(c, 2.6 * w, yOf(g + h * a2), 2.6 * w, yOf(g + h * a2), 2.6 * w, yOf(g + h * (a2 + 0.35)));
        cairo_stroke(c);
      }
    });
  }
}

// --- City: blocks of buildings, two dense centres, a tower, houses at the edges ---
void city(cairo_t* cr) {
  ArtRandom rnd(0xC17E5ull);
  std::vector<Wave> ground{{0.004, 5, 0.2}, {0.003, 17, 2.2}};
  fillProfile(cr, [&](double x) { return profile(0.02, ground, x, kW); });
  // Density: two downtowns and suburbs between them.
  auto density = [](double x) {
    double d1 = std::cos(2 * kPi * (x - 520) / kW), d2 = std::cos(2 * kPi * (x - 1500) / kW);
    // Negative cosines are cut to 0 before the even powers, which would otherwise raise a second
    // centre half a turn away: at x = 1544 d1 is -1 and would count as 1. The higher power makes
    // the second centre narrower, and 0.7 makes it lower.
    return std::max(0.0, std::max(std::pow(std::max(0.0, d1), 6), 0.7 * std::pow(std::max(0.0, d2), 10)));
  };
  double x = 0;
  // The last building may run past the right edge; the wrapped copy then shows the rest of it at
  // the left.
  while (x < kW) {
    double d = density(x);
    if (d < 0.08 && rnd.uniform() < 0.6) {
      // A house with a pitched roof.
      double w = rnd.range(14, 26), h = rnd.range(0.035, 0.06), roof = rnd.range(0.02, 0.035);
      wrapped(cr, x, [=](cairo_t* c) {
        cairo_move_to(c, 0, yOf(0));
        cairo_line_to(c, 0, yOf(h));
        cairo_line_to(c, w / 2, yOf(h + roof));
        cairo_line_to(c, w, yOf(h));
        cairo_line_to(c, w, yOf(0));
        cairo_close_path(c);
        cairo_fill(c);
      });
      x += w + rnd.range(4, 18);
      continue;
    }
    // The density sets how far heights can spread: at a centre (d = 1) they run from 0.17 to 0.73,
    // while at d = 0 they stay between 0.05 and 0.11.
    double w = rnd.range(16, 56), h = 0.05 + d * rnd.range(0.12, 0.62) + rnd.range(0, 0.06);
    // Kind 0 is a plain block, and so is any other kind whose building is too low for its top.
    int kind = int(rnd.uniform() * 4);
    double setback = rnd.range(0.15, 0.3) * w, upper = rnd.range(0.08, 0.2);
    double mast = rnd.range(0.04, 0.12);
    wrapped(cr, x, [=](cairo_t* c) {
      cairo_rectangle(c, 0, yOf(h), w, kH * h + 1);
      cairo_fill(c);
      if (kind == 1 && h > 0.15) {  // a narrower upper block
        // The extra unit of height sinks the block into the one below, so no thin gap shows
        // between them.
        cairo_rectangle(c, setback, yOf(h + upper), w - 2 * setback, kH * upper + 1);
        cairo_fill(c);
      } else if (kind == 2 && h > 0.2) {  // an antenna mast
        cairo_rectangle(c, w / 2 - 1.2, yOf(h + mast), 2.4, kH * mast + 1);
        cairo_fill(c);
      } else if (kind == 3 && h > 0.12) {  // a spire
        cairo_move_to(c, w * 0.2, yOf(h));
        cairo_line_to(c, w / 2, yOf(h + upper * 0.8));
        cairo_line_to(c, w * 0.8, yOf(h));
        cairo_close_path(c);
        cairo_fill(c);
      }
    });
    x += w + (rnd.uniform() < 0.5 ? 0 : rnd.range(2, 10));
  }
  // A television tower with its pod.
  wrapped(cr, 700, [](cairo_t* c) {
    cairo_move_to(c, -9, yOf(0));
    cairo_line_to(c, -2.5, yOf(0.62));
    cairo_line_to(c, 2.5, yOf(0.62));
    cairo_line_to(c, 9, yOf(0));
    cairo_close_path(c);
    cairo_fill(c);
    cairo_save(c);
    cairo_translate(c, 0, yOf(0.6));
    cairo_scale(c, 13, 8);
    disc(c, 0, 0, 1);
    // The path keeps the shape it had under the scale, so the restore may come before the fill;
    // the pod is an ellipse 26 wide and 16 high.
    cairo_restore(c);
    cairo_fill(c);
    cairo_rectangle(c, -1, yOf(0.82), 2, kH * 0.22);
    cairo_fill(c);
  });
}

// --- Countryside: rolling hills, woods and single trees, farms, a church ---
void deciduous(cairo_t* c, double g, double h, double r) {
  cairo_rectangle(c, -1.5, yOf(g + h * 0.6), 3, kH * h * 0.6 + 2);
  cairo_fill(c);
  // Setting the centre r below the top puts the crown's highest point exactly at g + h. All discs
  // turn the same way, so cairo's default winding rule fills their overlaps instead of cutting
  // holes.
  disc(c, 0, yOf(g + h) + r, r);
  disc(c, -r * 0.7, yOf(g + h) + r * 1.6, r * 0.8);
  disc(c, r * 0.7, yOf(g + h) + r * 1.5, r * 0.85);
  cairo_fill(c);
}
void conifer(cairo_t* c, double g, double h, double w) {
  cairo_rectangle(c, -1, yOf(g + h * 0.2), 2, kH * h * 0.2 + 2);
  cairo_fill(c);
  for (int k = 0; k < 3; ++k) {
    // The tiers overlap so that no gap shows: they span 0.12 to 0.55, 0.37 to 0.77 and 0.62 to
    // 0.99 of the height, each narrower than the one below.
    double lo = g + h * (0.12 + 0.25 * k), hi = g + h * (0.55 + 0.22 * k);
    double half = w * (1 - 0.25 * k) / 2;
    cairo_move_to(c, -half, yOf(lo));
    cairo_line_to(c, 0, yOf(hi));
    cairo_line_to(c, half, yOf(lo));
    cairo_close_path(c);
  }
  cairo_fill(c);
}

void countryside(cairo_t* cr) {
  ArtRandom rnd(0xC0D7125Eull);
  std::vector<Wave> hills{{0.035, 2, 0.7}, {0.022, 5, 2.1}, {0.01, 13, 0.9}, {0.004, 31, 1.4}};
  auto base = [&](double x) { return profile(0.075, hills, x, kW); };
  fillProfile(cr, base);
  // Woods: groups of trees; single trees between them.
  for (int group = 0; group < 9; ++group) {
    double gx = rnd.range(0, kW), spread = rnd.range(40, 160);
    int n = int(rnd.range(5, 16));
    for (int k = 0; k < n; ++k) {
      // A tree may fall outside the frame when its group lies near an edge. The periodic ground
      // and the wrapping handle that, and 0.005 sinks the foot a little into the slope.
      double tx = gx + rnd.range(-spread / 2, spread / 2), g = base(tx) - 0.005;
      bool pine = rnd.uniform() < 0.35;
      double h = rnd.range(0.07, 0.15), r = rnd.range(6, 11), w = rnd.range(12, 20);
      wrapped(cr, tx, [=](cairo_t* c) { pine ? conifer(c, g, h, w) : deciduous(c, g, h, r); });
    }
  }
  for (int k = 0; k < 25; ++k) {
    double tx = rnd.range(0, kW), g = base(tx) - 0.005, h = rnd.range(0.06, 0.12), r = rnd.range(5, 9);
    wrapped(cr, tx, [=](cairo_t* c) { deciduous(c, g, h, r); });
  }
  // Farms: a house and a barn.
  for (double fx : {300.0, 1180.0, 1730.0}) {
    // Taking the lower of two ground heights sets the farm into a slope rather than on top of it.
    // The walls run below the frame, so no gap can open under them.
    double g = std::min(base(fx), base(fx + 60)) - 0.004;
    wrapped(cr, fx, [=](cairo_t* c) {
      cairo_move_to(c, 0, kH + 2);
      cairo_line_to(c, 0, yOf(g + 0.05));
      cairo_line_to(c, 13, yOf(g + 0.085));
      cairo_line_to(c, 26, yOf(g + 0.05));
      cairo_line_to(c, 26, kH + 2);
      cairo_close_path(c);
      cairo_rectangle(c, 18, yOf(g + 0.1), 4, kH * 0.05);  // chimney, down into the roof
      cairo_move_to(c, 34, kH + 2);
      cairo_line_to(c, 34, yOf(g + 0.06));
      cairo_line_to(c, 44, yOf(g + 0.1));
      cairo_line_to(c, 62, yOf(g + 0.1));
      cairo_line_to(c, 72, yOf(g + 0.06));
      cairo_line_to(c, 72, kH + 2);
      cairo_close_path(c);
      cairo_fill(c);
    });
  }
  // A village church with its steeple.
  double chx = 860, g = base(chx) - 0.004;
  wrapped(cr, chx, [=](cairo_t* c) {
    // Nave, roof, tower and steeple overlap in one path. Keep their outlines turning the same way,
    // or the overlaps would become holes.
    cairo_rectangle(c, 0, yOf(g + 0.07), 46, kH * (g + 0.07) + 2);
    cairo_move_to(c, 0, yOf(g + 0.07));
    cairo_line_to(c, 23, yOf(g + 0.1));
    cairo_line_to(c, 46, yOf(g + 0.07));
    cairo_close_path(c);
    cairo_rectangle(c, 46, yOf(g + 0.16), 14, kH * (g + 0.16) + 2);
    cairo_move_to(c, 45, yOf(g + 0.16));
    cairo_line_to(c, 53, yOf(g + 0.3));
    cairo_line_to(c, 61, yOf(g + 0.16));
    cairo_close_path(c);
    cairo_fill(c);
  });
}

// --- Desert: dunes with gentle windward slopes and steep slip faces, a far range, an oasis ---
void desert(cairo_t* cr) {
  ArtRandom rnd(0xDE5E127ull);
  std::vector<Wave> range{{0.02, 4, 1.1}, {0.012, 9, 0.2}, {0.006, 23, 2.6}};
  fillProfile(cr, [&](double x) { return profile(0.06, range, x, kW); });
  struct Dune {
    // x is the crest; windward is the length of the slope to its left and slip that of the steeper
    // one to its right.
    double x, h, windward, slip;
  };
  std::vector<Dune> dunes;
  for (double x = 0; x < kW;) {
    // Braces fix the order of the three draws from left to right, which the arguments of an
    // ordinary function call would not.
    Dune d{x, rnd.range(0.05, 0.22), rnd.range(120, 320), rnd.range(30, 70)};
    dunes.push_back(d);
    x += d.windward * rnd.range(0.5, 0.9);
  }
  auto duneHeight = [&](double x) {
    // The floor keeps a strip of sand between dunes; elsewhere the highest dune at x wins, so
    // overlapping dunes do not add up.
    double best = 0.015;
    for (const auto& d : dunes)
      for (double o : {-kW, 0.0, kW}) {
        double t = x - (d.x + o);
        double f = 0;
        // The bounds keep the sine at zero or above, as a negative number has no real power of
        // 1.6. With h = 0.2, windward 200 and slip 50, the height is about 0.115 halfway up the
        // windward side and 0.054 halfway down the slip face.
        if (t <= 0 && t > -d.windward)
          f = d.h * std::pow(std::sin(kPi / 2 * (1 + t / d.windward)), 1.6);
        else if (t > 0 && t < d.slip)
          f = d.h * (1 - std::pow(t / d.slip, 0.7)) * std::cos(kPi / 2 * t / d.slip);
        best = std::max(best, f);
      }
    return best;
  };
  fillProfile(cr, duneHeight);
  // Palms of an oasis: curved trunks and drooping fronds.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 7; ++k) {
    double px = 1300 + rnd.range(-70, 70), h = rnd.range(0.14, 0.26), bend = rnd.range(-14, 14);
    double g = duneHeight(px) - 0.01;
    wrapped(cr, px, [=](cairo_t* c) {
      double topY = yOf(g + h);
      cairo_set_line_width(c, 3.2);
      cairo_move_to(c, 0, yOf(g));
      cairo_curve_to(c, 0, yOf(g + h * 0.5), bend, yOf(g + h * 0.8), bend, topY);
      cairo_stroke(c);
      cairo_set_line_width(c, 2.2);
      for (int f = 0; f < 7; ++f) {
        // The fronds fan from right (f = 0) over the top to left (f = 6). The second control point
        // lies 10 units above the end, so the tip hangs straight down; at f = 0 it ends 6 units
        // below the top of the trunk.
        double a = kPi * (f / 6.0), len = 20;
        double ex = bend + len * std::cos(a), ey = topY - 4 - 6 * std::sin(a);
        cairo_move_to(c, bend, topY);
        cairo_curve_to(c, bend + len * 0.5 * std::cos(a), topY - 12 * std::sin(a), ex, ey, ex, ey + 10);
        cairo_stroke(c);
      }
    });
  }
}

// --- Savannah: flat plain, far hills with a flat-topped mountain, umbrella acacias, bushes ---
void savannah(cairo_t* cr) {
  ArtRandom rnd(0x5A7A22ull);
  std::vector<Wave> far{{0.018, 3, 2.0}, {0.01, 7, 0.5}, {0.004, 19, 1.0}};
  fillProfile(cr, [&](double x) {
    // As in the city, the cut at 0 prevents a second mountain half a turn away, at x = 626. Power
    // 60 gives a narrow peak and power 8 a broad foot: together they add 0.26 at x = 1650 but only
    // about 0.05 a hundred units to the side.
    double m = std::max(0.0, std::cos(2 * kPi * (x - 1650) / kW));
    return profile(0.035, far, x, kW) + 0.2 * std::pow(m, 60) + 0.06 * std::pow(m, 8);
  });
  std::vector<Wave> plain{{0.003, 6, 0.1}, {0.002, 21, 1.2}};
  auto base = [&](double x) { return profile(0.022, plain, x, kW); };
  fillProfile(cr, base);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 16; ++k) {
    double tx = rnd.range(0, kW), h = rnd.range(0.13, 0.3), w = rnd.range(40, 95);
    double fork = rnd.range(0.35, 0.6), lean = rnd.range(-10, 10);
    double g = base(tx) - 0.005;
    wrapped(cr, tx, [=](cairo_t* c) {
      double crown = yOf(g + h);
      cairo_set_line_width(c, 3.5);
      cairo_move_to(c, 0, yOf(g));
      cairo_line_to(c, lean * 0.3, yOf(g + h * fork));
      cairo_stroke(c);
      cairo_set_line_width(c, 2.2);
      // The branches end 4 units below the crown's top line, inside the lobes drawn next, so their
      // tips do not show.
      for (double spread : {-0.3, -0.1, 0.15, 0.32}) {
        cairo_move_to(c, lean * 0.3, yOf(g + h * fork));
        cairo_line_to(c, lean + spread * w, crown + 4);
      }
      cairo_stroke(c);
      // The flat crown: a wide flat ellipse with a few lobes.
      for (double lobe : {-0.32, -0.1, 0.12, 0.3}) {
        cairo_save(c);
        cairo_translate(c, lean + lobe * w, crown + 1);
        cairo_scale(c, w * 0.3, 7);
        disc(c, 0, 0, 1);
        cairo_restore(c);
      }
      cairo_fill(c);
    });
  }
  for (int k = 0; k < 40; ++k) {
    double bx = rnd.range(0, kW), r = rnd.range(4, 10), g = base(bx);
    wrapped(cr, bx, [=](cairo_t* c) {
      cairo_save(c);
      // The bush is centred on the ground line, so its lower half disappears into the plain.
      cairo_translate(c, 0, yOf(g));
      cairo_scale(c, r * 1.4, r);
      disc(c, 0, 0, 1);
      cairo_restore(c);
      cairo_fill(c);
    });
  }
}

}  // namespace

// Row 0 of the result is the last row of the input, so applying it twice gives the mask back. The
// copy at the start supplies the size, and a mask without rows comes back unchanged.
ArtMask flipRows(const ArtMask& mask) {
  ArtMask out = mask;
  for (int y = 0; y < mask.height; ++y)
    std::copy_n(&mask.alpha[std::size_t(mask.height - 1 - y) * mask.width], mask.width,
                &out.alpha[std::size_t(y) * mask.width]);
  return out;
}

ArtMask drawGround(int width, int height) {
  MaskCanvas canvas(width, height, 4);
  cairo_t* cr = canvas.cr();
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  const double horizon = 0.9714 * height, top = 0.05 * height;
  // Elevation 0 lies on the horizon line and 1 near the top edge. At height 100 these are rows
  // 97.14 and 5, so the base of 0.14 falls at about 84.2.
  auto yOfElevation = [&](double e) { return horizon - e * (horizon - top); };
  ArtRandom rnd(0x6120D0ull);
  std::vector<Wave> waves{{0.05, 3, 0.3}, {0.035, 7, 1.7}, {0.02, 17, 0.6}, {0.01, 41, 2.4}};
  auto elevation = [&](double x) { return profile(0.14, waves, x, width); };
  cairo_move_to(cr, 0, height + 1);
  for (double x = 0; x <= width; x += 1) cairo_line_to(cr, x, yOfElevation(elevation(x)));
  cairo_line_to(cr, width, height + 1);
  cairo_close_path(cr);
  cairo_fill(cr);
  // Bushes and hedges on the line, wrapped around the seam.
  for (int k = 0; k < 70; ++k) {
    double x = rnd.range(0, width), w = rnd.range(2, 9), e = elevation(x) + rnd.range(0.08, 0.3);
    // The copies are made here because wrapped() turns by kW, while this drawing repeats after the
    // picture's width in pixels.
    for (double o : {-double(width), 0.0, double(width)}) {
      cairo_save(cr);
      cairo_translate(cr, x + o, yOfElevation(elevation(x)));
      // e exceeds the ground by at least 0.08, so the scale stays positive; a scale of zero would
      // put the cairo context into an error state.
      cairo_scale(cr, w, yOfElevation(elevation(x)) - yOfElevation(e));
      disc(cr, 0, 0, 1);
      cairo_restore(cr);
    }
    cairo_fill(cr);
  }
  return canvas.mask();
}

// The name must match exactly; an unknown one gives an empty mask, which the caller has to check
// for.
ArtMask drawPanorama(const std::string& name, int width, int height) {
  static const std::pair<const char*, void (*)(cairo_t*)> kinds[] = {{"arizonaSilhouette", arizona},
                                                                     {"citySkyline", city},
                                                                     {"countrySide", countryside},
                                                                     {"desertSilhouette", desert},
                                                                     {"savannah", savannah}};
  for (const auto& [kindName, draw] : kinds) {
    if (name != kindName) continue;
    MaskCanvas canvas(width, height, 4);
    cairo_t* cr = canvas.cr();
    // Must come before the painter, which works in frame units. The axes scale separately, so a
    // picture that is not eight times as wide as high is stretched: at 1024 by 256 shapes are half
    // as wide but keep their height.
    cairo_scale(cr, width / kW, height / kH);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    draw(cr);
    return canvas.mask();
  }
  return {};
}

}  // namespace velmora::bundlegen
