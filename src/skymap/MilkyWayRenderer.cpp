#include "skymap/MilkyWayRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Screen.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/MapAppearanceLayout.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

constexpr int kPlainSlot = 29;
constexpr int kDotSlot = 38;
constexpr float kMilkyWayFadeDuration = 0.5f;  // seconds
const float kMilkyWayFullFactor = 1.0f;
// At wide fields the picture is sampled from a copy 4 times finer in longitude and 2
// times in latitude (its texels are twice as wide as tall) with the nearest filter, while
// a texel of the copy covers at most 1.5 pixels on screen: that draws what linear
// filtering of the picture draws, at a 90-degree field about 40 % faster on a software
// rasteriser. Narrower fields filter the picture itself linearly: through the larger
// copy, linear filtering costs more.
constexpr int kFinerColumns = 4, kFinerRows = 2;
constexpr double kNearestUpToPixels = 1.5;
// The shipped picture goes round the sky in this many texels.
constexpr double kPictureColumns = 1024;
// Below the horizon the band is cut a little under it (a plane this far below the
// observer on the unit sphere, about 0.3 deg), never right at the ground's edge; and
// only while the view keeps this far above the depth the ground hides, for the sky
// between the points where the view is sampled.
constexpr float kCutBelowHorizon = 0.005f;
constexpr double kViewMarginDegrees = 3;
constexpr int kViewSamples = 16;  // per side of the view
// Outline files larger than this are refused (the finest level holds some 100,000 points).
constexpr std::size_t kMaxOutlineBytes = 16u << 20;

// The band's rows from the south edge up: height z and radius r on the unit sphere of
// the galactic frame, and the texture row.
struct Row {
  float z, r, v;
};
constexpr Row kRows[MilkyWayRenderer::kMeshRows] = {
    {-0.8f, 0.586f, 0.0045f}, {-0.7071f, 0.7071f, 0.1038f}, {-0.5f, 0.866f, 0.2712f}, {-0.2588f, 0.9659f, 0.4348f},
    {0.0f, 1.0f, 0.5946f},    {0.2588f, 0.9659f, 0.7507f},  {0.5f, 0.866f, 0.9036f},  {0.62f, 0.7739f, 0.9913f}};

struct Mesh {
  std::array<float, 3 * MilkyWayRenderer::kMeshVertices> vertices{};
  std::array<float, 2 * MilkyWayRenderer::kMeshVertices> uvs{};
  std::array<std::uint16_t, MilkyWayRenderer::kMeshIndices> indices{};
};

// Column j of a row lies at the angle lambda = -120 - 15 j degrees from the frame's x
// axis (galactic longitude 90 - lambda) and takes u = j / 24: u grows with the galactic
// longitude, is 0.5 at lambda = 60, and the seam at lambda = -120 holds both u = 0
// (column 0) and u = 1 (column 24).
const Mesh& bandMesh() {
  static const Mesh& mesh = *[] {
    auto* m = new Mesh;
    constexpr int C = MilkyWayRenderer::kMeshColumns;
    for (int row = 0; row < MilkyWayRenderer::kMeshRows; ++row)
      for (int j = 0; j < C; ++j) {
        const int v = row * C + j;
        const double lambda = (-120.0 - 15.0 * j) * M_PI / 180.0;
        m->vertices[3 * v] = float(kRows[row].r * std::cos(lambda));
        m->vertices[3 * v + 1] = float(kRows[row].r * std::sin(lambda));
        m->vertices[3 * v + 2] = kRows[row].z;
        m->uvs[2 * v] = float(j) / float(C - 1);
        m->uvs[2 * v + 1] = kRows[row].v;
      }
    int n = 0;
    for (int row = 0; row + 1 < MilkyWayRenderer::kMeshRows; ++row)
      for (int j = 0; j + 1 < C; ++j) {
        const auto a = std::uint16_t(row * C + j), b = std::uint16_t(a + 1);
        const auto c = std::uint16_t(a + C), d = std::uint16_t(b + C);
        for (std::uint16_t index : {a, b, d, a, d, c}) m->indices[size_t(n++)] = index;
      }
    return m;
  }();
  return mesh;
}

