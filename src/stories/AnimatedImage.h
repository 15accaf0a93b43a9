#pragma once
// A picture of the book folder laid on the sky map: on the celestial sphere, tangent
// to the sky at its position, or flat on the screen at the projected position. Its
// position, size, rotation and opacity may evolve; its size is fixed in degrees on
// the sky or a fraction of the field of view.
//
// Descriptor keys (with those of AnimatedObject):
//   "ImageName"        required: the picture, relative to the book folder
//   "Position"         required: "ra" and "de" (animated, also texts) or "az" and "alt"
//   "Alpha", "Width", "Height", "Angle"   animated values (opacity; degrees; degrees)
//   "ChangesWithFov"   YES: width and height are degrees on the sky; NO or absent: the
//                      picture is width / 180 of the field of view wide
//   "FlatMode"         drawn flat on the screen
//   "Anchor"           "UpperLeft", "UpperRight", "DownLeft", "DownRight"; else centred
//   "ScalingIpad"      size factor on a tablet (1 when absent)
//
// Half sizes w, h (radians) follow from width and height; on the sphere the quad is
// the tangent-plane square c0 + y c1 + z c2 (AnimatedObject::transformMatrix*); flat,
// the quad is turned by the angle on the screen and w, h are converted to screen
// points with the projection's scale at the position (so a flat picture shows the
// same size as it would on the sphere). Alt-azimuthal positions use 180 - az.
// Main thread only; the texture comes from the shared texture cache.
#include "stories/AnimatedObject.h"

namespace velmora {

class AnimatedImage : public AnimatedObject {
 public:
  enum FovMode : int { kFixedOnSky = 0, kRelativeToFov = 1 };
  enum Anchor : int { kCentered = 0, kUpperLeft = 1, kUpperRight = 2, kDownLeft = 3, kDownRight = 4 };

  // YES when the entry names its picture and its position.
  static bool hasRequiredKeys(const Value& entry);
  AnimatedImage(const Value& descriptor, std::string bookFolder, ProjectionManager* projection = nullptr);
  ~AnimatedImage() override;

  // Releases the held texture, then takes the one of a file of the book folder.
  void setTexture(const std::string& imageName);
  void initVertices() override;
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  bool advanceToStep(unsigned step) override;
  void draw() override;

  // Half width and height (radians) from the present size and field of view.
  void halfSizes(float* w, float* h);
  const float* vertices() const { return vertices_; }
  const float* flatVertices() const { return flatVertices_; }
  const float* UVs() const { return UVs_; }
  unsigned texture() const { return texture_; }
  int anchorMode() const { return anchorMode_; }
  float scalingIpad() const { return scalingIpad_; }
  const vecteur3d<float>& insertionPoint() const { return insertionPoint_; }
  const vecteur3d<float>& flatInsertionPoint() const { return flatInsertionPoint_; }

  float ra = 0, de = 0, az = 0, alt = 0;
  float width = 0, height = 0, alpha = 0, angle = 0;
  int fovMode = kRelativeToFov;
  bool flatDisplayMode = false;

 private:
  // Flat screen points per radian of sky at the position (flat mode).
  float flatPointsPerRadian();
  void placeFlatQuad();

  vecteur3d<float> insertionPoint_{}, flatInsertionPoint_{};
  float vertices_[18] = {};
  float flatVertices_[18] = {};
  float UVs_[12] = {0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1};
  unsigned texture_;
  int anchorMode_ = kCentered;
  float scalingIpad_ = 1;
};

}  // namespace velmora
