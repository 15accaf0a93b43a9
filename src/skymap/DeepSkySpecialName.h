#pragma once
// A label fixed on the celestial sphere (a name of an extended object or region):
// centred on its right ascension and declination, shown only within a range of
// fields of view, and either horizontal or turned with the sky.
//
// Contents
//   DeepSkySpecialName(text, font, justification, ra, de, angle, hasOrientation, alpha0Fov, alpha1Fov)
//                                  ra, de, angle and the two fields in degrees
//   updateAfterEyeViewChange       the flat-screen insertion point of the position
//   updateAfterFovChange           alphaForFov from the present field of view
//   updateAngle                    the angle (upright) at the present eye view
//   drawText                       updateAngle then the label's drawing
//   fadeForFov                     (alpha0Fov - fov) / (alpha0Fov - alpha1Fov), clamped to 0..1
//   uprightAngle                   an angle (degrees) into -90..90 by half turns
//
// Colours: map appearance slots 238 (red), 146 (green), 54 (blue), alpha slot 10.
#include "skymap/DynamicText.h"

namespace velmora {

class DeepSkySpecialName : public DynamicText {
 public:
  DeepSkySpecialName(std::string_view text, int font, int justification, float ra, float de, float angle,
                     bool hasOrientation, float alpha0Fov, float alpha1Fov);

  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void drawText() override;
  // The label's angle at its place now: along the sky's (upright) when it turns with it,
  // else level.
  void updateAngle();

  // Fade of a label whose fade runs from alpha0Fov (alpha 0) to alpha1Fov (alpha 1),
  // all three in the same unit (radians here); 0..1. Equal bounds make a step:
  // 1 for fields narrower than the bound, 0 otherwise.
  static float fadeForFov(float alpha0Fov, float alpha1Fov, float fov);
  // An angle in degrees brought into -180..180, then turned by half a turn when
  // beyond +-90 so that text stays readable (-90..90 degrees).
  static float uprightAngle(float degrees);

  const vecteur3d<float>& raDecInsertionPoint() const { return raDecInsertionPoint_; }
  float raDecAngle() const { return raDecAngle_; }  // degrees
  float alpha0Fov() const { return alpha0Fov_; }    // radians
  float alpha1Fov() const { return alpha1Fov_; }    // radians
  bool hasOrientation() const { return hasOrientation_; }
  const float* nameScaleFactor() const { return nameScaleFactor_; }

 private:
  float raDecAngle_;
  float alpha0Fov_;
  float alpha1Fov_;
  vecteur3d<float> raDecInsertionPoint_;
  bool hasOrientation_;
  const float* nameScaleFactor_ = nullptr;
};

}  // namespace velmora
