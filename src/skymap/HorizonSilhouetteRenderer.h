#pragma once
// The landscape panorama standing on the horizon while only the sky above it is shown
// (settings key "VisibleOnly"): a black silhouette (arizona, city, country, desert or
// savannah, settings key "HorizonSilhouetteType" 1..5; any other value shows none)
// on a cylinder 0.19 high around the observer, in the alt-azimuthal frame. It shows
// only on wide views: fully from 90 deg of field, not at all at 50 deg and below.
//
//   drawHorizonSilhouette / loadTexture
//   visibleOnlyHasChanged / horizonSilhouetteTypeHasChanged
//   imageNameForType / textureFileName   "countrySide" -> "countrySide2048.pvr"
//   kPanorama*                           the mesh: a quad every 6 deg, each cut down to
//                                        the panorama's skyline over it (quadTops)
//   skyline                              that skyline as the names' layout keeps off it
// Main thread only; the panorama texture is given back to the texture cache when
// replaced and at destruction.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

struct AlphaImage;

class HorizonSilhouetteRenderer : public OpenGLRenderer {
 public:
  static constexpr int kPanoramaQuads = 60;                     // 6 deg of azimuth each
  static constexpr int kPanoramaVertices = 4 * kPanoramaQuads;  // 240: each quad its own corners
  static constexpr int kPanoramaTriangles = 2 * kPanoramaQuads;
  static constexpr float kPanoramaHeight = 0.19f;  // unit-cylinder height of the upper ring
  static constexpr float kPanoramaTopV = 0.98f;    // the texture row at that height

  HorizonSilhouetteRenderer();
  ~HorizonSilhouetteRenderer() override;

  void drawHorizonSilhouette();
  // Gives the present panorama back and takes the one of the present type, if any.
  void loadTexture();
  void visibleOnlyHasChanged();
  void horizonSilhouetteTypeHasChanged();

  // "arizonaSilhouette", "citySkyline", "countrySide", "desertSilhouette", "savannah"
  // for 1..5, empty for any other type.
  static std::string imageNameForType(std::int64_t type);
  // The panorama file of a type: image name then "2048" or "1024", ".pvr"; empty for none.
  static std::string textureFileName(std::int64_t type, bool use2048Textures);

  // The texture u of each quad's left and right edges (the picture wraps at 270 deg).
  static std::pair<float, float> quadU(int quad);
  // For each quad, the texture v up to which it is drawn: past the highest row that any
  // linear sample in its columns reads as non-zero (a texel of margin on every side),
  // at most kPanoramaTopV. Above it every sample is transparent and the blend leaves the
  // sky as it was, so the cut quads draw the same pixels as whole ones, with a fraction
  // of the rasterising. No picture: whole quads.
  static std::array<float, kPanoramaQuads> quadTops(const AlphaImage* panorama);
  // The skyline the quads cut at `tops` draw, for the names' layout (DrawnGround): per
  // half degree of azimuth, the tangent of the altitude up to which a sample there may
  // read a non-zero texel (the quads' chords at their middles, nearest the observer);
  // without a picture, the quads' tops.
  static std::vector<float> skyline(const AlphaImage* panorama, const std::array<float, kPanoramaQuads>& tops);

  unsigned horizonSilhouetteTextureName() const { return horizonSilhouetteTextureName_; }
  bool use2048Textures() const { return use2048Textures_; }
  bool visibleOnly() const { return visibleOnly_; }
  std::int64_t horizonSilhouetteType() const { return horizonSilhouetteType_; }
  const float* alphaForFov() const { return alphaForFov_; }

 private:
  // Lays out the quads cut at these heights.
  void buildMesh(const std::array<float, kPanoramaQuads>& tops);

  unsigned horizonSilhouetteTextureName_;
  bool use2048Textures_ = true;
  bool visibleOnly_ = false;
  std::int64_t horizonSilhouetteType_ = 0;
  const float* alphaForFov_;
  ObserverToken visibleOnlyToken_;
  ObserverToken typeToken_;
  std::array<float, 3 * kPanoramaVertices> vertices_{};
  std::array<float, 2 * kPanoramaVertices> textureCoordinates_{};
  std::array<std::uint16_t, 3 * kPanoramaTriangles> indices_{};
};

}  // namespace velmora
