/*
 * Draws the Moon on the sky map as a mosaic of textured tiles, with a limb shadow, a night side,
 * crater outlines and labels laid over it. refreshMap takes position and apparent radius from the
 * solar system computer and rebuilds the matrix, tile vertices and feature points in a frame whose
 * x axis points at the Moon's centre. The field and eye hooks then choose the level of detail,
 * load or release tile textures, project the feature points to flat coordinates and post the menu
 * notifications. Drawing reads what those steps left behind. Since refreshMap gives the tile
 * textures back, a hook has to run after it before the mosaic shows again.
 */
#include "skymap/MoonRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "catalogues/SolarSystemCatalog.h"
#include "ephemeris/SolarSystemComputer.h"
#include "formats/LunarRecords.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/ResourceFiles.h"
#include "services/SettingsManager.h"
#include "skymap/FontsManager.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

constexpr int kMoonBody = 2;
constexpr int kSunBody = 0;
// Mosaic levels 0 to 4 hold 1, 4, 16, 64 and 256 tiles. The table of displayed features per label
// level has the same length.
constexpr int kLevels = 5;
constexpr int kMaskVertices = 90;
// Feature radii are divided by this, so they are in kilometres: a radius of 173.8 spans a tenth of
// the Moon's apparent radius.
constexpr float kMoonRadiusKm = 1738.0f;
// Night side of the disc: dark, with a trace of earthshine left visible.
constexpr float kNightSideAlpha = 0.86f;
// 48 steps give 49 rows of two points, a strip of 98 vertices.
constexpr int kNightSideSteps = 48;

// Texture pairs of a tile's six vertices: each tile image is sampled inside a thin
// margin so that neighbouring tiles meet without a seam.
constexpr float kTileUVs[12] = {0.0094f, 0.9906f, 0.0094f, 0.0094f, 0.9906f, 0.9906f,
                                0.9906f, 0.9906f, 0.9906f, 0.0094f, 0.0094f, 0.0094f};
// Same vertex order as kTileUVs, but u runs the other way: the first vertex takes u = 1 here and
// the low u there.
constexpr float kShadowUVs[12] = {1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0};

// Points per circle, from coarse to fine; drawMoon picks the index from the outline's size on
// screen.
constexpr int kCircleSizes[4] = {10, 20, 40, 80};

// A flat point of depth at or below this lies behind the observer: the flat
// projection folds such directions back onto the screen (the point opposite the
// centre of view lands on the centre), so it has no true place on the map.
constexpr float kMinimumFlatDepth = 0;

bool finiteLength(double v) { return std::isfinite(v); }

// Assembled byte by byte, so neither the alignment of p nor the byte order of the machine matters.
// The caller guarantees four readable bytes.
uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float readF32(const uint8_t* p) {
  uint32_t bits = readU32(p);
  // The bits are copied because reading them through a float pointer would break the aliasing
  // rules.
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The little-endian float32 array of a data entry (at most `limit` values).
std::vector<float> floats(const Value& list, const char* key, std::size_t limit) {
  const Value::Bytes& bytes = list[key].data();
  // Leftover bytes that do not fill a float are dropped: 10 bytes give 2 values. The size comes
  // from the data, so a large limit alone allocates nothing.
  std::vector<float> out(std::min(limit, bytes.size() / 4));
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = readF32(bytes.data() + 4 * k);
  return out;
}

// Equatorial point of a Moon-frame point (rotation part of m plus translation).
void transform(const matrice4d<float>& m, const float* in, float* out) {
  // The matrix is stored by columns: elements 0-2, 4-6 and 8-10 are the images of the x, y and z
  // axes, 12-14 the translation.
  for (int r = 0; r < 3; ++r) out[r] = m.r[r] * in[0] + m.r[4 + r] * in[1] + m.r[8 + r] * in[2] + m.r[12 + r];
}

}  // namespace

// ---------------------------------------------------------------------------
// Feature lists

