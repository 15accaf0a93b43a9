#pragma once
// The mark of a searched object in the space view's scenes beyond the solar system:
// one square sprite of fixed screen size ("finderTargetTexture.png", reaching 0.07 flat
// units every way from its point, tinted with the theme's finder colour at the theme's full finder opacity, whatever
// the sky map's own finder fade did) at a point of the scene. Placing it by a search switches the setting FinderTarget
// on (the sky map's finder follows the key). The name of the marked object stands beside the ring, not across it; no
// other name enters the ring. Main thread, with the space view's GL context current; drawn in the flat frame.
#include <vector>

#include "maths/Vectors.h"
#include "skymap/DynamicImageRenderer.h"
#include "skymap/OpenGLRenderer.h"
#include "spaceview/SpaceViewLabels.h"

namespace velmora {

inline constexpr char kFinderTargetKey[] = "FinderTarget";

class SpaceViewTargetManager : public OpenGLRenderer {
 public:
  // Half the sprite's side, flat units: the ring reaches this far every way from its point.
  static constexpr float kTargetSize = 0.07f;

  SpaceViewTargetManager();

  // Marks a point of the scene (scene units) and shows the mark.
  void setPosition(const vecteur3d<float>& point);
  // Marks the point at `distance` (scene units) in the direction of right ascension
  // and declination (radians), and shows the mark.
  void setPositionRa(float ra, float de, float distance);
  // Draws the mark when a position is set and lies in front of the camera.
  void drawTarget();
  void updateAfterEyeViewChange() override;
  // The label naming the marked object (nullptr for none; not owned, it lives as long as
  // its scene): its text starts beyond the ring, and the label named before goes back to
  // its usual place. Takes effect at the next camera move.
  void setNamedLabel(OGLTextDisplay* label);
  const OGLTextDisplay* namedLabel() const { return namedLabel_; }
  // The square the ring is drawn in (flat units, projected at the last move).
  OGLTextDisplay::Box ringBox() const;
  // Appends the ring's square as a mark that names keep off, owned by the named label,
  // when the mark is placed and in front of the camera (projected at the last move).
  void appendMark(std::vector<LabelMark>& marks) const;

  const vecteur3d<float>& equatorialVec() const { return equatorialVec_; }
  const vecteur3d<float>& flatVec() const { return flatVec_; }
  const DynamicImageRenderer& targetImage() const { return targetImage_; }

 private:
  void show();

  DynamicImageRenderer targetImage_;
  vecteur3d<float> equatorialVec_{{1, 0, 0}};
  vecteur3d<float> flatVec_{{0, 0, 1}};
  float alpha_ = 0;  // read at each draw
  OGLTextDisplay* namedLabel_ = nullptr;
};

}  // namespace velmora
