/*
 * Draws the extent of deep-sky objects as ellipse outlines and hands the same outlines, in flat
 * map coordinates, to the label placement. Drawing and marking run in parallel: both start from
 * drawnAlpha and limitMagnitude, walk the loaded zones and let haloOutline decide per record
 * whether it shows. drawZone leaves the placing to GL matrices, while flatHalos repeats the same
 * turns in doubles and projects the points itself. A change to the turns, the skip tests or the
 * limit on one path therefore has to be made on the other, or labels will avoid outlines that
 * stand elsewhere.
 */
#include "skymap/GalaxySizeHaloRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "formats/ZoneData.h"
#include "maths/Angles.h"
#include "projection/ProjectionManager.h"
#include "skymap/LabelPlacement.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

// The core of the line is drawn three times, wide to thin, for a soft edge.
constexpr float kLineWidths[] = {2.0f, 1.5f, 1.0f};
constexpr float kLineAlpha = 0.76f;
// Fields of view and axes are float radians converted from degrees: a ratio that is a
// whole number in degrees may come out a hair below it.
constexpr double kRatioTolerance = 1e-6;

}  // namespace

LoadedDeepSkyHalos loadedDeepSkyHalos(uint8_t* header) {
  namespace L = ZoneDataLayout;
  LoadedDeepSkyHalos h;
  if (!header) return h;
  h.table = addressAt<const uint16_t>(header, L::kHaloTable);
  h.major = addressAt<const float>(header, L::kHaloMajor);
  h.minor = addressAt<const float>(header, L::kHaloMinor);
  h.positionAngle = addressAt<const float>(header, L::kHaloAngle);
  h.ra = addressAt<const float>(header, L::kHaloRa);
  h.dec = addressAt<const float>(header, L::kHaloDec);
  if (!h.table) return h;
  uint16_t last = 0;
  // The last of the 16 counts is the total. It is copied out byte by byte, so the read does not
  // depend on the table's alignment.
  std::memcpy(&last, h.table + 15, sizeof last);
  // A block whose arrays are missing is drawn as empty rather than read through null.
  if (last && h.major && h.minor && h.positionAngle && h.ra && h.dec) h.count = last;
  return h;
}

HaloOutline haloOutline(float fov, float major, float alpha) {
  HaloOutline o;
  // The negated comparisons also turn away NaN, which fails every ordered test. Callers rely on
  // this: they check the other fields of a record themselves but not the major axis.
  if (!(major > 0) || !std::isfinite(major) || !(fov > 0) || !(alpha > 0)) return o;
  const double ratio = double(fov) / double(major) * (1 + kRatioTolerance);
  if (!(ratio < 30)) return o;  // 30 major axes or more in the field: too small to show
  const double u = std::floor(ratio);
  // Whole axes make the opacity move in steps of 1/20: u = 10 gives 1, u = 20 gives 0.5 and u = 29
  // gives 0.05.
  const double v = std::clamp((30 - u) / 20, 0.0, 1.0);
  o.opacity = float(v * alpha);
  if (!(o.opacity > 0)) return o;
  o.drawn = true;
  const int step = u <= 2 ? 1 : u <= 4 ? 2 : 4;
  o.points = GalaxySizeHaloRenderer::kOutlinePoints / step;
  // The stride skips vertices of the one shared 128-point circle, so no coarser copy is needed.
  // With u = 3 the step is 2: 64 points, 24 bytes apart.
  o.stride = step * 3 * int(sizeof(float));
  return o;
}

