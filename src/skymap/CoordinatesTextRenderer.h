#pragma once
// Numeric labels of the coordinate grids at fixed points of the sky: altitudes along
// four vertical circles, azimuths along the horizon, declinations along four
// meridians, hours of right ascension along the celestial equator, galactic latitudes
// along four galactic meridians and galactic longitudes along the galactic equator.
// One design (CoordinatesTextRenderer), six members differing by their labels, frame,
// justification and map-appearance slots.
//
// Contents
//   CoordinatesTextRenderer        the design: labels built once, placed at every eye-view change
//   CoordinateLabel                one label's text and sky point
//   AltitudeTextRenderer / AzimuthTextRenderer             local horizontal frame, slot 44
//   DeclinationTextRenderer / RightAscensionTextRenderer   equatorial frame of date, slot 7
//   GalacticLatitudeTextRenderer / GalacticLongitudeTextRenderer   galactic frame, slot 40
//
// Every label is a DynamicText in font 0 at size 0.7. Its opacity is its alpha slot
// (the one its grid fades) times a field-of-view factor shared by the member's labels:
// 1 at 20 deg and wider, falling linearly to 0 at 4 deg. Texts are whole numbers
// followed by a degree sign (U+00B0), or by "h" for hours: "-40°", "0°", "22h".
// Main thread, with the sky view's GL context current.
#include <memory>
#include <string>
#include <vector>

#include "maths/Vectors.h"
#include "skymap/DynamicText.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

struct CoordinateLabel {
  std::string text;
  vecteur3d<float> point;  // unit vector in the member's frame
};

class CoordinatesTextRenderer : public OpenGLRenderer {
 public:
  enum class Frame { Local, Equatorial, Galactic };
  struct Member {
    std::vector<CoordinateLabel> (*labels)();
    Frame frame;
    int justification;     // DynamicText::Justification
    int red, green, blue;  // map-appearance colour slots
    int alphaSlot;         // map-appearance alpha slot shared with the grid
  };

  explicit CoordinatesTextRenderer(const Member& member);
  ~CoordinatesTextRenderer() override;

  // Places every label at the flat image of its sky point.
  void updateAfterEyeViewChange() override;
  // Gives every label the field-of-view factor's present value.
  void updateAfterFovChange() override;
  // Draws every label in creation order.
  void drawCoordinates();

  int count() const { return int(dynamicTexts_.size()); }
  DynamicText& label(int i) { return *dynamicTexts_[std::size_t(i)]; }
  const vecteur3d<float>& insertionPoint(int i) const { return insertionPoints_[std::size_t(i)]; }
  const vecteur3d<float>& flatInsertionPoint(int i) const { return flatInsertionPoints_[std::size_t(i)]; }

  // Label lists of the members, in creation order.
  static std::vector<CoordinateLabel> altitudeLabels();
  static std::vector<CoordinateLabel> azimuthLabels();
  static std::vector<CoordinateLabel> declinationLabels();
  static std::vector<CoordinateLabel> rightAscensionLabels();
  static std::vector<CoordinateLabel> galacticLatitudeLabels();
  static std::vector<CoordinateLabel> galacticLongitudeLabels();

 private:
  const Member member_;
  std::vector<std::unique_ptr<DynamicText>> dynamicTexts_;
  std::vector<vecteur3d<float>> insertionPoints_;
  std::vector<vecteur3d<float>> flatInsertionPoints_;
  const float* alphaForFov_ = nullptr;
};

class AltitudeTextRenderer : public CoordinatesTextRenderer {
 public:
  static const Member kMember;
  AltitudeTextRenderer() : CoordinatesTextRenderer(kMember) {}
};

class AzimuthTextRenderer : public CoordinatesTextRenderer {
 public:
  static const Member kMember;
  AzimuthTextRenderer() : CoordinatesTextRenderer(kMember) {}
};

class DeclinationTextRenderer : public CoordinatesTextRenderer {
 public:
  static const Member kMember;
  DeclinationTextRenderer() : CoordinatesTextRenderer(kMember) {}
};

class RightAscensionTextRenderer : public CoordinatesTextRenderer {
 public:
  static const Member kMember;
  RightAscensionTextRenderer() : CoordinatesTextRenderer(kMember) {}
};

class GalacticLatitudeTextRenderer : public CoordinatesTextRenderer {
 public:
  static const Member kMember;
  GalacticLatitudeTextRenderer() : CoordinatesTextRenderer(kMember) {}
};

class GalacticLongitudeTextRenderer : public CoordinatesTextRenderer {
 public:
  static const Member kMember;
  GalacticLongitudeTextRenderer() : CoordinatesTextRenderer(kMember) {}
};

}  // namespace velmora
