#pragma once
// The ground of the sky map while only the sky above the horizon is shown (settings
// key "VisibleOnly"): an opaque black ground below the horizon, its upper edge cut by
// the ground image (a low landscape line), and a flat black ring just above the
// horizon plane; both drawn in the alt-azimuthal frame after every sky layer so that
// they hide what is below the horizon.
//
//   drawHorizon / drawHorizonCircularMask / visibleOnlyHasChanged / visibleOnly
//   kGround* / kMask*       the static meshes (rings of 48 points, 7.5 deg apart)
// Main thread only; the ground texture is given back to the texture cache at destruction.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

namespace graphics {
class Image;
}

class HorizonRenderer : public OpenGLRenderer {
 public:
  static constexpr int kRingPoints = 48;
  static constexpr int kGroundRings = 5;
  static constexpr int kGroundVertices = kGroundRings * kRingPoints;             // 240
  static constexpr int kGroundTriangles = 2 * (kGroundRings - 1) * kRingPoints;  // 384
  static constexpr int kMaskVertices = 2 * kRingPoints;                          // 96
  static constexpr int kMaskTriangles = 4 * kRingPoints;                         // 192: both windings

  HorizonRenderer();
  ~HorizonRenderer() override;

  void drawHorizon();
  void drawHorizonCircularMask();
  void visibleOnlyHasChanged();
  bool visibleOnly() const { return visibleOnly_; }
  // While the ground is drawn, the altitude (radians, negative) down to which it is
  // opaque black from the horizon: what a layer drawn before it puts there is hidden.
  std::optional<float> opaqueGroundDownTo() const;
  // The ground's edge as drawn, for the names' layout (DrawnGround): per half degree of
  // azimuth, the tangent of the altitude up to which its picture's band may read a
  // non-zero texel (the whole band untextured or without a picture), the black ring over
  // the horizon at least.
  static std::vector<float> groundTops(const graphics::Image* picture, bool textured);
  unsigned horizonTextureName() const { return horizonTextureName_; }

 private:
  unsigned horizonTextureName_;
  bool visibleOnly_ = false;
  ObserverToken visibleOnlyToken_;
  std::array<float, 3 * kGroundVertices> groundVertices_{};
  std::array<float, 2 * kGroundVertices> groundTexture_{};
  std::array<std::uint16_t, 3 * kGroundTriangles> groundIndices_{};
  std::array<float, 3 * kMaskVertices> maskVertices_{};
  std::array<std::uint16_t, 3 * kMaskTriangles> maskIndices_{};
};

}  // namespace velmora
