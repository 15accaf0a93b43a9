#pragma once
// The base of every body the solar-system scale of the space view draws (the Sun,
// the planets, the Moon and the planetary moons; later the comet and the asteroid).
// The scene links the managers into a tree (the Sun at the root, planets under it,
// moons under their planet), hands each one the addresses of its ephemeris slots and
// the shared sphere mesh, and drives the tree from the root in separate passes
// (visibility, names, orbits, bodies, sprites), each pass recursing to the children.
//
// Contents
//   hand-over          mesh pointers, texture file, ephemeris slots, colour, name, parent
//   tree               setParentBody / childrenBodies / parentBody
//   selection          setSelected, canBeSelected, bodyAlpha, levelOfDetails
//   orbit visibility   hideTrajectory, showTrajectory, showChildrenTrajectories, showParentsTrajectories
//   measures           heliocentricPosition (AU), trajectoryRotation, refreshBodyAppearance
//   hooks              defineBodyAlpha .. apparentBodyDiameter (empty here; planets, Earth, Sun fill them)
//   drawing            drawTrajectory, drawName (common to every body)
//
// Slots: the manager keeps the address of a computer's slot (which holds the present
// array) and reads through it at every use, because the computers reallocate their
// arrays when the set of active bodies changes. An empty slot means no data: what
// needs it draws nothing and measures read 0. Colours are the live map-appearance
// floats, so theme changes and night vision reach the bodies without a call.
// Units: astronomical units in the heliocentric ecliptic frame of J2000 (1 AU =
// 149597870.691 km). Main thread only, with the space view's GL context current.
#include <memory>
#include <string>
#include <vector>

#include "maths/Vectors.h"
#include "skymap/DynamicText.h"
#include "skymap/OpenGLRenderer.h"
#include "spaceview/SpaceViewLabels.h"

namespace velmora {

class SpaceProjectionManager;

inline constexpr double kKilometresPerAU = 149597870.691;

// Where the drawn view is seen from: the camera distance away from the target along
// the axis of the camera's matrices. The manager's own cameraPosition takes the
// azimuth the other way round (its x is mirrored whenever the azimuth is not 0), so
// sizes and coverings on the screen are measured from this point instead.
vecteur3d<float> viewpointPosition(const SpaceProjectionManager& camera);

class SolarSystemBodyManager : public OpenGLRenderer {
 public:
  SolarSystemBodyManager();
  ~SolarSystemBodyManager() override;

  // --- mesh (not owned; the scene's shared sphere) ----------------------------------
  void setBodySmallUVs(const float* uvs) { bodySmallUVs_ = uvs; }
  void setBodyLargeUVs(const float* uvs) { bodyLargeUVs_ = uvs; }
  void setBodySmallVertices(const float* v) { bodySmallVertices_ = v; }
  void setBodyLargeVertices(const float* v) { bodyLargeVertices_ = v; }
  void setBodySmallVerticesIndexes(const uint16_t* i) { bodySmallVerticesIndexes_ = i; }
  void setBodyLargeVerticesIndexes(const uint16_t* i) { bodyLargeVerticesIndexes_ = i; }
  void setNbSmallBodyFaces(unsigned n) { nbSmallBodyFaces_ = n; }
  void setNbLargeBodyFaces(unsigned n) { nbLargeBodyFaces_ = n; }
  void setBodyTextureName(std::string file) { bodyTextureName_ = std::move(file); }
  void setBodyShadowUVs(const float* uvs) { bodyShadowUVs_ = uvs; }
  const std::string& bodyTextureName() const { return bodyTextureName_; }

  // --- ephemeris slots (owned by the scene's computers) -------------------------------
  using PositionSlot = vecteur3d<float>* const*;
  using MatrixSlot = matrice4d<float>* const*;
  void setIsTrajectoryVisible(bool* flag) { isTrajectoryVisible_ = flag; }
  bool* isTrajectoryVisible() const { return isTrajectoryVisible_; }
  bool trajectoryIsShown() const { return isTrajectoryVisible_ && *isTrajectoryVisible_; }
  // Stores the slot of the 100 trajectory points and recomputes the trajectory rotation.
  void setTrajectoryVertices(PositionSlot slot);
  void setPositionToParent(PositionSlot slot) { positionToParent_ = slot; }
  void setHeliocentricPosition(PositionSlot slot) { heliocentricPosition_ = slot; }
  void setTransformToParent(MatrixSlot slot) { transformToParent_ = slot; }
  void setShadowRotation(MatrixSlot slot) { shadowRotation_ = slot; }
  void setBodyRotation(MatrixSlot slot) { bodyRotation_ = slot; }

