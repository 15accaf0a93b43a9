#include "skymap/HorizonSilhouetteRenderer.h"

#include <GLES/gl.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "projection/FOVComputer.h"
#include "services/SettingsManager.h"
#include "skymap/GridGeometry.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

const float kSilhouetteNoFactor = 0;

}  // namespace

HorizonSilhouetteRenderer::HorizonSilhouetteRenderer() : horizonSilhouetteTextureName_(kNoTexture) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  use2048Textures_ = maxSize != 1024;

  SettingsManager& settings = settingsManager();
  visibleOnly_ = settings.boolForKey(kVisibleOnly);
  horizonSilhouetteType_ = settings.integerForKey(kHorizonSilhouetteType);
  visibleOnlyToken_ =
      settings.addObserver(kVisibleOnly, nullptr, [this](const Notification&) { visibleOnlyHasChanged(); });
  typeToken_ = settings.addObserver(kHorizonSilhouetteType, nullptr,
                                    [this](const Notification&) { horizonSilhouetteTypeHasChanged(); });

  alphaForFov_ = fovComputer().fovMulitplierWithFov00(180, 100, 90, 50, 1, 0);
  if (!alphaForFov_) {
    logLine("HorizonSilhouetteRenderer: no field-of-view factor left, the panorama is not drawn");
    alphaForFov_ = &kSilhouetteNoFactor;
  }

  // Columns from the north-facing angle 90 deg round once; u runs 0.5 .. 1 then 0 .. 0.5,
  // the column where it wraps (270 deg) standing twice, once with u 1 and once with u 0.
  int column = 0;
  auto addColumn = [&](double degrees, float u) {
    double t = degrees * kDegToRad;
    for (int ring = 0; ring < 2; ++ring) {
      int v = 2 * column + ring;
      vertices_[3 * v] = float(std::sin(t));
      vertices_[3 * v + 1] = ring ? kPanoramaHeight : 0.0f;
      vertices_[3 * v + 2] = float(-std::cos(t));
      textureCoordinates_[2 * v] = u;
      textureCoordinates_[2 * v + 1] = ring ? 0.98f : 0.0f;
    }
    ++column;
  };
  for (int k = 0; k <= 30; ++k) addColumn(90.0 + 6 * k, float((180.0 + 6 * k) / 360.0));
  for (int k = 30; k <= 60; ++k) addColumn(90.0 + 6 * k, float((6 * k - 180.0) / 360.0));
  int n = 0;
  for (int c = 0; c + 1 < kPanoramaColumns; ++c) {
    if (c == 30) continue;  // the two seam columns stand at the same angle
    std::uint16_t b0 = std::uint16_t(2 * c), t0 = std::uint16_t(b0 + 1);
    std::uint16_t b1 = std::uint16_t(2 * c + 2), t1 = std::uint16_t(b1 + 1);
    const std::uint16_t quad[6] = {b0, b1, t1, b0, t1, t0};
    for (std::uint16_t index : quad) indices_[n++] = index;
  }

  loadTexture();
}

HorizonSilhouetteRenderer::~HorizonSilhouetteRenderer() {
  visibleOnlyToken_ = ObserverToken();
  typeToken_ = ObserverToken();
  openGLTextureProxy().releaseTexture(horizonSilhouetteTextureName_);
}

std::string HorizonSilhouetteRenderer::imageNameForType(std::int64_t type) {
  static const char* const names[] = {"arizonaSilhouette", "citySkyline", "countrySide", "desertSilhouette",
                                      "savannah"};
  if (type < 1 || type > 5) return {};
  return names[type - 1];
}

std::string HorizonSilhouetteRenderer::textureFileName(std::int64_t type, bool use2048Textures) {
  std::string image = imageNameForType(type);
  if (image.empty()) return {};
  return image + (use2048Textures ? "2048" : "1024") + ".pvr";
}

void HorizonSilhouetteRenderer::loadTexture() {
  if (horizonSilhouetteTextureName_ != kNoTexture) {
    openGLTextureProxy().releaseTexture(horizonSilhouetteTextureName_);
    horizonSilhouetteTextureName_ = kNoTexture;
  }
  std::string file = textureFileName(horizonSilhouetteType_, use2048Textures_);
  if (!file.empty()) horizonSilhouetteTextureName_ = openGLTextureProxy().textureNamed(file, true, false);
}

void HorizonSilhouetteRenderer::visibleOnlyHasChanged() { visibleOnly_ = settingsManager().boolForKey(kVisibleOnly); }

void HorizonSilhouetteRenderer::horizonSilhouetteTypeHasChanged() {
  horizonSilhouetteType_ = settingsManager().integerForKey(kHorizonSilhouetteType);
  loadTexture();
}

void HorizonSilhouetteRenderer::drawHorizonSilhouette() {
  float factor = *alphaForFov_;
  if (!(factor > 0) || horizonSilhouetteTextureName_ == kNoTexture || !visibleOnly_) return;
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, horizonSilhouetteTextureName_);
  glColor4f(0, 0, 0, factor);
  glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
  glTexCoordPointer(2, GL_FLOAT, 0, textureCoordinates_.data());
  glDrawElements(GL_TRIANGLES, 3 * kPanoramaTriangles, GL_UNSIGNED_SHORT, indices_.data());
  OpenGLRenderer::restoreOpenGLFlags();
}

}  // namespace velmora
