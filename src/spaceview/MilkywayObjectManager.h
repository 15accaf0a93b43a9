#pragma once
// Our galaxy seen from outside (view mode 2 of the space view; its model alone under
// the Local Group in mode 3): a face-on picture of the Milky Way in the galactic plane,
// clouds of point sprites that give it depth as the camera comes near, a glow at the
// centre, the names of the Sun, the galactic centre and a few deep-sky objects, and
// the mark and name of a searched object.
//
//   Milkyway3DObjectManager   the galaxy model: picture ("milkyWayImageMerged.png" in
//                             mode 2, "milkyWayImageMergedSmall.png" in mode 3), the
//                             bright cloud and the star field of "milkyWayPoints.bin"
//                             (growing in from camera distance 20, complete at 6.5),
//                             the centre glow
//   MilkywayObjectManager     the scene: model, names (OGLMilkyWayTextsDisplayManager),
//                             mark of a searched object between 300 and 200,000
//                             light-years
//
// Frame: galactic rectangular coordinates centred on the Sun (x toward the galactic
// centre, z toward the north galactic pole), in units of 10,000 light-years (the view
// unit of mode 2). The model's unit is 74,074 light-years, its centre 27,000
// light-years toward the galactic centre. In mode 3 (equatorial, millions of
// light-years) the model is turned into the equatorial frame so the Milky Way lies
// as it does among its satellites. A missing point table is logged and the model
// draws its picture and glow only; a picture that cannot be loaded is not drawn.
// Night vision is read once, at creation. Main thread, with the space view's GL
// context current.
#include <memory>
#include <optional>
#include <string>

#include "formats/SpaceTables.h"
#include "platform/foundation/Value.h"
#include "skymap/OpenGLTextureProxy.h"
#include "spaceview/SpaceScene.h"
#include "spaceview/SpaceViewLabels.h"
#include "spaceview/SpaceViewTargetManager.h"

namespace velmora {

class Milkyway3DObjectManager : public OpenGLRenderer {
 public:
  static constexpr char kSpriteTexture[] = "DefocusMore.png";
  static constexpr char kLargeTexture[] = "milkyWayImageMerged.png";
  static constexpr char kSmallTexture[] = "milkyWayImageMergedSmall.png";
  static constexpr float kModelScale = 7.407407f;  // model units per view unit of mode 2
  static constexpr float kCentreDistance = 2.7f;   // the galactic centre, units of 10,000 light-years
  static constexpr int kCloudPoints = 272, kFieldPoints = 4508;

  explicit Milkyway3DObjectManager(const PointGroupTable* points);
  ~Milkyway3DObjectManager() override;

  void drawGalaxy();
  void updateAfterColorChange() override {}

  // How far the clouds have grown in at a camera distance (mode 2 units): 0 from 20
  // out, 1 from 6.5 in.
  static float cloudFactor(float cameraDistance);
  // The picture's alpha at a camera distance: 0 closer than 0.03, 255 from 0.09 out.
  static int imageAlpha(float cameraDistance);
  // The centre glow's point size (pixels) in a view mode at a camera distance: it grows
  // with the clouds in mode 2.
  static float centreGlowPointSize(int viewMode, float cameraDistance);

  unsigned largeTextureName() const { return mwLargeTextureName_; }
  unsigned smallTextureName() const { return mwSmallTextureName_; }
  bool nightVision() const { return nightVision_; }

 private:
  void loadImageOfMode(int mode);

  const PointGroupTable* points_;
  unsigned spriteTextureName_;
  unsigned mwLargeTextureName_ = kNoTexture, mwSmallTextureName_ = kNoTexture;
  bool largeLoaded_ = false, smallLoaded_ = false;
  bool nightVision_ = false;
};

class MilkywayObjectManager : public SpaceScene {
 public:
  // A searched object is marked only strictly between these distances (light-years).
  static constexpr float kNearestTarget = 300, kFarthestTarget = 200000;
  static constexpr double kUnitLightYears = 10000;

  MilkywayObjectManager();
  ~MilkywayObjectManager() override;

  // A name for a deep-sky object: its "name"; without one "M%d", "NGC%d" or "IC%d" of
  // its first non-zero number, else "Searched object".
  static std::string deepSkyLabelName(const Value& deepSky);
  // Names a deep-sky object at its place; one without a distance gets no name.
  void showDeepSkyObject(const Value& deepSky);
  void setTargetRa(float ra, float de, float distance, const std::string& name) override;
  void drawView() override;
  void updateAfterEyeViewChange() override;
  void updateAfterFovChange() override;
  void updateAfterColorChange() override;

  // Where a direction (radians) at a distance (light-years) lies in the scene's frame.
  static vecteur3d<float> scenePoint(float ra, float de, double lightYears);

  const std::optional<PointGroupTable>& points() const { return points_; }
  Milkyway3DObjectManager& model() { return *milkyway3DObjectManager_; }
  OGLMilkyWayTextsDisplayManager& starLabels() { return *starsOGLTextsDisplayManager_; }
  OGLMilkyWayTextsDisplayManager& deepSkyLabels() { return *deepSkyOGLTextsDisplayManager_; }
  SpaceViewTargetManager& target() { return *spaceViewTargetManager_; }
  bool targetIsActive() const { return targetIsActive_; }

 private:
  // Places the names around each other, the found ring and the centre's glow.
  void layOutNames();

  std::optional<PointGroupTable> points_;
  std::unique_ptr<Milkyway3DObjectManager> milkyway3DObjectManager_;
  std::unique_ptr<OGLMilkyWayTextsDisplayManager> starsOGLTextsDisplayManager_;
  std::unique_ptr<OGLMilkyWayTextsDisplayManager> deepSkyOGLTextsDisplayManager_;
  std::unique_ptr<SpaceViewTargetManager> spaceViewTargetManager_;
  OGLTextDisplay* galacticCentreLabel_ = nullptr;  // kept beside the centre glow
  bool targetIsActive_ = false;
};

// A table of the bundle (the downloaded copy first), or nothing with a log line.
std::optional<PointGroupTable> loadPointGroups(const char* fileName);

}  // namespace velmora
