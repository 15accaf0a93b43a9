#pragma once
// The Sun and the seven planets from Mercury to Neptune as small pictures at their
// apparent places and with their apparent angular sizes, drawn in the equatorial
// frame of date. Saturn's picture follows the tilt of its rings toward the Earth.
// Mercury and Venus are drawn over the Sun when they are nearer than it, under it
// otherwise, so that a transit shows the planet on the disc and a superior
// conjunction hides it.
//
// Contents
//   SolarSystemRenderer            the layer (drawSolarSystem in the equatorial group)
//   updatePlanetsPositions         places, sizes, Saturn's picture and the two flags,
//                                  from the catalogue's attitude computer
//   drawingOrder                   the order of the pictures for the two flags
//   pictureSize                    half-extents of a body's picture from its apparent radius
//   pictureRadius                  how far a body's picture reaches on the screen, for the names
//
// The pictures are drawn in their own colours; the theme's alpha of the Sun, Moon and
// planets (slot 18) decides whether they are drawn at all. A body whose place or size
// is not a finite number keeps its last picture. Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "skymap/OpenGLRenderer.h"

namespace velmora {

class DynamicImageRenderer;
class SolarSystemComputer;

class SolarSystemRenderer : public OpenGLRenderer {
 public:
  // Bodies of the pictures (bodyIndex), in field order: Sun, Mercury .. Neptune.
  static constexpr std::array<int, 8> kBodies = {0, 3, 4, 5, 6, 7, 8, 9};
  static constexpr int kAlphaSlot = 18;

  SolarSystemRenderer();
  ~SolarSystemRenderer() override;

  // The pictures its making reads (Saturn's, chosen by the tilt of its rings, aside).
  static std::vector<std::string> pictureFiles();

  void updatePlanetsPositions();
  void drawSolarSystem();
  void updateAfterFovChange() override;
  void updateAfterEyeViewChange() override;

  // Bodies (bodyIndex) in drawing order: the outer planets, Mercury and Venus when
  // beyond the Sun, the Sun, Mercury and Venus when nearer than the Sun.
  static std::vector<int> drawingOrder(bool mercuryIsBetweenSunAndEarth, bool venusIsBetweenSunAndEarth);
  // Half-width and half-height (tangent-plane units) of a body's picture for its
  // apparent radius (radians): the radius itself; Saturn's globe-and-rings pictures
  // are 2r/0.7 wide and r/0.7 high.
  struct Size {
    float width, height;
  };
  static Size pictureSize(int body, float apparentRadius);

  bool mercuryIsBetweenSunAndEarth() const { return mercuryIsBetweenSunAndEarth_; }
  bool venusIsBetweenSunAndEarth() const { return venusIsBetweenSunAndEarth_; }
  // How far from its centre the picture of a body of kBodies is drawn on the screen in
  // this frame (points of the flat projection as of the last change of the field or the
  // eye's view; Saturn's to its rings' rim); 0 while the pictures are not drawn, or for
  // any other body.
  float pictureRadius(int body);
  // The picture of a body of kBodies (nullptr for any other).
  DynamicImageRenderer* picture(int body) const;
  const std::string& saturnImageName() const { return saturnImageName_; }

 private:
  SolarSystemComputer* solarSystemComputer_ = nullptr;
  std::array<std::unique_ptr<DynamicImageRenderer>, 8> pictures_;
  std::array<float, 8> flatReach_{};  // points: pictureRadius, measured after each change of view
  bool venusIsBetweenSunAndEarth_ = false;
  bool mercuryIsBetweenSunAndEarth_ = false;
  std::string saturnImageName_;
};

}  // namespace velmora