MoonFeatureGroup MoonFeatureGroup::fromPropertyList(const Value* list, bool withRadius, int glyphCount,
                                                    const char* name) {
  // The arrays of a group run in parallel: index k is the same feature in latitude, longitude,
  // radius and labels. Every check below can only lower the common length, and the arrays are cut
  // to it at the end.
  MoonFeatureGroup g;
  if (!list || !list->isDictionary()) {
    logLine("Moon features %s: no list, the group stays empty", name);
    return g;
  }
  const Value& l = *list;
  const int64_t declared = l["nbObjects"].toInteger(0);
  if (declared <= 0) return g;
  // The declared number is merely an upper limit, capped at 1,048,576; the lengths of the arrays
  // decide further down.
  const std::size_t n = std::size_t(std::min<int64_t>(declared, 1 << 20));
  g.latitude = floats(l, "Latitude", n);
  g.longitude = floats(l, "Longitude", n);
  std::size_t count = std::min(g.latitude.size(), g.longitude.size());
  if (withRadius) {
    g.radius = floats(l, "Radius", n);
    count = std::min(count, g.radius.size());
  }

  // Label records: uint32 glyph count, float32 width, a flags byte, the glyphs; each
  // record padded to a multiple of four bytes.
  const Value::Bytes& labels = l["labelsData"].data();
  std::size_t offset = 0;
  // Nine bytes are the fixed head of a record (4 + 4 + 1), so a head cut short ends the loop
  // before it is read.
  while (g.labels.size() < count && offset + 9 <= labels.size()) {
    const uint32_t c = readU32(labels.data() + offset);
    // Compared by subtraction so that a huge c cannot overflow; the loop condition already
    // guarantees that the right side does not wrap below zero.
    if (c > labels.size() - offset - 9) break;  // runs past the data
    Label label;
    label.width = readF32(labels.data() + offset + 4);
    if (!std::isfinite(label.width)) label.width = 0;
    for (uint32_t k = 0; k < c; ++k) {
      const uint8_t glyph = labels[offset + 9 + k];
      // drawLabels indexes the font with these values, so a glyph outside its table is left out.
      // Without a font glyphCount is 0: the labels stay in step with their features but hold no
      // glyphs.
      if (glyph < glyphCount) label.glyphs.push_back(glyph);
    }
    g.labels.push_back(std::move(label));
    // Rounds up to the next multiple of four: with c = 5 the record has 14 bytes and takes 16,
    // with c = 3 it has 12 and takes 12.
    offset += (9 + std::size_t(c) + 3) & ~std::size_t(3);
  }
  count = std::min(count, g.labels.size());

  // Drop features whose position or size is not a number.
  std::size_t kept = 0;
  // The loop stops at the first unusable feature, so the group keeps the run before it: a bad
  // value at k = 3 leaves three features, whatever follows.
  for (std::size_t k = 0; k < count; ++k) {
    if (!std::isfinite(g.latitude[k]) || !std::isfinite(g.longitude[k])) break;
    if (withRadius && !(std::isfinite(g.radius[k]) && g.radius[k] >= 0)) break;
    kept = k + 1;
  }
  if (kept < std::size_t(declared))
    logLine("Moon features %s: %zu of %lld features usable", name, kept, static_cast<long long>(declared));
  // Has to be set before the per-level numbers, which are clamped to it.
  g.count = int(kept);
  g.latitude.resize(kept);
  g.longitude.resize(kept);
  if (withRadius) g.radius.resize(kept);
  g.labels.resize(kept);

  const Value::Bytes& perLevel = l["nbDisplayedObjectsPerLevel"].data();
  for (int level = 0; level < kLevels; ++level) {
    // Read as signed, so a negative number clamps to 0; a level beyond the end of the data shows
    // nothing. The upper clamp lets callers index the arrays up to displayed() without a check of
    // their own.
    int64_t v = std::size_t(4 * level + 4) <= perLevel.size() ? int32_t(readU32(perLevel.data() + 4 * level)) : 0;
    g.displayedPerLevel[size_t(level)] = int(std::clamp<int64_t>(v, 0, g.count));
  }
  return g;
}

int MoonFeatureGroup::displayed(int level) const {
  if (level < 0 || level >= kLevels) return 0;
  return displayedPerLevel[size_t(level)];
}

// ---------------------------------------------------------------------------
// Geometry helpers

int MoonRenderer::levelOfDetailForFov(float fovh, float radius) {
  // A tile of level L is d / 2^L wide, so up to level 3 the chosen level is the first whose tile
  // is narrower than the field. With a radius of 0.0045 rad d is 0.009, and a field of 0.003 lies
  // between d/4 and d/2: level 2. Values that are not finite take the single-tile level.
  if (!std::isfinite(fovh) || !std::isfinite(radius)) return 0;
  const float d = 2 * radius;
  if (fovh > d) return 0;
  if (fovh > d / 2) return 1;
  if (fovh > d / 4) return 2;
  if (fovh > d / 8) return 3;
  return 4;
}

