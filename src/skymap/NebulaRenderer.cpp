/*
 * Draws one kind of deep-sky object per renderer, as point sprites over the loaded zones. The
 * constructor paints a small alpha texture for the symbol, and a Member record supplies the
 * settings key, the theme slots and the zone section. A settings change only starts a fade;
 * drawnAlpha combines the fading presence with the theme's alpha, and both drawing and label
 * marking stop early when it is not above zero. markSymbols projects the same objects that
 * drawDeepsky draws, so that labels can take account of them, and keeps the flat points until the
 * eye view changes. Construction and drawing need the GL context current.
 */
#include "skymap/NebulaRenderer.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/ZoneData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/GLContext.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/AnimatedValue.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/LabelPlacement.h"
#include "skymap/MapAppearanceProxy.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

constexpr int kSymbolSize = 16;
constexpr float kNebulaFadeDuration = 0.5f;  // seconds
constexpr int kNamesSlot = 10, kHalosSlot = 24;
const float kNebulaFullFactor = 1.0f;

// 255 on a band of half width `half` around radius `radius`, fading over one texel.
double band(double r, double radius, double half) {
  // With radius 5.5 and half 0.6, r = 6.5 gives d = 0.4 and so a value of 0.6; from r = 7.1
  // outwards the value is 0.
  const double d = std::fabs(r - radius) - half;
  return d <= 0 ? 1 : d >= 1 ? 0 : 1 - d;
}

// 1 inside radius, fading to 0 over one texel.
double disc(double r, double radius) { return r <= radius ? 1 : r >= radius + 1 ? 0 : radius + 1 - r; }

// Clamping comes first so that the rounded value fits a byte. A half, 127.5, rounds up to 128, the
// level the constructor counts as part of the shape.
uint8_t toByte(double a) { return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255)); }

}  // namespace

// The result holds pointers into loaded zone data, not copies, so it must not outlive the zone.
// The count is read with memcpy because a byte pointer promises no alignment for a wider integer.
LoadedDeepSkyPoints loadedDeepSkyPoints(uint8_t* header) {
  namespace L = ZoneDataLayout;
  LoadedDeepSkyPoints p;
  if (!header) return p;
  std::memcpy(&p.count, header + L::kDeepSkyCount, sizeof p.count);
  p.table = addressAt<const uint16_t>(header, L::kDeepSkyTable);
  p.directions = addressAt<const float>(header, L::kDeepSkyDirections);
  // Callers test the count and not the pointers, so a missing array has to make the section empty.
  if (p.count && (!p.table || !p.directions)) p.count = 0;
  return p;
}

// Member.colour is an offset into three separate runs of theme slots: 4 here selects red 242,
// green 150 and blue 58.
const NebulaRenderer::Member NebulaRenderer::kNebula{DeepSkySymbol::Nebula,    "Nebula", 4, 10,
                                                     ZoneDataLayout::kNebulae, false};
const NebulaRenderer::Member GlobularClusterRenderer::kMember{
    DeepSkySymbol::GlobularCluster, "GlobularClusters", 23, 43, ZoneDataLayout::kGlobularClusters, false};
const NebulaRenderer::Member GalaxyRenderer::kMember{DeepSkySymbol::Galaxy,     "Galaxies", 1, 5,
                                                     ZoneDataLayout::kGalaxies, false};
// The true flag makes limitMagnitude use the projection's low magnitude limit for this member.
const NebulaRenderer::Member OpenClusterRenderer::kMember{
    DeepSkySymbol::OpenCluster, "OpenClusters", 2, 6, ZoneDataLayout::kOpenClusters, true};
const NebulaRenderer::Member OtherDeepSkyRenderer::kMember{DeepSkySymbol::OtherDeepSky,   "OtherDeepSky", 28, 50,
                                                           ZoneDataLayout::kOtherDeepSky, false};
const NebulaRenderer::Member PlanetaryNebulaRenderer::kMember{
    DeepSkySymbol::PlanetaryNebula, "PlanetaryNebula", 26, 47, ZoneDataLayout::kPlanetaryNebulae, false};

