#pragma once
// An arc of great circle between two fixed points of the sky, drawn as a soft stroke
// (one translucent polyline three times at widths 9, 5 and 3), of which the part from
// a start fraction to a stop fraction of its length is shown; both fractions and the
// colour may evolve, and an arrow head may mark either end of the shown part.
//
// Descriptor keys (with those of AnimatedObject):
//   "StartPosition", "StopPosition"  required: "ra" and "de" (degrees, or texts) in the
//                                    equatorial referential, "az" and "alt" (degrees) otherwise
//   "ShowStartArrowHead", "ShowStopArrowHead"   booleans
//   "NbSegments"                     segments of the polyline (1 .. 4096; outside: clamped)
//   "Color"                          "Red", "Green", "Blue", "Alpha": animated values 0..1
//   "StartLength", "StopLength"      animated values: the shown part, fractions 0..1
//
// The shown part is clamped to 0 <= start <= stop <= 1 when drawn. The arc's angle is
// atan2(|stop x start|, stop . start), right up to 180 degrees; equal or opposite end
// points have no defined arc, and nothing is drawn for them. Arrow heads measure fov / 40
// (fov / 80 on a tablet) and are rebuilt at every step.
// Main thread only.
#include <vector>

#include "stories/AnimatedObject.h"

namespace velmora {

class AnimatedLine : public AnimatedObject {
 public:
  static constexpr int kMaxSegments = 4096;

  // YES when the entry has both end points with their two coordinates each.
  static bool hasRequiredKeys(const Value& entry);
  AnimatedLine(const Value& descriptor, std::string bookFolder, ProjectionManager* projection = nullptr);

  void initVertices() override;
  void initArrowsVertices();
  bool advanceToStep(unsigned step) override;
  void draw() override;

  // The vertices drawn as the line: [first, end) of the nbSegments + 1.
  void drawnRange(int* first, int* end) const;
  bool arcIsDefined() const { return arcIsDefined_; }
  float fullAngle() const { return fullAngle_; }  // radians
  const vecteur3d<float>& axis() const { return axis_; }
  const vecteur3d<float>& startPoint() const { return startPoint_; }
  const vecteur3d<float>& stopPoint() const { return stopPoint_; }
  int nbSegments() const { return nbSegments_; }
  const std::vector<float>& vertices() const { return vertices_; }
  const float* startArrowVertices() const { return startArrowVertices_; }
  const float* stopArrowVertices() const { return stopArrowVertices_; }
  float arrowSizeHead() const { return arrowSizeHead_; }  // radians
  // The start point turned toward the stop point by theta (radians) about the axis.
  vecteur3d<float> rotated(const vecteur3d<float>& v, float theta) const;

  float startLength = 0, stopLength = 0;
  float red = 0, green = 0, blue = 0, alpha = 0;
  float raStart = 0, deStart = 0, raStop = 0, deStop = 0;
  float azStart = 0, altStart = 0, azStop = 0, altStop = 0;
  bool showStartArrow = false, showStopArrow = false;

 private:
  void buildArrow(float* out, float along) const;

  vecteur3d<float> startPoint_{}, stopPoint_{};
  int nbSegments_ = 1;
  std::vector<float> vertices_;
  float startArrowVertices_[9] = {};
  float stopArrowVertices_[9] = {};
  vecteur3d<float> rotVec0_{}, rotVec1_{};
  float fullAngle_ = 0;
  vecteur3d<float> axis_{};
  float arrowSizeHead_ = 0;
  bool arcIsDefined_ = false;
};

}  // namespace velmora