// Both positions are relative to the Earth, in the same unit. The phase angle is measured at the
// Moon between the directions to the Sun and the Earth: 0 is full, pi is new. When a distance is
// zero or not finite the result is false and out keeps its old contents.
bool MoonRenderer::phaseGeometry(const vecteur3d<double>& moon, const vecteur3d<double>& sun, Phase& out) {
  const double toSun[3] = {sun[0] - moon[0], sun[1] - moon[1], sun[2] - moon[2]};
  const double toEarth[3] = {-moon[0], -moon[1], -moon[2]};
  const double ls = std::sqrt(toSun[0] * toSun[0] + toSun[1] * toSun[1] + toSun[2] * toSun[2]);
  const double le = std::sqrt(toEarth[0] * toEarth[0] + toEarth[1] * toEarth[1] + toEarth[2] * toEarth[2]);
  if (!(ls > 0) || !(le > 0) || !finiteLength(ls) || !finiteLength(le)) return false;
  double c = (toSun[0] * toEarth[0] + toSun[1] * toEarth[1] + toSun[2] * toEarth[2]) / (ls * le);
  // Rounding can carry the cosine slightly past 1, where acos would give NaN.
  const double phaseAngle = std::acos(std::clamp(c, -1.0, 1.0));

  // The Sun's direction on the plane of the sky at the Moon: east and north there.
  const double ra = std::atan2(moon[1], moon[0]);
  const double de = std::atan2(moon[2], std::hypot(moon[0], moon[1]));
  // East and north here equal the y and z axes of the matrix built in refreshMap, which is why
  // refreshPhase can use the resulting direction directly in the Moon's frame. At ra = de = 0 they
  // are (0, 1, 0) and (0, 0, 1).
  const double east[3] = {-std::sin(ra), std::cos(ra), 0};
  const double north[3] = {-std::cos(ra) * std::sin(de), -std::sin(ra) * std::sin(de), std::cos(de)};
  const double e = toSun[0] * east[0] + toSun[1] * east[1];
  const double n = toSun[0] * north[0] + toSun[1] * north[1] + toSun[2] * north[2];
  const double l = std::hypot(e, n);
  out.phaseAngle = float(phaseAngle);
  if (l > 0 && finiteLength(l)) {
    out.sunwardEast = float(e / l);
    out.sunwardNorth = float(n / l);
  } else {
    // Sun exactly behind or in front: any direction serves (full or new Moon).
    out.sunwardEast = 1;
    out.sunwardNorth = 0;
  }
  return true;
}

// Builds a triangle strip of (u, v) pairs on the unit disc, u pointing to the Sun. Each row joins
// the dark limb at -w to the terminator at -cos(phase) w. At phase 0 both coincide and the strip
// has no area; at pi/2 it covers half the disc; at pi the terminator reaches +w and the whole disc
// is dark.
std::vector<float> MoonRenderer::nightSideOutline(float phaseAngle, int steps) {
  std::vector<float> strip;
  if (steps < 1 || !std::isfinite(phaseAngle)) return strip;
  const float c = std::cos(phaseAngle);
  strip.reserve(size_t(4 * (steps + 1)));
  for (int k = 0; k <= steps; ++k) {
    // v spaced by angle so the limb is followed evenly.
    const float t = kPiF * (float(k) / float(steps) - 0.5f);
    const float v = std::sin(t), w = std::cos(t);
    strip.insert(strip.end(), {-w, v, -c * w, v});
  }
  return strip;
}

// ---------------------------------------------------------------------------
// Life cycle

MoonRenderer::MoonRenderer() {
  computer_ = &SolarSystemCatalog::sharedCatalog().attitudeSolarSystemComputer();
  contentScaleFactor_ = float(ui::Screen::main().scale());
  // This is also the line width passed to GL, which rejects zero and negative widths.
  if (!(contentScaleFactor_ > 0)) contentScaleFactor_ = 1;
  FontsManager& fonts = FontsManager::sharedManager();
  dynamicTextScale_ = fonts.dynamicTextScale();
  font_ = fonts.characterMapForFont(kFontArial);

  // Slots in the order red, green, blue, alpha. The pointers are kept, not the numbers, and the
  // draw methods read through them at each call.
  const int craters[4] = {279, 187, 95, 22}, seas[4] = {307, 215, 123, 39}, others[4] = {322, 230, 138, 49};
  for (int k = 0; k < 4; ++k) {
    cratersColor_[k] = mapAppearanceValue(craters[k]);
    seasColor_[k] = mapAppearanceValue(seas[k]);
    othersColor_[k] = mapAppearanceValue(others[k]);
  }
  moonAlpha_ = mapAppearanceValue(18);
  // May be null; drawMoon then draws the limb shadow at full strength.
  shadowAlphaForFov_ = fovComputer().fovMulitplierWithFov00(180, 100, 10, 1, 1.0f, 0.3f);

  SettingsManager& settings = settingsManager();
  nightVision_ = settings.boolForKey("NightVision");
  nightVisionToken_ = settings.addObserver("NightVision", nullptr, [this](const Notification&) {
    nightVision_ = settingsManager().boolForKey("NightVision");
  });

  // Feature lists: a downloaded copy first, else the bundle's.
  const int glyphs = font_ ? font_->glyphCount() : 0;
  // A file that is not found or not readable ends up as an empty group, so the rest of the Moon
  // still draws. The craters alone carry radii, which their outlines and label offsets need. font_
  // must be set by now, as its glyph count filters the labels.
  auto load = [&](const char* file, bool withRadius) {
    std::optional<Value> list;
    if (std::optional<std::string> path = ResourceFiles::pathForResource(file))
      list = dictionaryWithContentsOfFile(*path);
    return MoonFeatureGroup::fromPropertyList(list ? &*list : nullptr, withRadius, glyphs, file);
  };
  craters_ = load("cratersGraphicsData.xml", true);
  seas_ = load("seasGraphicsData.xml", false);
  others_ = load("otherMoonElementsGraphicsData.xml", false);

  for (int c = 0; c < 4; ++c) {
    const int n = kCircleSizes[c];
    for (int k = 0; k < n; ++k) {
      const float a = kTwoPiF * float(k) / float(n);
      // Unit circles in the plane x = 1; drawMoon scales x by the Moon's radius and y and z by the
      // crater's.
      circles_[size_t(c)].insert(circles_[size_t(c)].end(), {1, std::cos(a), std::sin(a)});
    }
  }
  // Level L needs 4^L tiles, 256 at level 4. This must precede refreshMap, because makeVertices
  // writes the tiles by index and does not grow the vectors.
  for (int level = 0; level < kLevels; ++level) moonQuads_[size_t(level)].resize(size_t(1) << (2 * level));
  refreshMap();
}