  // --- colour and name -------------------------------------------------------------------
  // The live colour of body `bodyIndex` (0..28) and the planets' alpha; other indexes link nothing.
  void setColorForIndex(int bodyIndex);
  void setColorForComets();
  void setColorForAsteroids();
  const float* colorR() const { return colorR_; }
  const float* colorG() const { return colorG_; }
  const float* colorB() const { return colorB_; }
  const float* colorA() const { return colorA_; }
  // Keeps the name (a localisation key) and builds the label in the body's colour.
  void setName(std::string name);
  const std::string& name() const { return name_; }
  DynamicText* bodyLabel() const { return bodyLabel_.get(); }
  const vecteur3d<float>& nameFlatInsertionPoints() const { return nameFlatInsertionPoints_; }
  // The size of the comet's or asteroid's orbit (AU), kept for the flights that frame it.
  void setSemiMajorAxis(float au) { semiMajorAxis_ = au; }
  float semiMajorAxis() const { return semiMajorAxis_; }

  // --- tree ------------------------------------------------------------------------------
  // Stores the parent (not owned) and adds this body to its children.
  void setParentBody(SolarSystemBodyManager* parent);
  SolarSystemBodyManager* parentBody() const { return parentBody_; }
  void addChildrenBody(SolarSystemBodyManager* child) { childrenBodies_.push_back(child); }
  const std::vector<SolarSystemBodyManager*>& childrenBodies() const { return childrenBodies_; }

  // --- selection and visibility ----------------------------------------------------------------
  void setSelected(bool selected) { isSelected_ = selected; }
  bool isSelected() const { return isSelected_; }
  bool canBeSelected() const { return canBeSelected_; }
  float bodyAlpha() const { return bodyAlpha_; }
  unsigned levelOfDetails() const { return levelOfDetails_; }
  bool nightVision() const { return nightVision_; }

  void hideTrajectory();            // own flag and the whole subtree
  void showTrajectory();            // own flag
  void showChildrenTrajectories();  // own flag and the direct children's
  void showParentsTrajectories();   // every ancestor's

  // --- measures ----------------------------------------------------------------------------------
  // The present heliocentric position, AU; (0, 0, 0) when the slot is empty.
  vecteur3d<float> heliocentricPosition() const;
  bool hasHeliocentricPosition() const { return heliocentricPosition_ && *heliocentricPosition_; }
  // Recomputes the trajectory rotation (after a selection or new ephemerides).
  void refreshBodyAppearance() { computeTrajectoryRotation(); }
  // Columns: the direction of motion (at the middle of the trajectory), the horizontal
  // normal, their cross product. Identity until a trajectory gave a direction.
  const matrice4d<float>& trajectoryRotation() const { return trajectoryRotation_; }

  // --- hooks (the base does what the comment says) ----------------------------------------
  virtual void defineBodyAlpha() {}
  virtual void defineLevelOfDetail() {}
  virtual float hidesSun() { return 1.0f; }  // 1: does not hide the Sun
  // The orbit line (colour of the body, alpha bodyAlpha x 0.4) in the parent's frame,
  // then the children's in this body's frame.
  virtual void drawTrajectory();
  // The name label in flat coordinates, then the children's (a hidden body hides them).
  virtual void drawName();
  virtual void drawBodySprites() {}
  virtual void drawBody() {}
  virtual void drawSunFlares() {}
  virtual void drawSunHalo() {}
  // Projects the body's point for its name (placeName then places the name around it).
  void updateAfterEyeViewChange() override;

  // --- name placement ------------------------------------------------------------------
  // The scene lays the names out after each camera move so that each belongs to its own
  // body only: in its order (the selected body, then the larger drawings first), each
  // name takes the first of its places around the body (below and left of it as usual,
  // then right, left, above and below it) that covers no name placed before, nor the
  // Sun's glow, nor what another body draws at its point, and that lies clearly nearer
  // its own body than any other body drawn as a dot; a name with no such place is not
  // drawn in that frame (the selected body's then takes its first place that covers
  // nothing).
  using NameBox = OGLTextDisplay::Box;
  // What a body draws at its point, as the names of the others see it.
  struct Symbol {
    const SolarSystemBodyManager* body;
    float x, y;      // its point, flat units
    float reach;     // symbolRadius
    bool pointLike;  // a dot: a name beside it reads as its name
  };
  // Whether drawName would draw the name: a body shown (its ancestors too) that has a position.
  bool nameIsDrawable() const;
  // Whether the body is drawn this frame: shown (its ancestors too), with a position in
  // front of the camera.
  bool symbolIsDrawn() const;
  // The body's drawing at its point (valid when symbolIsDrawn).
  Symbol symbol();
  // Half the side of the square that the body's drawing covers around its point, flat
  // units: its point sprite or its disc (the Sun's glow); 0 when nothing is known.
  virtual float symbolRadius() { return 0; }
  // Places the name and adds its box to `taken` (nothing when not drawable). A body
  // whose point lies within one of the squares kept clear (`keepClear`, also in `taken`)
  // may have its name beyond that square, level with or straight above or below it.
  // `symbols`: the drawings of the bodies on the screen (this one's among them). The name
  // stands whole in the view (visibleFlatBox) or is not shown, as is that of a body behind
  // the camera or past the view's edge.
  void placeName(std::vector<NameBox>& taken, const std::vector<NameBox>& keepClear = {},
                 const std::vector<Symbol>& symbols = {});
  // Half the side of a square around the body's point that names keep clear of, its own
  // name too (flat units): 0 for a body drawn as a point or a small disc; the Sun's
  // glow and disc.
  virtual float nameClearance() { return 0; }
  // That square, flat units (empty when the clearance is 0 or the name is not drawable).
  NameBox clearanceBox();
  // Where the name is drawn, flat units.
  NameBox nameBox() const;
  bool nameIsShown() const { return nameShown_; }
  virtual float apparentTrajectoryDiameter() { return 0; }
  virtual float apparentBodyDiameter() { return 0; }