uint8_t NebulaRenderer::symbolAlpha(DeepSkySymbol symbol, int x, int y) {
  if (x < 0 || y < 0 || x >= kSymbolSize || y >= kSymbolSize) return 0;
  const double dx = x - 7.5, dy = y - 7.5;
  const double r = std::hypot(dx, dy);
  switch (symbol) {
    case DeepSkySymbol::GlobularCluster: {
      // Four opaque dots on a cross about 3 texels out, over a half-bright disc.
      for (auto [cx, cy] : {std::pair{7.5, 4.5}, {7.5, 10.5}, {4.5, 7.5}, {10.5, 7.5}})
        if (std::fabs(x - cx) <= 0.5 && std::fabs(y - cy) <= 0.5) return 255;
      // The dots return before this line, so they stay at 255 where they overlap the disc, whose
      // own level is 146.
      return toByte(disc(r, 5.5) * 146 / 255.0);
    }
    case DeepSkySymbol::Galaxy: {
      // Ellipse outline 12 wide, 8 high: distance to it measured in texels along
      // the radius of the normalised ellipse.
      const double e = std::hypot(dx / 6.0, dy / 4.0);
      // The ratio is 6 along x and 4 along y. Texel (13, 7) has r about 5.52 and an outline radius
      // of about 5.97; the gap of 0.45 is within 0.6, so it is opaque. The test on r avoids 0 / 0
      // at the exact centre.
      const double scale = r > 0 ? r / e : 0;  // radius of the ellipse in this direction
      return toByte(band(r, scale, 0.6));
    }
    case DeepSkySymbol::Nebula: return toByte(disc(r, 5.5) * 91 / 255.0);
    case DeepSkySymbol::OpenCluster: {
      // 2 x 2 dots every 45 degrees around a circle of radius 6, four round the centre.
      for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        const double cx = 7.5 + 6 * std::cos(a), cy = 7.5 + 6 * std::sin(a);
        // A tolerance of 1 takes two texels per axis around these centres: the first dot, at
        // (13.5, 7.5), covers x 13 and 14, y 7 and 8.
        if (std::fabs(x - cx) <= 1 && std::fabs(y - cy) <= 1) return 255;
      }
      if ((x == 7 || x == 8) && (y == 7 || y == 8)) return 255;
      return 0;
    }
    case DeepSkySymbol::OtherDeepSky: {
      const double ring = band(r, 5.5, 0.6);
      const double cross = (std::fabs(dx) <= 0.5 || std::fabs(dy) <= 0.5) && r <= 5.5 ? 128 / 255.0 : 0;
      // The larger value wins instead of the sum, so the faint cross never brightens the ring. At
      // texel (12, 7) the ring gives 160 and the cross 128, and the result is 160.
      return toByte(std::max(ring, cross));
    }
    case DeepSkySymbol::PlanetaryNebula: {
      if (std::fabs(dx) <= 0.5 && std::fabs(dy) <= 0.5) return 255;
      const double ring = band(r, 5.5, 0.6);
      const double inside = r < 5.5 ? 91 / 255.0 : 0;
      return toByte(std::max(ring, inside));
    }
  }
  return 0;
}

NebulaRenderer::NebulaRenderer(const Member& member) : member_(member) {
  // Kept so that the destructor can tell whether the texture name still refers to this texture.
  context_ = graphics::GLContext::current();
  std::vector<uint8_t> texels(kSymbolSize * kSymbolSize);
  for (int y = 0; y < kSymbolSize; ++y)
    for (int x = 0; x < kSymbolSize; ++x) {
      texels[y * kSymbolSize + x] = symbolAlpha(member.symbol, x, y);
      // A name off the mark stands off the shape as drawn: the farthest texel centre at
      // least half opaque.
      if (texels[y * kSymbolSize + x] >= 128)
        shapeReach_ =
            std::max(shapeReach_, float(std::hypot(x - (kSymbolSize - 1) / 2.0, y - (kSymbolSize - 1) / 2.0)));
    }
  glGenTextures(1, &textureName_);
  glBindTexture(GL_TEXTURE_2D, textureName_);
  // The default minification filter expects mipmaps; with the single level uploaded here the
  // texture would be incomplete and would not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows are tightly packed bytes, so an alignment of 1 holds for any symbol size. The GL default
  // of 4 is put back after the upload for other code.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kSymbolSize, kSymbolSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, 0);

  // These are pointers, read again at each draw, so a changed value shows without rebuilding the
  // renderer. A null one is replaced when drawing: white for a colour channel, 0 for the alpha.
  red_ = mapAppearanceValue(238 + member.colour);
  green_ = mapAppearanceValue(146 + member.colour);
  blue_ = mapAppearanceValue(54 + member.colour);
  alpha_ = mapAppearanceValue(member.alphaSlot);

  sizeForFov_ = fovComputer().fovMulitplierWithFov00(180, 80, 50, 10, 0.5f, 1);
  if (!sizeForFov_) {
    logLine("%s: no field-of-view factor left, symbols drawn at full size", member.key);
    // Pointing at a constant keeps sizeForFov_ non-null, which pointSize relies on when it
    // dereferences it unchecked.
    sizeForFov_ = &kNebulaFullFactor;
  }
  // The presence must exist before the observer is added, since the callback dereferences it.
  itemPresence_ = makePresence(member.key, member.alphaSlot);
  keyToken_ =
      settingsManager().addObserver(member.key, nullptr, [this](const Notification&) { itemPresenceHasChanged(); });
}

