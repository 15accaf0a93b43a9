#pragma once
// The close-up of a planet with its main moons as they stand in the sky: the planet's
// picture at the centre, turned by its rotation angle, each moon a dot at its angular
// offset from the planet, the moons farther than the planet drawn before it (so hidden
// by it), and the selected moon's name beside it with a short pointer.
//
// Contents
//   PlanetCloseupDisplay        the base: scale, moons, selection, drawing
//     setPlanet / setSolarSystemComputer   not owned; the computer is read only by refreshDisplay
//     refreshDisplay            copies the planet's and the moons' places from the computer
//                               (first step) into the shown scene and redraws
//     pointForRa                radians -> view point: x grows with right ascension, y with
//                               declination; the offset is the true angular one (right ascension
//                               taken the short way round and shrunk by cos(declination))
//     selectSatellite           body index -> toggles the selection of its slot
//     planetRaRadiusInPixels / planetDeRadiusInPixels   half-sizes of the picture
//     dotRadius                 a moon's dot: apparent radius x scale x magnification, 1..3 points
//     drawingOrder              what drawRect paints, in order (moons behind, planet, moons in front)
//     neededSize                (width, dec span x width / ra span)
//   MarsCloseupDisplay, JupiterCloseupDisplay, SaturnCloseupDisplay, UranusCloseupDisplay
//   makePlanetCloseupDisplay    the close-up of body 5..8; nullptr for any other body
//
// Body indexes are the solar-system computer's (5 Mars .. 28 Oberon). A moon index that
// is not one of the planet's is ignored by selectSatellite. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "platform/ui/View.h"

namespace velmora {

class MenuAppearanceProxy;
class SolarSystemComputer;

class PlanetCloseupDisplay : public ui::View {
 public:
  // A moon of the shown scene: where it stands (radians), its distance to the Earth (AU)
  // and its apparent radius (radians).
  struct MoonPlace {
    int bodyIndex = 0;
    double ra = 0, de = 0;
    float distance = 0, apparentRadius = 0;
  };
  // One painting of drawRect: a moon's dot (slot >= 0) or the planet (slot -1).
  struct DrawnItem {
    int slot = -1;
    ui::Point center;
    double radius = 0;
  };

  ~PlanetCloseupDisplay() override;

  void setPlanet(const Value& planet) { planet_ = planet; }
  const Value& planet() const { return planet_; }
  void setSolarSystemComputer(SolarSystemComputer* computer) { solarSystemComputer_ = computer; }
  SolarSystemComputer* solarSystemComputer() const { return solarSystemComputer_; }

  void refreshDisplay();
  virtual void selectSatellite(int bodyIndex);

  ui::Point pointForRa(double ra, double de) const;
  // Centres the view on a sky position (radians); refreshDisplay centres it on the planet.
  void setCentralPosition(double ra, double de) {
    centralRa_ = ra;
    centralDe_ = de;
  }
  virtual float planetRaRadiusInPixels() const { return planetDeRadiusInPixels(); }
  float planetDeRadiusInPixels() const;
  double dotRadius(float apparentRadius) const;
  std::vector<DrawnItem> drawingOrder() const;
  static ui::Size neededSize(double width, double maximumRa, double maximumDe);

  // Display slot <-> body index of the family member; the base maps everything to 0.
  virtual int satelliteIndex(int slot) const;
  virtual int index(int bodyIndex) const;
  // Whether the body is one of this planet's moons.
  bool hasMoon(int bodyIndex) const;

  int centralBodyIndex() const { return centralBodyIndex_; }
  int numberOfSatellites() const { return numberOfSatellites_; }
  float pixelPerDegrees() const { return pixelPerDegrees_; }
  float satelliteMagnification() const { return satelliteMagnification_; }
  float planetImageRotation() const { return planetImageRotation_; }
  double centralRa() const { return centralRa_; }
  double centralDe() const { return centralDe_; }
  int selectedIndex() const { return selectedIndex_; }
  const std::optional<std::string>& selectedSatelliteName() const { return selectedSatelliteName_; }
  ui::Size selectedSatelliteNameSize() const { return selectedSatelliteNameSize_; }
  const std::vector<std::string>& initials() const { return initialsArray_; }
  const std::shared_ptr<graphics::Image>& planetImage() const { return planetImage_; }
  const std::shared_ptr<graphics::Image>& dotImage() const { return dotImage_; }
  const std::vector<MoonPlace>& moons() const { return moons_; }
  bool hasScene() const { return hasScene_; }

  void setFrame(const ui::Rect& frame) override;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 protected:
  PlanetCloseupDisplay();
  void setSelection(int slot, int bodyIndex, bool measure);

  MenuAppearanceProxy& proxy_;
  int centralBodyIndex_ = 0;
  int numberOfSatellites_ = 0;
  float pixelPerDegrees_ = 0;
  float satelliteMagnification_ = 1;
  float planetImageRotation_ = 0;
  std::shared_ptr<graphics::Image> planetImage_;
  std::shared_ptr<graphics::Image> dotImage_;
  std::vector<std::string> initialsArray_;
  graphics::TextAttributes initialsAttibutes_;
  int selectedIndex_ = -1;
  std::optional<std::string> selectedSatelliteName_;
  ui::Size selectedSatelliteNameSize_;
  bool nightVision_ = false;

 private:
  SolarSystemComputer* solarSystemComputer_ = nullptr;
  Value planet_;
  double centralRa_ = 0, centralDe_ = 0;
  float planetDistance_ = 0;
  float planetRadius_ = 0;
  std::vector<MoonPlace> moons_;
  bool hasScene_ = false;
};

class MarsCloseupDisplay : public PlanetCloseupDisplay {
 public:
  MarsCloseupDisplay();
  int satelliteIndex(int slot) const override;
  int index(int bodyIndex) const override;
};

class JupiterCloseupDisplay : public PlanetCloseupDisplay {
 public:
  JupiterCloseupDisplay();
  int satelliteIndex(int slot) const override;
  int index(int bodyIndex) const override;
};

class SaturnCloseupDisplay : public PlanetCloseupDisplay {
 public:
  SaturnCloseupDisplay();
  // The ring picture for Saturn's present tilt (read once, at creation).
  static std::string presentSaturnImage();
  float planetRaRadiusInPixels() const override { return 2 * planetDeRadiusInPixels(); }
  // Iapetus (23) widens the field so that its orbit fits; any other moon narrows it back.
  void selectSatellite(int bodyIndex) override;
  int satelliteIndex(int slot) const override;
  int index(int bodyIndex) const override;
};

class UranusCloseupDisplay : public PlanetCloseupDisplay {
 public:
  UranusCloseupDisplay();
  int satelliteIndex(int slot) const override;
  int index(int bodyIndex) const override;
};

std::shared_ptr<PlanetCloseupDisplay> makePlanetCloseupDisplay(int bodyIndex);

}  // namespace velmora
