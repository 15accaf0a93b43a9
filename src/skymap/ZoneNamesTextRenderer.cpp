#include "skymap/ZoneNamesTextRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/ZoneData.h"
#include "platform/foundation/Log.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "skymap/FontsManager.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

namespace L = ZoneDataLayout;

const float kZoneNamesFullFactor = 1.0f;
constexpr float kZoneNameGlyphDrop = 10;  // font units between the anchor and the text's base line
constexpr float kLabelGap = 10;           // font units between the anchor and the text's near end
constexpr float kSmallLabel = 0.7f;       // size of labels flagged small
// Font units above and below the base line that a glyph may reach, for the culling
// of labels far off screen (the fonts' glyphs are well inside).
constexpr float kGlyphReach = 64;

// Deep-sky names: 0 at a field of 180 deg, 1 from 120 deg inwards.
constexpr GridLineFade::FovCurve kDeepSkyNamesCurve{180, 120, 50, 10, 0, 1};
// Galaxy clusters: 0 at 100 deg and wider, 1 at 20 deg and narrower.
constexpr GridLineFade::FovCurve kClusterNamesCurve{100, 20, 10, 10, 0, 1};
// The deep-sky names' shared alpha (setting "DeepSkyNames").
constexpr int kDeepSkyNamesSlot = 10;

constexpr ZoneNamesTextRenderer::Member deepSky(const char* name, int zoneSlot, int c, int presence, int scale,
                                                ZoneNamesTextRenderer::Limit limit) {
  return {name,  zoneSlot, kFontAndaleMono,    238 + c, 146 + c, 54 + c, kDeepSkyNamesSlot, presence,
          scale, limit,    &kDeepSkyNamesCurve};
}

float valueOf(const float* slot, float otherwise) { return slot ? *slot : otherwise; }

}  // namespace

using Limit = ZoneNamesTextRenderer::Limit;

const ZoneNamesTextRenderer::Member GlobularClusterTextRenderer::kMember =
    deepSky("globular-cluster names", L::kGlobularClusters, 25, 23, 387, Limit::Displayed);
const ZoneNamesTextRenderer::Member GalaxyTextRenderer::kMember =
    deepSky("galaxy names", L::kGalaxies, 60, 1, 392, Limit::Displayed);
const ZoneNamesTextRenderer::Member NebulaTextRenderer::kMember =
    deepSky("nebula names", L::kNebulae, 64, 4, 393, Limit::Displayed);
const ZoneNamesTextRenderer::Member OpenClusterTextRenderer::kMember =
    deepSky("open-cluster names", L::kOpenClusters, 14, 2, 386, Limit::Low);
const ZoneNamesTextRenderer::Member OtherDeepSkyTextRenderer::kMember =
    deepSky("other deep-sky names", L::kOtherDeepSky, 27, 28, 388, Limit::Displayed);
// The planetary nebulae's names follow the planetary nebulae's own presence (slot 26),
// so that switching that kind off takes its names with it.
const ZoneNamesTextRenderer::Member PlanetaryNebulaTextRenderer::kMember =
    deepSky("planetary-nebula names", L::kPlanetaryNebulae, 55, 26, 391, Limit::Displayed);
const ZoneNamesTextRenderer::Member GalaxiesClustersTextRenderer::kMember{"galaxy-cluster names",
                                                                          L::kGalaxiesClusters,
                                                                          kFontAndaleMono,
                                                                          290,
                                                                          198,
                                                                          106,
                                                                          kDeepSkyNamesSlot,
                                                                          25,
                                                                          390,
                                                                          Limit::All,
                                                                          &kClusterNamesCurve};

LoadedZoneNames loadedZoneNames(uint8_t* header) {
  LoadedZoneNames n;
  if (!header) return n;
  uint8_t* block = header + L::kNames;
  int32_t count = 0;
  std::memcpy(&count, block + L::kNamesCount, sizeof count);
  n.count = count > 0 ? uint32_t(count) : 0;
  n.anchors = addressAt<const float>(block, L::kNamesAnchors);
  n.flat = addressAt<float>(block, L::kNamesFlat);
  n.records = addressAt<const uint8_t>(block, L::kNamesRecords);
  n.table = addressAt<const uint16_t>(block, L::kNamesTable);
  // A block whose arrays are missing is drawn as empty rather than read through null.
  if (n.count && (!n.anchors || !n.flat || !n.records || !n.table)) n.count = 0;
  return n;
}