 protected:
  // The present element of a slot, nullptr when the slot is empty.
  static const vecteur3d<float>* present(PositionSlot slot) { return slot ? *slot : nullptr; }
  static const matrice4d<float>* present(MatrixSlot slot) { return slot ? *slot : nullptr; }
  const vecteur3d<float>* presentHeliocentricPosition() const { return present(heliocentricPosition_); }
  const vecteur3d<float>* presentPositionToParent() const { return present(positionToParent_); }
  const vecteur3d<float>* trajectoryPoints() const { return present(trajectoryVertices_); }
  const matrice4d<float>* presentTransformToParent() const { return present(transformToParent_); }
  const matrice4d<float>* presentShadowRotation() const { return present(shadowRotation_); }
  const matrice4d<float>* presentBodyRotation() const { return present(bodyRotation_); }
  // The colour components read through the live pointers (1 where unlinked).
  float red() const { return colorR_ ? *colorR_ : 1.0f; }
  float green() const { return colorG_ ? *colorG_ : 1.0f; }
  float blue() const { return colorB_ ? *colorB_ : 1.0f; }
  // The body's colour with alpha `a`, red only in night vision (R + G + B, 0, 0).
  void setNightVisionAwareColor(float a) const;
  // Transparent, a sprite and not selectable, with every descendant.
  void hideSubtree();

  bool isSelected_ = false;
  float bodyAlpha_ = 1.0f;
  bool canBeSelected_ = true;
  unsigned levelOfDetails_ = 0;
  bool nightVision_ = false;

  const float* bodySmallUVs_ = nullptr;
  const float* bodySmallVertices_ = nullptr;
  const float* bodyLargeUVs_ = nullptr;
  const float* bodyLargeVertices_ = nullptr;
  const uint16_t* bodySmallVerticesIndexes_ = nullptr;
  const uint16_t* bodyLargeVerticesIndexes_ = nullptr;
  unsigned nbSmallBodyFaces_ = 0, nbLargeBodyFaces_ = 0;
  std::string bodyTextureName_;
  const float* bodyShadowUVs_ = nullptr;

 private:
  void computeTrajectoryRotation();

  bool* isTrajectoryVisible_ = nullptr;
  const float* colorR_ = nullptr;
  const float* colorG_ = nullptr;
  const float* colorB_ = nullptr;
  const float* colorA_ = nullptr;
  PositionSlot trajectoryVertices_ = nullptr;
  PositionSlot heliocentricPosition_ = nullptr;
  PositionSlot positionToParent_ = nullptr;
  MatrixSlot transformToParent_ = nullptr;
  MatrixSlot shadowRotation_ = nullptr;
  MatrixSlot bodyRotation_ = nullptr;
  matrice4d<float> trajectoryRotation_;
  std::string name_;
  std::unique_ptr<DynamicText> bodyLabel_;
  vecteur3d<float> nameInsertionPoints_{{0, 0, 0}};
  vecteur3d<float> nameFlatInsertionPoints_{{0, 0, 0}};
  vecteur3d<float> flatPoint_{{0, 0, 0}};  // the body's point, flat units
  NameBox nameExtent_{0, 0, 0, 0};         // the name's glyphs, font units
  bool nameShown_ = true;
  float semiMajorAxis_ = 0;
  SolarSystemBodyManager* parentBody_ = nullptr;
  std::vector<SolarSystemBodyManager*> childrenBodies_;  // not owned: the scene owns every manager
};

}  // namespace velmora
