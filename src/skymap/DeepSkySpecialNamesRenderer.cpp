#include "skymap/DeepSkySpecialNamesRenderer.h"

#include <GLES/gl.h>

#include <cmath>

#include "platform/foundation/Localized.h"
#include "projection/ProjectionManager.h"
#include "skymap/FontsManager.h"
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
