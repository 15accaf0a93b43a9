#pragma once
// The scene of one scale of the space view (solar system, the Sun's neighbourhood,
// the Milky Way, the Local Group, the superclusters): a renderer the view tells of
// camera, field and colour changes and asks to draw, in its own frame and units.
//
//   drawView        draws the scene (the view has set its common GL state)
//   setTargetRa     a searched sky object to mark: right ascension and declination
//                   (radians), distance (light-years), name; ignored by scenes that
//                   mark nothing
//   enterSceneState the GL state every scene starts from: vertex and texture-coordinate
//                   arrays, texturing with texture environment GL_BLEND (a texture gives
//                   the alpha), blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
//   enterPointSpriteState  the same blending and texture environment for point
//                   sprites drawn from a vertex array (the caller picks the colour and
//                   point-size arrays)
// Main thread only, with the space view's GL context current.
#include <string>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

class SpaceScene : public OpenGLRenderer {
 public:
  virtual void drawView() = 0;
  virtual void setTargetRa(float /*ra*/, float /*de*/, float /*distance*/, const std::string& /*name*/) {}
  static void enterSceneState();
  static void enterPointSpriteState();
};

}  // namespace velmora
