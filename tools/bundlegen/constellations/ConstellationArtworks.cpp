/*
 * Places a flat picture on the celestial sphere and draws constellation figures through such a
 * placement. fitArtwork searches for the centre, turn and size that bring three picture points
 * onto three star directions, refining from several starting turns and keeping the best.
 * artworkPictureOf maps the other way, from a direction to picture fractions, and
 * drawFigureArtwork plots with it. It has to stay the exact inverse of
 * constellationArtworkDirection, so a change to either mapping must be made in both.
 */
#include "constellations/ConstellationArtworks.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "JpegEncoder.h"
#include "maths/Angles.h"

namespace velmora::bundlegen {

namespace {

Vec3 toVec(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

// Fixes the order of the fitted parameters: ra, de and angle in degrees, then size in radians per
// picture width. The ratio is given, not fitted.
ConstellationArtwork fromParams(const std::array<double, 4>& p, double ratio) {
  ConstellationArtwork a;
  a.ra = p[0];
  a.de = p[1];
  a.angle = p[2];
  a.size = p[3];
  a.ratio = ratio;
  return a;
}

// Residuals: the 3 x 3 components of (anchor place - star).
std::array<double, 9> residuals(const std::array<double, 4>& p, double ratio, const std::array<double, 6>& ut,
                                const std::array<Vec3, 3>& stars) {
  ConstellationArtwork a = fromParams(p, ratio);
  std::array<double, 9> r{};
  for (int k = 0; k < 3; ++k) {
    // ut holds the points interleaved, so point k is at 2 * k and 2 * k + 1.
    Vec3 d = toVec(constellationArtworkDirection(a, ut[2 * k], ut[2 * k + 1]));
    r[3 * k] = d.x - stars[k].x;
    r[3 * k + 1] = d.y - stars[k].y;
    r[3 * k + 2] = d.z - stars[k].z;
  }
  return r;
}

double cost(const std::array<double, 9>& r) {
  double s = 0;
  for (double v : r) s += v * v;
  return s;
}

// Solves the 4 x 4 system m x = b by Gaussian elimination; false when singular.
bool solve4(std::array<std::array<double, 5>, 4> m, std::array<double, 4>& x) {
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
    // The fifth column is the right-hand side. After the row swap the pivot is the largest entry
    // left in its column, so a tiny one means there is no usable solution.
    if (std::fabs(m[pivot][c]) < 1e-18) return false;
    std::swap(m[c], m[pivot]);
    // Clears the column above the pivot as well as below, so only the diagonal remains and the
    // last loop needs no back substitution.
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = m[r][c] / m[c][c];
      for (int k = c; k < 5; ++k) m[r][k] -= f * m[c][k];
    }
  }
  for (int c = 0; c < 4; ++c) x[c] = m[c][4] / m[c][c];
  return true;
}

// Levenberg-Marquardt from a start; returns the cost reached.
double refine(std::array<double, 4>& p, double ratio, const std::array<double, 6>& ut,
              const std::array<Vec3, 3>& stars) {
  double lambda = 1e-3;
  auto r = residuals(p, ratio, ut, stars);
  double c = cost(r);
  // Steps for the forward differences: 1e-5 degrees is about 1.7e-7 radians, so all four
  // parameters move by similar amounts.
  const std::array<double, 4> steps{1e-5, 1e-5, 1e-5, 1e-7};
  for (int iteration = 0; iteration < 60 && c > 1e-16; ++iteration) {
    std::array<std::array<double, 9>, 4> jac{};
    for (int k = 0; k < 4; ++k) {
      auto q = p;
      q[k] += steps[k];
      auto rq = residuals(q, ratio, ut, stars);
      for (int i = 0; i < 9; ++i) jac[k][i] = (rq[i] - r[i]) / steps[k];
    }
    bool improved = false;
    for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
      std::array<std::array<double, 5>, 4> m{};
      for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
          double s = 0;
          for (int i = 0; i < 9; ++i) s += jac[a][i] * jac[b][i];
          // Damping enlarges the diagonal in proportion: s = 2 with lambda = 0.001 gives 2.002.
          // The 1e-12 keeps it above zero for a parameter that has no effect.
          m[a][b] = s + (a == b ? lambda * (s + 1e-12) : 0);
        }
        double g = 0;
        for (int i = 0; i < 9; ++i) g += jac[a][i] * r[i];
        m[a][4] = -g;
      }
      std::array<double, 4> delta{};
      if (!solve4(m, delta)) {
        lambda *= 10;
        continue;
      }
      auto q = p;
      for (int k = 0; k < 4; ++k) q[k] += delta[k];
      // Size must stay positive, because the inverse mapping divides by it.
      q[3] = std::clamp(q[3], 1e-4, std::numbers::pi);
      auto rq = residuals(q, ratio, ut, stars);
      // p changes only when the cost falls, so the returned cost always belongs to the returned p.
      // Success lowers lambda for bolder steps; failure raises it tenfold for shorter ones.
      if (double cq = cost(rq); cq < c) {
        p = q;
        r = rq;
        c = cq;
        lambda = std::max(lambda * 0.3, 1e-9);
        improved = true;
      } else {
        lambda *= 10;
      }
    }
    if (!improved) break;
  }
  return c;
}

}  // namespace