unsigned staticBuffer(GLenum target, const void* data, std::size_t bytes) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBindBuffer(target, name);
  glBufferData(target, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
  glBindBuffer(target, 0);
  return name;
}

}  // namespace

const float* MilkyWayRenderer::meshVertices() { return bandMesh().vertices.data(); }
const float* MilkyWayRenderer::meshUVs() { return bandMesh().uvs.data(); }
const std::uint16_t* MilkyWayRenderer::meshIndices() { return bandMesh().indices.data(); }

std::string MilkyWayRenderer::outlineResourceName(int level, bool retina) {
  char name[64];
  std::snprintf(name, sizeof name, "MilkywayVertices%s_level%d.bin", retina ? "@2x" : "", level);
  return name;
}

MilkyWayRenderer::MilkyWayRenderer() : milkywayTextureName_(kNoTexture), finerTextureName_(kNoTexture) {
  MapAppearanceProxy& appearance = MapAppearanceProxy::sharedProxy();
  colorA_ = appearance.valueForIndex(kPlainSlot);
  colorDotR_ = appearance.valueForIndex(306);
  colorDotG_ = appearance.valueForIndex(214);
  colorDotB_ = appearance.valueForIndex(122);
  colorDotA_ = appearance.valueForIndex(kDotSlot);

  alphaForFov_ = fovComputer().fovMulitplierWithFov00(180, 180, 90, 10, 1, 0);
  if (!alphaForFov_) {
    logLine("MilkyWayRenderer: no field-of-view factor left; the picture shows at every zoom");
    alphaForFov_ = &kMilkyWayFullFactor;
  }

  SettingsManager& settings = settingsManager();
  plain_ = std::make_unique<AnimatedValue>(this);
  plain_->setValue(settings.boolForKey("MilkywayPlain") ? appearance.themeValueForIndex(kPlainSlot) : 0.0f);
  plain_->setMapAppearanceIndex(kPlainSlot);
  dot_ = std::make_unique<AnimatedValue>(this);
  dot_->setValue(settings.boolForKey("MilkywayDotted") ? appearance.themeValueForIndex(kDotSlot) : 0.0f);
  dot_->setMapAppearanceIndex(kDotSlot);
  nightVision_ = settings.boolForKey(kNightVisionKey);
  isRetina_ = ui::Screen::main().scale() == 2.0;

  plainToken_ =
      settings.addObserver("MilkywayPlain", nullptr, [this](const Notification&) { milkywayPlainHasChanged(); });
  dottedToken_ =
      settings.addObserver("MilkywayDotted", nullptr, [this](const Notification&) { milkywayDottedHasChanged(); });
  nightVisionToken_ =
      settings.addObserver(kNightVisionKey, nullptr, [this](const Notification&) { nightVisionHasChanged(); });

  const Mesh& mesh = bandMesh();
  staticVertexBuffer_ = staticBuffer(GL_ARRAY_BUFFER, mesh.vertices.data(), sizeof mesh.vertices);
  staticUVsBuffer_ = staticBuffer(GL_ARRAY_BUFFER, mesh.uvs.data(), sizeof mesh.uvs);
  staticIndexBuffer_ = staticBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.data(), sizeof mesh.indices);

  if (*colorA_ != 0) loadMilkywayTexture();
  if (*colorDotA_ != 0) loadOutlinePoints();
}

MilkyWayRenderer::~MilkyWayRenderer() {
  plain_->stopAnimation();
  dot_->stopAnimation();
  plainToken_ = ObserverToken();
  dottedToken_ = ObserverToken();
  nightVisionToken_ = ObserverToken();
  const GLuint buffers[] = {staticVertexBuffer_, staticUVsBuffer_, staticIndexBuffer_};
  glDeleteBuffers(3, buffers);
  releaseOutlinePoints();
  releaseMilkywayTexture();
}

