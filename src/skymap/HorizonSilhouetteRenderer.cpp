#include "skymap/HorizonSilhouetteRenderer.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "formats/PvrTexture.h"
#include "maths/Angles.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "projection/FOVComputer.h"
#include "services/SettingsManager.h"
#include "skymap/DrawnGround.h"
#include "skymap/OpenGLTextureProxy.h"

namespace velmora {

namespace {

const float kSilhouetteNoFactor = 0;

// Quad q spans the azimuths 90 + 6 q .. 96 + 6 q deg (angles from the north-facing
// axis); u runs 0.5 .. 1 over the first half, then 0 .. 0.5.
double quadStartDegrees(int quad) { return 90.0 + 6 * quad; }

// The highest row (counted from the bottom of the picture's rows as stored, -1 for none)
// with a texel that is not transparent among the columns first..last, wrapping round.
// A linear sample at u reads the texels floor(u w - 1/2) and the next one: the callers
// take one more on each side for the rounding of the interpolated u.
int highestOpaqueRow(const std::uint8_t* pixels, int w, int h, int first, int last) {
  int top = -1;
  for (int row = h - 1; row > top; --row) {
    const std::uint8_t* texels = pixels + std::size_t(row) * w;
    for (int x = first; x <= last; ++x)
      if (texels[((x % w) + w) % w] != 0) {
        top = row;
        break;
      }
  }
  return top;
}

}  // namespace

std::pair<float, float> HorizonSilhouetteRenderer::quadU(int quad) {
  if (quad < kPanoramaQuads / 2) return {float((180.0 + 6 * quad) / 360.0), float((180.0 + 6 * (quad + 1)) / 360.0)};
  return {float((6 * quad - 180.0) / 360.0), float((6 * (quad + 1) - 180.0) / 360.0)};
}

std::array<float, HorizonSilhouetteRenderer::kPanoramaQuads> HorizonSilhouetteRenderer::quadTops(
    const AlphaImage* panorama) {
  std::array<float, kPanoramaQuads> tops;
  tops.fill(kPanoramaTopV);
  if (!panorama || panorama->width == 0 || panorama->height == 0 ||
      panorama->pixels.size() < std::size_t(panorama->width) * panorama->height)
    return tops;
  const int w = int(panorama->width), h = int(panorama->height);
  for (int q = 0; q < kPanoramaQuads; ++q) {
    auto [u0, u1] = quadU(q);
    const int first = int(std::floor(double(u0) * w - 0.5)) - 1;
    const int last = int(std::floor(double(u1) * w - 0.5)) + 2;
    const int top = highestOpaqueRow(panorama->pixels.data(), w, h, first, last);
    // A sample at v reads the rows floor(v h - 1/2) and the next: v from (top + 1.5) / h
    // up reads only rows above the highest non-zero one; half a row more of margin.
    tops[size_t(q)] = std::min(kPanoramaTopV, float((top + 2.0) / h));
  }
  return tops;
}

std::vector<float> HorizonSilhouetteRenderer::skyline(const AlphaImage* panorama,
                                                      const std::array<float, kPanoramaQuads>& tops) {
  std::vector<float> out(DrawnGround::kBins, 0.0f);
  const bool readable = panorama && panorama->width > 0 && panorama->height > 0 &&
                        panorama->pixels.size() >= std::size_t(panorama->width) * panorama->height;
  const int w = readable ? int(panorama->width) : 0, h = readable ? int(panorama->height) : 0;
  // A point of a quad's top edge stands nearest the observer at its middle: highest there.
  const double chordMiddle = std::cos(3.0 * kDegToRad);
  for (int b = 0; b < DrawnGround::kBins; ++b) {
    const double from = 0.5 * b;  // degrees of azimuth, the bin's half degree from there
    const int quad = int(std::floor((from - 90.0) / 6.0 + kPanoramaQuads)) % kPanoramaQuads;
    float v = tops[size_t(quad)];
    if (readable) {
      // As quadTops reads a quad's columns, over the bin's: u grows with the azimuth,
      // 0 at 270 degrees.
      const double u0 = std::fmod(from + 90.0, 360.0) / 360.0, u1 = u0 + 0.5 / 360.0;
      const int first = int(std::floor(u0 * w - 0.5)) - 1, last = int(std::floor(u1 * w - 0.5)) + 2;
      const int top = highestOpaqueRow(panorama->pixels.data(), w, h, first, last);
      v = std::min(v, float((top + 2.0) / h));
    }
    const float height = v >= kPanoramaTopV ? kPanoramaHeight : kPanoramaHeight * v / kPanoramaTopV;
    out[size_t(b)] = float(height / chordMiddle);
  }
  return out;
}

void HorizonSilhouetteRenderer::buildMesh(const std::array<float, kPanoramaQuads>& tops) {
  for (int q = 0; q < kPanoramaQuads; ++q) {
    auto [u0, u1] = quadU(q);
    const float v = tops[size_t(q)];
    // The quad keeps the whole cylinder's mapping, v growing with the height: cut lower,
    // it samples the same texture coordinates at the same places.
    const float y = v >= kPanoramaTopV ? kPanoramaHeight : kPanoramaHeight * v / kPanoramaTopV;
    const double t0 = quadStartDegrees(q) * kDegToRad, t1 = quadStartDegrees(q + 1) * kDegToRad;
    struct Corner {
      double t;
      float height, u, v;
    };
    // Bottom left, bottom right, top right, top left.
    const Corner corners[4] = {{t0, 0, u0, 0}, {t1, 0, u1, 0}, {t1, y, u1, v}, {t0, y, u0, v}};
    for (int c = 0; c < 4; ++c) {
      const int i = 4 * q + c;
      vertices_[size_t(3 * i)] = float(std::sin(corners[c].t));
      vertices_[size_t(3 * i + 1)] = corners[c].height;
      vertices_[size_t(3 * i + 2)] = float(-std::cos(corners[c].t));
      textureCoordinates_[size_t(2 * i)] = corners[c].u;
      textureCoordinates_[size_t(2 * i + 1)] = corners[c].v;
    }
    const auto b0 = std::uint16_t(4 * q), b1 = std::uint16_t(b0 + 1), t1i = std::uint16_t(b0 + 2),
               t0i = std::uint16_t(b0 + 3);
    const std::uint16_t quad[6] = {b0, b1, t1i, b0, t1i, t0i};
    for (int k = 0; k < 6; ++k) indices_[size_t(6 * q + k)] = quad[k];
  }
}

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

  loadTexture();
}

HorizonSilhouetteRenderer::~HorizonSilhouetteRenderer() {
  DrawnGround::shared().clearPanorama(alphaForFov_);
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
  // The skyline is read from the file the texture came from; whole quads when it does not read.
  std::optional<AlphaImage> panorama;
  if (horizonSilhouetteTextureName_ != kNoTexture)
    if (std::optional<std::string> path = openGLTextureProxy().pathOfFileNamed(file)) {
      constexpr std::size_t kMaxBytes = kPvrHeaderSize + std::size_t(kPvrMaxSide) * kPvrMaxSide;
      if (Result<std::string> bytes = readFile(*path, kMaxBytes))
        panorama = decodeAlphaPvr({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
    }
  const std::array<float, kPanoramaQuads> tops = quadTops(panorama ? &*panorama : nullptr);
  buildMesh(tops);
  // The names' layout keeps off the skyline drawn; none without a texture.
  if (horizonSilhouetteTextureName_ != kNoTexture)
    DrawnGround::shared().setPanorama(skyline(panorama ? &*panorama : nullptr, tops), alphaForFov_);
  else
    DrawnGround::shared().clearPanorama(alphaForFov_);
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