MoonRenderer::~MoonRenderer() {
  releaseMoonQuadsTextures();
  if (shadowTextureName_ != kNoTexture) openGLTextureProxy().releaseTexture(shadowTextureName_);
}

// ---------------------------------------------------------------------------
// Geometry

void MoonRenderer::refreshMap() {
  const double* ra = computer_->raOfBody(kMoonBody);
  const double* de = computer_->deOfBody(kMoonBody);
  const float* radius = computer_->apparentRadiusOfBody(kMoonBody);
  if (!ra || !de || !radius) return;
  const double a = ra[0], d = de[0];
  const float r = radius[0];
  if (!finiteLength(a) || !finiteLength(d) || !std::isfinite(r) || !(r > 0) || r > 0.1f) {
    logLine("Moon: no usable position (ra %g, de %g, radius %g), the map keeps the last one", a, d, double(r));
    return;
  }

  // Must come before makeVertices, which resets the texture names: references still held there
  // would be lost without being given back.
  releaseMoonQuadsTextures();
  moonApparentRadius_ = r;
  matrice4d<float>& m = tranformMatrix_;
  const float ca = float(std::cos(a)), sa = float(std::sin(a)), cd = float(std::cos(d)), sd = float(std::sin(d));
  // The columns are the direction of the Moon, east and north at that point, and no translation.
  // The local point (1, 0, 0) therefore lands on the Moon's centre.
  const float columns[16] = {cd * ca, cd * sa, sd, 0, -sa, ca, 0, 0, -ca * sd, -sa * sd, cd, 0, 0, 0, 0, 1};
  std::copy(std::begin(columns), std::end(columns), m.r);
  for (int level = 0; level < kLevels; ++level) makeVertices(level);

  cratersPoints_ = insertionPoints(craters_, m, r);
  seasPoints_ = insertionPoints(seas_, m, r);
  othersPoints_ = insertionPoints(others_, m, r);
  // Zero depth fails the kMinimumFlatDepth test, so no label is drawn from these arrays until
  // setLabelsPosition has filled them.
  cratersFlat_.assign(cratersPoints_.size(), 0);
  seasFlat_.assign(seasPoints_.size(), 0);
  othersFlat_.assign(othersPoints_.size(), 0);
  othersLines_.assign(size_t(2 * others_.count * 3), 0);

  makeRoundMaskVertices(r);
  hasMoon_ = true;
  // Needs the new apparent radius, as it scales the night side with it.
  refreshPhase();
  setCanBeRendered(true);
}

// Places the features on a sphere of the apparent radius centred at (1, 0, 0), then turns them
// into the equatorial frame. Positive longitudes go to negative y, the west side: with a radius of
// 0.0045, latitude 0 and longitude 90 give the local point (1, -0.0045, 0).
std::vector<float> MoonRenderer::insertionPoints(const MoonFeatureGroup& group, const matrice4d<float>& m,
                                                 float radius) {
  std::vector<float> points(size_t(3 * group.count));
  for (int k = 0; k < group.count; ++k) {
    const float phi = group.latitude[size_t(k)] * kDegToRadF, lambda = group.longitude[size_t(k)] * kDegToRadF;
    const float local[3] = {1 + radius * std::cos(phi) * std::cos(lambda), -radius * std::cos(phi) * std::sin(lambda),
                            radius * std::sin(phi)};
    transform(m, local, &points[size_t(3 * k)]);
  }
  return points;
}