// ------------------------------------------------------------------ settings and fades

void MilkyWayRenderer::milkywayPlainHasChanged() {
  if (settingsManager().boolForKey("MilkywayPlain")) {
    loadMilkywayTexture();
    fadeInPlain();
  } else {
    fadeOutPlain();
  }
}

void MilkyWayRenderer::milkywayDottedHasChanged() {
  if (settingsManager().boolForKey("MilkywayDotted")) {
    loadOutlinePoints();
    fadeInDot();
  } else {
    fadeOutDot();
  }
}

void MilkyWayRenderer::nightVisionHasChanged() {
  nightVision_ = settingsManager().boolForKey(kNightVisionKey);
  if (delegate()) delegate()->rendererNeedsDisplay(this);
}

void MilkyWayRenderer::fadeInPlain() {
  plain_->startAnimationWithEvolution(fadeEvolution(
      plain_->value(), mapAppearanceProxy().themeValueForIndex(kPlainSlot), "Linear", kMilkyWayFadeDuration));
}
void MilkyWayRenderer::fadeOutPlain() {
  plain_->startAnimationWithEvolution(fadeEvolution(plain_->value(), 0.0f, "EaseIn", kMilkyWayFadeDuration));
}
void MilkyWayRenderer::fadeInDot() {
  dot_->startAnimationWithEvolution(fadeEvolution(dot_->value(), mapAppearanceProxy().themeValueForIndex(kDotSlot),
                                                  "EaseOut", kMilkyWayFadeDuration));
}
void MilkyWayRenderer::fadeOutDot() {
  dot_->startAnimationWithEvolution(fadeEvolution(dot_->value(), 0.0f, "EaseIn", kMilkyWayFadeDuration));
}

void MilkyWayRenderer::valueHasAnimated(AnimatedValue* animation) {
  if (animation == plain_.get() && *colorA_ == 0) releaseMilkywayTexture();
  if (animation == dot_.get() && *colorDotA_ == 0) releaseOutlinePoints();
  OpenGLRenderer::valueHasAnimated(animation);
}

// ------------------------------------------------------------------ data

