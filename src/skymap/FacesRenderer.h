#pragma once
// The sky-zone faces as textured triangle meshes, one picture per face and level of
// detail ("earth/lod<level>/sphericalTexture_<picture>.jpg" in the bundle). The sky
// view builds and keeps this layer but never draws it: the map shows no face tiles.
// It is the only reader of the zones' face-tile blocks; the texture a tile gets is
// stored in the tile (the zone loader sets it to -1 and gives it back with the zone).
//
//   drawFaces          every loaded zone's face, in the projection's order
//   facePicturePath    the bundle picture of a face at a level of detail
//   texture            the layer's own test picture ("testTite.png"), held, unused
// Main thread only, with the sky view's GL context current.
#include <string>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

class FacesRenderer : public OpenGLRenderer {
 public:
  FacesRenderer();
  ~FacesRenderer() override;

  void drawFaces();

  // "earth/lod2/sphericalTexture_0017.jpg" for level 2, picture 17.
  static std::string facePicturePath(int levelOfDetail, int picture);
  unsigned texture() const { return texture_; }

 private:
  unsigned texture_;
};

}  // namespace velmora
