#pragma once
// The ecliptic of the sky map: a narrow dashed band along the circle y = 0 of the
// ecliptic frame, textured with "equatorDash.png" (mirrored from one 7.5 deg quad to
// the next), tinted with the live colour of the map appearance, fading with the
// settings key "Ecliptic" and on narrow views. Without its texture the band is drawn
// plain.
//
//   drawEcliptic / eclipticHasChanged / fadeIn / fadeOut
//   kBandVertices / kBandTriangles      the static band mesh
// Main thread only; the dash texture is given back to the texture cache at destruction.
#include <array>
#include <cstdint>
#include <memory>

#include "skymap/GridLineFade.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class EclipticRenderer : public OpenGLRenderer {
 public:
  static constexpr int kBandQuads = 48;  // 7.5 deg of longitude each
  static constexpr int kBandVertices = 2 * kBandQuads;
  static constexpr int kBandTriangles = 2 * kBandQuads;
  static constexpr float kBandBottom = -0.00006f;  // unit-sphere heights of the band's edges
  static constexpr float kBandTop = 0.01806f;

  EclipticRenderer();
  ~EclipticRenderer() override;

  void drawEcliptic();
  void eclipticHasChanged() { element_->keyHasChanged(); }
  void fadeIn() { element_->fadeIn(); }
  void fadeOut() { element_->fadeOut(); }
  GridLineFade& fade() { return *element_; }
  unsigned equatorTextureName() const { return equatorTextureName_; }

 private:
  std::unique_ptr<GridLineFade> element_;
  unsigned equatorTextureName_;
  std::array<float, 3 * kBandVertices> vertices_{};
  std::array<float, 2 * kBandVertices> textureCoordinates_{};
  std::array<std::uint16_t, 3 * kBandTriangles> indices_{};
};

}  // namespace velmora