void MilkyWayRenderer::loadMilkywayTexture() {
  // A switch-on during a fade-out keeps the texture it still holds (taking it again
  // would hold two references and give back only one).
  if (milkywayTextureName_ != kNoTexture) return;
  // The picture is grey: kept as one byte a texel (luminance, as the finer copy is)
  // rather than four. The combiners below read only its colour, which is the same.
  // Both copies from one reading of the picture.
  const std::vector<unsigned> names =
      openGLTextureProxy().finerTexturesNamed(kPictureFile, {{1, 1}, {kFinerColumns, kFinerRows}});
  milkywayTextureName_ = names[0];
  if (milkywayTextureName_ == kNoTexture) {
    openGLTextureProxy().releaseTexture(names[1]);
    return;
  }
  // Where the finer copy does not fit the GL implementation, the picture serves alone.
  finerTextureName_ = names[1];
  if (finerTextureName_ == kNoTexture) return;
  glBindTexture(GL_TEXTURE_2D, finerTextureName_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

bool MilkyWayRenderer::samplesNearest() {
  if (finerTextureName_ == kNoTexture) return false;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double fovDegrees = projectionManager().fov() * 180 / M_PI;
  if (!(fovDegrees > 0)) return false;
  const double pixelsPerDegree = std::max(viewport[2], viewport[3]) / fovDegrees;
  return pixelsPerDegree * 360 / (kPictureColumns * kFinerColumns) <= kNearestUpToPixels;
}

bool MilkyWayRenderer::viewStaysAbove(float altitude) {
  ProjectionManager& projection = projectionManager();
  const float w = projection.viewWidth(), h = projection.viewHeight();
  if (!(w > 0) || !(h > 0)) return false;
  // A grid over the whole view: its lowest point is on an edge, or the nadir inside it,
  // and the grid's points near the nadir are far below any ground. A direction (north,
  // west, zenith) is above the altitude when its zenith part is.
  const float sine = std::sin(altitude);
  for (int i = 0; i <= kViewSamples; ++i)
    for (int j = 0; j <= kViewSamples; ++j) {
      bool valid = false;
      const vecteur3d<float> d =
          projection.localVectorForPixel({w * float(i) / kViewSamples, h * float(j) / kViewSamples}, &valid);
      const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (!valid || !(d[2] > sine * length)) return false;
    }
  return true;
}

void MilkyWayRenderer::releaseMilkywayTexture() {
  if (milkywayTextureName_ == kNoTexture) return;
  openGLTextureProxy().releaseTexture(milkywayTextureName_);
  openGLTextureProxy().releaseTexture(finerTextureName_);
  milkywayTextureName_ = finerTextureName_ = kNoTexture;
}

void MilkyWayRenderer::loadOutlinePoints() {
  releaseOutlinePoints();
  for (int level = 0; level < kOutlineLevels; ++level) {
    const std::string name = outlineResourceName(level, isRetina_);
    const std::string path = Paths::bundleResource(name);
    if (path.empty()) {
      logLine("MilkyWayRenderer: %s is not in the bundle", name.c_str());
      continue;
    }
    Result<std::string> bytes = readFile(path, kMaxOutlineBytes);
    if (!bytes) {
      logLine("MilkyWayRenderer: %s not read: %s", name.c_str(), bytes.error().c_str());
      continue;
    }
    const int count = pointsInOutlineFile(bytes->size());
    if (bytes->size() % 12 != 0)
      logLine("MilkyWayRenderer: %s ends with %zu stray bytes", name.c_str(), bytes->size() % 12);
    // Stored little-endian, as this machine reads them; a point that is not a finite
    // direction is left out rather than handed to the driver.
    std::vector<float> points(size_t(count) * 3);
    if (count > 0) std::memcpy(points.data(), bytes->data(), points.size() * sizeof(float));
    size_t kept = 0;
    for (int p = 0; p < count; ++p) {
      const float* q = &points[size_t(p) * 3];
      if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) continue;
      std::copy(q, q + 3, &points[kept * 3]);
      ++kept;
    }
    if (kept < size_t(count))
      logLine("MilkyWayRenderer: %s: %zu points are not finite and are left out", name.c_str(), size_t(count) - kept);
    if (level == 0) outlineLoaded_ = true;
    nbOutlinePoints_[level] = int(kept);
    if (kept > 0)
      staticVertexLevelBuffer_[level] = staticBuffer(GL_ARRAY_BUFFER, points.data(), kept * 3 * sizeof(float));
  }
}

void MilkyWayRenderer::releaseOutlinePoints() {
  for (int level = 0; level < kOutlineLevels; ++level) {
    if (staticVertexLevelBuffer_[level] != 0) {
      const GLuint name = staticVertexLevelBuffer_[level];
      glDeleteBuffers(1, &name);
    }
    staticVertexLevelBuffer_[level] = 0;
    nbOutlinePoints_[level] = 0;
  }
  outlineLoaded_ = false;
}

// ------------------------------------------------------------------ drawing

void MilkyWayRenderer::updateAfterFovChange() {
  const float f = projectionManager().fov();  // radians
  alphaLevel_[0] = 1;
  alphaLevel_[1] = std::clamp(float((M_PI / 6 - f) / (M_PI / 9)), 0.0f, 1.0f);
  alphaLevel_[2] = std::clamp(float((M_PI / 18 - f) / (M_PI / 36)), 0.0f, 1.0f);
}

void MilkyWayRenderer::drawMilkyway() {
  const std::optional<std::array<std::uint8_t, 3>> below = std::exchange(backgroundBelow_, std::nullopt);
  const std::optional<float> ground = std::exchange(groundDownTo_, std::nullopt);
  if (milkywayTextureName_ == kNoTexture) return;
  const float a = *alphaForFov_;
  const float p = a * *colorA_;
  if (!(p > 0)) return;
  // Cut off where the ground will cover it: in the band's own (galactic) frame, the
  // half-space above a plane just under the observer, normal to the zenith.
  const bool cut = ground && viewStaysAbove(float(*ground + kViewMarginDegrees * M_PI / 180));
  if (cut) {
    const LatLon zenith = projectionManager().galLatLonFromAltAz({float(M_PI / 2), 0});
    const float plane[4] = {std::cos(zenith.lat) * std::sin(zenith.lon), std::cos(zenith.lat) * std::cos(zenith.lon),
                            std::sin(zenith.lat), kCutBelowHorizon};
    glClipPlanef(GL_CLIP_PLANE0, plane);
    glEnable(GL_CLIP_PLANE0);
  }
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // In night vision the band is red and brighter than the day's grey; the blend ignores
  // alpha, so the style's fade has to act on the red level itself.
  const float q[3] = {nightVision_ ? p : 0.3f * p, nightVision_ ? 0 : 0.3f * p, nightVision_ ? 0 : 0.3f * p};
  const float qa = nightVision_ ? p : 0.5f * p;
  if (below) {
    // Added to a background of one colour c, a texel t gives q t + c (1 - q t), which is
    // the interpolation between q + c (1 - q) and c by t: no blend, the same result.
    const float c[4] = {(*below)[0] / 255.0f, (*below)[1] / 255.0f, (*below)[2] / 255.0f, 1};
    glDisable(GL_BLEND);
    glColor4f(q[0] + c[0] * (1 - q[0]), q[1] + c[1] * (1 - q[1]), q[2] + c[2] * (1 - q[2]), 1);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    glTexEnvf(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PRIMARY_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
    glTexEnvf(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_TEXTURE);
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvf(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_CONSTANT);
  } else {
    // Added to what is below: the band lightens the sky and never darkens a star.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(q[0], q[1], q[2], qa);
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, samplesNearest() ? finerTextureName_ : milkywayTextureName_);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glBindBuffer(GL_ARRAY_BUFFER, staticUVsBuffer_);
  glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, staticVertexBuffer_);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, staticIndexBuffer_);
  glDrawElements(GL_TRIANGLES, kMeshIndices, GL_UNSIGNED_SHORT, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glPopMatrix();
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (cut) glDisable(GL_CLIP_PLANE0);
  if (below) {
    // Back to the stage's defaults: other layers' GL_BLEND texture mode reads the
    // constant colour.
    const float none[4] = {0, 0, 0, 0};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, none);
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvf(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvf(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
    glTexEnvf(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvf(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
  }
  restoreOpenGLFlags();
}

void MilkyWayRenderer::drawMilkywayOutline() {
  if (!outlineLoaded_ || staticVertexLevelBuffer_[0] == 0) return;
  const float slot = *colorDotA_;
  if (!(alphaLevel_[0] * slot > 0)) return;
  {
    // The outline holds J2000 directions; the equatorial frame is of date.
    J2000ToDateScope ofDate;
    glPointSize(1);
    for (int level = 0; level < kOutlineLevels; ++level) {
      const float weight = alphaLevel_[level];
      if (!(weight > 0) || staticVertexLevelBuffer_[level] == 0 || nbOutlinePoints_[level] <= 0) continue;
      glColor4f(*colorDotR_, *colorDotG_, *colorDotB_, weight * slot);
      glBindBuffer(GL_ARRAY_BUFFER, staticVertexLevelBuffer_[level]);
      glVertexPointer(3, GL_FLOAT, 0, nullptr);
      glDrawArrays(GL_POINTS, 0, nbOutlinePoints_[level]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  restoreOpenGLFlags();
}

}  // namespace velmora
