#include "skymap/DeepSkySpecialNamesRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Localized.h"
#include "projection/ProjectionManager.h"
#include "skymap/DrawnGround.h"
#include "skymap/FinderTargetRenderer.h"
#include "skymap/FontsManager.h"
#include "skymap/LabelPlacement.h"
#include "skymap/ZoneDataBlocks.h"

namespace velmora {

const std::array<DeepSkySpecialNamesRenderer::SpecialName, DeepSkySpecialNamesRenderer::kNbSpecialNames>
    DeepSkySpecialNamesRenderer::kSpecialNames = {{
        {"LMC", 77.5f, -69.6167f, 0, false, 10, 16.71f},
        {"SMC", 19.25f, -71.7833f, 0, false, 10, 16.71f},
        {"Barnard's Loop", 88.75f, -1.31667f, 65, true, 16, 14},
        {"Kemble's Cascade", 61, 62.1833f, 65, true, 11, 7},
        {"Northern Coalsack", 310, 42.5f, 10, false, 10, 7},
        {"Cygnus Loop", 313.25f, 31, -20, false, 10, 7},
        {"Fish on the Platter", 300.25f, 34.8f, -20, false, 10, 7},
        {"Spaghetti Nebula", 85, 27.8833f, -20, false, 9, 7},
        {"Taurus Dark Cloud", 68.9568f, 26.4439f, 30, true, 15, 11},
        {"Markarian's Chain", 187.1711f, 12.8937f, -45, true, 8, 6},
        {"Einstein's Cross", 340.1304f, 3.3576f, -45, false, 7, 5},
        {"Pipe Nebula", 261.2132f, 333.1652f, -15, true, 13, 9},
        {"Snake Nebula", 260.4586f, 336.4275f, 10, true, 13, 9},
        {"Antares Nebula", 248.3686f, 333.7486f, -70, true, 5, 3},
        {"Grus Quartet", 349.6237f, 317.7602f, -30, true, 3, 2},
        {"Vela Supernova Remnant", 129.2794f, 315.5148f, 90, true, 15, 10},
        {"Coalsack", 193.4312f, 296.7872f, 90, false, 20, 15},
        {"Dark Doodad", 185.8835f, 288.3646f, -45, true, 7, 5},
    }};

DeepSkySpecialNamesRenderer::DeepSkySpecialNamesRenderer() {
  for (const SpecialName& n : kSpecialNames) {
    const float de = n.de > 90 ? n.de - 360 : n.de;
    auto label = std::make_unique<DeepSkySpecialName>(localized(n.key), kFontAndaleMono, DynamicText::kCentered, n.ra,
                                                      de, n.angle, n.hasOrientation, n.alpha0Fov, n.alpha1Fov);
    label->setSize(kDynamicTextScale);
    deepskySpecialnames_.push_back(std::move(label));
  }
  places_.assign(deepskySpecialnames_.size(), vecteur3d<float>{{0, 0, 0}});
}

DeepSkySpecialNamesRenderer::~DeepSkySpecialNamesRenderer() = default;

void DeepSkySpecialNamesRenderer::drawSpecialNames() {
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (auto& label : deepskySpecialnames_) label->drawText();
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void DeepSkySpecialNamesRenderer::updateAfterEyeViewChange() {
  ProjectionManager& projection = projectionManager();
  // The places are J2000; the projection's equatorial frame is of date.
  float toDate[16];
  currentJ2000ToDateMatrix(toDate);
  for (auto& label : deepskySpecialnames_) {
    label->setProjectionManager(&projection);
    label->updateAfterEyeViewChange();
    const float* a = label->raDecInsertionPoint().v;
    vecteur3d<float> date{{0, 0, 0}}, flat{{0, 0, 0}};
    rotateToDate(toDate, a[0], a[1], a[2], date.v);
    projection.setFlatEquatorialCoordinates(date.v, flat.v, 1);
    label->setInsertionPoint(flat);
    places_[std::size_t(&label - deepskySpecialnames_.data())] = flat;
  }
}

void DeepSkySpecialNamesRenderer::layOutNames(LabelPlacement& placement) {
  // Points: the shapes drawn reach up to two points past the discs the layout knows them by.
  constexpr float kPlainLead = 3;
  ProjectionManager& projection = projectionManager();
  const float halfWidth = projection.viewWidth() / 2, halfHeight = projection.viewHeight() / 2;
  // Past the rim of the sky's picture (the black round the whole sky's disc at the widest
  // field) or, while the ground is drawn, under it, a name would be cut.
  const DrawnGround& ground = DrawnGround::shared();
  auto aboveTheGround = [&](const std::vector<LabelPlacement::Box>& boxes) {
    for (const LabelPlacement::Box& b : boxes)
      if (ground.cuts(b)) return false;
    return true;
  };
  std::vector<LabelPlacement::Box> boxes, shifted;
  for (std::size_t i = 0; i < deepskySpecialnames_.size(); ++i) {
    DeepSkySpecialName& label = *deepskySpecialnames_[i];
    const vecteur3d<float>& p = places_[i];
    label.setInsertionPoint(p);
    label.setLeftOut(false);
    if (!label.isShown()) continue;
    // Beyond the fold of the projection the place would show mirrored in front; past the
    // rim of the sky's picture or under the ground it is not seen.
    if (!flatPointIsShown(p) || projection.pastTheSkysRim(p[0], p[1], p[0], p[1]) || ground.hides(p[0], p[1])) {
      label.setLeftOut(true);
      continue;
    }
    label.updateAngle();
    label.footprint(boxes);
    if (boxes.empty()) continue;
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const LabelPlacement::Box& b : boxes)
      left = std::min(left, b.x0), right = std::max(right, b.x1), bottom = std::min(bottom, b.y0),
      top = std::max(top, b.y1);
    // Names wholly off the view take no room.
    if (right < -halfWidth || left > halfWidth || top < -halfHeight || bottom > halfHeight) continue;
    // Centred on the region; else a point at a time across the line and along it, then
    // aslant, out to three lines: the nearest place free of names and marks that reads as
    // the region's, plainly nearer its centre than any other body (the points of the
    // catalogues within the region crowd it).
    const float reach = 3 * std::max(top - bottom, 1.0f);
    // A symbol the region's place lies in is of an object of the region (NGC 292's is the
    // Small Magellanic Cloud's): the name reads as the region's beside it.
    std::array<float, 2> object{p[0], p[1]};
    placement.bodyHolding(p[0], p[1], object);
    // A region's name is whole in the view, or none, wherever its place stands: cut by the
    // view's edge, it reads as another word ("LMC" halved by the phone's edge).
    auto placedAt = [&](float dx, float dy) {
      shifted = boxes;
      for (LabelPlacement::Box& b : shifted) b = {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy};
      for (const LabelPlacement::Box& b : shifted)
        if (b.x0 < -halfWidth || b.x1 > halfWidth || b.y0 < -halfHeight || b.y1 > halfHeight) return false;
      // A point clear of the symbols and discs, as the catalogues' names start.
      for (const LabelPlacement::Box& b : shifted)
        if (!placement.isFree({b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1}, p[0], p[1])) return false;
      if (!placement.standsBy(shifted, object[0], object[1], 1, kPlainLead) || !aboveTheGround(shifted)) return false;
      for (const LabelPlacement::Box& b : shifted) placement.take(b);
      label.setInsertionPoint({{p[0] + dx, p[1] + dy, p[2]}});
      return true;
    };
    bool placed = placedAt(0, 0);
    for (float d = 1; !placed && d <= reach; d += 1) {
      const float tries[][2] = {{0, d}, {0, -d}, {d, 0}, {-d, 0}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
      for (const auto& t : tries)
        if ((placed = placedAt(t[0], t[1]))) break;
    }
    label.setLeftOut(!placed);
  }
}

void DeepSkySpecialNamesRenderer::updateAfterFovChange() {
  for (auto& label : deepskySpecialnames_) {
    label->setProjectionManager(&projectionManager());
    label->updateAfterFovChange();
  }
}

void DeepSkySpecialNamesRenderer::updateAfterColorChange() {
  for (auto& label : deepskySpecialnames_) label->updateAfterColorChange();
}

}  // namespace velmora