ArtworkFit fitArtwork(const std::array<double, 6>& ut, const std::array<Vec3, 3>& stars, double ratio) {
  // The stars must be unit vectors, as their dot products are used as cosines. Their mean
  // direction is the starting centre.
  Vec3 mean = (stars[0] + stars[1] + stars[2]).unit();
  double ra0, de0;
  degreesFromVector(mean, ra0, de0);
  // Size from the widest pair: its angle over its extent in picture widths.
  double size0 = 0.3;
  double best = 0;
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      double du = ut[2 * a] - ut[2 * b], dt = (ut[2 * a + 1] - ut[2 * b + 1]) * ratio;
      double extent = std::hypot(du, dt);
      double angle = std::acos(std::clamp(stars[a].dot(stars[b]), -1.0, 1.0));
      if (extent > best && extent > 1e-6) {
        best = extent;
        // Two points 0.5 widths apart whose stars are 0.1 radians apart give a size of 0.2. If all
        // points coincide, 0.3 remains.
        size0 = angle / extent;
      }
    }
  std::array<double, 4> bestParams{ra0, de0, 0, size0};
  double bestCost = 1e300;
  // A single start could settle in a poor local minimum, so 24 turns are tried.
  for (int turn = 0; turn < 360; turn += 15) {
    std::array<double, 4> p{ra0, de0, double(turn), size0};
    double c = refine(p, ratio, ut, stars);
    if (c < bestCost) {
      bestCost = c;
      bestParams = p;
    }
  }
  ArtworkFit fit;
  fit.artwork = fromParams(bestParams, ratio);
  // The second fmod handles negative values: -30 becomes 330. The angle below ends up within -180
  // to 180, so 270 becomes -90.
  fit.artwork.ra = std::fmod(std::fmod(fit.artwork.ra, 360.0) + 360.0, 360.0);
  fit.artwork.angle = std::remainder(fit.artwork.angle, 360.0);
  for (int k = 0; k < 3; ++k) {
    Vec3 d = toVec(constellationArtworkDirection(fit.artwork, ut[2 * k], ut[2 * k + 1]));
    fit.worstDegrees = std::max(fit.worstDegrees, std::acos(std::clamp(d.dot(stars[k]), -1.0, 1.0)) / kDegToRad);
  }
  return fit;
}

// The centre maps to (0.5, 0.5), and directions outside the picture give values outside 0 to 1.
// With size 0.2, a sideways angle A of 0.05 gives 0.25.
std::array<double, 2> artworkPictureOf(const ConstellationArtwork& a, const Vec3& v) {
  // The map's turns undone in the reverse order: z by -ra, -y by -de, -x by -angle.
  const double r = a.ra * kDegToRad, d = a.de * kDegToRad, g = a.angle * kDegToRad;
  double x1 = v.x * std::cos(r) + v.y * std::sin(r), y1 = -v.x * std::sin(r) + v.y * std::cos(r), z1 = v.z;
  double x2 = x1 * std::cos(d) + z1 * std::sin(d), z2 = -x1 * std::sin(d) + z1 * std::cos(d);
  double y3 = y1 * std::cos(g) - z2 * std::sin(g), z3 = y1 * std::sin(g) + z2 * std::cos(g);
  // Rounding can push z3 just past 1, where asin would return NaN.
  const double A = std::atan2(y3, x2), B = std::asin(std::clamp(z3, -1.0, 1.0));
  return {0.5 - A / a.size, 0.5 - B / (a.size * a.ratio)};
}

std::vector<uint8_t> encodeGreyJpeg(const std::vector<uint8_t>& pixels, int width, int height, int quality) {
  return encodeJpeg(pixels, width, height, quality, 1);
}

// ends holds line segments as consecutive pairs; an unpaired last point gets a disc but no line.
// The result is side * side bytes, row by row.
std::vector<uint8_t> drawFigureArtwork(const ConstellationArtwork& artwork, const std::vector<Vec3>& ends, int side) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  auto at = [&](const Vec3& v) {
    auto p = artworkPictureOf(artwork, v);
    return std::array<double, 2>{p[0] * side, p[1] * side};
  };
  // A soft halo under a brighter core, then the stars.
  for (auto [width, grey] : {std::pair{side / 28.0, 0.25}, std::pair{side / 80.0, 0.75}}) {
    // Each pass strokes all lines at once, so every halo lies under every core. For side = 512 the
    // widths are about 18.3 and 6.4 pixels.
    cairo_set_line_width(cr, width);
    cairo_set_source_rgb(cr, grey, grey, grey);
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
      auto a = at(ends[i]), b = at(ends[i + 1]);
      cairo_move_to(cr, a[0], a[1]);
      cairo_line_to(cr, b[0], b[1]);
    }
    cairo_stroke(cr);
  }
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (const Vec3& v : ends) {
    auto a = at(v);
    cairo_arc(cr, a[0], a[1], side / 64.0, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
  }
  cairo_surface_flush(surface);
  std::vector<uint8_t> grey(std::size_t(side) * side);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Rows are stride bytes apart, which may exceed 4 * side. Everything drawn is grey, so the
      // red byte, bits 16 to 23, is enough.
      uint32_t px = *reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride + 4 * x);
      grey[std::size_t(y) * side + x] = uint8_t((px >> 16) & 0xFF);
    }
  // The pixel pointer belongs to the surface, so it may be destroyed only after the copy.
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return grey;
}

}  // namespace velmora::bundlegen
