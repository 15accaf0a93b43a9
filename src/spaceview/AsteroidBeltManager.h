#pragma once
// The two belts of small bodies at the solar-system scale of the space view: the main
// asteroid belt between Mars and Jupiter and the Kuiper belt beyond Neptune, each a flat
// textured ring in the ecliptic plane (heliocentric AU) with its name written along 30
// degrees of the ring, just below the ring's plane.
// Seen at a slant, a ring's arc shears the letters laid on it so hard in places (their
// stems some 35 degrees from the line, where the ring turns away from the camera) that the
// name looks mirrored. So each frame the name lies on the 30 degrees of the ring, wholly in
// view, that read best as the camera sees them: the arc running nearest the screen's
// horizontal, the ring's edges nearest square to it, the letters tall enough to read. It
// follows that place as the camera moves and goes to another only when that one reads
// clearly better, so that it does not hop to and fro while the camera is dragged. Where no
// 30 degrees in view read (the ring so small that the letters would blur into a smear, or
// in view only where it runs steeply across the screen) the name is left out. Its
// picture is laid along the arc as the camera sees it, never mirrored: from the arc's end
// further left on the screen, the tops of its letters on the edge higher up.
//
//   drawMainBelt / drawKuiperBelt   one ring and its name, in the frame already set up
//   mainBeltRadius / kuiperBeltRadius   the radii (AU) by which the scene decides whether
//                                       a belt is large enough on the screen to be drawn
//
// Colours: rings blue-grey at 0.3 opacity; the main belt's name white, the Kuiper belt's
// in the ring's colour; in night vision (read when the manager is made) every part red
// at 0.2. Textures that cannot be loaded draw nothing visible. Main thread only, with
// the space view's GL context current.
#include <array>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

class AsteroidBeltManager : public OpenGLRenderer {
 public:
  static constexpr int kRingVertices = 300;  // 50 segments of two triangles
  static constexpr int kNameVertices = 60;   // 10 segments of 3 degrees
  static constexpr int kNamePlaces = 120;    // where a name may start: every 3 degrees

  AsteroidBeltManager();
  ~AsteroidBeltManager() override;

  void drawMainBelt();
  void drawKuiperBelt();
  float mainBeltRadius() const { return mainBeltRadius_; }
  float kuiperBeltRadius() const { return kuiperBeltRadius_; }
  void updateAfterColorChange() override {}

  const std::array<float, 3 * kRingVertices>& mainBeltVertices() const { return mainBeltVertices_; }
  const std::array<float, 3 * kRingVertices>& kuiperBeltVertices() const { return kuiperBeltVertices_; }
  // Each name's arc as last drawn (where it stands until a frame shows its belt: from 0 to
  // 30 degrees counter-clockwise from +x).
  const std::array<float, 3 * kNameVertices>& mainBeltNameVertices() const { return mainBelt_.vertices; }
  const std::array<float, 3 * kNameVertices>& kuiperBeltNameVertices() const { return kuiperBelt_.vertices; }
  // The texture coordinates of each name's vertices as last drawn (u along the picture,
  // v 0 at its top).
  const std::array<float, 2 * kNameVertices>& mainBeltNameUVs() const { return mainBelt_.uvs; }
  const std::array<float, 2 * kNameVertices>& kuiperBeltNameUVs() const { return kuiperBelt_.uvs; }
  // Whether each name was drawn in the last frame that showed its belt.
  bool mainBeltNameShown() const { return mainBelt_.shown; }
  bool kuiperBeltNameShown() const { return kuiperBelt_.shown; }

 private:
  // One belt's name: the radii and depth of its arc's edges (AU), the arc where it lies now
  // and the picture's coordinates on it, and the ring's points at those edges at every place.
  struct Name {
    float rIn, rOut;
    float startDegrees = 0;  // counter-clockwise from +x
    bool shown = true;       // false where no place of the ring reads
    std::array<float, 3 * kNameVertices> vertices;
    std::array<float, 2 * kNameVertices> uvs;
    std::array<float, 3 * 2 * kNamePlaces> edges;  // inner, outer at place 0, then place 1 ...
  };
  static void buildName(Name& name, float rIn, float rOut);
  // Lays a name's arc from its start angle.
  static void layArc(Name& name);
  // Moves a name to where it reads best from the camera.
  void placeName(Name& name);
  // Lays a name's picture along its arc so that it reads left to right from the camera.
  void faceTheCamera(Name& name);
  void drawBelt(const float* ring, unsigned nameTexture, const float* name, const float* nameUVs,
                bool nameInBeltColour);

  std::array<float, 3 * kRingVertices> mainBeltVertices_, kuiperBeltVertices_;
  std::array<float, 2 * kRingVertices> UVs_;
  Name mainBelt_, kuiperBelt_;
  unsigned textureName_, mainBeltNameTextureName_, kuiperBeltNameTextureName_;
  float mainBeltRadius_ = 2.65f, kuiperBeltRadius_ = 41.0f;
  bool nightVision_ = false;
};

}  // namespace velmora