// The observer goes first so that no notification can start a new fade after the animation is
// stopped. The context test matters because texture names are per context: deleting under another
// one could remove an unrelated texture with the same number.
NebulaRenderer::~NebulaRenderer() {
  keyToken_ = ObserverToken();
  itemPresence_->stopAnimation();
  // The texture belongs to the context it was made in.
  if (textureName_ && context_ && graphics::GLContext::current() == context_) glDeleteTextures(1, &textureName_);
}

// The presence starts at its final value, the theme's value or 0, so a new renderer appears
// without a fade.
std::unique_ptr<AnimatedValue> NebulaRenderer::makePresence(const char* key, int slot) {
  auto presence = std::make_unique<AnimatedValue>(this);
  presence->setValue(settingsManager().boolForKey(key) ? mapAppearanceProxy().themeValueForIndex(slot) : 0.0f);
  presence->setMapAppearanceIndex(slot);
  return presence;
}

// The fade starts from the present value, so switching the setting back halfway through reverses
// smoothly instead of jumping. It lasts the same half second whatever distance is left.
void NebulaRenderer::fade(AnimatedValue& presence, float to) {
  presence.startAnimationWithEvolution(
      fadeEvolution(presence.value(), to, to > 0 ? "EaseOut" : "EaseIn", kNebulaFadeDuration));
}

void NebulaRenderer::itemPresenceHasChanged() {
  if (settingsManager().boolForKey(member_.key))
    fadeIn();
  else
    fadeOut();
}

void NebulaRenderer::fadeIn() { fade(*itemPresence_, mapAppearanceProxy().themeValueForIndex(member_.alphaSlot)); }
void NebulaRenderer::fadeOut() { fade(*itemPresence_, 0.0f); }

float NebulaRenderer::drawnAlpha() const { return (alpha_ ? *alpha_ : 0.0f) * itemPresence_->value(); }

// The symbol is 16 texels wide, so a factor of 1 draws it at 32 pixels, two per texel, and a
// factor of 0.5 at 16.
float NebulaRenderer::pointSize() const { return 32 * *sizeForFov_; }

// Drawing and marking both take their limit from here, so they cover the same objects.
int NebulaRenderer::limitMagnitude() {
  ProjectionManager& projection = projectionManager();
  return member_.lowLimit ? projection.maximumDisplayedMagnitudeLow() : projection.maximumDisplayedMagnitude();
}

// Only the first `count` directions are drawn, which relies on each zone listing the objects
// within a limit ahead of the fainter ones. The vertex pointer is a client address, so no array
// buffer may be bound.
void NebulaRenderer::drawZone(uint8_t* header, int limit) {
  LoadedDeepSkyPoints p = loadedDeepSkyPoints(header);
  const uint32_t count = countForLimit(p.table, p.count, limit);
  if (!count) return;
  glVertexPointer(3, GL_FLOAT, 0, p.directions);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
}

void NebulaRenderer::drawDeepsky() {
  const float alpha = drawnAlpha();
  // Written as a negated comparison so that a NaN alpha is rejected too.
  if (!(alpha > 0)) return;
  glEnable(GL_POINT_SPRITE_OES);
  // Makes the texture coordinates run across each sprite; without it a whole point would sample a
  // single texel position.
  glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 1);
  glEnable(GL_TEXTURE_2D);
  // While the size array is enabled GL takes sizes from it and ignores glPointSize.
  glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
  glBindTexture(GL_TEXTURE_2D, textureName_);
  glPointSize(pointSize());
  // The texture holds alpha only, so the symbol's colour comes entirely from here.
  glColor4f(red_ ? *red_ : 1, green_ ? *green_ : 1, blue_ ? *blue_ : 1, alpha);

  ProjectionManager& projection = projectionManager();
  const int limit = limitMagnitude();
  {
    // The zones hold J2000 directions; the equatorial frame is of date.
    J2000ToDateScope ofDate;
    for (uint8_t* blob : projection.loadedZones()) drawZone(zoneSubHeader(blob, member_.zoneSlot), limit);
  }

  // Coordinate replacement, point size and colour are global GL state and would otherwise leak
  // into the layers drawn next.
  glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glPointSize(1);
  glColor4f(1, 1, 1, 1);
  restoreOpenGLFlags();
}