std::vector<FlatHalo> flatHalos(ProjectionManager& projection, uint8_t* header, int limit, float opacity) {
  std::vector<FlatHalo> halos;
  if (!header || !(opacity > 0)) return halos;
  const LoadedDeepSkyHalos h = loadedDeepSkyHalos(header);
  const uint32_t count = countForLimit(h.table, h.count, limit);
  if (!count) return halos;
  const float fov = projection.fov();
  // What reaches no further than a cell's width past the view is kept.
  constexpr float kMargin = 48;  // points
  // Flat coordinates count from the view's centre, hence half the size on either side.
  const float halfWidth = projection.viewWidth() / 2 + kMargin, halfHeight = projection.viewHeight() / 2 + kMargin;
  float toDate[16];
  currentJ2000ToDateMatrix(toDate);
  constexpr int kPoints = 32;
  static const auto circle = [] {
    std::array<std::pair<double, double>, kPoints + 1> c{};  // sin t, cos t
    // Entries 0 and 32 are the same place on the circle. The outline uses 1 to 32, which leaves
    // slot 0 of the point buffers free for the centre.
    for (int k = 0; k <= kPoints; ++k)
      c[std::size_t(k)] = {std::sin(kTwoPi * k / kPoints), std::cos(kTwoPi * k / kPoints)};
    return c;
  }();
  std::vector<float> directions(3 * (kPoints + 1)), flat(3 * (kPoints + 1));
  for (uint32_t i = 0; i < count; ++i) {
    if (!haloOutline(fov, h.major[i], opacity).drawn) continue;
    const float minor = h.minor[i], angle = h.positionAngle[i], ra = h.ra[i], dec = h.dec[i];
    if (!std::isfinite(minor) || minor < 0 || !std::isfinite(angle) || !std::isfinite(ra) || !std::isfinite(dec))
      continue;
    // The outline as the halo layer draws it: the unit ellipse on the plane tangent at
    // (1, 0, 0), turned by the position angle, the declination and the right ascension.
    const double phi = -(double(angle) + 90) * kDegToRad, psi = -double(dec) * kDegToRad, alpha = ra * kDegToRad;
    // The turns run about x, then y, then z, the order in which drawZone's matrices reach a
    // vertex. The extra 90 degrees lay the major axis, which starts along y, on the north-south
    // line at position angle 0.
    const double cp = std::cos(phi), sp = std::sin(phi), cs = std::cos(psi), ss = std::sin(psi);
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    auto direction = [&](double y, double z, float* out) {
      const double y1 = y * cp - z * sp, z1 = y * sp + z * cp;
      const double x2 = cs + z1 * ss, z2 = -ss + z1 * cs;
      const double x = x2 * ca - y1 * sa, yy = x2 * sa + y1 * ca;
      // A point on the tangent plane lies further than 1 from the origin, so it is scaled back to
      // a unit direction before the rotation to date.
      const double norm = std::sqrt(x * x + yy * yy + z2 * z2);
      rotateToDate(toDate, float(x / norm), float(yy / norm), float(z2 / norm), out);
    };
    // The centre and an end of the major axis first: an outline wholly off the view is
    // not worked out further.
    direction(0, 0, &directions[0]);
    direction(0.5 * h.major[i], 0, &directions[3]);
    projection.setFlatEquatorialCoordinates(directions.data(), flat.data(), 2);
    // The distance from the centre to the end of the major axis, padded by a tenth and one point:
    // 100 points on the map give a reach of 111.
    const float reach = 1.1f * std::hypot(flat[3] - flat[0], flat[4] - flat[1]) + 1;
    // The finite tests are needed beside the bounds: a NaN makes all four comparisons false and
    // the halo would pass as visible.
    if (!std::isfinite(flat[0]) || !std::isfinite(flat[1]) || !std::isfinite(reach) || flat[0] - reach > halfWidth ||
        flat[0] + reach < -halfWidth || flat[1] - reach > halfHeight || flat[1] + reach < -halfHeight)
      continue;
    // Starts at slot 1 and so overwrites the trial axis end, while the centre in slot 0 stays for
    // the second projection.
    for (int k = 1; k <= kPoints; ++k) {
      const auto [st, ct] = circle[std::size_t(k)];
      direction(0.5 * h.major[i] * st, 0.5 * minor * ct, &directions[3 * std::size_t(k)]);
    }
    projection.setFlatEquatorialCoordinates(directions.data(), flat.data(), kPoints + 1);
    FlatHalo halo{flat[0], flat[1], {}};
    bool finite = std::isfinite(halo.x) && std::isfinite(halo.y);
    halo.outline.reserve(2 * kPoints);
    for (int k = 1; k <= kPoints; ++k) {
      halo.outline.push_back(flat[3 * std::size_t(k)]);
      halo.outline.push_back(flat[3 * std::size_t(k) + 1]);
      // One unusable point drops the whole halo, since a gap would falsify the closed outline. It
      // also keeps NaN out of the sort below, whose comparison needs ordered numbers.
      finite = finite && std::isfinite(halo.outline.end()[-2]) && std::isfinite(halo.outline.back());
    }
    if (finite) halos.push_back(std::move(halo));
  }
  std::sort(halos.begin(), halos.end(), [](const FlatHalo& a, const FlatHalo& b) { return a.x < b.x; });
  return halos;
}

// Colour index 4 reads slots 242, 150 and 58 for red, green and blue.
const GalaxySizeHaloRenderer::Member GalaxySizeHaloRenderer::kGalaxy{4, 1, ZoneDataLayout::kGalaxies, false, true};
const GalaxySizeHaloRenderer::Member GlobularClusterSizeHaloRenderer::kMember{72, 23, ZoneDataLayout::kGlobularClusters,
                                                                              false, true};
// Without the presence factor the nebula outlines keep the full halo alpha for as long as the
// kind's alpha is above 0.
const GalaxySizeHaloRenderer::Member NebulaSizeHaloRenderer::kMember{13, 4, ZoneDataLayout::kNebulae, false, false};
const GalaxySizeHaloRenderer::Member OpenClusterSizeHaloRenderer::kMember{42, 2, ZoneDataLayout::kOpenClusters, true,
                                                                          true};
const GalaxySizeHaloRenderer::Member OtherDeepSkySizeHaloRenderer::kMember{42, 28, ZoneDataLayout::kOtherDeepSky, false,
                                                                           true};
const GalaxySizeHaloRenderer::Member PlanetaryNebulaSizeHaloRenderer::kMember{34, 26, ZoneDataLayout::kPlanetaryNebulae,
                                                                              false, true};