// Splits the square from -r to r in both angles into n by n tiles, i counting along a and j along
// b. At level 2 the step is r/2, so i = 0 spans -r to -r/2. The six vertices follow the order that
// kTileUVs and kShadowUVs expect.
void MoonRenderer::makeVertices(int level) {
  const int n = 1 << level;
  const float r = moonApparentRadius_, step = 2 * r / float(n);
  auto point = [](float a, float b, float* out) {
    out[0] = std::cos(b) * std::cos(a);
    out[1] = std::cos(b) * std::sin(a);
    out[2] = std::sin(b);
  };
  std::vector<Tile>& tiles = moonQuads_[size_t(level)];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      Tile& t = tiles[size_t(i * n + j)];
      const float a0 = step * float(i) - r, a1 = step * float(i + 1) - r;
      const float b0 = step * float(j) - r, b1 = step * float(j + 1) - r;
      const float tri[6][2] = {{a0, b0}, {a0, b1}, {a1, b0}, {a1, b0}, {a1, b1}, {a0, b1}};
      for (int v = 0; v < 6; ++v) point(tri[v][0], tri[v][1], &t.vertices[size_t(3 * v)]);
      const float corners[4][2] = {{a0, b0}, {a0, b1}, {a1, b1}, {a1, b0}};
      for (int v = 0; v < 4; ++v) point(corners[v][0], corners[v][1], &t.corners[size_t(3 * v)]);
      t.textureName = kNoTexture;
      t.level = level;
      t.i = i;
      t.j = j;
    }
}

void MoonRenderer::makeRoundMaskVertices(float radius) {
  roundMaskVertices_.resize(3 * kMaskVertices);
  for (int k = 0; k < kMaskVertices; ++k) {
    const float a = kTwoPiF * float(k) / kMaskVertices;
    roundMaskVertices_[size_t(3 * k)] = 1;
    // Slightly inside the limb, so the black disc does not show as a rim around the tiles.
    roundMaskVertices_[size_t(3 * k + 1)] = 0.995f * radius * std::cos(a);
    roundMaskVertices_[size_t(3 * k + 2)] = 0.995f * radius * std::sin(a);
  }
}

void MoonRenderer::refreshPhase() {
  // The limb shadow: one picture serves every phase.
  constexpr int kPhaseIndex = 11;
  // With a constant index the picture is loaded on the first call and kept afterwards. The index
  // is noted even if the load gives no texture; drawMoon then leaves the shadow out.
  if (lastPhaseIndex_ != kPhaseIndex) {
    char name[40];
    std::snprintf(name, sizeof name, "moonShadowLarge_00%02d.png", kPhaseIndex);
    if (shadowTextureName_ != kNoTexture) openGLTextureProxy().releaseTexture(shadowTextureName_);
    shadowTextureName_ = openGLTextureProxy().textureNamed(name);
    lastPhaseIndex_ = kPhaseIndex;
  }

  // The night side, drawn over the disc so that the lit side faces the Sun.
  nightSide_.clear();
  // The strip has just been emptied, so returning early here leaves no night side, and drawMoon
  // skips it, rather than one from an older phase.
  const vecteur3d<double>* moon = computer_->equatorialPositionOfBody(kMoonBody);
  const vecteur3d<double>* sun = computer_->equatorialPositionOfBody(kSunBody);
  Phase p;
  if (!moon || !sun || !phaseGeometry(moon[0], sun[0], p)) return;
  phase_ = p;
  const float r = moonApparentRadius_;
  const std::vector<float> uv = nightSideOutline(p.phaseAngle, kNightSideSteps);
  nightSide_.reserve(uv.size() / 2 * 3);
  // Turns the outline to the Sun's direction and scales it to the disc. With the Sun due east (1,
  // 0), the dark limb point u = -1, v = 0 comes out at east = -r, the side away from the Sun.
  for (std::size_t k = 0; k + 1 < uv.size(); k += 2) {
    const float u = uv[k], v = uv[k + 1];
    // u along the sun-ward direction, v a quarter turn counter-clockwise from it.
    const float east = r * (u * p.sunwardEast - v * p.sunwardNorth);
    const float north = r * (u * p.sunwardNorth + v * p.sunwardEast);
    nightSide_.insert(nightSide_.end(), {1, east, north});
  }
}

// ---------------------------------------------------------------------------
// Hooks

void MoonRenderer::updateAfterFovChange() {
  // The order matters: the level decides which tiles are loaded, loading sets the visibility that
  // the labels depend on, and the menus compare both with their last state.
  setLevelOfDetailFromFov();
  loadQuadsTextures();
  setLabelsPosition();
  manageMenuAppearance();
}

void MoonRenderer::updateAfterEyeViewChange() {
  // The field has not changed, so the level of detail stays as it is.
  loadQuadsTextures();
  setLabelsPosition();
  manageMenuAppearance();
}

