#include "skymap/MeteorsRenderer.h"

#include <array>
#include <cmath>

#include "catalogues/CatalogPlace.h"
#include "catalogues/MeteorsCatalog.h"
#include "platform/foundation/Log.h"
#include "projection/FOVComputer.h"
#include "projection/ProjectionManager.h"
#include "skymap/DrawnGround.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/DynamicText.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/GridLineFade.h"
#include "skymap/LabelPlacement.h"

namespace velmora {

namespace {

constexpr int kNameFont = 1;
const float kMeteorsFullFactor = 1.0f;
// Opacity: 1 from 40 degrees of field up, 0 at 30 and below. Size: 1 from 90 degrees
// up, 0.3 at 30, 0 at about 4.3 (degrees in, factor out).
constexpr GridLineFade::FovCurve kOpacityCurve{180, 100, 40, 30, 1, 0};
constexpr GridLineFade::FovCurve kSizeCurve{180, 100, 90, 30, 1, 0.3f};
constexpr float kNameGap = 2;  // points between the ring and the name

// The flat point of a direction of date, or none behind the observer.
bool flatOf(ProjectionManager& projection, const vecteur3d<float>& v, vecteur3d<float>& out) {
  projection.setFlatEquatorialCoordinates(v.v, out.v, 1);
  return flatPointIsShown(out);
}

}  // namespace

// ------------------------------------------------------------------ MeteorRenderer

MeteorRenderer::MeteorRenderer(const Value& meteor) {
  showerIndex_ = meteor["index"].toInteger(-1);
  const double ra = meteor["rightAscension"].toDouble(NAN), de = meteor["declination"].toDouble(NAN);
  // The catalogue's radiants are J2000; the map's equatorial frame is of date.
  placeIsKnown_ = std::isfinite(ra) && std::isfinite(de);
  RaDec date{0, 0};
  if (placeIsKnown_) date = CatalogPlace::shared().toDate(ra, de);
  placeIsKnown_ = placeIsKnown_ && std::isfinite(date.ra) && std::isfinite(date.de);
  if (!placeIsKnown_) logLine("Meteor shower %lld has no radiant: it is not drawn", (long long)showerIndex_);

  meteorImage_ = std::make_unique<DynamicImageRenderer>();
  meteorImage_->setSilhouetteImageName("meteorShowerTexture.png");
  meteorImage_->setWidth(kPatchHalfSize);
  meteorImage_->setHeight(kPatchHalfSize);
  meteorImage_->setRa(float(date.ra * 180.0 / M_PI));
  meteorImage_->setDe(float(date.de * 180.0 / M_PI));
  meteorImage_->setColorR(mapAppearanceValue(kImageRed));
  meteorImage_->setColorG(mapAppearanceValue(kImageGreen));
  meteorImage_->setColorB(mapAppearanceValue(kImageBlue));
  meteorImage_->setColorA(mapAppearanceValue(kAlphaSlot));

  meteorLabel_ = std::make_unique<DynamicText>(meteor["name"].toString(), kNameFont, DynamicText::kCentered);
  meteorLabel_->setColorR(mapAppearanceValue(kNameRed));
  meteorLabel_->setColorG(mapAppearanceValue(kNameGreen));
  meteorLabel_->setColorB(mapAppearanceValue(kNameBlue));
  meteorLabel_->setColorA(mapAppearanceValue(kAlphaSlot));
  meteorLabel_->setDynamicSize(mapAppearanceValue(kNameSizeSlot));

  const float cd = std::cos(float(date.de));
  meteorEquatorialVec_ = {{cd * std::cos(float(date.ra)), cd * std::sin(float(date.ra)), std::sin(float(date.de))}};
}

MeteorRenderer::~MeteorRenderer() = default;

void MeteorRenderer::updateAfterEyeViewChange() {
  projectionManager().setFlatEquatorialCoordinates(meteorEquatorialVec_.v, meteorFlatInsertionPoint_.v, 1);
  meteorLabel_->setInsertionPoint(meteorFlatInsertionPoint_);
  const float alpha = alphaForFov_ ? *alphaForFov_ : 1.0f;
  meteorLabel_->setAlphaForFov(alpha);
  meteorImage_->setAlphaForFov(alpha);
  const float size = sizeForFov_ ? *sizeForFov_ : 1.0f;
  meteorImage_->setWidth(kPatchHalfSize * size);
  meteorImage_->setHeight(kPatchHalfSize * size);
  // The ring on the flat map: the farther of two points on it, a quarter turn apart.
  ringRadius_ = 0;
  const vecteur3d<float>& v = meteorEquatorialVec_;
  const vecteur3d<float>& p = meteorFlatInsertionPoint_;
  const float theta = std::atan(kPatchHalfSize * size * kRingReach);
  float ux = v[1], uy = -v[0], uz = 0;  // across the hour circle; at a pole, along x
  float n = std::hypot(ux, uy);
  if (n < 1e-6f) {
    ux = 1, uy = 0, n = 1;
  }
  ux /= n, uy /= n;
  const float wx = v[1] * uz - v[2] * uy, wy = v[2] * ux - v[0] * uz, wz = v[0] * uy - v[1] * ux;
  ProjectionManager& projection = projectionManager();
  for (const auto& [ax, ay, az] : {std::array<float, 3>{ux, uy, uz}, std::array<float, 3>{wx, wy, wz}}) {
    const float c = std::cos(theta), s = std::sin(theta);
    vecteur3d<float> edge{{v[0] * c + ax * s, v[1] * c + ay * s, v[2] * c + az * s}}, flat{};
    if (placeIsKnown_ && flatOf(projection, edge, flat) && std::isfinite(p[0]) && std::isfinite(p[1]))
      ringRadius_ = std::max(ringRadius_, std::hypot(flat[0] - p[0], flat[1] - p[1]));
  }
  setCanBeRendered(true);
}

void MeteorRenderer::drawMeteor() {
  if (!canBeRendered() || !placeIsKnown_) return;
  if (!(meteorImage_->alphaForFov() > 0) || !(meteorImage_->width() > 0)) return;
  meteorImage_->draw();
}

void MeteorRenderer::drawMeteorName() {
  if (!canBeRendered() || !placeIsKnown_) return;
  const vecteur3d<float>& p = meteorFlatInsertionPoint_;
  if (!(std::isfinite(p[0]) && std::isfinite(p[1]))) return;
  meteorLabel_->drawText();
}

bool MeteorRenderer::patchIsDrawn() const {
  if (!canBeRendered() || !placeIsKnown_) return false;
  if (!(meteorImage_->alphaForFov() > 0) || !(meteorImage_->width() > 0)) return false;
  const float* alpha = meteorImage_->colorA();
  return alpha && *alpha > 0 && flatPointIsShown(meteorFlatInsertionPoint_);
}

void MeteorRenderer::markRing(LabelPlacement& placement) {
  if (patchIsDrawn()) placement.markDisc(meteorFlatInsertionPoint_[0], meteorFlatInsertionPoint_[1], ringRadius_, 0);
}

void MeteorRenderer::layOutName(LabelPlacement& placement) {
  meteorLabel_->setLeftOut(false);
  const vecteur3d<float>& p = meteorFlatInsertionPoint_;
  meteorLabel_->setInsertionPoint(p);
  if (!canBeRendered() || !placeIsKnown_ || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !meteorLabel_->isShown())
    return;
  std::vector<LabelPlacement::Box> boxes;
  meteorLabel_->footprint(boxes);
  if (boxes.empty()) return;
  float top = -INFINITY, bottom = INFINITY;
  for (const LabelPlacement::Box& b : boxes) top = std::max(top, b.y1), bottom = std::min(bottom, b.y0);
  // Under the ring, else over it, else beside it on either side, else a line further
  // under or over, beside it a line higher or lower, two lines under or over; centred on
  // the radiant itself while no ring is drawn.
  float left = INFINITY, right = -INFINITY;
  for (const LabelPlacement::Box& b : boxes) left = std::min(left, b.x0), right = std::max(right, b.x1);
  std::vector<std::pair<float, float>> places{{0.0f, 0.0f}};
  if (patchIsDrawn()) {
    const float ring = ringRadius_ + kNameGap, line = top - bottom, level = p[1] - (top + bottom) / 2;
    places = {{0.0f, p[1] - ring - top},
              {0.0f, p[1] + ring - bottom},
              {p[0] + ring - left, level},
              {p[0] - ring - right, level},
              {0.0f, p[1] - ring - top - line},
              {0.0f, p[1] + ring - bottom + line},
              {p[0] + ring - left, level + line},
              {p[0] - ring - right, level + line},
              {p[0] + ring - left, level - line},
              {p[0] - ring - right, level - line},
              {0.0f, p[1] - ring - top - 2 * line},
              {0.0f, p[1] + ring - bottom + 2 * line}};
  }
  // Past the rim of the sky's picture (the black round the whole sky's disc at the widest
  // field) or, while the ground is drawn, under it (its picture's band over the horizon
  // and the panorama on wide views), a name is cut; a radiant there is not seen.
  const DrawnGround& ground = DrawnGround::shared();
  if (projectionManager().pastTheSkysRim(p[0], p[1], p[0], p[1]) || ground.hides(p[0], p[1])) {
    meteorLabel_->setLeftOut(true);
    return;
  }
  auto aboveTheGround = [&](const std::vector<LabelPlacement::Box>& shifted) {
    for (const LabelPlacement::Box& b : shifted)
      if (ground.cuts(b)) return false;
    return true;
  };
  // A radiant's name is whole in the view, or none, wherever the radiant stands: a name run
  // out past the edge reads as another word ("hern δ-Aquariids", "Comae Bere", the
  // Geminids' halved by the top edge with their radiant past it).
  std::vector<LabelPlacement::Box> shifted;
  for (const auto& [dx, dy] : places) {
    shifted = boxes;
    for (LabelPlacement::Box& b : shifted) b.x0 += dx, b.x1 += dx, b.y0 += dy, b.y1 += dy;
    if (!placement.wholeInView(shifted) || !aboveTheGround(shifted) || !placement.placeAll(shifted)) continue;
    meteorLabel_->setInsertionPoint({{p[0] + dx, p[1] + dy, p[2]}});
    return;
  }
  meteorLabel_->setLeftOut(true);
}

// ------------------------------------------------------------------ MeteorsRenderer

MeteorsRenderer::MeteorsRenderer() : meteorsCatalog_(MeteorsCatalog::sharedCatalog()) {
  presence_ = std::make_unique<GridLineFade>(
      *this, GridLineFade::Setup{"Meteors", MeteorRenderer::kAlphaSlot, MeteorRenderer::kImageRed,
                                 MeteorRenderer::kImageGreen, MeteorRenderer::kImageBlue, kOpacityCurve});
  const GridLineFade::FovCurve& c = kSizeCurve;
  sizeForFov_ = fovComputer().fovMulitplierWithFov00(c.fov00, c.fov01, c.fov11, c.fov10, c.value00, c.value10);
  if (!sizeForFov_) {
    logLine("Meteors: no field-of-view factor left, the radiants keep their full size");
    sizeForFov_ = &kMeteorsFullFactor;
  }
  updateMeteors();
}

MeteorsRenderer::~MeteorsRenderer() = default;

const float* MeteorsRenderer::alphaForFov() const { return presence_->fovFactor(); }

void MeteorsRenderer::meteorsHasChanged() { presence_->keyHasChanged(); }
void MeteorsRenderer::fadeIn() { presence_->fadeIn(); }
void MeteorsRenderer::fadeOut() { presence_->fadeOut(); }

void MeteorsRenderer::updateMeteors() {
  const Value::Array active = meteorsCatalog_.meteorsForMap();
  // Same showers as before: the radiants stay as they are.
  bool same = active.size() == meteorRenderers_.size();
  for (size_t k = 0; same && k < active.size(); ++k)
    same = active[k]["index"].toInteger(-1) == meteorRenderers_[k]->showerIndex();
  if (same) return;
  meteorRenderers_.clear();
  for (const Value& meteor : active) {
    auto radiant = std::make_unique<MeteorRenderer>(meteor);
    radiant->setAlphaForFov(alphaForFov());
    radiant->setSizeForFov(sizeForFov_);
    radiant->updateAfterEyeViewChange();
    meteorRenderers_.push_back(std::move(radiant));
  }
}

void MeteorsRenderer::drawMeteors() {
  for (auto& radiant : meteorRenderers_) radiant->drawMeteor();
}

void MeteorsRenderer::drawMeteorNames() {
  for (auto& radiant : meteorRenderers_) radiant->drawMeteorName();
}

void MeteorsRenderer::markRings(LabelPlacement& placement) {
  for (auto& radiant : meteorRenderers_) radiant->markRing(placement);
}

void MeteorsRenderer::layOutMeteorNames(LabelPlacement& placement) {
  for (auto& radiant : meteorRenderers_) radiant->layOutName(placement);
}

void MeteorsRenderer::updateAfterEyeViewChange() {
  for (auto& radiant : meteorRenderers_) radiant->updateAfterEyeViewChange();
}

}  // namespace velmora