GalaxySizeHaloRenderer::GalaxySizeHaloRenderer(const Member& member) : member_(member) {
  circleVertices_.resize(3 * kOutlinePoints);
  for (int i = 0; i < kOutlinePoints; ++i) {
    const double t = kTwoPi * i / kOutlinePoints;
    circleVertices_[3 * i] = 1;
    // Sine runs along y and is later scaled by the major axis, cosine along z by the minor one.
    // The factor 0.5 is there because records hold full lengths, not half lengths.
    circleVertices_[3 * i + 1] = float(0.5 * std::sin(t));
    circleVertices_[3 * i + 2] = float(0.5 * std::cos(t));
  }
  // The appearance values are kept as pointers and read at each draw, so a fade or a colour change
  // shows without rebuilding the renderer.
  red_ = mapAppearanceValue(238 + member.colour);
  green_ = mapAppearanceValue(146 + member.colour);
  blue_ = mapAppearanceValue(54 + member.colour);
  colorA_ = mapAppearanceValue(kHaloSlot);
  itemPresence_ = mapAppearanceValue(member.kindSlot);
}

// A missing slot counts as 0 and hides the outlines. With halo 0.8 and kind 0.5 the result is 0.4,
// or 0.8 for a kind without the presence factor; a kind at 0 gives 0 in both cases.
float GalaxySizeHaloRenderer::drawnAlpha() const {
  const float halo = colorA_ ? *colorA_ : 0.0f;
  const float kind = itemPresence_ ? *itemPresence_ : 0.0f;
  if (!(halo * kind > 0)) return 0;
  return member_.presenceFactor ? halo * kind : halo;
}

int GalaxySizeHaloRenderer::limitMagnitude() {
  ProjectionManager& projection = projectionManager();
  return member_.lowLimit ? projection.maximumDisplayedMagnitudeLow() : projection.maximumDisplayedMagnitude();
}

void GalaxySizeHaloRenderer::markOutlines(LabelPlacement& placement) {
  const float alpha = drawnAlpha();
  if (!(alpha > 0)) return;
  ProjectionManager& projection = projectionManager();
  const int limit = limitMagnitude();
  // Uses the same limit and alpha as drawDeepskyHalo, so a halo too faint or too small to be drawn
  // is not marked either.
  for (uint8_t* blob : projection.loadedZones())
    for (const FlatHalo& halo : flatHalos(projection, zoneSubHeader(blob, member_.zoneSlot), limit, alpha))
      placement.markOutline(halo.outline, halo.x, halo.y);
}

void GalaxySizeHaloRenderer::drawDeepskyHalo() {
  if (!(drawnAlpha() > 0)) return;
  ProjectionManager& projection = projectionManager();
  const int limit = limitMagnitude();
  {
    // The zones hold J2000 places; the equatorial frame is of date.
    J2000ToDateScope ofDate;
    for (uint8_t* blob : projection.loadedZones()) drawZone(zoneSubHeader(blob, member_.zoneSlot), limit);
  }
  // drawZone leaves its last line width and colour set, so they are put back here for whatever
  // draws next.
  glLineWidth(1);
  glColor4f(1, 1, 1, 1);
  restoreOpenGLFlags();
}

// Sets the vertex pointer but does not enable the vertex array or blending, so both must already
// be on. A null header yields no records.
void GalaxySizeHaloRenderer::drawZone(uint8_t* header, int limit) {
  const LoadedDeepSkyHalos h = loadedDeepSkyHalos(header);
  const uint32_t count = countForLimit(h.table, h.count, limit);
  if (!count) return;
  const float fov = projectionManager().fov();
  const float alpha = drawnAlpha();
  const float r = red_ ? *red_ : 1, g = green_ ? *green_ : 1, b = blue_ ? *blue_ : 1;
  for (uint32_t i = 0; i < count; ++i) {
    const HaloOutline o = haloOutline(fov, h.major[i], alpha);
    if (!o.drawn) continue;
    const float minor = h.minor[i], angle = h.positionAngle[i], ra = h.ra[i], dec = h.dec[i];
    // A record with a broken number would put a stray line across the sky.
    if (!std::isfinite(minor) || minor < 0 || !std::isfinite(angle) || !std::isfinite(ra) || !std::isfinite(dec))
      continue;
    glColor4f(r, g, b, kLineAlpha * o.opacity);
    glVertexPointer(3, GL_FLOAT, o.stride, circleVertices_.data());
    glPushMatrix();
    // GL applies the last call to a vertex first: scale, position angle, declination, right
    // ascension. Reordering these lines would move the outlines.
    glRotatef(ra, 0, 0, 1);
    glRotatef(dec, 0, -1, 0);
    glRotatef(angle + 90, -1, 0, 0);
    // x keeps its factor of 1, so the ellipse stays on the plane touching the unit sphere. A major
    // axis of 0.02 radians puts its ends 0.01 from the centre.
    glScalef(1, h.major[i], minor);
    for (float width : kLineWidths) {
      glLineWidth(width);
      glDrawArrays(GL_LINE_LOOP, 0, o.points);
    }
    glPopMatrix();
  }
}

}  // namespace velmora