void MoonRenderer::setLevelOfDetailFromFov() {
  levelOfDetail_ = levelOfDetailForFov(projectionManager().fovh(), moonApparentRadius_);
}

bool MoonRenderer::tileIsVisible(const Tile& tile) const {
  vecteur3d<float> c[4];
  for (int k = 0; k < 4; ++k) transform(tranformMatrix_, &tile.corners[size_t(3 * k)], c[k].v);
  // projectionManager() is not a const method, hence the cast.
  ProjectionManager& projection = const_cast<MoonRenderer*>(this)->projectionManager();
  if (!projection.quadIsVisible(c[0], c[1], c[2], c[3])) return false;
  float flat[12];
  projection.setFlatEquatorialCoordinates(&c[0].v[0], flat, 1);
  projection.setFlatEquatorialCoordinates(&c[1].v[0], flat + 3, 1);
  projection.setFlatEquatorialCoordinates(&c[2].v[0], flat + 6, 1);
  projection.setFlatEquatorialCoordinates(&c[3].v[0], flat + 9, 1);
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  bool inFront = false, behind = false;
  for (int k = 0; k < 4; ++k) {
    const float x = flat[3 * k], y = flat[3 * k + 1], z = flat[3 * k + 2];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    (z > kMinimumFlatDepth ? inFront : behind) = true;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // With all four corners behind the observer, their folded positions could fall inside the view,
  // so they must not reach the rectangle test below.
  if (!inFront) return false;
  if (behind) return true;  // partly beyond the projection's reach: keep it
  const float w = projection.viewWidth() / 2, h = projection.viewHeight() / 2;
  // Flat coordinates have their origin in the middle of the view. The bounding box has to overlap
  // it: in a view 400 wide, a box from x = 210 to 300 lies outside. The box can overlap while the
  // tile itself does not, which costs one needless texture.
  return maxX >= -w && minX <= w && maxY >= -h && minY <= h;
}

void MoonRenderer::loadQuadsTextures() {
  // The single tile of level 0 spans the whole disc, so its visibility stands for the Moon's.
  globalMoonVisibility_ = hasMoon_ && tileIsVisible(moonQuads_[0][0]);
  if (!globalMoonVisibility_) {
    releaseMoonQuadsTextures();
    return;
  }
  OpenGLTextureProxy& textures = openGLTextureProxy();
  // Tiles of the current level alone are visited. Textures of other levels stay held, ready for a
  // return to that level, until the Moon leaves the view, refreshMap runs or the renderer is
  // destroyed.
  for (Tile& t : moonQuads_[size_t(levelOfDetail_)]) {
    const bool visible = tileIsVisible(t);
    if (visible && t.textureName == kNoTexture) {
      char name[40];
      std::snprintf(name, sizeof name, "moonExtract_%01d_%02d_%02d.pvr", t.level, t.i, t.j);
      t.textureName = textures.textureNamed(name, true, false);
      if (t.textureName == kNoTexture) logLine("WARNING: could not load %s", name);
    } else if (!visible && t.textureName != kNoTexture) {
      textures.releaseTexture(t.textureName);
      t.textureName = kNoTexture;
    }
  }
}

void MoonRenderer::releaseMoonQuadsTextures() {
  for (std::vector<Tile>& level : moonQuads_)
    for (Tile& t : level)
      if (t.textureName != kNoTexture) {
        openGLTextureProxy().releaseTexture(t.textureName);
        t.textureName = kNoTexture;
      }
}

void MoonRenderer::setLabelsPosition() {
  // The flat arrays then keep old positions, but drawable() is false in this state and they are
  // not drawn.
  if (!globalMoonVisibility_) return;
  ProjectionManager& projection = projectionManager();
  // The disc's diameter on the screen: twice the distance from its centre to its limb.
  const float centre[3] = {1, 0, 0}, limb[3] = {1, 0, moonApparentRadius_};
  float points[6], flat[6];
  transform(tranformMatrix_, centre, points);
  transform(tranformMatrix_, limb, points + 3);
  projection.setFlatEquatorialCoordinates(points, flat, 2);
  discDiameter_ = 2 * std::hypot(flat[3] - flat[0], flat[4] - flat[1]);
  // Labels and outlines follow the disc's size on screen, separately from the tile level, which
  // follows the field.
  labelLevel_ = moonLabelLevelForDisc(discDiameter_);
  auto project = [&](const std::vector<float>& in, std::vector<float>& out) {
    out.resize(in.size());
    if (!in.empty()) projection.setFlatEquatorialCoordinates(in.data(), out.data(), int(in.size() / 3));
  };
  project(cratersPoints_, cratersFlat_);
  project(seasPoints_, seasFlat_);
  project(othersPoints_, othersFlat_);
  // Three floats per feature become six, the two ends of a short line to the right of the point.
  // It ends 15 units out, and drawLabels starts the text at 25 times the text scale.
  othersLines_.resize(othersFlat_.size() * 2);
  for (std::size_t k = 0; k * 3 < othersFlat_.size(); ++k) {
    const float x = othersFlat_[3 * k], y = othersFlat_[3 * k + 1];
    const float line[6] = {x, y, 0, x + 15, y, 0};
    std::copy(std::begin(line), std::end(line), othersLines_.begin() + std::ptrdiff_t(6 * k));
  }
}

// Posts on a change of state alone: the present level and visibility are compared with those of
// the last call, so repeated hooks do not repeat the notification. The last values are stored
// after the comparison.
void MoonRenderer::manageMenuAppearance() {
  const bool shown = shouldShowMenus(levelOfDetail_, globalMoonVisibility_);
  const bool wasShown = shouldShowMenus(lastLevelOfDetail_, lastGlobalMoonVisibility_);
  if (shown && !wasShown) NotificationCenter::defaultCenter().post(SHOW_MOON_MAP_MENUS, this);
  if (!shown && wasShown) NotificationCenter::defaultCenter().post(HIDE_MOON_MAP_MENUS, this);
  lastLevelOfDetail_ = levelOfDetail_;
  lastGlobalMoonVisibility_ = globalMoonVisibility_;
}

// ---------------------------------------------------------------------------
// Drawing

bool MoonRenderer::drawable() const {
  return canBeRendered() && hasMoon_ && globalMoonVisibility_ && moonAlpha_ && *moonAlpha_ > 0;
}

// Paints back to front, each layer over the one before. The vertex pointers are addresses in
// client memory, so no buffer may be bound to GL_ARRAY_BUFFER here; GL would take them as offsets
// into it.
void MoonRenderer::drawMoon() {
  if (!drawable()) return;
  const float r = moonApparentRadius_;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixf(tranformMatrix_.r);
  // Applies to the mask, the mosaic and the limb shadow; the pop after them ends the mirroring.
  glScalef(1, -1, 1);

  // An opaque disc a little smaller than the Moon hides what lies behind it.
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4f(0, 0, 0, 1);
  glVertexPointer(3, GL_FLOAT, 0, roundMaskVertices_.data());
  // The fan starts on the rim without a centre point, which fills the disc because its outline is
  // convex.
  glDrawArrays(GL_TRIANGLE_FAN, 0, kMaskVertices);

  // The tiles of the current level.
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  if (nightVision_) {
    // Modulating by pure red keeps just the picture's red channel; the day mode replaces the
    // colour and ignores glColor.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 0, 0, 1);
  } else {
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1, 1, 1, 1);
  }
  glTexCoordPointer(2, GL_FLOAT, 0, kTileUVs);
  for (const Tile& t : moonQuads_[size_t(levelOfDetail_)]) {
    // The black disc stays visible where a tile has no texture.
    if (t.textureName == kNoTexture) continue;
    glBindTexture(GL_TEXTURE_2D, t.textureName);
    glVertexPointer(3, GL_FLOAT, 0, t.vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }

  // The limb shadow, a little larger than the mosaic.
  if (shadowTextureName_ != kNoTexture) {
    glPushMatrix();
    glScalef(1, 1.035f, 1.035f);
    glColor4f(1, 1, 1, shadowAlphaForFov_ ? std::clamp(*shadowAlphaForFov_, 0.0f, 1.0f) : 1.0f);
    // The day mode's GL_REPLACE would ignore the colour's alpha, and with it the shadow's fade by
    // field.
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, shadowTextureName_);
    glVertexPointer(3, GL_FLOAT, 0, moonQuads_[0][0].vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, kShadowUVs);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glPopMatrix();
  }
  // The night side relies on this blend: black at alpha 0.86 leaves 14 % of the disc's brightness.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glPopMatrix();

  // In the Moon's own frame (not mirrored): the night side, then the crater outlines.
  glPushMatrix();
  glMultMatrixf(tranformMatrix_.r);
  glDisable(GL_TEXTURE_2D);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (!nightSide_.empty()) {
    glColor4f(0, 0, 0, kNightSideAlpha);
    glVertexPointer(3, GL_FLOAT, 0, nightSide_.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(nightSide_.size() / 3));
  }

  const int outlines = craters_.displayed(labelLevel_);
  const float craterAlpha = *cratersColor_[3];
  if (outlines > 0 && craterAlpha > 0) {
    const float f = projectionManager().fovh();
    glColor4f(*cratersColor_[0], *cratersColor_[1], *cratersColor_[2], craterAlpha);
    glLineWidth(contentScaleFactor_);
    for (int k = 0; k < outlines; ++k) {
      const float s = r * craters_.radius[size_t(k)] / kMoonRadiusKm;
      // Screen size of the outline picks the circle's resolution; a zero field
      // (not reachable through the projection's limits) takes the finest.
      const float p = f > 0 ? s / f * 320 : INFINITY;
      // A crater of angular radius 0.0001 in a field of 0.001 gives p = 32, above 25 but not 50,
      // so index 2: a circle of 40 points.
      const int c = p > 50 ? 3 : p > 25 ? 2 : p > 12 ? 1 : 0;
      glPushMatrix();
      // GL applies these to the vertices from last to first: the circle is sized, tilted to its
      // latitude, turned to its longitude and moved to the Moon's centre. The signs match
      // insertionPoints, so outline and label share the same place.
      glTranslatef(1, 0, 0);
      glRotatef(craters_.longitude[size_t(k)], 0, 0, -1);
      glRotatef(craters_.latitude[size_t(k)], 0, -1, 0);
      glScalef(r, s, s);
      glVertexPointer(3, GL_FLOAT, 0, circles_[size_t(c)].data());
      glDrawArrays(GL_LINE_LOOP, 0, kCircleSizes[c]);
      glPopMatrix();
    }
  }
  glPopMatrix();
  restoreOpenGLFlags();
}

