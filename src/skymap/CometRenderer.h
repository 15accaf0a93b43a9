#pragma once
// The comet the user last looked for on the sky map: an icon turned so that its tail
// points away from the Sun, a label with the comet's designation and, while the
// "CometsTrajectories" key is on, its path over 170 days before and after the map
// date as a line that fades toward both ends. The asteroid layer (AsteroidRenderer.h)
// is the same marker over the asteroid catalogue; both share SearchedBodyRenderer.
//
//   SearchedBodyRenderer          one searched body of a catalogue: search, place, path
//     Setup                       search kind, trajectory key, icon and path slots, sizes
//     mapSearchRequested          a map search of the renderer's kind selects the body
//     refreshSelected             rebuilds icon and label when the catalogue's choice changed
//     updatePosition              the body's place and path at the map time (radians, of date)
//     trajectoryPresenceHasChanged   the trajectory key: path shown or hidden
//     drawIcon / drawLabel / drawTrajectory   the three drawing steps
//     trajectoryVertices / trajectoryColors / nbPointsDrawn   the path as drawn
//   CometRenderer                 the comet: catalogue calls and the Sun's direction
//     cometOrientationToSun       degrees: direction of the Sun from the comet on the sky
//
// The icon and the label are drawn in the flat projection, the path in the equatorial
// projection of date. A body whose place can't be computed is not drawn (logged); a
// path point that can't be computed is left out of the line. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class DynamicImageRenderer;
class DynamicText;
class SolarSystemComputer;
class CometCatalog;

class SearchedBodyRenderer : public OpenGLRenderer {
 public:
  struct Setup {
    const char* searchKind;                       // "kind" of the searched objects this layer marks
    const char* trajectoryKey;                    // boolean settings key of the path
    const char* labelKey;                         // key of the catalogue dictionary shown as label
    int iconRed, iconGreen, iconBlue, iconAlpha;  // map appearance slots of icon and label
    int pathRed, pathGreen, pathBlue, pathAlpha;  // map appearance slots of the path
    float iconHalfSize;                           // flat units (points)
  };
  // Label offset from the body's screen point (points, y up).
  static constexpr float kLabelOffsetX = 20, kLabelOffsetY = 11;
  static constexpr float kLabelAngle = 30;  // degrees

  explicit SearchedBodyRenderer(const Setup& setup);
  ~SearchedBodyRenderer() override;

  void mapSearchRequested(const Notification& notification);
  void trajectoryPresenceHasChanged();
  void refreshSelected();
  void updatePosition();

  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  void drawIcon();
  void drawLabel();
  void drawTrajectory();

  int selectedIndex() const { return selectedIndex_; }
  bool drawsTrajectory() const { return drawTrajectory_; }
  bool placeIsKnown() const { return placeIsKnown_; }
  const vecteur3d<float>& labelEquatorialVec() const { return labelEquatorialVec_; }
  const vecteur3d<float>& labelFlatInsertionPoint() const { return labelFlatInsertionPoint_; }
  DynamicImageRenderer* icon() const { return icon_.get(); }
  DynamicText* label() const { return label_.get(); }
  // The path as last computed: nbPointsDrawn points of (x, y, z) and (r, g, b, a) bytes.
  const float* trajectoryVertices() const { return trajectoryVertices_.data(); }
  const uint8_t* trajectoryColors() const { return trajectoryColors_.data(); }
  int nbPointsDrawn() const { return nbPointsDrawn_; }
  int nbPointsInTrajectory() const { return nbPoints_; }

 protected:
  // --- the catalogue ---------------------------------------------------------
  virtual int32_t displayedIndex() = 0;
  virtual void setDisplayedIndex(int32_t index) = 0;
  virtual Value objectForIndex(int32_t index) = 0;
  virtual void computeTrajectory(int32_t index) = 0;
  virtual const float* trajectoryRa() = 0;  // radians, of date
  virtual const float* trajectoryDe() = 0;
  virtual std::string iconImageFor(int32_t index) = 0;
  // --- what a comet adds -------------------------------------------------------
  // Called with the body's place (radians, of date) by updatePosition.
  virtual void placeHasChanged(float /*ra*/, float /*de*/) {}
  // Angle of the icon (degrees, clockwise on the screen) at the present eye view.
  virtual float iconAngle() { return 0; }

  // Must be called once by the subclass constructor (the catalogue is virtual).
  void start(int nbPointsInTrajectory);

 private:
  Setup setup_;
  std::unique_ptr<DynamicText> label_;
  std::unique_ptr<DynamicImageRenderer> icon_;
  bool drawTrajectory_ = false;
  bool placeIsKnown_ = false;
  vecteur3d<float> labelEquatorialVec_{{1, 0, 0}};
  vecteur3d<float> labelFlatInsertionPoint_{{0, 0, 0}};
  int nbPoints_ = 0;
  std::vector<float> fullVertices_;        // nbPoints_ x 3, a point per path date (NaN where unknown)
  std::vector<float> trajectoryVertices_;  // the known points, in order
  std::vector<uint8_t> fullColors_;        // nbPoints_ x 4, a colour per path date
  std::vector<uint8_t> trajectoryColors_;  // the colours of the known points
  int nbPointsDrawn_ = 0;
  int selectedIndex_ = -1;
  ObserverToken trajectoryToken_;
  ObserverToken searchToken_;

  void packTrajectory();
};

class CometRenderer : public SearchedBodyRenderer {
 public:
  static const Setup kSetup;

  CometRenderer();
  ~CometRenderer() override;

  void refreshSelectedComet() { refreshSelected(); }
  void drawComet() { drawIcon(); }
  void drawCometLabel() { drawLabel(); }
  void drawCometTrajectory() { drawTrajectory(); }

  // Direction of the Sun from the comet on the sky, degrees: minus the position angle
  // counted from the east through the north (the direction of increasing right
  // ascension is 0, the north -90), as of the last updatePosition.
  float cometOrientationToSun() const { return cometOrientationToSun_; }

  // Minus the angle (degrees) from the east through the north of the great circle
  // from (ra, de) to (sunRa, sunDe), all radians of the same equinox; 0 when the two
  // places coincide, are opposite or are not finite numbers.
  static float orientationToSun(double ra, double de, double sunRa, double sunDe);

 protected:
  int32_t displayedIndex() override;
  void setDisplayedIndex(int32_t index) override;
  Value objectForIndex(int32_t index) override;
  void computeTrajectory(int32_t index) override;
  const float* trajectoryRa() override;
  const float* trajectoryDe() override;
  std::string iconImageFor(int32_t index) override;
  void placeHasChanged(float ra, float de) override;
  float iconAngle() override;

 private:
  CometCatalog& cometCatalog_;
  SolarSystemComputer& solarSystemComputer_;
  float cometOrientationToSun_ = 0;  // degrees
};

}  // namespace velmora