ZoneNamesTextRenderer::ZoneNamesTextRenderer(const Member& member) : member_(member) {
  FontsManager& fonts = FontsManager::sharedManager();
  dynamicTextScale_ = fonts.dynamicTextScale();
  characterMap_ = fonts.characterMapForFont(member.font);
  if (!characterMap_) logLine("%s: font %d has no character map, no name is drawn", member.name, member.font);
  red_ = mapAppearanceValue(member.red);
  green_ = mapAppearanceValue(member.green);
  blue_ = mapAppearanceValue(member.blue);
  alpha_ = mapAppearanceValue(member.alphaSlot);
  presence_ = member.presenceSlot >= 0 ? mapAppearanceValue(member.presenceSlot) : &kZoneNamesFullFactor;
  nameScale_ = mapAppearanceValue(member.nameScaleSlot);
  if (const GridLineFade::FovCurve* c = member.alphaCurve)
    alphaForFov_ = fovComputer().fovMulitplierWithFov00(c->fov00, c->fov01, c->fov11, c->fov10, c->value00, c->value10);
  else
    alphaForFov_ = &kZoneNamesFullFactor;
  if (!alphaForFov_) {
    logLine("%s: no field-of-view factor left, names drawn at every field", member.name);
    alphaForFov_ = &kZoneNamesFullFactor;
  }
  // Nothing to draw before the first flat points.
  setCanBeRendered(false);
}

ZoneNamesTextRenderer::~ZoneNamesTextRenderer() = default;

float ZoneNamesTextRenderer::drawnAlpha() const { return valueOf(alpha_, 0) * valueOf(presence_, 0) * *alphaForFov_; }

float ZoneNamesTextRenderer::textScale() const { return dynamicTextScale_ * valueOf(nameScale_, 1); }

int ZoneNamesTextRenderer::limitMagnitude() {
  ProjectionManager& projection = projectionManager();
  return member_.limit == Limit::Displayed ? projection.maximumDisplayedMagnitude()
                                           : projection.maximumDisplayedMagnitudeLow();
}

void ZoneNamesTextRenderer::computeFlatCoordinatesForZone(uint8_t* header) {
  LoadedZoneNames n = loadedZoneNames(header);
  if (!n.count) return;
  // The anchors are J2000; the projection's equatorial frame is of date.
  float toDate[16];
  currentJ2000ToDateMatrix(toDate);
  dateAnchors_.resize(std::size_t(n.count) * 3);
  for (uint32_t i = 0; i < n.count; ++i) {
    const float* a = n.anchors + 3 * i;
    rotateToDate(toDate, a[0], a[1], a[2], &dateAnchors_[3 * i]);
  }
  projectionManager().setFlatEquatorialCoordinates(dateAnchors_.data(), n.flat, int(n.count));
}

void ZoneNamesTextRenderer::initializeZones() {
  for (uint8_t* blob : projectionManager().loadedZones()) {
    if (std::find(computedZones_.begin(), computedZones_.end(), blob) != computedZones_.end()) continue;
    computeFlatCoordinatesForZone(zoneSubHeader(blob, member_.zoneSlot));
    computedZones_.push_back(blob);
  }
}

void ZoneNamesTextRenderer::updateAfterEyeViewChange() {
  computedZones_.clear();
  initializeZones();
  setCanBeRendered(true);
}

void ZoneNamesTextRenderer::drawZone(uint8_t* header, int limit) {
  ZoneCursor cursor{loadedZoneNames(header)};
  cursor.record = cursor.names.records;
  if (!cursor.names.count) return;
  layOutLabels(cursor, member_.limit == Limit::All ? cursor.names.count
                                                   : countForLimit(cursor.names.table, cursor.names.count, limit));
}

void ZoneNamesTextRenderer::layOutZones(const std::vector<uint8_t*>& subHeaders, int limit) {
  vertices_.clear();
  textureUVs_.clear();
  labelsDrawn_ = labelsLeftOut_ = 0;
  ProjectionManager& projection = projectionManager();
  placement_.reset(projection.viewWidth() / 2, projection.viewHeight() / 2);
  // Brightest first across the zones, magnitude by magnitude (each zone's list runs from
  // bright to faint): where two names would cover each other, the fainter object's gives way.
  std::vector<ZoneCursor> zones;
  for (uint8_t* header : subHeaders) {
    ZoneCursor cursor{loadedZoneNames(header)};
    cursor.record = cursor.names.records;
    if (cursor.names.count) zones.push_back(cursor);
  }
  if (member_.limit == Limit::All) {
    for (ZoneCursor& zone : zones) layOutLabels(zone, zone.names.count);
    return;
  }
  for (int m = 1; m <= std::min(limit, 16); ++m)
    for (ZoneCursor& zone : zones) layOutLabels(zone, countForLimit(zone.names.table, zone.names.count, m));
}