// The kind sets where the text starts: 0 for craters, 1 for seas (centred), 2 for other elements,
// which also get their pointer lines. The scale acts on the text but not on the projected
// position.
void MoonRenderer::drawLabels(const MoonFeatureGroup& group, const std::vector<float>& flat, const float* const* colour,
                              float scale, int kind) {
  if (!drawable() || !font_) return;
  const int n = std::min(group.displayed(labelLevel_), int(flat.size() / 3));
  const float alpha = *colour[3];
  if (n <= 0 || !(alpha > 0)) return;
  const unsigned texture = FontsManager::sharedManager().fontTexture(kFontArial);
  if (texture == kNoTexture) return;
  ProjectionManager& projection = projectionManager();
  const float fov = projection.fov(), viewWidth = projection.viewWidth();

  glMatrixMode(GL_MODELVIEW);
  glDisableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glColor4f(*colour[0], *colour[1], *colour[2], alpha);
  for (int k = 0; k < n; ++k) {
    const float x = flat[size_t(3 * k)], y = flat[size_t(3 * k + 1)], depth = flat[size_t(3 * k + 2)];
    if (!(depth > kMinimumFlatDepth) || !std::isfinite(x) || !std::isfinite(y)) continue;  // no place on the map
    const MoonFeatureGroup::Label& label = group.labels[size_t(k)];
    float x0 = -label.width / 2;
    if (kind == 0) {
      const float angularRadius = moonApparentRadius_ * group.radius[size_t(k)] / kMoonRadiusKm;
      // Larger craters keep the centred label inside the outline; smaller ones get it to the
      // right. With a view 400 wide, a field of 0.002 and an angular radius of 0.00005, the radius
      // is 10 on screen and the text starts at 20.
      if (!(angularRadius > 7e-5f)) x0 = (fov > 0 ? viewWidth * (angularRadius / fov) : 0) + 10;
    } else if (kind == 2) {
      x0 = 25;
    }
    glPushMatrix();
    glTranslatef(x, y, 0);
    glScalef(scale, scale, 1);
    for (std::size_t g = 0; g < label.glyphs.size(); ++g) {
      // The translations add up within the label's matrix: each glyph moves on by the advance of
      // the one before it, so the matrix is not restored between glyphs.
      const int glyph = label.glyphs[g];
      if (g == 0)
        glTranslatef(x0, -10, 0);
      else
        glTranslatef(font_->advance(label.glyphs[g - 1]), 0, 0);
      glVertexPointer(3, GL_FLOAT, 0, font_->glyphVertices(glyph));
      glTexCoordPointer(2, GL_FLOAT, 0, font_->glyphUVs(glyph));
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glPopMatrix();
  }
  // Drawn after the labels' matrices are popped, since the line ends are already flat coordinates.
  // The text's colour still applies; texturing has to go off first.
  if (kind == 2) {
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glLineWidth(contentScaleFactor_);
    glVertexPointer(3, GL_FLOAT, 0, othersLines_.data());
    glDrawArrays(GL_LINES, 0, GLsizei(2 * std::min<std::size_t>(size_t(n), othersLines_.size() / 6)));
  }
  restoreOpenGLFlags();
}

void MoonRenderer::drawMoonCratersLabels() { drawLabels(craters_, cratersFlat_, cratersColor_, dynamicTextScale_, 0); }

void MoonRenderer::drawMoonSeasLabels() { drawLabels(seas_, seasFlat_, seasColor_, dynamicTextScale_ * 1.4f, 1); }

void MoonRenderer::drawOtherMoonElementsLabels() {
  drawLabels(others_, othersFlat_, othersColor_, dynamicTextScale_, 2);
}

}  // namespace velmora
