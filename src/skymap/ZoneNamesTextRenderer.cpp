#include "skymap/ZoneNamesTextRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "formats/GlyphTable.h"
#include "formats/ZoneData.h"
#include "maths/Angles.h"
#include "platform/foundation/Log.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "skymap/DrawnGround.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/FontsManager.h"
#include "skymap/GalaxySizeHaloRenderer.h"
#include "skymap/OpenGLTextureProxy.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

namespace {

namespace L = ZoneDataLayout;

const float kZoneNamesFullFactor = 1.0f;
constexpr float kZoneNameGlyphDrop = 10;  // font units between the anchor and the text's base line
constexpr float kLabelGap = 10;           // font units between the anchor and the text's near end
constexpr float kSmallLabel = 0.7f;       // size of labels flagged small
constexpr float kMarkGap = 1;             // points between a mark around the object and its name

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
  haloAlpha_ = mapAppearanceValue(GalaxySizeHaloRenderer::kHaloSlot);
  // The size factor of the deep-sky symbols (stars and galaxy clusters have none here).
  if (member.zoneSlot != L::kStars && member.zoneSlot != L::kGalaxiesClusters)
    symbolSizeForFov_ = fovComputer().fovMulitplierWithFov00(180, 80, 50, 10, 0.5f, 1);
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

float ZoneNamesTextRenderer::spaceWidth() const {
  return characterMap_ && kSpaceGlyph < characterMap_->glyphCount() ? characterMap_->advance(kSpaceGlyph) * textScale()
                                                                    : 0;
}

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

void ZoneNamesTextRenderer::clearFrame() {
  vertices_.clear();
  textureUVs_.clear();
  boxes_.clear();
  anchors_.clear();
  frameZones_.clear();
  brightestNamed_.clear();
  leftOut_.clear();
  largestDisc_ = 0;
  skyEdgeInView_ = false;
  labelsDrawn_ = labelsLeftOut_ = 0;
}

std::vector<FlatHalo> ZoneNamesTextRenderer::drawnHalos(uint8_t* header, int limit) {
  // Stars and galaxy clusters have no size halos.
  if (member_.zoneSlot == L::kStars || member_.zoneSlot == L::kGalaxiesClusters) return {};
  return flatHalos(projectionManager(), header, limit, valueOf(haloAlpha_, 0) * valueOf(presence_, 0));
}

ZoneNamesTextRenderer::ZoneCursor ZoneNamesTextRenderer::cursorFor(uint8_t* header, int limit) {
  ZoneCursor cursor{loadedZoneNames(header), nullptr, 0, kNoLabel, kNoLabel, {}, {}};
  cursor.record = cursor.names.records;
  // In the sky view's layout the halo layers have filed the outlines drawn; this kind's
  // names alone find their own.
  if (cursor.names.count && member_.limit != Limit::All && placement_ == &ownPlacement_)
    cursor.halos = drawnHalos(header, limit);
  return cursor;
}

void ZoneNamesTextRenderer::drawZone(uint8_t* header, int limit) {
  ZoneCursor cursor = cursorFor(header, limit);
  if (!cursor.names.count) return;
  layOutLabels(cursor, member_.limit == Limit::All ? cursor.names.count
                                                   : countForLimit(cursor.names.table, cursor.names.count, limit));
}

void ZoneNamesTextRenderer::layOutZones(const std::vector<uint8_t*>& subHeaders, int limit) {
  clearFrame();
  ProjectionManager& projection = projectionManager();
  ownPlacement_.reset(projection.viewWidth() / 2, projection.viewHeight() / 2);
  ownPlacement_.setNameGap(spaceWidth());
  placement_ = &ownPlacement_;
  // Brightest first across the zones, magnitude by magnitude (each zone's list runs from
  // bright to faint): where two names would cover each other, the fainter object's gives way.
  for (uint8_t* header : subHeaders) {
    ZoneCursor cursor = cursorFor(header, limit);
    if (cursor.names.count) frameZones_.push_back(std::move(cursor));
  }
  frameLimit_ = limit;
  for (int m = 1; m <= std::max(1, std::min(limit, 16)); ++m) layOutUpTo(m);
}

bool ZoneNamesTextRenderer::shown() const {
  return canBeRendered() && drawnAlpha() > 0 && characterMap_ &&
         FontsManager::sharedManager().fontTexture(member_.font) != kNoTexture;
}

bool ZoneNamesTextRenderer::startLayout(LabelPlacement& placement) {
  clearFrame();
  brightest_.clear();
  laidOut_ = true;
  placement_ = &placement;
  frameLimit_ = 0;
  if (!shown()) return false;
  // Zones loaded since the last eye-view change get their flat points first.
  initializeZones();
  frameLimit_ = limitMagnitude();
  // Whether the sky ends within the view (the rim of its picture, the whole sky's disc at
  // the widest field, past the view's corners; the ground somewhere along the view's edge).
  // Else no name is asked where it ends.
  const LabelPlacement::Box view = placement.view();
  skyRim_ = projectionManager().skyRimRadius();
  skyEdgeInView_ = pastTheRim({view.x0, view.y0, view.x1, view.y1});
  if (!skyEdgeInView_ && projectionManager().visibleOnly()) {
    constexpr int kAlongASide = 16;
    for (int k = 0; k <= kAlongASide && !skyEdgeInView_; ++k) {
      const float x = view.x0 + (view.x1 - view.x0) * float(k) / kAlongASide;
      const float y = view.y0 + (view.y1 - view.y0) * float(k) / kAlongASide;
      skyEdgeInView_ = !inTheSky(x, view.y0) || !inTheSky(x, view.y1) || !inTheSky(view.x0, y) || !inTheSky(view.x1, y);
    }
  }
  for (uint8_t* blob : projectionManager().loadedZones()) {
    ZoneCursor cursor = cursorFor(zoneSubHeader(blob, member_.zoneSlot), frameLimit_);
    if (cursor.names.count) frameZones_.push_back(std::move(cursor));
  }
  return true;
}

void ZoneNamesTextRenderer::layOutUpTo(int m) {
  if (member_.limit == Limit::All) {
    for (ZoneCursor& zone : frameZones_) layOutLabels(zone, zone.names.count);
    return;
  }
  if (m < 1 || m > std::min(frameLimit_, 16)) return;
  prominent_ = member_.zoneSlot == L::kStars && m <= kProminentMagnitude;
  for (ZoneCursor& zone : frameZones_) layOutLabels(zone, countForLimit(zone.names.table, zone.names.count, m));
  prominent_ = false;
}

namespace {

// Where the outline (2 floats a point, closed) runs through the band y0..y1: the extreme x
// on the side `side` (+1 right, -1 left) of the parts inside the band, and whether one of
// them meets x0..x1.
struct BandCrossing {
  bool meets = false;
  float edge = 0;
};
BandCrossing crossing(const std::vector<float>& outline, float x0, float x1, float y0, float y1, int side) {
  BandCrossing c;
  c.edge = side > 0 ? -INFINITY : INFINITY;
  const std::size_t n = outline.size() / 2;
  for (std::size_t k = 0; k < n; ++k) {
    float ax = outline[2 * k], ay = outline[2 * k + 1];
    float bx = outline[2 * ((k + 1) % n)], by = outline[2 * ((k + 1) % n) + 1];
    if ((ay < y0 && by < y0) || (ay > y1 && by > y1)) continue;
    // Clip the edge to the band.
    auto clip = [&](float& px, float& py, float qx, float qy) {
      if (py < y0 && qy != py) px += (y0 - py) / (qy - py) * (qx - px), py = y0;
      if (py > y1 && qy != py) px += (y1 - py) / (qy - py) * (qx - px), py = y1;
    };
    clip(ax, ay, bx, by);
    clip(bx, by, ax, ay);
    const float lo = std::min(ax, bx), hi = std::max(ax, bx);
    c.edge = side > 0 ? std::max(c.edge, hi) : std::min(c.edge, lo);
    c.meets = c.meets || (lo <= x1 && hi >= x0);
  }
  return c;
}

// How far along the unit direction (along, up) from a point a box of half sizes halfW,
// halfH is centred whose nearest point stands `clear` from it: clear along one axis while
// the other still overlaps the point's line, else clear of the corner (the larger root of
// (a t - W)^2 + (u t - H)^2 = clear^2, a^2 + u^2 = 1).
float boxCentreClearing(float along, float up, float halfW, float halfH, float clear) {
  const float a = std::abs(along), u = std::abs(up);
  if (a > 0 && (u * (halfW + clear) <= a * halfH)) return (halfW + clear) / a;
  if (u > 0 && (a * (halfH + clear) <= u * halfW)) return (halfH + clear) / u;
  const float b = a * halfW + u * halfH;
  return b + std::sqrt(std::max(b * b - (halfW * halfW + halfH * halfH - clear * clear), 0.0f));
}

}  // namespace

uint32_t ZoneNamesTextRenderer::labelsInFrame(const ZoneCursor& zone) const {
  if (member_.limit == Limit::All) return zone.names.count;
  return countForLimit(zone.names.table, zone.names.count, frameLimit_);
}

void ZoneNamesTextRenderer::markNamedBodies(LabelPlacement& placement) {
  // The stars drawn as discs, named or not: a name reaching into one would read as its.
  brightest_.clear();
  if (member_.zoneSlot == L::kStars) {
    ProjectionManager& projection = projectionManager();
    const int limit = projection.maximumDisplayedMagnitude();
    float toDate[16];
    bool haveToDate = false;
    // The disc's radius the stars layer draws at each of the 256 magnitude steps, from
    // the present field: a lookup a star rather than a size computed for each.
    std::array<float, 256> radiusAt{};
    for (int m = 0; m < 256; ++m) {
      const uint8_t step = uint8_t(m);
      float size = 0;
      projection.setStarSize(&step, &size, 0, 1);
      radiusAt[std::size_t(m)] = starDiscRadius(size);
      largestDisc_ = std::max(largestDisc_, radiusAt[std::size_t(m)]);
    }
    for (uint8_t* blob : projection.loadedZones()) {
      const LoadedStarGroup g = loadedStarPoints(zoneSubHeader(blob, L::kStars));
      if (!g.magnitudes || !g.directions) continue;
      // The sizes the stars layer draws with, from the present field (a zone loaded for
      // this frame has its own filled only when it is drawn).
      const uint32_t count = countForLimit(g.table, g.count, limit);
      discRadii_.clear();
      dateAnchors_.clear();
      discBrightest_.clear();
      discEyeCatching_.clear();
      for (uint32_t i = 0; i < count; ++i) {
        const float radius = radiusAt[g.magnitudes[i]];
        if (radius < kLeastStarDisc) continue;
        // Magnitudes are kept in sixteenths of 255.
        discBrightest_.push_back(16.0f * g.magnitudes[i] / 255 <= kBrightest);
        discEyeCatching_.push_back(16.0f * g.magnitudes[i] / 255 <= LabelPlacement::kEyeCatching);
        if (!haveToDate) currentJ2000ToDateMatrix(toDate), haveToDate = true;
        const float* d = g.directions + 3 * std::size_t(i);
        dateAnchors_.resize(dateAnchors_.size() + 3);
        rotateToDate(toDate, d[0], d[1], d[2], &dateAnchors_[dateAnchors_.size() - 3]);
        discRadii_.push_back(radius);
      }
      if (discRadii_.empty()) continue;
      discFlat_.resize(dateAnchors_.size());
      projection.setFlatEquatorialCoordinates(dateAnchors_.data(), discFlat_.data(), int(discRadii_.size()));
      for (std::size_t i = 0; i < discRadii_.size(); ++i) {
        const float* f = discFlat_.data() + 3 * i;
        if (!flatPointIsShown({{f[0], f[1], f[2]}})) continue;
        placement.markBody(f[0], f[1], discRadii_[i], discEyeCatching_[i]);
        if (discBrightest_[i]) brightest_.push_back({f[0], f[1], discRadii_[i]});
      }
    }
  }
  // The named objects too small for a disc, as points: their names are all there is to
  // tell them by, written or left out.
  for (const ZoneCursor& zone : frameZones_)
    for (uint32_t i = 0, n = labelsInFrame(zone); i < n; ++i) {
      const float* p = zone.names.flat + 3 * std::size_t(i);
      if (flatPointIsShown({{p[0], p[1], p[2]}})) placement.markBody(p[0], p[1], 0);
    }
}

ZoneNamesTextRenderer::LabelAt ZoneNamesTextRenderer::labelNearest(float x, float y, float within) const {
  LabelAt found;
  if (!(within > 0)) return found;
  for (std::size_t z = 0; z < frameZones_.size(); ++z) {
    const ZoneCursor& zone = frameZones_[z];
    const uint8_t* record = zone.names.records;
    for (uint32_t i = 0, n = labelsInFrame(zone); i < n; ++i) {
      const float* p = zone.names.flat + 3 * std::size_t(i);
      const float d = std::hypot(p[0] - x, p[1] - y);
      if (d < within && d < found.distance) found = {z, i, record, d};
      record = nextRecord(record);
    }
  }
  return found;
}

void ZoneNamesTextRenderer::layOutFirst(const LabelAt& label) {
  if (label.zone >= frameZones_.size() || !characterMap_) return;
  ZoneCursor& zone = frameZones_[label.zone];
  if (label.index < zone.index || zone.laidOutFirst != kNoLabel ||
      std::find(zone.laidOutAhead.begin(), zone.laidOutAhead.end(), label.index) != zone.laidOutAhead.end())
    return;
  zone.laidOutFirst = label.index;
  layOutLabel(zone, label.record, label.index, true);
}

void ZoneNamesTextRenderer::markFirst(const LabelAt& label) {
  if (label.zone < frameZones_.size() && label.index >= frameZones_[label.zone].index)
    frameZones_[label.zone].marked = label.index;
}

LabelPlacement::Box ZoneNamesTextRenderer::nameBox(const LabelAt& label) {
  LabelPlacement::Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  if (label.zone >= frameZones_.size() || !label.record || !characterMap_) return box;
  const float* p = frameZones_[label.zone].names.flat + 3 * std::size_t(label.index);
  const float s = textScale() * ((label.record[8] & L::kLabelSmall) ? kSmallLabel : 1.0f);
  const std::size_t vertices = vertices_.size(), uvs = textureUVs_.size();
  box = writeGlyphs(label.record, p, s);
  vertices_.resize(vertices);
  textureUVs_.resize(uvs);
  return box;
}

const uint8_t* ZoneNamesTextRenderer::nextRecord(const uint8_t* record) {
  uint32_t length = 0;
  std::memcpy(&length, record, 4);
  return record + (L::kLabelHeaderSize + std::size_t(length) + 3) / 4 * 4;
}

void ZoneNamesTextRenderer::layOutLabels(ZoneCursor& cursor, uint32_t end) {
  if (!characterMap_) return;
  end = std::min(end, cursor.names.count);
  for (; cursor.index < end; ++cursor.index) {
    const uint8_t* record = cursor.record;
    cursor.record = nextRecord(record);
    if (cursor.index != cursor.laidOutFirst &&
        std::find(cursor.laidOutAhead.begin(), cursor.laidOutAhead.end(), cursor.index) == cursor.laidOutAhead.end())
      layOutLabel(cursor, record, cursor.index, cursor.index == cursor.marked);
  }
}

bool ZoneNamesTextRenderer::onANamedDisc(float x, float y) const {
  if (!(largestDisc_ > 0)) return false;
  for (const auto* laidOut : {&anchors_, &leftOut_})
    for (const std::array<float, 2>& a : *laidOut) {
      const float dx = a[0] - x, dy = a[1] - y;
      if (std::abs(dx) >= largestDisc_ || std::abs(dy) >= largestDisc_) continue;
      const float disc = placement_->discAt(a[0], a[1]);
      if (dx * dx + dy * dy < disc * disc) return true;
    }
  return false;
}

bool ZoneNamesTextRenderer::brightestAt(float x, float y, float& disc) const {
  for (const std::array<float, 3>& b : brightest_)
    if (std::abs(b[0] - x) <= 0.5f && std::abs(b[1] - y) <= 0.5f) {
      disc = b[2];
      return true;
    }
  return false;
}

void ZoneNamesTextRenderer::layOutTheBrightestUpTo(int m) {
  if (member_.zoneSlot != L::kStars || brightest_.empty() || !characterMap_) return;
  if (m < 1 || m > std::min({frameLimit_, 16, kProminentMagnitude})) return;
  prominent_ = true;
  for (ZoneCursor& zone : frameZones_) {
    const uint32_t end = std::min(countForLimit(zone.names.table, zone.names.count, m), zone.names.count);
    const uint8_t* record = zone.names.records;
    for (uint32_t i = 0; i < end; record = nextRecord(record), ++i) {
      const float* p = zone.names.flat + 3 * std::size_t(i);
      float disc = 0;
      if (i < zone.index || i == zone.laidOutFirst || !brightestAt(p[0], p[1], disc) ||
          std::find(zone.laidOutAhead.begin(), zone.laidOutAhead.end(), i) != zone.laidOutAhead.end())
        continue;
      zone.laidOutAhead.push_back(i);
      layOutLabel(zone, record, i, i == zone.marked);
    }
  }
  prominent_ = false;
}

LabelPlacement::Box ZoneNamesTextRenderer::writeGlyphs(const uint8_t* record, const float* p, float s) {
  const CharacterMap& font = *characterMap_;
  uint32_t length = 0;
  float width = 0;
  std::memcpy(&length, record, 4);
  std::memcpy(&width, record + 4, 4);
  const uint8_t flags = record[8];
  const uint8_t* glyphs = record + L::kLabelHeaderSize;
  LabelPlacement::Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  float pen = (flags & L::kLabelCentred) ? -0.5f * width : (flags & L::kLabelLeft) ? -kLabelGap - width : kLabelGap;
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
  return box;
}

namespace {

LabelPlacement::Box shifted(const LabelPlacement::Box& b, float dx, float dy) {
  return {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
}

}  // namespace

bool ZoneNamesTextRenderer::hiddenFromView(const float* p) {
  ProjectionManager& projection = projectionManager();
  const float halfWidth = projection.viewWidth() / 2, halfHeight = projection.viewHeight() / 2;
  // Objects past the view's edge are not named: reaching in, the name would be cut by the
  // edge and read as the name of whatever stands by it ("awaris" for Fawaris).
  if (std::abs(p[0]) > halfWidth || std::abs(p[1]) > halfHeight) return true;
  // Nor those of objects past the rim of the sky's picture (a hair past it, as the
  // projection takes it): the black round the whole sky's disc hides them, and a name
  // reaching in from there would name nothing seen.
  if (skyEdgeInView_ && pastTheRim({p[0], p[1], p[0], p[1]})) {
    bool pictured = false;
    projection.localVectorForPixel({halfWidth + p[0], halfHeight - p[1]}, &pictured);
    if (!pictured) return true;
  }
  // Nor those the ground as drawn covers (the panorama's hills and roofs reach well above
  // the horizon), the pixel its edge crosses too: a name there would name nothing seen. A
  // star just above the edge is seen, its disc standing on it: its name, kept clear of the
  // edge, may still find a place; so is one of the brightest stars any part of whose wide
  // disc shows above the ground, its centre under it (Sirius by the whole sky's rim, under
  // the panorama's hills): its name finds a place above the ground, above the star where a
  // place beside it would reach into it.
  if (float disc = 0; skyEdgeInView_ && DrawnGround::shared().covers(p[0], p[1]) != DrawnGround::Cover::None &&
                      !(brightestAt(p[0], p[1], disc) && DrawnGround::shared().discShows(p[0], p[1], disc)))
    return true;
  // Nor those under what another view draws over the map (an icon's glow, the compass's
  // ring), all the disc drawn for them: the object is not seen there, and a name beside it
  // would name nothing the user finds (Rigel's by the icon bar, cut by the view's edge, read
  // "gel"). A star's disc showing beside the glow is seen, and named off the icons' room.
  if (placement_->underACover(p[0], p[1]) && placement_->underACover(p[0], p[1], placement_->discAt(p[0], p[1])))
    return true;
  return false;
}

const std::vector<float>* ZoneNamesTextRenderer::ownHalo(const ZoneCursor& cursor, const float* p, bool marked) const {
  // A search's ring or a selection's corners around the object tie the name to it: the
  // name stands just outside them, across the object's size outline if need be.
  if (marked) return nullptr;
  // The object's own size halo, when drawn: its centre is the name's anchor.
  if (placement_ != &ownPlacement_) return placement_->outlineOf(p[0], p[1]);
  constexpr float kSamePoint = 0.5f;  // points
  auto near = std::lower_bound(cursor.halos.begin(), cursor.halos.end(), p[0] - kSamePoint,
                               [](const FlatHalo& h, float x) { return h.x < x; });
  for (; near != cursor.halos.end() && near->x <= p[0] + kSamePoint; ++near)
    if (std::abs(near->y - p[1]) <= kSamePoint) return &near->outline;
  return nullptr;
}

ZoneNamesTextRenderer::LabelInLayout ZoneNamesTextRenderer::writeLabel(const ZoneCursor& cursor, const uint8_t* record,
                                                                       const float* p, bool first) {
  LabelInLayout label{};
  label.p = p;
  label.first = first;
  std::memcpy(&label.width, record + 4, 4);
  label.flags = record[8];
  label.s = textScale() * ((label.flags & L::kLabelSmall) ? kSmallLabel : 1.0f);
  // Deep-sky objects are drawn as sprites 32 pixels wide at most, whose shapes reach about
  // 6.5 texels of 16 from the centre; a name starts a point beyond.
  label.symbolClearance = symbolSizeForFov_ ? 32 * *symbolSizeForFov_ * 6.5f / 16 + 1 : 0;
  label.firstVertex = vertices_.size(), label.firstUV = textureUVs_.size();
  label.box = writeGlyphs(record, p, label.s);
  label.marked = placement_->markedAround(p[0], p[1]);
  label.halo = ownHalo(cursor, p, label.marked);
  label.ownSide = (label.flags & L::kLabelLeft) ? -1 : 1;
  label.centred = label.flags & L::kLabelCentred;
  label.round = {p[0], p[1], label.box, label.ownSide, 0, 0, false};
  if (prominent_) label.round.brightest = brightestAt(p[0], p[1], label.round.ownReach);
  return label;
}

float ZoneNamesTextRenderer::shiftBeside(const LabelInLayout& label, int side, float rise, bool clearOfHalo) const {
  const LabelPlacement::Box& box = label.box;
  const float* p = label.p;
  const float s = label.s;
  const float y0 = box.y0 + rise, y1 = box.y1 + rise;
  float shift = side == label.ownSide ? 0
                : side > 0            ? s * (2 * kLabelGap + label.width)
                                      : -s * (2 * kLabelGap + label.width);
  // Clear of the object's symbol (a galaxy's ellipse is wider than the gap).
  if (side > 0 && box.x0 + shift < p[0] + label.symbolClearance) shift = p[0] + label.symbolClearance - box.x0;
  if (side < 0 && box.x1 + shift > p[0] - label.symbolClearance) shift = p[0] - label.symbolClearance - box.x1;
  // Clear of the marks of the object: the symbols it lies under, the ring of a search
  // or the corners of a selection around it.
  const float edge = placement_->clearOfMarksAround(p[0], p[1], y0, y1, side);
  if (side > 0 && edge != p[0] && box.x0 + shift < edge + kMarkGap) shift = edge + kMarkGap - box.x0;
  if (side < 0 && edge != p[0] && box.x1 + shift > edge - kMarkGap) shift = edge - kMarkGap - box.x1;
  if (label.halo && clearOfHalo) {
    const BandCrossing c = crossing(*label.halo, box.x0 + shift, box.x1 + shift, y0, y1, side);
    if (c.meets)
      shift += side > 0 ? c.edge + s * kLabelGap - (box.x0 + shift) : c.edge - s * kLabelGap - (box.x1 + shift);
  }
  return shift;
}

std::array<std::pair<int, float>, 6> ZoneNamesTextRenderer::ownPlaces(const LabelInLayout& label) {
  const LabelPlacement::Box& box = label.box;
  const float y = label.p[1];
  const float rise = y + std::max(y - box.y1, 1.0f) - box.y0;
  const float fall = -0.75f * (box.y1 - box.y0);
  const int own = label.ownSide;
  return {{{own, 0}, {-own, 0}, {own, rise}, {-own, rise}, {own, fall}, {-own, fall}}};
}

bool ZoneNamesTextRenderer::wholeAt(const LabelInLayout& label, float shift, float lift) const {
  // A name the view's edge or the sky's would cut shows a fragment, read as no name or as
  // another word ("gel" for Rigel by the icon bar, "aid" for Alkaid): it is whole or left
  // out, whatever its object, the brightest stars' and the marked one's too.
  return !cutByTheEdge(shifted(label.box, shift, lift), label.p[0], label.p[1]);
}

bool ZoneNamesTextRenderer::placeBeside(LabelInLayout& label, float& shift, float& lift) const {
  // Over a name placed before (a brighter object's) or a mark, or nearer another body than
  // its own object: a name written beside its object goes to the other side, then above
  // the object on either side, then a little below; then the same places across the
  // object's size outline; and it is left out when none will do. A centred name has no
  // other place.
  const LabelPlacement& placement = *placement_;
  const float* p = label.p;
  for (int pass = 0; pass < (label.halo ? 2 : 1); ++pass)
    for (const auto& [side, up] : ownPlaces(label)) {
      shift = label.centred ? 0 : shiftBeside(label, side, up, pass == 0);
      lift = up;
      const LabelPlacement::Box b = shifted(label.box, shift, lift);
      const bool placed = placement.isFree(b, p[0], p[1]) && placement.standsBy(b, p[0], p[1]) &&
                          (!label.marked || placement.readsAsTheHeart(b, p[0], p[1])) &&
                          (!label.round.brightest || placement.leadOverDiscs(b, p[0], p[1]) >= kPlainLead) &&
                          wholeAt(label, shift, lift);
      if (placed) return true;
      if (label.centred) return false;
    }
  return false;
}

bool ZoneNamesTextRenderer::placeAllRound(LabelInLayout& label, float& shift, float& lift) {
  // The object a search or a selection marks keeps its name, and the brightest look
  // further for theirs: all round the object (placeRound). The marked one's then goes to
  // the first of its places free of names and marks, or anywhere round it free of them;
  // else at its own place. One of the brightest stars' names with no place round its star
  // makes room among the brighter ones' names before it (makeRoomAmongTheBrightest).
  LabelPlacement& placement = *placement_;
  const float* p = label.p;
  RoundName& round = label.round;
  bool placed = false;
  for (int pass = 0; pass < (label.first ? 2 : 1) && !placed; ++pass) {
    placed = placeRound(placement, round, pass, shift, lift) && wholeAt(label, shift, lift);
    // A place against another star's disc is the last resort of the brightest: the names
    // of the brighter ones round it make room first.
    // With no place at all, one against another star's disc is better than none.
    if (pass == 0 && round.brightest && (!placed || readsAsAnothers(placement, round, shift, lift))) {
      float dx = 0, dy = 0;
      if (makeRoomAmongTheBrightest(placement, round, dx, dy, false) ||
          (!placed && makeRoomAmongTheBrightest(placement, round, dx, dy, true)))
        shift = dx, lift = dy, placed = true;
    }
    if (pass == 0 && !placed && label.first) {
      // Between the two passes: the name's own places, free of names and marks.
      for (const auto& [side, up] : ownPlaces(label)) {
        const float free = shiftBeside(label, side, up, false);
        if (placement.isFree(shifted(label.box, free, up), p[0], p[1]) && wholeAt(label, free, up)) {
          shift = free, lift = up, placed = true;
          break;
        }
      }
    }
  }
  return placed;
}

bool ZoneNamesTextRenderer::placeAsALastResort(LabelInLayout& label, float& shift, float& lift) {
  // Where nothing else is free, one of the brightest stars' names crosses the dots of
  // fainter stars drawn plainly narrower than its own, its nearest point nearer its star's
  // centre than theirs: never another name, a mark, or a disc as wide as its own.
  if (label.round.brightest && !label.centred && placeOverNarrowerDots(*placement_, label.round, shift, lift, false))
    return true;
  // Then across the deep-sky symbols and size outlines as well, faint beside it: a star by
  // the ground's edge among fainter ones and a cluster (Rigel by Orion's sword at the whole
  // sky's rim, every place on the sky's side of it by a dot or a symbol).
  if (label.round.brightest && !label.centred && placeOverNarrowerDots(*placement_, label.round, shift, lift, true))
    return true;
  // Last, written over the dots whose centres it holds, read under it: a fainter star's dot
  // just by the disc, on the only side of it the sky is, stops it no more (Antares by the
  // whole sky's rim from Sydney, a dot a few points right of its disc).
  if (label.round.brightest && !label.centred &&
      placeOverNarrowerDots(*placement_, label.round, shift, lift, true, true))
    return true;
  // The marked object's name goes at the first of its own places whole in the view and the
  // sky, free or not; it is left out only where the edge would cut it at every one.
  if (!label.first) return false;
  for (const auto& [side, up] : ownPlaces(label)) {
    const float dx = label.centred ? 0 : shiftBeside(label, side, up, false);
    if (wholeAt(label, dx, up)) {
      shift = dx, lift = up;
      return true;
    }
    if (label.centred) break;
  }
  return false;
}

void ZoneNamesTextRenderer::keepLabel(const LabelInLayout& label, float shift, float lift) {
  if (shift != 0 || lift != 0)
    for (std::size_t k = label.firstVertex; k < vertices_.size(); k += 3)
      vertices_[k] += shift, vertices_[k + 1] += lift;
  const LabelPlacement::Box box = shifted(label.box, shift, lift);
  const uint32_t taken = placement_->take(box);
  if (label.round.brightest && !label.centred)
    brightestNamed_.push_back({label.round, taken, boxes_.size(), label.firstVertex, vertices_.size(), shift, lift});
  boxes_.push_back(box);
  anchors_.push_back({label.p[0], label.p[1]});
  ++labelsDrawn_;
}

void ZoneNamesTextRenderer::leaveLabelOut(const LabelInLayout& label) {
  vertices_.resize(label.firstVertex);
  textureUVs_.resize(label.firstUV);
  ++labelsLeftOut_;
  if (largestDisc_ > 0) leftOut_.push_back({label.p[0], label.p[1]});
}

void ZoneNamesTextRenderer::layOutLabel(const ZoneCursor& cursor, const uint8_t* record, uint32_t i, bool first) {
  const float* p = cursor.names.flat + 3 * i;
  if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
  if (hiddenFromView(p)) return;
  // A star drawn on the disc of one laid out before it (a brighter one's, its centre inside
  // that disc: α Centauri's two stars at all but the narrowest fields) reads as that star:
  // one disc carries one name, the brighter's, and none where the brighter's found no room.
  if (!first && onANamedDisc(p[0], p[1])) {
    ++labelsLeftOut_;
    return;
  }
  LabelInLayout label = writeLabel(cursor, record, p, first);
  if (label.firstVertex == vertices_.size()) {
    ++labelsDrawn_;
    return;
  }
  float shift = 0, lift = 0;
  bool placed = placeBeside(label, shift, lift);
  const bool allRound = !placed && (first || prominent_) && !label.centred;
  if (allRound || label.round.brightest) {
    // How far the marks that tie the name to its object reach round it (its disc, the
    // symbols it lies under, a ring), and its disc alone.
    RoundName& round = label.round;
    round.reach = std::max(placement_->reachOfMarksAround(p[0], p[1]), label.s * kLabelGap / 2);
    round.ownReach = std::min(round.reach, std::max(round.ownReach, label.s * kLabelGap / 2));
  }
  if (allRound) placed = placeAllRound(label, shift, lift);
  if (!placed) placed = placeAsALastResort(label, shift, lift);
  if (placed)
    keepLabel(label, shift, lift);
  else
    leaveLabelOut(label);
}

bool ZoneNamesTextRenderer::placeRound(const LabelPlacement& placement, const RoundName& name, int pass, float& shift,
                                       float& lift) const {
  const float halfW = (name.box.x1 - name.box.x0) / 2, halfH = (name.box.y1 - name.box.y0) / 2;
  const float cx = (name.box.x0 + name.box.x1) / 2, cy = (name.box.y0 + name.box.y1) / 2;
  // Every 11.25 degrees round: a name sliding along beside its object under or over it,
  // as well as level or square above and below.
  constexpr int kAngles = 32;
  // Just outside, then half a line and a line further; the brightest look further still,
  // to two and a half lines, for a place of their own alone.
  constexpr int kSteps = 3, kBrightestSteps = 6;
  // One of the brightest stars' names, where no place stands clearly by the star, takes
  // the free place where the star leads the other bodies most, by kPlainLead at least;
  // and it looks at the places round its disc as well, nearer than the symbols at whose
  // rim it stands (they hold it, but a name beyond them all round is nearer their rims
  // than the star). Where none is, the deep-sky symbols and size outlines give way to it:
  // it takes a place where the star leads the other stars and bodies by kPlainLead, one
  // only standing by a symbol rather than one across it, the one reading best against the
  // symbols (the deep-sky names laid out after it keep off it). A place within half a line
  // of its disc goes before any further out, whatever its rank: no fainter name may stand
  // nearer the star than its name, and a name further out reads less plainly as the star's
  // (Antares's was written two lines below it, beyond the symbols of M 4 and IC 4605,
  // rather than just right of it across a symbol).
  const bool brightest = name.brightest && pass == 0;
  // The best place so far: whether it is further out than half a line, its rank (free and
  // the star plainly nearest, free by a symbol, across a symbol or an outline, none yet)
  // and the star's lead there.
  enum Rank { kPlain, kBySymbol, kOverSymbol, kNone };
  Rank bestRank = kNone;
  bool bestAgainst = true, bestFar = true, bestCut = true;
  float bestLead = -INFINITY, bestDiscLead = -INFINITY, bestShift = 0, bestLift = 0;
  const float x = name.x, y = name.y;
  // At the heart of a ring or corners, a name reads as its own where the object itself is
  // the nearest of what they hold round it.
  const bool marked = placement.markedAround(x, y);
  const float nearOut = name.ownReach + kMarkGap + halfH + 0.5f;
  // A place against another star's disc, as near its centre as the star's own (`discLead`
  // under kPlainLead), reads as that star's name whatever holds its own (a nebula's symbol
  // round it): it ranks behind every other, one cut by the view's edge too (a fragment reads
  // as no name, not as another's), and of such places the one whose star leads the other
  // discs most goes first. A place cut by the view's edge ranks behind every place whole in
  // it.
  auto consider = [&](Rank rank, float lead, float discLead, float dx, float dy) {
    const bool against = discLead < kPlainLead;
    if (against > bestAgainst) return;
    const LabelPlacement::Box b = shifted(name.box, dx, dy);
    const bool far = std::hypot(std::max({b.x0 - x, 0.0f, x - b.x1}), std::max({b.y0 - y, 0.0f, y - b.y1})) > nearOut;
    const bool better =
        against ? discLead > bestDiscLead
                : far < bestFar || (far == bestFar && (rank < bestRank || (rank == bestRank && lead > bestLead)));
    // Past a place whole in the view, only a better one whole in it does.
    if (against == bestAgainst && !bestCut && !better) return;
    const bool cut = cutByTheEdge(b, x, y);
    if (against < bestAgainst || cut < bestCut || (cut == bestCut && better))
      bestCut = cut, bestAgainst = against, bestFar = far, bestRank = rank, bestLead = lead, bestDiscLead = discLead,
      bestShift = dx, bestLift = dy;
  };
  // The places round everything that marks the star, then (the brightest's) those round
  // its disc alone.
  // The brightest look twice as finely, every quarter line out and half the angle round: a
  // name crowded by the discs round its star (Antares's at the widest field) may read as its
  // own in a narrow gap alone.
  const int fine = brightest ? 2 : 1;
  for (int ring = 0; ring < (brightest && name.ownReach < name.reach ? 2 : 1); ++ring)
    for (int fineStep = 0; fineStep < (brightest ? kBrightestSteps : kSteps) * fine; ++fineStep)
      for (int k = 0; k < kAngles * fine; ++k) {
        const int step = fineStep / fine;
        const float out = kMarkGap + float(fineStep) * halfH / float(fine), from = ring ? name.ownReach : name.reach;
        // From level on the name's own side round both ways, nearest first.
        const int turn = (k + 1) / 2 * (k % 2 ? 1 : -1);
        const float a = (name.ownSide > 0 ? 0.0f : float(M_PI)) + float(turn) * 2 * float(M_PI) / float(kAngles * fine);
        // The box's centre so far out that its nearest point clears the reach.
        const float d = boxCentreClearing(std::cos(a), std::sin(a), halfW, halfH, from + out);
        const float dx = x + std::cos(a) * d - cx, dy = y + std::sin(a) * d - cy;
        const LabelPlacement::Box b = shifted(name.box, dx, dy);
        if (!placement.isFree(b, x, y)) {
          if (brightest && (bestRank >= kOverSymbol || bestFar || bestCut || bestAgainst) &&
              placement.isFreeOverSymbols(b, x, y) && placement.leadOverStars(b, x, y, 1, kPlainLead) >= 0)
            consider(kOverSymbol, placement.leadOverOthers(b, x, y, 1, kPlainLead), placement.leadOverDiscs(b, x, y),
                     dx, dy);
          continue;
        }
        const float discLead = name.brightest ? placement.leadOverDiscs(b, x, y) : INFINITY;
        if (step < kSteps &&
            (pass == 1 || (placement.standsBy(b, x, y) && (!marked || placement.readsAsTheHeart(b, x, y))))) {
          if (discLead >= kPlainLead && !cutByTheEdge(b, x, y)) {
            shift = dx, lift = dy;
            return true;
          }
          // Cut: behind the places whole in the view, ahead of those that stand less plainly by it.
          consider(kPlain, INFINITY, discLead, dx, dy);
          continue;
        }
        if (brightest) {
          const float lead = placement.leadOverOthers(b, x, y, 1, kPlainLead);
          if (lead >= 0)
            consider(kPlain, lead, discLead, dx, dy);
          else if ((bestRank >= kBySymbol || bestFar || bestCut || bestAgainst) &&
                   placement.leadOverStars(b, x, y, 1, kPlainLead) >= 0)
            consider(kBySymbol, lead, discLead, dx, dy);
        }
      }
  if (bestRank == kNone) return false;
  shift = bestShift, lift = bestLift;
  return true;
}

bool ZoneNamesTextRenderer::placeOverNarrowerDots(const LabelPlacement& placement, const RoundName& name, float& shift,
                                                  float& lift, bool symbolsToo, bool overDots) const {
  const float halfW = (name.box.x1 - name.box.x0) / 2, halfH = (name.box.y1 - name.box.y0) / 2;
  const float cx = (name.box.x0 + name.box.x1) / 2, cy = (name.box.y0 + name.box.y1) / 2;
  const float x = name.x, y = name.y, disc = placement.discAt(x, y);
  constexpr int kAngles = 64, kQuarterLines = 12;
  // The star's lead over the bodies but the dots crossed: half a point tells the nearer.
  constexpr float kHalfAPoint = 0.5f;
  // Round its disc, then round all that marks it, a quarter line further each time: the
  // nearest place whose point nearest the star is nearer its centre than any other disc's,
  // and where the star is plainly the nearest body but for the dots crossed, goes first;
  // of places as near, the one where the star leads most.
  for (int ring = 0; ring < (name.ownReach < name.reach ? 2 : 1); ++ring)
    for (int step = 0; step < kQuarterLines; ++step) {
      float bestLead = 0, bestShift = 0, bestLift = 0;
      for (int k = 0; k < kAngles; ++k) {
        const int turn = (k + 1) / 2 * (k % 2 ? 1 : -1);
        const float a = (name.ownSide > 0 ? 0.0f : float(M_PI)) + float(turn) * 2 * float(M_PI) / float(kAngles);
        const float out = kMarkGap + float(step) * halfH / 2, from = ring ? name.reach : name.ownReach;
        const float d = boxCentreClearing(std::cos(a), std::sin(a), halfW, halfH, from + out);
        const float dx = x + std::cos(a) * d - cx, dy = y + std::sin(a) * d - cy;
        const LabelPlacement::Box b = shifted(name.box, dx, dy);
        if (!placement.isFreeOverStarsPlainlyNarrowerThan(b, disc, symbolsToo) || cutByTheEdge(b, x, y)) continue;
        // Its point nearest the star nearer the star's centre than any other's (a faint dot
        // overlapping the star's disc is a bump on its rim: Rigel's at the whole sky's rim,
        // a dot on its disc's lower right, had no place by it once the wheel had rolled the
        // sky by some 23 degrees), and the star plainly the nearest body but for the dots
        // crossed.
        const float nx = std::clamp(x, b.x0, b.x1), ny = std::clamp(y, b.y0, b.y1);
        if (!(placement.leadOverDiscs({nx, ny, nx, ny}, x, y, true, overDots ? &b : nullptr) > 0)) continue;
        if (const float lead = placement.leadOverStarsAcrossDots(b, x, y, disc, kHalfAPoint, overDots);
            lead >= 0 && lead + 1 > bestLead)
          bestLead = lead + 1, bestShift = dx, bestLift = dy;
      }
      if (bestLead > 0) {
        shift = bestShift, lift = bestLift;
        return true;
      }
    }
  return false;
}

bool ZoneNamesTextRenderer::makeRoomAmongTheBrightest(LabelPlacement& placement, const RoundName& name, float& shift,
                                                      float& lift, bool againstToo) {
  // The brighter stars whose names could stand in its way: theirs reach its places.
  const float width = name.box.x1 - name.box.x0;
  for (NamedBrightest& other : brightestNamed_) {
    const float otherWidth = other.name.box.x1 - other.name.box.x0;
    const float near = name.reach + other.name.reach + 2 * (width + otherWidth);
    if (std::abs(other.name.x - name.x) > near || std::abs(other.name.y - name.y) > near) continue;
    // Its name set aside: a place round the star, then one round the other for its name.
    const LabelPlacement::Box was = shifted(other.name.box, other.shift, other.lift);
    placement.release(other.taken);
    float dx = 0, dy = 0;
    // Neither name goes where the view's edge would cut it.
    // Nor against another star's disc (the star's own, unless `againstToo`).
    if (placeRound(placement, name, 0, dx, dy) && !cutByTheEdge(shifted(name.box, dx, dy), name.x, name.y) &&
        (againstToo || !readsAsAnothers(placement, name, dx, dy))) {
      const uint32_t mine = placement.take(shifted(name.box, dx, dy));
      if (moveRoundItsStar(other, againstToo)) {
        // The star's own box is taken by the caller.
        placement.release(mine);
        shift = dx, lift = dy;
        return true;
      }
      placement.release(mine);
    }
    other.taken = placement.take(was);
  }
  return false;
}

bool ZoneNamesTextRenderer::moveRoundItsStar(NamedBrightest& other, bool againstToo) {
  LabelPlacement& placement = *placement_;
  float dx = 0, dy = 0;
  if (!placeRound(placement, other.name, 0, dx, dy) ||
      cutByTheEdge(shifted(other.name.box, dx, dy), other.name.x, other.name.y) ||
      (!againstToo && readsAsAnothers(placement, other.name, dx, dy)))
    return false;
  const LabelPlacement::Box moved = shifted(other.name.box, dx, dy);
  other.taken = placement.take(moved);
  for (std::size_t k = other.firstVertex; k < other.endVertex; k += 3)
    vertices_[k] += dx - other.shift, vertices_[k + 1] += dy - other.lift;
  boxes_[other.label] = moved;
  other.shift = dx, other.lift = dy;
  return true;
}

bool ZoneNamesTextRenderer::makeRoomBesideTheBrightest(float x, float y, float near, const std::function<bool()>& place,
                                                       const std::function<void()>& unplace) {
  LabelPlacement& placement = *placement_;
  for (NamedBrightest& other : brightestNamed_) {
    const LabelPlacement::Box was = shifted(other.name.box, other.shift, other.lift);
    if (std::max({was.x0 - x, 0.0f, x - was.x1}) > near || std::max({was.y0 - y, 0.0f, y - was.y1}) > near) continue;
    placement.release(other.taken);
    if (place()) {
      if (moveRoundItsStar(other, false)) return true;
      unplace();
    }
    other.taken = placement.take(was);
  }
  return false;
}

bool ZoneNamesTextRenderer::readsAsAnothers(const LabelPlacement& placement, const RoundName& name, float shift,
                                            float lift) {
  return placement.leadOverDiscs(shifted(name.box, shift, lift), name.x, name.y) < kPlainLead;
}

bool ZoneNamesTextRenderer::cutByTheEdge(const LabelPlacement::Box& box, float x, float y) const {
  const LabelPlacement::Box view = placement_->view();
  // The name of an object beyond the view's edge is cut by it wherever it stands; not by
  // the sky's.
  if (x > view.x0 && x < view.x1 && y > view.y0 && y < view.y1 &&
      (box.x0 < view.x0 || box.x1 > view.x1 || box.y0 < view.y0 || box.y1 > view.y1))
    return true;
  return pastTheSkysEdge(box);
}

bool ZoneNamesTextRenderer::pastTheRim(const LabelPlacement::Box& box) const {
  return ProjectionManager::sharedManager().pastTheSkysRim(box.x0, box.y0, box.x1, box.y1);
}

bool ZoneNamesTextRenderer::pastTheSkysEdge(const LabelPlacement::Box& box) const {
  return skyEdgeInView_ && DrawnGround::shared().cuts(box);
}

bool ZoneNamesTextRenderer::inTheSky(float x, float y) const {
  const LabelPlacement::Box view = placement_->view();
  bool valid = false;
  ProjectionManager::sharedManager().localVectorForPixel({view.x1 + x, view.y1 - y}, &valid);
  return valid && !DrawnGround::shared().hides(x, y);
}

void ZoneNamesTextRenderer::keepTheBrightestStarsNamesNearest(LabelPlacement& placement) const {
  for (const NamedBrightest& named : brightestNamed_) {
    const LabelPlacement::Box& b = boxes_[named.label];
    const float x = named.name.x, y = named.name.y;
    // Its name's nearest point: a name whose box reaches nearer meets the disc.
    const float near = std::hypot(std::max({b.x0 - x, 0.0f, x - b.x1}), std::max({b.y0 - y, 0.0f, y - b.y1}));
    placement.markRoom(x, y, near);
  }
}

void ZoneNamesTextRenderer::drawNames() {
  // Outside the sky view's layout of every kind of name, this kind's names alone.
  if (!laidOut_ && startLayout(ownPlacement_)) {
    ProjectionManager& projection = projectionManager();
    ownPlacement_.reset(projection.viewWidth() / 2, projection.viewHeight() / 2);
    ownPlacement_.setNameGap(spaceWidth());
    for (int m = 1; m <= std::max(1, std::min(frameLimit_, 16)); ++m) layOutUpTo(m);
  }
  laidOut_ = false;
  // Without its font nothing is drawn (an unknown texture name would draw solid quads).
  if (!shown()) {
    labelsDrawn_ = labelsLeftOut_ = 0;
    return;
  }
  const float alpha = drawnAlpha();
  const unsigned texture = FontsManager::sharedManager().fontTexture(member_.font);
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