void ZoneNamesTextRenderer::layOutLabels(ZoneCursor& cursor, uint32_t end) {
  const LoadedZoneNames& n = cursor.names;
  if (!characterMap_) return;
  end = std::min(end, n.count);
  const CharacterMap& font = *characterMap_;
  const float scale = textScale();
  ProjectionManager& projection = projectionManager();
  const float halfWidth = projection.viewWidth() / 2, halfHeight = projection.viewHeight() / 2;
  for (; cursor.index < end; ++cursor.index) {
    const uint8_t* record = cursor.record;
    const uint32_t i = cursor.index;
    uint32_t length = 0;
    float width = 0;
    std::memcpy(&length, record, 4);
    std::memcpy(&width, record + 4, 4);
    const uint8_t flags = record[8];
    const uint8_t* glyphs = record + L::kLabelHeaderSize;
    cursor.record += (L::kLabelHeaderSize + std::size_t(length) + 3) / 4 * 4;

    const float* p = n.flat + 3 * i;
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    const float x0 = (flags & L::kLabelCentred) ? -0.5f * width
                     : (flags & L::kLabelLeft)  ? -kLabelGap - width
                                                : kLabelGap;
    const float s = scale * ((flags & L::kLabelSmall) ? kSmallLabel : 1.0f);
    // Labels wholly off the view are not laid out.
    const float left = p[0] + s * std::min(x0, x0 + width), right = p[0] + s * std::max(x0, x0 + width);
    if (right < -halfWidth || left > halfWidth || p[1] - s * kGlyphReach > halfHeight ||
        p[1] + s * kGlyphReach < -halfHeight)
      continue;
    const std::size_t firstVertex = vertices_.size(), firstUV = textureUVs_.size();
    LabelPlacement::Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    float pen = x0;
    for (uint32_t j = 0; j < length; ++j) {
      const int g = glyphs[j];
      // The zone checks hold every index under 128; a smaller font lacks some.
      if (g >= font.glyphCount()) continue;
      const float* v = font.glyphVertices(g);
      const float* uv = font.glyphUVs(g);
      for (int k = 0; k < 6; ++k) {
        const float x = p[0] + s * (v[3 * k] + pen), y = p[1] + s * (v[3 * k + 1] - kZoneNameGlyphDrop);
        vertices_.push_back(x);
        vertices_.push_back(y);
        vertices_.push_back(p[2] + v[3 * k + 2]);
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
      }
      textureUVs_.insert(textureUVs_.end(), uv, uv + CharacterMap::kUVFloats);
      pen += font.advance(g);
    }
    if (firstVertex != vertices_.size() && !placement_.isFree(box)) {
      // Over a name placed before (a brighter object's): a name written beside its object
      // goes to the other side, and is left out when that side is taken too.
      const float shift = (flags & L::kLabelCentred) ? 0
                          : (flags & L::kLabelLeft)  ? s * (2 * kLabelGap + width)
                                                     : -s * (2 * kLabelGap + width);
      const LabelPlacement::Box moved{box.x0 + shift, box.y0, box.x1 + shift, box.y1};
      if (shift == 0 || !placement_.isFree(moved)) {
        vertices_.resize(firstVertex);
        textureUVs_.resize(firstUV);
        ++labelsLeftOut_;
        continue;
      }
      for (std::size_t k = firstVertex; k < vertices_.size(); k += 3) vertices_[k] += shift;
      box = moved;
    }
    if (firstVertex != vertices_.size()) placement_.take(box);
    ++labelsDrawn_;
  }
}

void ZoneNamesTextRenderer::drawNames() {
  labelsDrawn_ = 0;
  labelsLeftOut_ = 0;
  if (!canBeRendered()) return;
  const float alpha = drawnAlpha();
  if (!(alpha > 0)) return;
  const unsigned texture = FontsManager::sharedManager().fontTexture(member_.font);
  // Without its font nothing is drawn (an unknown texture name would draw solid quads).
  if (texture == kNoTexture || !characterMap_) return;

  // Zones loaded since the last eye-view change get their flat points first.
  initializeZones();
  std::vector<uint8_t*> headers;
  for (uint8_t* blob : projectionManager().loadedZones()) headers.push_back(zoneSubHeader(blob, member_.zoneSlot));
  layOutZones(headers, limitMagnitude());
  if (vertices_.empty()) return;

  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glColor4f(valueOf(red_, 1), valueOf(green_, 1), valueOf(blue_, 1), alpha);
  glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
  glTexCoordPointer(2, GL_FLOAT, 0, textureUVs_.data());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size() / 3));
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4f(1, 1, 1, 1);
  restoreOpenGLFlags();
}

}  // namespace velmora