// The cached points are screen projections and hold for one eye view only; markSymbols rebuilds
// them on its next call.
void NebulaRenderer::updateAfterEyeViewChange() { flatZones_.clear(); }

void NebulaRenderer::markSymbols(LabelPlacement& placement) {
  if (!(drawnAlpha() > 0)) return;
  ProjectionManager& projection = projectionManager();
  const int limit = limitMagnitude();
  const float reach = symbolReach();
  float toDate[16];
  bool haveToDate = false;
  for (uint8_t* blob : projection.loadedZones()) {
    const LoadedDeepSkyPoints p = loadedDeepSkyPoints(zoneSubHeader(blob, member_.zoneSlot));
    const uint32_t count = countForLimit(p.table, p.count, limit);
    if (!count) continue;
    auto zone = std::find_if(flatZones_.begin(), flatZones_.end(), [&](const FlatZone& z) { return z.blob == blob; });
    if (zone == flatZones_.end()) {
      // Once per zone and eye view: the flat points of every object the zone holds, as
      // the symbols are drawn (J2000 directions carried to the date).
      if (!haveToDate) {
        // Fetched only when some zone is not cached yet, and then once per call.
        currentJ2000ToDateMatrix(toDate);
        haveToDate = true;
      }
      // A member used as scratch space, so its allocation is reused from zone to zone. Widening
      // before multiplying by 3 avoids 32-bit overflow.
      dateDirections_.resize(std::size_t(p.count) * 3);
      for (uint32_t i = 0; i < p.count; ++i) {
        const float* d = p.directions + 3 * std::size_t(i);
        rotateToDate(toDate, d[0], d[1], d[2], &dateDirections_[3 * std::size_t(i)]);
      }
      // All p.count objects are projected, not just those within the limit, so a later call with a
      // fainter limit can use the same entry.
      FlatZone made{blob, std::vector<float>(std::size_t(p.count) * 3)};
      projection.setFlatEquatorialCoordinates(dateDirections_.data(), made.flat.data(), int(p.count));
      zone = flatZones_.insert(flatZones_.end(), std::move(made));
    }
    // The same leading run of objects that drawZone draws; the cache may hold more.
    for (uint32_t i = 0; i < count; ++i) {
      const float* f = zone->flat.data() + 3 * std::size_t(i);
      if (flatPointIsShown({{f[0], f[1], f[2]}})) placement.markSymbol(f[0], f[1], reach);
    }
  }
}

GlobularClusterRenderer::GlobularClusterRenderer() : NebulaRenderer(kMember) {
  itemNamePresence_ = makePresence("DeepSkyNames", kNamesSlot);
  itemSizePresence_ = makePresence("DeepSkyHalos", kHalosSlot);
  nameToken_ = settingsManager().addObserver("DeepSkyNames", nullptr,
                                             [this](const Notification&) { itemNamePresenceHasChanged(); });
  sizeToken_ = settingsManager().addObserver("DeepSkyHalos", nullptr,
                                             [this](const Notification&) { itemSizePresenceHasChanged(); });
}

// The callbacks use presences owned by this class, which are destroyed before the base destructor
// runs, so their observers have to be dropped here.
GlobularClusterRenderer::~GlobularClusterRenderer() {
  nameToken_ = ObserverToken();
  sizeToken_ = ObserverToken();
  itemNamePresence_->stopAnimation();
  itemSizePresence_->stopAnimation();
}

// The two presences multiply, so either one at 0 gives 0, and during a fade the product changes
// with both.
float GlobularClusterRenderer::drawnAlpha() const { return NebulaRenderer::drawnAlpha() * itemNamePresence_->value(); }

void GlobularClusterRenderer::itemNamePresenceHasChanged() {
  if (settingsManager().boolForKey("DeepSkyNames"))
    fadeNameIn();
  else
    fadeNameOut();
}

void GlobularClusterRenderer::itemSizePresenceHasChanged() {
  if (settingsManager().boolForKey("DeepSkyHalos"))
    fadeSizeIn();
  else
    fadeSizeOut();
}

// The target is looked up when the fade starts, so it follows the theme in force at that moment.
void GlobularClusterRenderer::fadeNameIn() {
  fade(*itemNamePresence_, mapAppearanceProxy().themeValueForIndex(kNamesSlot));
}
void GlobularClusterRenderer::fadeNameOut() { fade(*itemNamePresence_, 0.0f); }
void GlobularClusterRenderer::fadeSizeIn() {
  fade(*itemSizePresence_, mapAppearanceProxy().themeValueForIndex(kHalosSlot));
}
void GlobularClusterRenderer::fadeSizeOut() { fade(*itemSizePresence_, 0.0f); }

}  // namespace velmora
