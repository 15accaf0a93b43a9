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
//   kGlowingShare   how far a soft glow sprite ("DefocusMore.png": the Sun's halo, the
//                   galactic core) glows: a share of its point's radius
// Main thread only, with the space view's GL context current.
#include <string>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

// Beyond this share of its radius a soft glow sprite is a haze of under a sixth of its
// light: a name reads on it, and may stand there beside its own object.
inline constexpr float kGlowingShare = 0.6f;

class SpaceScene : public OpenGLRenderer {
 public:
  virtual void drawView() = 0;
  virtual void setTargetRa(float /*ra*/, float /*de*/, float /*distance*/, const std::string& /*name*/) {}
  static void enterSceneState();
  static void enterPointSpriteState();
};

}  // namespace velmora
